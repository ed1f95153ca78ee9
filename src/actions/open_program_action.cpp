#include "actions/open_program_action.h"

#include "actions/program_arguments.h"
#include "actions/result.h"
#include "actions/unavailable_action.h"
#include "model/action_types.h"
#include "model/windows_paths.h"
#include "programs/packaged_apps.h"
#include "shell/logging.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonValue>
#include <QStandardPaths>

#include <exception>
#include <optional>

namespace nuvero::actions {

using namespace Qt::StringLiterals;

namespace {

using platform::LaunchOutcome;

shell::OrderedJson program_error(const QString& error) {
    shell::print_error_line(u"Erro ao abrir programa: "_s + error);
    return failed(u"Erro ao abrir programa"_s, error);
}

shell::OrderedJson no_launcher() {
    return unavailable_action(model::ACTION_TYPE_OPEN_PROGRAM);
}

// Every state other than started counts as a program error here, so a caller that answers NotFound
// differently must test for it first, as the desktop file branch does.
shell::OrderedJson started_or_error(const LaunchOutcome& outcome) {
    if (outcome.started()) return success(PROGRAM_STARTED_MESSAGE);
    return program_error(outcome.error);
}

// A packaged app, on this desktop: the first of its candidate desktop entries that is installed.
shell::OrderedJson launch_packaged_app(const QString& app_user_model_id,
                                       const ActionEnvironment& environment) {
    if (!environment.process_launcher) return no_launcher();
    QString failure_kind = u"desktop_entry_not_found"_s;
    QString failure;
    for (const QString& entry : desktop_entry_candidates(app_user_model_id)) {
        const LaunchOutcome outcome = environment.process_launcher->start_desktop_entry(entry);
        if (outcome.started()) return success(PROGRAM_STARTED_MESSAGE);
        failure = outcome.error;
        if (outcome.state == LaunchOutcome::State::Failed) {
            // The application is there but does not start: another candidate would not be the same app.
            failure_kind = u"desktop_entry_start_failed"_s;
            break;
        }
    }
    shell::print_line(u"[PACKAGED_APP] ACTIVATE_FAILED="_s + failure_kind);
    if (!failure.isEmpty()) shell::print_line(u"[PACKAGED_APP] ERROR="_s + failure);
    return invalid(APP_NOT_AVAILABLE_MESSAGE);
}

shell::OrderedJson open_launcher_link(const QString& uri, const ActionEnvironment& environment) {
    if (!environment.process_launcher) return no_launcher();
    const auto link_error = [](const QString& error) {
        shell::print_error_line(u"Erro ao abrir atalho de launcher: "_s + error);
        return failed(u"Erro ao abrir atalho"_s, error);
    };
    try {
        const LaunchOutcome outcome = environment.process_launcher->open_scheme_link(uri);
        if (outcome.started()) return success(PROGRAM_STARTED_MESSAGE);
        // A missing handler is answered as invalid with its own message and is not logged as an
        // error; other unsuccessful states are.
        if (outcome.state == LaunchOutcome::State::NotFound) return invalid(LINK_HANDLER_MISSING_MESSAGE);
        return link_error(outcome.error);
    } catch (const std::exception& error) {
        return link_error(QString::fromUtf8(error.what()));
    } catch (...) {
        return link_error(u"erro desconhecido"_s);
    }
}

// Before a launcher or updater starts its program again, that program's window, when it runs, comes
// forward instead. Whatever goes wrong here only means that the target is started.
bool activate_existing_program_window(const model::ProgramTarget& target,
                                      const ActionEnvironment& environment) {
    const QStringList candidates = process_name_candidates_for_target(target);
    if (candidates.isEmpty() || !environment.window_activator) return false;
    try {
        const platform::WindowActivationOutcome outcome =
            environment.window_activator->activate_program_window(candidates);
        if (outcome.activated()) {
            shell::print_line(u"[WINDOW_ACTIVATION] ACTIVATED"_s);
            return true;
        }
        if (outcome.state == platform::WindowActivationOutcome::State::Failed) {
            shell::print_line(u"[WINDOW_ACTIVATION] FAILED reason="_s + outcome.kind);
        }
    } catch (...) {
        shell::print_line(u"[WINDOW_ACTIVATION] FAILED reason=exception"_s);
    }
    return false;
}

// The stored working folder while it exists, else none (the program starts in the Studio's own folder).
QString stored_working_folder(const model::ProgramTarget& target) {
    if (!target.working_dir.isEmpty() && QFileInfo(target.working_dir).isDir()) {
        return QFileInfo(target.working_dir).absoluteFilePath();
    }
    return {};
}

// With arguments, a program without a usable stored folder runs in its own folder: a launcher or updater
// finds its files there.
QString working_folder_with_arguments(const model::ProgramTarget& target, const QString& program) {
    const QString stored = stored_working_folder(target);
    if (!stored.isEmpty()) return stored;
    const QString folder = QFileInfo(program).absolutePath();
    return QFileInfo(folder).isDir() ? folder : QString();
}

// Without arguments an existing path opens the way a double-click in the file manager does: a program
// runs, an application's desktop file starts its application, anything else opens with its default program.
shell::OrderedJson open_like_double_click(const model::ProgramTarget& target, const QFileInfo& file,
                                          const ActionEnvironment& environment) {
    const QString path = QDir::cleanPath(file.absoluteFilePath());
    if (file.isFile() && file.suffix() == u"desktop"_s) {
        const LaunchOutcome outcome = environment.process_launcher->start_desktop_entry(path);
        if (outcome.state == LaunchOutcome::State::NotFound) {
            shell::print_line(u"[PROGRAM] NOT_FOUND="_s + outcome.error);
            return invalid(PROGRAM_NOT_FOUND_MESSAGE);
        }
        return started_or_error(outcome);
    }
    if (file.isFile() && file.isExecutable()) {
        return started_or_error(
            environment.process_launcher->start_program(path, {}, stored_working_folder(target)));
    }
    if (!environment.opener) return program_error(u"nenhum programa para abrir configurado"_s);
    const platform::OpenOutcome opened =
        file.isDir() ? environment.opener->open_folder(path) : environment.opener->open_file(path);
    if (!opened.opened) return program_error(opened.error);
    return success(PROGRAM_STARTED_MESSAGE);
}

shell::OrderedJson start_classic_program(const model::ProgramTarget& target,
                                         const ActionEnvironment& environment) {
    if (model::is_windows_apps_path(target.path)) {
        // An older way of storing a packaged app: its path cannot be started, the app it belongs to can.
        std::optional<model::ProgramTarget> packaged;
        try {
            packaged = programs::resolve_windowsapps_path_to_packaged_target(target.path);
        } catch (...) {
            packaged.reset();
        }
        if (!packaged) return invalid(APP_NOT_AVAILABLE_MESSAGE);
        return launch_packaged_app(packaged->app_user_model_id, environment);
    }

    const QFileInfo file(target.path);
    QString found_on_path;
    if (!file.exists()) {
        // A bare name ("gedit") is looked up on PATH, as a command line would; a path is not.
        if (!target.path.contains(u'/') && !target.path.contains(u'\\')) {
            found_on_path = QStandardPaths::findExecutable(target.path);
        }
        if (found_on_path.isEmpty()) return invalid(PROGRAM_NOT_FOUND_MESSAGE);
    }

    if (activate_existing_program_window(target, environment)) return success(PROGRAM_STARTED_MESSAGE);
    if (!environment.process_launcher) return no_launcher();

    const QStringList arguments = program_arguments(target.args);
    if (arguments.isEmpty() && file.exists()) return open_like_double_click(target, file, environment);
    // Absolute, so a relative path still names the same file once the new process is in its own folder.
    const QString program = file.exists() ? QDir::cleanPath(file.absoluteFilePath()) : found_on_path;
    // A command found on PATH without arguments starts where the Studio is, as from a command line.
    const QString folder =
        arguments.isEmpty() ? stored_working_folder(target) : working_folder_with_arguments(target, program);
    return started_or_error(environment.process_launcher->start_program(program, arguments, folder));
}

shell::OrderedJson run_open_program(const QString& value, const ActionEnvironment& environment) {
    if (value.trimmed().isEmpty()) return invalid(u"Programa vazio"_s);
    const std::optional<model::ProgramTarget> target = model::read_program_target(QJsonValue(value));
    if (!target) return invalid(u"Programa vazio"_s);
    if (model::is_packaged_app_target(target))
        return launch_packaged_app(target->app_user_model_id, environment);
    if (model::is_launcher_uri_target(target)) return open_launcher_link(target->uri, environment);
    return start_classic_program(*target, environment);
}

// Strips surrounding quotes before looking at the disk, so a token stored as "/opt/app/run" with
// its quotes still matches. Relative tokens are refused, as they could match an unrelated file in
// the current folder.
bool names_executable_file(const QString& token) {
    QString path = token.trimmed();
    while (path.startsWith(u'"')) path.remove(0, 1);
    while (path.endsWith(u'"')) path.chop(1);
    if (!QDir::isAbsolutePath(path)) return false;
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

}  // namespace

shell::OrderedJson execute_open_program(const QString& value, const ActionEnvironment& environment) {
    try {
        return run_open_program(value, environment);
    } catch (const std::exception& error) {
        return program_error(QString::fromUtf8(error.what()));
    } catch (...) {
        return program_error(u"erro desconhecido"_s);
    }
}

QStringList process_name_candidates_for_target(const model::ProgramTarget& target) {
    // The target's own name is left out below, otherwise the launcher's window could be brought
    // forward in place of the program it starts.
    const QString own = executable_name_of(target.path);
    QStringList candidates;
    for (const QString& token : target.args) {
        const QString name = executable_name_of(token);
        if (name.isEmpty() || name == own || candidates.contains(name)) continue;
        // A name ending in .exe is accepted without touching the disk; other tokens, such as plain
        // options, must name an existing executable file.
        if (name.endsWith(u".exe"_s) || names_executable_file(token)) candidates.append(name);
    }
    return candidates;
}

QStringList desktop_entry_candidates(const QString& app_user_model_id) {
    const QString id = app_user_model_id.trimmed();
    QStringList candidates;
    const qsizetype last = id.lastIndexOf(u'!');
    const QStringList parts =
        last < 0 ? QStringList{id} : QStringList{id.mid(last + 1), id.left(id.indexOf(u'!'))};
    for (const QString& part : parts) {
        const QString entry = part.trimmed();
        if (!entry.isEmpty() && !candidates.contains(entry)) candidates.append(entry);
    }
    return candidates;
}

}  // namespace nuvero::actions
