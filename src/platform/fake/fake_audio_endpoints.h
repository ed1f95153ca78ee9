#pragma once
// Recording AudioEndpoints for tests: scripted devices, a default, a level and a mute state that the
// calls change as a real audio system would, every call kept in order, and scripted failures.
// Safe to use from several execution threads at once.

#include "platform/audio_endpoints.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <deque>
#include <optional>

namespace nuvero::platform {

class FakeAudioEndpoints final : public AudioEndpoints {
public:
    enum class Operation {
        ListOutputs,
        DefaultOutput,
        SetDefaultOutput,
        OutputVolume,
        SetOutputVolume,
        OutputMuted,
        SetOutputMuted,
    };
    struct Call {
        Operation operation;
        QString argument;  // the identifier, the level or "true"/"false"; empty for reads
        friend bool operator==(const Call&, const Call&) = default;
    };

    // The devices in listing order and the identifier of the default one (empty: no default). The
    // is_default flags given are ignored; the listing marks the default itself.
    void set_outputs(const QList<AudioEndpoint>& outputs, const QString& default_id = {});
    void set_level(int level);
    void set_muted(bool muted);

    // The answers of the coming calls of one operation, used up one per call in order: nothing lets the
    // call work, a text makes it fail with that reason. When none is left the call works.
    void script(Operation operation, const std::optional<QString>& failure);
    // Levels the coming volume reads report instead of the current level (as if the desktop had moved
    // it meanwhile), one per read; the current level itself is left unchanged.
    void script_level_reads(const QList<int>& levels);

    QList<Call> calls() const;
    QList<Call> calls_of(Operation operation) const;
    QString current_default() const;
    int level() const;
    bool muted() const;

    AudioReply<QList<AudioEndpoint>> list_outputs() override;
    AudioReply<QString> default_output() override;
    AudioStatus set_default_output(const QString& id) override;
    AudioReply<int> output_volume() override;
    AudioStatus set_output_volume(int level) override;
    AudioReply<bool> output_muted() override;
    AudioStatus set_output_muted(bool muted) override;

private:
    // Records the call and pops its scripted answer; the mutex is held by the caller.
    std::optional<QString> take_call(Operation operation, const QString& argument);

    mutable QMutex mutex_;
    QList<AudioEndpoint> outputs_;
    QString default_id_;
    int level_ = 50;
    bool muted_ = false;
    QList<Call> calls_;
    QHash<int, std::deque<std::optional<QString>>> script_;
    std::deque<int> level_reads_;
};

}  // namespace nuvero::platform
