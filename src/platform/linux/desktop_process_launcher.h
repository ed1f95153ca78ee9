#pragma once
// ProcessLauncher backend for freedesktop systems: programs through QProcess (detached, argument list,
// streams on the null device), desktop entries found in the XDG application folders and started from their
// Exec line, scheme links through the desktop's opener (xdg-open, else gio open) once a handler for the
// scheme is known to be installed.

#include "platform/process_launcher.h"

namespace nuvero::platform {

class DesktopProcessLauncher final : public ProcessLauncher {
public:
    LaunchOutcome start_program(const QString& program, const QStringList& arguments,
                                const QString& working_dir) override;
    LaunchOutcome start_desktop_entry(const QString& entry) override;
    LaunchOutcome open_scheme_link(const QString& uri) override;
};

// The scheme of a link, lower-cased ("steam" for steam://run/1); empty when the text has none.
QString link_scheme(const QString& uri);

}  // namespace nuvero::platform
