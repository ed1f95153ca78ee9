#pragma once
// Packaged (store) apps installed for the current user.

#include "model/program_target.h"

#include <QString>

#include <optional>

namespace nuvero::programs {

// An app with this identifier is installed for the current user.
bool is_packaged_app_installed(const QString& app_user_model_id);

// The packaged-app target of the app that a path inside a WindowsApps folder belongs to, or nothing.
std::optional<model::ProgramTarget> resolve_windowsapps_path_to_packaged_target(const QString& path);

}  // namespace nuvero::programs
