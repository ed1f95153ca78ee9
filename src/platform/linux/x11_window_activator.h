#pragma once
// WindowActivator backend for X11 (XWayland included). Windows are walked top-most first from the window
// manager's lists (_NET_CLIENT_LIST_STACKING, else _NET_CLIENT_LIST); each window's process comes from
// _NET_WM_PID and its executable from /proc/<pid>/exe. The window found is brought forward by asking the
// window manager (_NET_ACTIVE_WINDOW, after a map request when minimised). Without a window manager the
// mapped top-level windows are walked instead and the window found is raised and given the focus.

#include "platform/window_activator.h"

#include <QString>
#include <QtGlobal>

namespace nuvero::platform {

class X11WindowActivator final : public WindowActivator {
public:
    // `display_name` empty: $DISPLAY at each call.
    explicit X11WindowActivator(QString display_name = {});

    WindowActivationOutcome activate_program_window(const QStringList& executable_names) override;

private:
    QString display_name_;
};

// The file name of the executable that process `pid` runs (from /proc/<pid>/exe, without the " (deleted)"
// mark of a replaced file); empty when it cannot be read (another user's process, a process that ended).
QString process_executable_name(qint64 pid);

}  // namespace nuvero::platform
