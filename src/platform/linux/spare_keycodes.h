#pragma once
// Bookkeeping of the spare keycodes (keys without any symbol) that the XTest keyboard lends to characters
// missing from the keymap.
//
// X clients translate a key event with the keymap they fetch when they handle the mapping change, which
// may be well after the event was sent (a busy window, or the Studio's own GUI thread typing into its own
// window). So a lent keycode is not restored or lent to another character at once: only once it has
// rested, unused, for the settle time. Time is passed in, so the rules can be checked without a clock.

#include <QList>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace nuvero::platform {

class SpareKeycodes {
public:
    using Clock = std::chrono::steady_clock;

    explicit SpareKeycodes(std::chrono::milliseconds settle_time) : settle_time_(settle_time) {}

    // Starts an operation with the keymap as it is now: `empty_keycodes` carry no symbol at all, and
    // `keysym_now(keycode)` is the first symbol of a keycode. A lent keycode that no longer carries its
    // character (someone replaced the keymap) is forgotten and never restored over the new mapping.
    void refresh(const QList<int>& empty_keycodes, const std::function<quint32(int keycode)>& keysym_now);

    struct Choice {
        enum class Kind {
            // `keycode` already carries the keysym: press it.
            Ready,
            // Map the keysym onto `keycode` first (then call lent()).
            Remap,
            // Every spare keycode is still settling: try again at `retry_at`.
            Wait,
            // No spare keycode at all (none empty, or every one is held down).
            Exhausted,
        };
        Kind kind = Kind::Exhausted;
        int keycode = 0;
        Clock::time_point retry_at{};
    };
    Choice choose(quint32 keysym, Clock::time_point now) const;

    // The keycode now carries the keysym (after a Remap).
    void lent(int keycode, quint32 keysym, Clock::time_point now);
    // The keycode was pressed or released now; it rests from here on.
    void used(int keycode, Clock::time_point now);
    // Held down by a key_down until the matching release(): never restored or lent meanwhile.
    void hold(int keycode);
    void release(int keycode, Clock::time_point now);

    // Lent keycodes that have rested for the settle time and may be restored now.
    std::vector<int> due_for_restore(Clock::time_point now) const;
    // Every lent keycode that is not held (for a restore on shutdown).
    std::vector<int> restorable() const;
    // The keycode is back to no symbol.
    void restored(int keycode);
    // When the next lent keycode will have rested, if any is lent.
    std::optional<Clock::time_point> next_restore_time() const;

    // The keysym a keycode is lent to, if it is.
    std::optional<quint32> lent_keysym(int keycode) const;
    bool is_lent(int keycode) const { return lent_.count(keycode) != 0; }

private:
    struct Loan {
        quint32 keysym = 0;
        Clock::time_point last_used{};
        int holds = 0;
    };

    std::chrono::milliseconds settle_time_;
    // Keycodes that carry no symbol and are not lent, in ascending order.
    QList<int> free_;
    std::map<int, Loan> lent_;
};

}  // namespace nuvero::platform
