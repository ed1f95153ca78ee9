/*
 * Works out what to show and what to start for a program, either from a path the user picked or
 * from a target stored as JSON. A path is split into desktop entries, which are checked and then
 * started through the entry file itself, and other files, which are left to
 * program_target_for_path(). Both entry points fill the same ProgramDisplayInfo, with the target
 * serialised again into its two launch fields. The icon source is only named here, not loaded.
 */
#include "programs/program_display_info.h"

#include "model/windows_paths.h"
#include "platform/linux/desktop_app_catalog.h"
#include "programs/chosen_program.h"
#include "programs/installed_apps.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace nuvero::programs {

using namespace Qt::StringLiterals;

// Matches the whole trimmed name with its case, so "Updater" or "update" pass unchanged.
QString apply_name_replacements(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed == u"Update"_s || trimmed == u"Discord Update"_s) return u"Discord"_s;
    return trimmed;
}

// Only the last extension goes: "/opt/tool.v2.AppImage" gives "tool.v2". A name such as ".tool"
// would leave nothing and is kept whole.
QString display_name_from_file(const QString& path) {
    const QFileInfo info(path);
    const QString base = info.completeBaseName();
    return apply_name_replacements(base.isEmpty() ? info.fileName() : base);
}

namespace {

// An entry without TryExec counts as present. An absolute path must be an executable file; a bare
// name is searched for in the PATH folders.
bool try_exec_missing(const QString& try_exec) {
    const QString program = try_exec.trimmed();
    if (program.isEmpty()) return false;
    if (QDir::isAbsolutePath(program)) return !QFileInfo(program).isExecutable();
    return QStandardPaths::findExecutable(program).isEmpty();
}

}  // namespace

ProgramDisplayInfo get_program_display_info(const QString& selected_path) {
    ProgramDisplayInfo info;
    const QString path = QDir::cleanPath(selected_path.trimmed());
    if (path.endsWith(u".desktop"_s, Qt::CaseInsensitive)) {
        const QHash<QString, QString> group = platform::read_desktop_entry_group(path);
        // An entry without a Type, which includes an empty group, is refused here as well. Type
        // and Hidden are compared with their case, so only a lower-case "true" hides an entry.
        if (group.value(u"Type"_s).trimmed() != u"Application"_s ||
            group.value(u"Hidden"_s).trimmed() == u"true"_s || try_exec_missing(group.value(u"TryExec"_s)))
            throw model::ValidationError(u"Atalho nao aponta para programa"_s);
        const QString name = platform::localized_entry_value(group, u"Name"_s, program_names_language());
        info.name = name.isEmpty() ? display_name_from_file(path) : apply_name_replacements(name);
        // The entry starts itself: its Exec line, its Path folder and its terminal setting all apply.
        info.target = model::build_win32_target(QFileInfo(path).absoluteFilePath(), QStringList{});
        // The icon source is the entry file, not its Icon value; the icon extraction reads the
        // Icon key from the file later.
        info.icon_source = QFileInfo(path).absoluteFilePath();
    } else {
        info.target = program_target_for_path(path);
        info.name = display_name_from_file(path);
        // The file name says little about a packaged app, so the name found with its target wins.
        // It is taken as it is, without the name replacements.
        if (info.target.target_kind == model::TARGET_KIND_PACKAGED_APP && !info.target.display_name.isEmpty())
            info.name = info.target.display_name;
        info.icon_source = path;
    }
    info.launch_value = model::program_target_to_json(info.target);
    info.launch_path = info.launch_value;
    return info;
}

// An invalid QVariant means "no launcher icon", which lets get_program_display_info_from_target()
// go on to its next choice.
QVariant launcher_uri_icon_source(const model::ProgramTarget& target) {
    if (target.target_kind != model::TARGET_KIND_LAUNCHER_URI) return {};
    if (!target.icon_file.trimmed().isEmpty()) {
        const QString suffix = QFileInfo(target.icon_file).suffix().toLower();
        // Follows the same rule as launcher_icon_source() for link files: an index other than 0 or
        // a module suffix gives "file,index", anything else the bare file. Keep the two in step.
        if (target.icon_index != 0 || suffix == u"dll"_s || suffix == u"exe"_s || suffix == u"icl"_s)
            return u"%1,%2"_s.arg(target.icon_file).arg(target.icon_index);
        return target.icon_file;
    }
    if (!target.source_shortcut.isEmpty()) return target.source_shortcut;
    return {};
}

ProgramDisplayInfo get_program_display_info_from_target(const QString& target_json,
                                                        const QVariant& icon_source) {
    const std::optional<model::ProgramTarget> target = model::try_parse_program_target(target_json);
    if (!target) throw model::ValidationError(u"Programa invalido"_s);
    ProgramDisplayInfo info;
    info.target = *target;
    info.name = model::program_target_display_name(target);
    info.launch_value = model::program_target_to_json(*target);
    info.launch_path = info.launch_value;
    // The first source that applies wins, and with none the icon source stays invalid. The test
    // goes through toString(), so a variant holding a map converts to empty text and counts as not
    // given.
    if (icon_source.isValid() && !icon_source.toString().isEmpty()) {
        info.icon_source = icon_source;
    } else if (target->target_kind == model::TARGET_KIND_PACKAGED_APP) {
        // This branch is chosen by kind alone, so a packaged target does not fall back to its
        // shortcut or path.
        info.icon_source = target->app_user_model_id;
    } else if (const QVariant launcher = launcher_uri_icon_source(*target); launcher.isValid()) {
        info.icon_source = launcher;
    } else if (!target->shortcut_path.isEmpty()) {
        info.icon_source = target->shortcut_path;
    } else if (!target->path.isEmpty()) {
        info.icon_source = target->path;
    }
    return info;
}

}  // namespace nuvero::programs
