#include "platform/linux/desktop_process_launcher.h"

#include "platform/linux/desktop_entry.h"
#include "platform/linux/desktop_entry_lookup.h"
#include "platform/linux/desktop_exec.h"
#include "platform/linux/desktop_opener.h"
#include "platform/linux/detached_process.h"
#include "platform/linux/scheme_handlers.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

namespace {

// The program an Exec or TryExec names: an absolute path that is an executable file, or a name found on
// PATH. Empty when neither.
QString resolve_program(const QString& name) {
    // An empty result doubles as "not installed" for the callers, so a directory or a file without
    // execute permission gives the same answer as a missing one.
    if (name.isEmpty()) return {};
    if (QDir::isAbsolutePath(name)) {
        const QFileInfo file(name);
        return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
    }
    if (name.contains(u'/')) return {};  // relative to nothing sensible
    return QStandardPaths::findExecutable(name);
}

// Accepts either the absolute path of a .desktop file or a desktop file id. `what` is filled on
// each way out, because the caller puts it in its messages even when nothing was found; for a
// usable id it is the form with the ".desktop" ending.
std::optional<DesktopEntry> load_entry(const QString& entry, QString& what) {
    const QString text = entry.trimmed();
    if (QDir::isAbsolutePath(text)) {
        what = text;
        if (!text.endsWith(u".desktop"_s)) return std::nullopt;
        return read_desktop_entry(text);
    }
    what = desktop_file_id(text);
    if (what.isEmpty()) {
        what = text;
        return std::nullopt;
    }
    return find_desktop_entry(what);
}

}  // namespace

QString link_scheme(const QString& uri) {
    const qsizetype colon = uri.indexOf(u':');
    if (colon <= 0) return {};
    const QString scheme = uri.left(colon);
    if (!scheme.front().isLetter() || scheme.front().unicode() > 0x7f) return {};
    for (const QChar c : scheme) {
        const bool allowed =
            (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == u'+' || c == u'.' || c == u'-';
        if (!allowed) return {};
    }
    return scheme.toLower();
}

LaunchOutcome DesktopProcessLauncher::start_program(const QString& program, const QStringList& arguments,
                                                    const QString& working_dir) {
    return start_detached_process(program, arguments, working_dir);
}

LaunchOutcome DesktopProcessLauncher::start_desktop_entry(const QString& entry) {
    QString what;
    const std::optional<DesktopEntry> found = load_entry(entry, what);
    if (!found)
        return LaunchOutcome::not_found(u"Aplicativo nao encontrado nas pastas de aplicativos: "_s + what);
    if (found->hidden) return LaunchOutcome::not_found(u"Aplicativo removido (Hidden=true): "_s + what);
    if (found->type != u"Application"_s) {
        return LaunchOutcome::not_found(
            u"A entrada nao e um aplicativo (Type=%1): %2"_s.arg(found->type, what));
    }
    if (!found->try_exec.isEmpty() && resolve_program(found->try_exec).isEmpty()) {
        return LaunchOutcome::not_found(
            u"Programa do aplicativo nao instalado (TryExec=%1): %2"_s.arg(found->try_exec, what));
    }
    std::optional<QStringList> command = desktop_exec_arguments(*found);
    if (!command) return LaunchOutcome::failure(u"Linha Exec invalida em "_s + found->file_path);

    const QString program = resolve_program(command->front());
    if (program.isEmpty()) {
        return LaunchOutcome::not_found(
            u"Programa do aplicativo nao instalado (%1): %2"_s.arg(command->front(), what));
    }
    command->front() = program;
    if (found->terminal) {
        const QString terminal = QStandardPaths::findExecutable(u"x-terminal-emulator"_s);
        if (terminal.isEmpty()) {
            return LaunchOutcome::failure(
                u"O aplicativo precisa de um terminal e x-terminal-emulator nao foi encontrado: "_s + what);
        }
        command->prepend(u"-e"_s);
        command->prepend(terminal);
    }
    // Started from a menu, an application begins in the folder its entry names, else in the user's home.
    QString working_dir = QDir::homePath();
    if (!found->path.isEmpty() && QFileInfo(found->path).isDir()) working_dir = found->path;
    const QString executable = command->takeFirst();
    return start_detached_process(executable, *command, working_dir);
}

LaunchOutcome DesktopProcessLauncher::open_scheme_link(const QString& uri) {
    const QString scheme = link_scheme(uri);
    if (scheme.isEmpty()) return LaunchOutcome::not_found(u"Link sem esquema: "_s + uri);
    // Checked first because the opener is started detached: its own failure to find a handler
    // would not be seen here.
    if (!has_scheme_handler(scheme)) {
        return LaunchOutcome::not_found(u"Nenhum programa instalado abre links \"%1:\""_s.arg(scheme));
    }
    QStringList command = find_desktop_opener_command();
    if (command.isEmpty()) return LaunchOutcome::failure(u"xdg-open e gio nao encontrados no PATH"_s);
    const QString opener = command.takeFirst();
    return start_detached_process(opener, command << uri, {});
}

}  // namespace nuvero::platform
