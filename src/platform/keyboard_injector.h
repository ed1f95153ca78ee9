#pragma once
// Seam for synthesising keyboard input into whatever window has the keyboard focus: typed text, and keys
// pressed and released by name (shortcuts, macros, media keys). Implementations are called from button
// execution threads, several at a time, and from the GUI thread (the test windows), so they must be safe to
// call concurrently. They report failures through the outcome and do not throw.
//
// Key names:
//   - "ctrl", "shift", "alt", "win", "enter", "esc", "tab", "backspace", "capslock", "insert", "delete",
//     "space", "home", "end", "pageup", "pagedown", "up", "down", "left", "right", "printscreen",
//     "scrolllock", "pause", "numlock", "f1" to "f12";
//   - any single character (one code point): the key that produces exactly that character, without adding
//     Shift (a key group names its own modifiers);
//   - a keysym name for keys without a character, such as "XF86AudioPlay".

#include <QString>

namespace nuvero::platform {

struct KeyboardOutcome {
    enum class Status {
        Done,
        // Nothing can be typed on this desktop at all (no X11 display, no XTEST); nothing was sent.
        Unavailable,
        // The desktop refused an event or the key is unknown; events sent before it stay sent.
        Failed,
    };
    Status status = Status::Done;
    // Why not, in Portuguese, for the log and the result record; empty when done.
    QString error;

    bool done() const { return status == Status::Done; }

    static KeyboardOutcome success() { return {Status::Done, {}}; }
    static KeyboardOutcome unavailable(const QString& reason) { return {Status::Unavailable, reason}; }
    static KeyboardOutcome failure(const QString& reason) { return {Status::Failed, reason}; }
};

class KeyboardInjector {
public:
    virtual ~KeyboardInjector() = default;

    // Types the text character by character (code points) as if typed on a keyboard. CR and LF act as the
    // Enter key and TAB as the Tab key. Returns once every event has reached the desktop.
    virtual KeyboardOutcome type_text(const QString& text) = 0;
    // Presses / releases one key by name (see above). A key released that was never pressed is no error.
    virtual KeyboardOutcome key_down(const QString& key) = 0;
    virtual KeyboardOutcome key_up(const QString& key) = 0;

    // Puts the desktop back as it was (keys still held are released, borrowed key mappings returned) and
    // stops any helper thread; every operation after it reports the keyboard unavailable. Called once at
    // exit, while the process's static objects still exist. Never throws.
    virtual void shut_down() {}
};

}  // namespace nuvero::platform
