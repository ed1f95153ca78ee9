/*
 * Stateless start-up checks that read only their arguments and the environment.
 */
#include "shell/startup.h"

namespace nuvero::shell {

bool is_startup_launch(const QStringList& arguments_without_program) {
    return arguments_without_program.contains(STARTUP_ARGUMENT);
}

bool apply_windows_app_user_model_id(const QString& app_id) {
    Q_UNUSED(app_id);
    return false;
}

// An unset variable reads as empty, hence off; "true" is off too.
bool is_switch_on(const char* variable) {
    return qEnvironmentVariable(variable).trimmed() == u"1";
}

}  // namespace nuvero::shell
