// The Studio's entry point: the start-up sequence, the event loop and the shutdown.

#include "app/reset_switches.h"
#include "icons/asset_cleanup.h"
#include "shell/app_info.h"
#include "shell/identity.h"
#include "shell/logging.h"
#include "shell/startup.h"
#include "shell/termination_signals.h"
#include "store/buttons.h"
#include "store/database.h"

#include <QApplication>
#include <QJsonObject>

#include <exception>
#include <typeinfo>

using namespace nuvero;

namespace {

QStringList arguments_after_program(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Identity, store, seed, reset switches and orphaned images, in this order.
QJsonObject prepare_local_data() {
    QJsonObject identity = shell::load_or_create_identity();
    store::init_database();
    store::seed_default_data();
    app::apply_reset_switches();
    icons::cleanup_generated_assets(store::get_existing_button_ids());
    return identity;
}

int run_studio(int argc, char** argv) {
    shell::apply_windows_app_user_model_id(shell::APP_USER_MODEL_ID);
    shell::configure_logging();
    shell::print_line(QStringLiteral("[APP] STARTUP"));
    [[maybe_unused]] const bool startup = shell::is_startup_launch(arguments_after_program(argc, argv));

    QApplication application(argc, argv);
    QApplication::setApplicationName(shell::APP_NAME);
    QApplication::setApplicationDisplayName(shell::APP_NAME);
    QApplication::setOrganizationName(shell::COMPANY_NAME);
    shell::quit_event_loop_on_termination_signals();

    [[maybe_unused]] const QJsonObject identity = prepare_local_data();

    const int exit_code = QApplication::exec();
    shell::print_line(QStringLiteral("[APP] SHUTDOWN exit_code=%1").arg(exit_code));
    return exit_code;
}

}  // namespace

int main(int argc, char** argv) {
    int exit_code = 1;
    try {
        exit_code = run_studio(argc, argv);
    } catch (const std::exception& error) {
        // Start-up failures (an unwritable data folder, a broken store) end the Studio with one record.
        shell::print_error_line(QStringLiteral("UNHANDLED_EXCEPTION %1: %2")
                                    .arg(QString::fromUtf8(typeid(error).name()), QString::fromUtf8(error.what())));
    }
    shell::shutdown_logging();
    return exit_code;
}
