/*
 * Keeps an in-memory audio state behind one mutex. Each overridden call locks it, goes through
 * take_call(), which logs the call and pops its scripted answer, and only then reads or changes
 * the state, so a scripted failure is logged but changes nothing else. The setters, scripts and
 * getters meant for the test itself stay out of the log.
 */
#include "platform/fake/fake_audio_endpoints.h"

#include <QMutexLocker>

#include <algorithm>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

// The default is not checked against the list: with an unknown identifier no listed device is
// marked, yet default_output() still reports it.
void FakeAudioEndpoints::set_outputs(const QList<AudioEndpoint>& outputs, const QString& default_id) {
    QMutexLocker lock(&mutex_);
    outputs_ = outputs;
    default_id_ = default_id;
}

// Stores the level as given, without the clamping of set_output_volume().
void FakeAudioEndpoints::set_level(int level) {
    QMutexLocker lock(&mutex_);
    level_ = level;
}

void FakeAudioEndpoints::set_muted(bool muted) {
    QMutexLocker lock(&mutex_);
    muted_ = muted;
}

void FakeAudioEndpoints::script(Operation operation, const std::optional<QString>& failure) {
    QMutexLocker lock(&mutex_);
    // An empty answer takes its turn in the queue: scripting nothing and then "busy" lets the
    // first call work and makes the second fail.
    script_[static_cast<int>(operation)].push_back(failure);
}

void FakeAudioEndpoints::script_level_reads(const QList<int>& levels) {
    QMutexLocker lock(&mutex_);
    level_reads_.insert(level_reads_.end(), levels.cbegin(), levels.cend());
}

QList<FakeAudioEndpoints::Call> FakeAudioEndpoints::calls() const {
    QMutexLocker lock(&mutex_);
    return calls_;
}

QList<FakeAudioEndpoints::Call> FakeAudioEndpoints::calls_of(Operation operation) const {
    QList<Call> found;
    // The lock is taken only inside calls(), and the filter runs on the returned copy. Locking
    // here as well would deadlock, as QMutex is not recursive.
    for (const Call& call : calls()) {
        if (call.operation == operation) found.append(call);
    }
    return found;
}

QString FakeAudioEndpoints::current_default() const {
    QMutexLocker lock(&mutex_);
    return default_id_;
}

int FakeAudioEndpoints::level() const {
    QMutexLocker lock(&mutex_);
    return level_;
}

bool FakeAudioEndpoints::muted() const {
    QMutexLocker lock(&mutex_);
    return muted_;
}

// An empty result means "carry on", whether the queue had run out or held a scripted success.
std::optional<QString> FakeAudioEndpoints::take_call(Operation operation, const QString& argument) {
    calls_.append({operation, argument});
    auto& answers = script_[static_cast<int>(operation)];
    if (answers.empty()) return std::nullopt;
    const std::optional<QString> answer = answers.front();
    answers.pop_front();
    return answer;
}

AudioReply<QList<AudioEndpoint>> FakeAudioEndpoints::list_outputs() {
    QMutexLocker lock(&mutex_);
    if (const auto failure = take_call(Operation::ListOutputs, {})) {
        return AudioReply<QList<AudioEndpoint>>::failure(*failure);
    }
    QList<AudioEndpoint> listed = outputs_;
    // Marks the default in the copy, so the stored flags stay as they were given. An empty default
    // marks no device.
    for (AudioEndpoint& endpoint : listed)
        endpoint.is_default = !default_id_.isEmpty() && endpoint.id == default_id_;
    return AudioReply<QList<AudioEndpoint>>::success(listed);
}

AudioReply<QString> FakeAudioEndpoints::default_output() {
    QMutexLocker lock(&mutex_);
    if (const auto failure = take_call(Operation::DefaultOutput, {}))
        return AudioReply<QString>::failure(*failure);
    return AudioReply<QString>::success(default_id_);
}

AudioStatus FakeAudioEndpoints::set_default_output(const QString& id) {
    QMutexLocker lock(&mutex_);
    if (const auto failure = take_call(Operation::SetDefaultOutput, id))
        return AudioStatus::failure(*failure);
    const bool known = std::any_of(outputs_.cbegin(), outputs_.cend(),
                                   [&id](const AudioEndpoint& endpoint) { return endpoint.id == id; });
    // An unknown device leaves the previous default in place.
    if (!known) return AudioStatus::failure(u"saida de audio nao encontrada: "_s + id);
    default_id_ = id;
    return audio_done();
}

AudioReply<int> FakeAudioEndpoints::output_volume() {
    QMutexLocker lock(&mutex_);
    if (const auto failure = take_call(Operation::OutputVolume, {}))
        return AudioReply<int>::failure(*failure);
    // A scripted failure has returned before this point, so it uses up no level. With a level of
    // 50 and one scripted read of 30, the first read gives 30 and the next gives 50.
    if (!level_reads_.empty()) {
        const int read = level_reads_.front();
        level_reads_.pop_front();
        return AudioReply<int>::success(read);
    }
    return AudioReply<int>::success(level_);
}

AudioStatus FakeAudioEndpoints::set_output_volume(int level) {
    QMutexLocker lock(&mutex_);
    // The log keeps the level as requested and the state keeps it clamped: 130 is logged as "130"
    // and stored as 100.
    if (const auto failure = take_call(Operation::SetOutputVolume, QString::number(level))) {
        return AudioStatus::failure(*failure);
    }
    level_ = std::clamp(level, MIN_AUDIO_LEVEL, MAX_AUDIO_LEVEL);
    return audio_done();
}

AudioReply<bool> FakeAudioEndpoints::output_muted() {
    QMutexLocker lock(&mutex_);
    if (const auto failure = take_call(Operation::OutputMuted, {}))
        return AudioReply<bool>::failure(*failure);
    return AudioReply<bool>::success(muted_);
}

AudioStatus FakeAudioEndpoints::set_output_muted(bool muted) {
    QMutexLocker lock(&mutex_);
    if (const auto failure = take_call(Operation::SetOutputMuted, muted ? u"true"_s : u"false"_s)) {
        return AudioStatus::failure(*failure);
    }
    muted_ = muted;
    return audio_done();
}

}  // namespace nuvero::platform
