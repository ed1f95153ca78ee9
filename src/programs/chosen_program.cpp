/*
 * Turns a chosen path into a program target by testing from the most specific kind of path to the
 * most general: a WindowsApps path, a desktop entry, then a plain executable. The order matters:
 * the first match decides, and the last test demands execute permission, which a desktop entry
 * need not have.
 */
#include "programs/chosen_program.h"

#include "model/validation_error.h"
#include "model/windows_paths.h"
#include "programs/packaged_apps.h"
#include "programs/program_display_info.h"

#include <QFileInfo>
#include <QStringList>

namespace nuvero::programs {

model::ProgramTarget program_target_for_path(const QString& path) {
    const QString chosen = path.trimmed();
    const QString invalid = QStringLiteral("Caminho de programa invalido");
    if (chosen.isEmpty() || chosen.contains(QChar(u'\0'))) throw model::ValidationError(invalid);
    if (model::is_windows_apps_path(chosen)) {
        // Programs inside WindowsApps only start through their packaged app.
        if (auto packaged = resolve_windowsapps_path_to_packaged_target(chosen)) return *packaged;
        throw model::ValidationError(
            QStringLiteral("Nao foi possivel identificar este aplicativo instalado do Windows."));
    }
    // An application's desktop entry starts the way the desktop starts it.
    if (chosen.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive) && QFileInfo(chosen).isFile())
        return get_program_display_info(chosen).target;
    // QFileInfo follows symbolic links, so a link to an executable passes, while the target keeps
    // the link's own path and folder.
    const QFileInfo info(chosen);
    if (!info.isFile() || !info.isExecutable()) throw model::ValidationError(invalid);
    return model::build_win32_target(chosen, QStringList{}, info.absolutePath());
}

}  // namespace nuvero::programs
