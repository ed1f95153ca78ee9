/*
 * Turns typing, key presses, releases and waits into events that record() logs in order before
 * answering with the next scripted behaviour, or with success when none is left. Waits share the
 * log and the script with the keys, so a test can check where the pauses fall.
 */
#include "platform/fake/fake_keyboard.h"

#include <QMutexLocker>

#include <stdexcept>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

KeyboardOutcome FakeKeyboard::type_text(const QString& text) {
    return record(typed(text));
}

KeyboardOutcome FakeKeyboard::key_down(const QString& key) {
    return record(down(key));
}

KeyboardOutcome FakeKeyboard::key_up(const QString& key) {
    return record(up(key));
}

std::function<void(std::chrono::milliseconds)> FakeKeyboard::sleeper() {
    // The keyboard must outlive every use of the sleeper (tests keep both for the whole test).
    return [this](std::chrono::milliseconds duration) {
        const KeyboardOutcome outcome = record(waited(duration));
        // A sleeper returns nothing, so an outcome that is not done can only be reported by
        // throwing.
        if (!outcome.done()) throw std::runtime_error(outcome.error.toStdString());
    };
}

void FakeKeyboard::script(Behaviour behaviour, const QString& reason) {
    QMutexLocker lock(&mutex_);
    script_.emplace_back(behaviour, reason);
}

QList<FakeKeyboard::Event> FakeKeyboard::events() const {
    QMutexLocker lock(&mutex_);
    return events_;
}

KeyboardOutcome FakeKeyboard::record(Event event) {
    Behaviour behaviour = Behaviour::Accept;
    QString reason;
    {
        // The lock covers just the log and the script. The event is logged before the behaviour is
        // applied, so a call that fails or throws is still in the log.
        QMutexLocker lock(&mutex_);
        events_.append(std::move(event));
        if (!script_.empty()) {
            behaviour = script_.front().first;
            reason = script_.front().second;
            script_.pop_front();
        }
    }
    switch (behaviour) {
        case Behaviour::Accept:
            return KeyboardOutcome::success();
        case Behaviour::Fail:
            return KeyboardOutcome::failure(reason);
        case Behaviour::Unavailable:
            return KeyboardOutcome::unavailable(reason);
        case Behaviour::Throw:
            throw std::runtime_error(reason.toStdString());
    }
    // Reached only by a value outside the enumerators.
    return KeyboardOutcome::success();
}

QString describe(const FakeKeyboard::Event& event) {
    switch (event.kind) {
        case FakeKeyboard::Kind::Type:
            return u"type:"_s + event.text;
        case FakeKeyboard::Kind::Down:
            return u"down:"_s + event.text;
        case FakeKeyboard::Kind::Up:
            return u"up:"_s + event.text;
        case FakeKeyboard::Kind::Wait:
            // The count is written without a unit, as in "wait:50".
            return u"wait:"_s + QString::number(event.wait.count());
    }
    return {};
}

}  // namespace nuvero::platform
