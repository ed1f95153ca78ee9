#pragma once
// Whether the Studio runs in a Wayland session, where synthetic X11 input reaches only X11 windows.

#include <QString>

namespace nuvero::platform {

// A Wayland session names its display (WAYLAND_DISPLAY) or says so in XDG_SESSION_TYPE.
bool is_wayland_session(const QString& wayland_display, const QString& session_type);
// The same for this process's environment.
bool is_wayland_session();

}  // namespace nuvero::platform
