#pragma once
// Opener backend for freedesktop systems: runs the desktop's opener ("xdg-open", else "gio open") found
// on PATH with the target as one argument (never through a shell), its standard streams on the null
// device so it cannot write into the Studio's captured output. The opener's exit status is awaited for a
// moment: an opener that reports an error is a failure; one still running then (it may be running the
// program it opened) counts as opened.

#include "platform/opener.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace nuvero::platform {

class DesktopOpener final : public Opener {
public:
    static constexpr std::chrono::milliseconds DEFAULT_EXIT_WAIT{2000};

    explicit DesktopOpener(std::chrono::milliseconds exit_wait = DEFAULT_EXIT_WAIT) : exit_wait_(exit_wait) {}

    // Each blocks for up to the exit wait.
    OpenOutcome open_url(const QUrl& url) override;
    OpenOutcome open_file(const QString& path) override;
    OpenOutcome open_folder(const QString& path) override;

private:
    OpenOutcome open_target(const QString& target) const;

    std::chrono::milliseconds exit_wait_;
};

// The program and leading arguments of the desktop's opener on the current PATH, or an empty list when
// there is none.
QStringList find_desktop_opener_command();

}  // namespace nuvero::platform
