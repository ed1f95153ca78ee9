#include "programs/packaged_apps.h"

#include "programs/installed_apps.h"

namespace nuvero::programs {

bool is_packaged_app_installed(const QString& app_user_model_id) {
    try {
        return is_packaged_app_available(app_user_model_id);
    } catch (...) {
        return false;  // a catalogue failure counts as "not installed"
    }
}

// No folder on this desktop plays the part of WindowsApps: such paths never belong to an app here.
std::optional<model::ProgramTarget> resolve_windowsapps_path_to_packaged_target(const QString& path) {
    Q_UNUSED(path);
    return std::nullopt;
}

}  // namespace nuvero::programs
