#pragma once
// KeyboardInjector for Wayland sessions, through the desktop portal's remote desktop interface
// (org.freedesktop.portal.RemoteDesktop) on the session bus.
//
// The first operation that needs the keyboard starts a portal session for it, on a thread of its own where
// the portal's answers arrive; the desktop asks the user then, unless the token kept from the last
// permission spares the question. Every key goes as a keysym (NotifyKeyboardKeysym): typed characters their
// own keysym or their Unicode keysym, named keys and media keys their X keysyms; the desktop finds the key
// and the modifiers its layout needs. Each call has a deadline, and a press never waits for a person
// longer than the permission timeout: presses that come while the desktop is still asking wait only the
// call timeout, and so does the GUI thread, so a question left open blocks neither the window nor other
// presses. A refusal, a missing portal or a session the desktop ended is a failure with its reason.

#include "platform/keyboard_injector.h"
#include "platform/keyboard_permission.h"

#include <QDBusConnection>

#include <chrono>
#include <functional>
#include <memory>

namespace nuvero::platform {

struct PortalKeyboardTimeouts {
    // Each portal call, and each answer of the portal that no person has to give.
    std::chrono::milliseconds call{5000};
    // The answer to the desktop's question (the press that caused it waits that long at most).
    std::chrono::milliseconds permission{60000};
};

class PortalKeyboard final : public KeyboardInjector {
public:
    using BusProvider = std::function<QDBusConnection()>;
    using Timeouts = PortalKeyboardTimeouts;

    // `bus` empty: the user's session bus. It must give the same connection every time.
    explicit PortalKeyboard(KeyboardPermissionHooks hooks = {}, BusProvider bus = {}, Timeouts timeouts = {});
    // Ends the portal session and its thread.
    ~PortalKeyboard() override;
    PortalKeyboard(const PortalKeyboard&) = delete;
    PortalKeyboard& operator=(const PortalKeyboard&) = delete;

    KeyboardOutcome type_text(const QString& text) override;
    KeyboardOutcome key_down(const QString& key) override;
    KeyboardOutcome key_up(const QString& key) override;
    // Ends the portal session (the desktop releases its keys) and the portal thread.
    void shut_down() override;

private:
    class Engine;
    std::shared_ptr<Engine> engine_;
};

}  // namespace nuvero::platform
