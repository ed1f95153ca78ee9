#pragma once
// SessionControl backend over D-Bus, never through a shell. Lock: the session's screen saver
// (org.freedesktop.ScreenSaver, else org.gnome.ScreenSaver, on the session bus), else logind's Lock of the
// caller's session. Sign-out: logind's Terminate of the caller's session. Shut down: logind's PowerOff,
// not interactive (no password prompt appears; a refusal is a failure). A missing service is a failure.

#include "platform/session_control.h"

#include <QDBusConnection>
#include <QString>

#include <functional>

namespace nuvero::platform {

class DBusSessionControl final : public SessionControl {
public:
    using BusProvider = std::function<QDBusConnection()>;

    // The user's session bus and the system bus.
    DBusSessionControl();
    // Other buses in their place (tests give a private bus for both).
    DBusSessionControl(BusProvider session_bus, BusProvider system_bus);

    SessionOutcome lock_session() override;
    SessionOutcome sign_out() override;
    SessionOutcome shut_down() override;

private:
    BusProvider session_bus_;
    BusProvider system_bus_;
};

inline constexpr char LOGIND_SERVICE[] = "org.freedesktop.login1";
inline constexpr char LOGIND_PATH[] = "/org/freedesktop/login1";
inline constexpr char LOGIND_MANAGER_INTERFACE[] = "org.freedesktop.login1.Manager";
inline constexpr char LOGIND_SESSION_INTERFACE[] = "org.freedesktop.login1.Session";

}  // namespace nuvero::platform
