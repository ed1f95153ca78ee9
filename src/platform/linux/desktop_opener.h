#pragma once
// Opener backend for freedesktop systems: runs the desktop's opener ("xdg-open", else "gio open") found
// on PATH with the target as one argument (never through a shell), detached, its standard streams on the
// null device so it cannot write into the Studio's captured output.

#include "platform/opener.h"

#include <QString>
#include <QStringList>

namespace nuvero::platform {

class DesktopOpener final : public Opener {
public:
    OpenOutcome open_url(const QUrl& url) override;
    OpenOutcome open_file(const QString& path) override;
    OpenOutcome open_folder(const QString& path) override;

private:
    static OpenOutcome open_target(const QString& target);
};

// The program and leading arguments of the desktop's opener on the current PATH, or an empty list when
// there is none.
QStringList find_desktop_opener_command();

}  // namespace nuvero::platform
