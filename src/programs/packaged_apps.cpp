#include "programs/packaged_apps.h"

namespace nuvero::programs {

// No packaged-app catalogue exists on this platform yet: nothing is installed and no path belongs to an
// app, so such targets count as unavailable and are never created from a path.

bool is_packaged_app_installed(const QString& app_user_model_id) {
    Q_UNUSED(app_user_model_id);
    return false;
}

std::optional<model::ProgramTarget> resolve_windowsapps_path_to_packaged_target(const QString& path) {
    Q_UNUSED(path);
    return std::nullopt;
}

}  // namespace nuvero::programs
