#include "platform/linux/desktop_opener.h"

#include "platform/linux/briefly_waited_process.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

QStringList find_desktop_opener_command() {
    const QString xdg_open = QStandardPaths::findExecutable(u"xdg-open"_s);
    if (!xdg_open.isEmpty()) return {xdg_open};
    const QString gio = QStandardPaths::findExecutable(u"gio"_s);
    if (!gio.isEmpty()) return {gio, u"open"_s};
    return {};
}

OpenOutcome DesktopOpener::open_url(const QUrl& url) {
    // The percent-encoded form is passed on, so a space in the URL reaches the opener as "%20".
    return open_target(url.toString(QUrl::FullyEncoded));
}

OpenOutcome DesktopOpener::open_file(const QString& path) {
    return open_target(path);
}

OpenOutcome DesktopOpener::open_folder(const QString& path) {
    return open_target(path);
}

OpenOutcome DesktopOpener::open_target(const QString& target) const {
    QStringList command = find_desktop_opener_command();
    if (command.isEmpty()) return OpenOutcome::failure(u"xdg-open e gio nao encontrados no PATH"_s);

    const QString program = command.takeFirst();
    const BrieflyWaitedRun run = run_briefly_waited(program, command << target, exit_wait_);
    if (run.succeeded()) return OpenOutcome::success();
    const QString name = QFileInfo(program).fileName();
    switch (run.state) {
        case BrieflyWaitedRun::State::NotStarted:
            return OpenOutcome::failure(program + u": "_s + run.error);
        case BrieflyWaitedRun::State::Exited:
            if (run.signal != 0)
                return OpenOutcome::failure(u"%1 encerrado pelo sinal %2"_s.arg(name).arg(run.signal));
            return OpenOutcome::failure(u"%1 terminou com o codigo %2"_s.arg(name).arg(run.exit_code));
        case BrieflyWaitedRun::State::StillRunning:
            break;
    }
    return OpenOutcome::success();
}

}  // namespace nuvero::platform
