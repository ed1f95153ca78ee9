/*
 * Deletes stored preferences when a developer switch asks for it, trying the wider switch first
 * and printing a confirmation for the one it applied.
 */
#include "app/reset_switches.h"

#include "shell/logging.h"
#include "shell/startup.h"
#include "store/settings.h"

namespace nuvero::app {

void apply_reset_switches() {
    if (shell::is_switch_on("REMOTE_CONTROL_RESET_SETTINGS")) {
        store::delete_settings({QStringLiteral("theme"), QStringLiteral("welcome_dialog_shown"),
                                QStringLiteral("initial_qr_shown"), QStringLiteral("window_geometry"),
                                QStringLiteral("window_state"), QStringLiteral("window_position"),
                                QStringLiteral("window_size")});
        shell::print_line(QStringLiteral("Developer Mode: preferências locais do Studio foram resetadas."));
        // Both welcome keys are already in the list above, so the second switch has nothing left
        // to do and its message would only mislead.
        return;
    }
    if (shell::is_switch_on("REMOTE_CONTROL_RESET_WELCOME")) {
        store::delete_settings({QStringLiteral("welcome_dialog_shown"), QStringLiteral("initial_qr_shown")});
        shell::print_line(QStringLiteral("Developer Mode: diálogo de boas-vindas será exibido novamente."));
    }
}

}  // namespace nuvero::app
