#pragma once
// Recording KeyboardInjector for tests: keeps every event in order, together with the waits it was asked
// for through its sleeper (so a test sees presses, holds and macro delays on one time line), and answers
// with scripted outcomes. Safe to use from several execution threads at once.

#include "platform/keyboard_injector.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>

namespace nuvero::platform {

class FakeKeyboard final : public KeyboardInjector {
public:
    enum class Kind { Type, Down, Up, Wait };
    struct Event {
        Kind kind;
        QString text;  // the typed text or the key name; empty for a wait
        std::chrono::milliseconds wait{0};
        friend bool operator==(const Event&, const Event&) = default;
    };
    // What the next event does (a wait counts too): happen, fail, report the keyboard unavailable, or throw.
    enum class Behaviour { Accept, Fail, Unavailable, Throw };

    KeyboardOutcome type_text(const QString& text) override;
    KeyboardOutcome key_down(const QString& key) override;
    KeyboardOutcome key_up(const QString& key) override;

    // A sleeper that records a wait instead of blocking (a scripted Throw makes it throw).
    std::function<void(std::chrono::milliseconds)> sleeper();

    // Answers for the coming events, used up one per event in order; when none is left, every event
    // happens. `reason` is the error text or the exception's message. A failed event is still recorded.
    void script(Behaviour behaviour, const QString& reason = {});

    QList<Event> events() const;

    static Event typed(const QString& text) { return {Kind::Type, text, {}}; }
    static Event down(const QString& key) { return {Kind::Down, key, {}}; }
    static Event up(const QString& key) { return {Kind::Up, key, {}}; }
    static Event waited(std::chrono::milliseconds duration) { return {Kind::Wait, {}, duration}; }

private:
    KeyboardOutcome record(Event event);

    mutable QMutex mutex_;
    QList<Event> events_;
    std::deque<std::pair<Behaviour, QString>> script_;
};

// "down:ctrl", "type:abc", "wait:40", for readable test failures.
QString describe(const FakeKeyboard::Event& event);

}  // namespace nuvero::platform
