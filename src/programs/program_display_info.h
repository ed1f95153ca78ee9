#pragma once
// Display name, program target and icon source of a chosen or dropped program: an executable, an
// application's desktop entry (.desktop), or an existing program target.

#include "model/program_target.h"

#include <QString>
#include <QVariant>

namespace nuvero::programs {

struct ProgramDisplayInfo {
    QString name;
    QString launch_value;  // the target's stored JSON text
    QString launch_path;   // the same text
    QVariant icon_source;
    model::ProgramTarget target;
};

// "Update" and "Discord Update" become "Discord"; other names pass (trimmed).
QString apply_name_replacements(const QString& name);
// The file name without its last extension (the whole name when nothing is left), with the replacements.
QString display_name_from_file(const QString& path);

// A desktop entry of type Application: its Name in the names language, its Icon as icon source (through
// the entry file) and a target that starts the entry. Other paths: an executable started in its own
// folder, named after its file. Throws ValidationError: "Atalho nao aponta para programa" for a desktop
// entry that is no application (or is hidden, or whose TryExec program is missing), "Caminho de programa
// invalido" for anything else that cannot start.
ProgramDisplayInfo get_program_display_info(const QString& selected_path);

// The display info of an existing target; `icon_source` optional. Throws ValidationError
// "Programa invalido" when the target does not parse.
ProgramDisplayInfo get_program_display_info_from_target(const QString& target_json,
                                                        const QVariant& icon_source = {});

// The icon source of a launcher link target: "{icon_file},{icon_index}", the icon file, or its source
// shortcut; invalid for other targets.
QVariant launcher_uri_icon_source(const model::ProgramTarget& target);

}  // namespace nuvero::programs
