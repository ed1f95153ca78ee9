#pragma once
// KeyboardInjector for X11 desktops (and X11 windows under XWayland), through the XTEST extension.
//
// Each operation opens its own connection to the display, so it always sees the keymap and the keyboard
// group in use at that moment; operations are serialised by one lock, so two presses never lend the same
// spare keycode. A character that no key of the active group gives, alone or with Shift, is typed on a
// spare keycode (one without symbols) mapped to it for the moment; the keycode gets its empty mapping back
// once it has rested unused for the settle time, so windows that handle events late still translate them
// with the right symbol, and at shut_down() at the latest. Without a display or XTEST every operation
// reports the keyboard unavailable.

#include "platform/keyboard_injector.h"

#include <QString>

#include <chrono>
#include <memory>

namespace nuvero::platform {

class XTestKeyboard final : public KeyboardInjector {
public:
    static constexpr std::chrono::milliseconds DEFAULT_SETTLE_TIME{1000};

    // `display_name` empty: $DISPLAY, read at each use.
    explicit XTestKeyboard(const QString& display_name = {},
                           std::chrono::milliseconds settle_time = DEFAULT_SETTLE_TIME);
    // Shuts down (below) if that has not been done yet.
    ~XTestKeyboard() override;
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    KeyboardOutcome type_text(const QString& text) override;
    KeyboardOutcome key_down(const QString& key) override;
    KeyboardOutcome key_up(const QString& key) override;
    // Releases the keys still held down, gives every lent keycode its empty mapping back at once and
    // stops the restorer thread.
    void shut_down() override;

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace nuvero::platform
