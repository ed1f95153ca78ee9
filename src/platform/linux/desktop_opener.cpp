/*
 * Hands URLs, files and folders to the desktop's opener program. The three public methods differ
 * only in how they form the target text; open_target looks the opener up afresh for each request,
 * appends the target as the last argument and starts it detached.
 */
#include "platform/linux/desktop_opener.h"

#include <QProcess>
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

OpenOutcome DesktopOpener::open_target(const QString& target) {
    QStringList command = find_desktop_opener_command();
    if (command.isEmpty()) return OpenOutcome::failure(u"xdg-open e gio nao encontrados no PATH"_s);

    QProcess process;
    process.setProgram(command.takeFirst());
    process.setArguments(command << target);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Success means the opener was started; whether it could open the target is not known here.
    if (!process.startDetached()) {
        return OpenOutcome::failure(process.program() + u": "_s + process.errorString());
    }
    return OpenOutcome::success();
}

}  // namespace nuvero::platform
