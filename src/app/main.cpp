// The Studio's entry point: the start-up sequence, the event loop and the shutdown.

#include "actions/environment.h"
#include "app/backup_commands.h"
#include "app/keyboard_permission.h"
#include "app/pairing_address_file.h"
#include "app/reset_switches.h"
#include "app/server_ports.h"
#include "icons/asset_cleanup.h"
#include "icons/icon_drawings.h"
#include "link/icon_files.h"
#include "link/phone_link.h"
#include "link/sync_payload.h"
#include "platform/backends.h"
#include "programs/studio_button_images.h"
#include "shell/app_info.h"
#include "shell/error_type_name.h"
#include "shell/identity.h"
#include "shell/logging.h"
#include "shell/single_instance.h"
#include "shell/startup.h"
#include "shell/termination_signals.h"
#include "store/buttons.h"
#include "store/database.h"
#include "ui/i18n/qt_translations.h"
#include "ui/studio/main_window.h"
#include "ui/theme/app_icon.h"
#include "ui/theme/title_bar.h"
#include "ui/tray/system_exit.h"
#include "ui/tray/system_tray_controller.h"
#include "ui/tray/window_activation.h"
#include "updates/usage_analytics.h"
#include "updates/usage_metrics.h"
#include "updates/usage_worker.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QJsonObject>
#include <QPointer>

#include <exception>
#include <memory>
#include <typeinfo>

using namespace nuvero;
using namespace Qt::StringLiterals;

namespace {

QStringList arguments_after_program(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void print_single_instance_error(const shell::SingleInstanceError& error) {
    shell::print_line(u"[SINGLE_INSTANCE] ERROR="_s + shell::SingleInstanceError::type_name() + u": "_s +
                      error.message());
}

// Names, desktop entry and icon of the application object; the icon goes to the tray as well.
QIcon set_up_application() {
    QApplication::setApplicationName(shell::APP_NAME);
    QApplication::setApplicationDisplayName(shell::APP_NAME);
    QApplication::setOrganizationName(shell::COMPANY_NAME);
    QGuiApplication::setDesktopFileName(u"nuvero-studio"_s);
    // A signal during start-up waits for the event loop, which it then ends.
    shell::on_termination_signals();
    const QIcon icon = ui::load_app_icon();
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
    return icon;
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

// The desktop seams presses and windows use, then the two servers for the phone. The store is complete
// by now: phone messages may arrive from here on.
void start_phone_link(const app::ServerPorts& ports, const platform::PlatformBackends& backends,
                      const std::shared_ptr<programs::StudioButtonImages>& images) {
    actions::ActionEnvironment environment = actions::action_environment_from(backends);
    environment.record_usage_attempt = [](const QList<model::Action>& valid_actions) {
        updates::record_button_execution_attempt(valid_actions);
    };
    actions::install_action_environment(std::move(environment));
    ui::install_title_bar_theme(backends.title_bar_theme);

    link::WebSocketServerOptions websocket;
    websocket.port = ports.websocket;
    websocket.icon_port = ports.icon_http;  // the Studio's own pages may connect from a browser
    websocket.images = images;
    websocket.on_phone_connected = [] { updates::track_technical_metric(updates::METRIC_PHONE_CONNECTED); };
    // The sync tells the phone where the icon server listens, so it follows the icon port.
    websocket.build_sync = [images, icon_port = ports.icon_http] {
        return link::build_sync_payload(*images, link::get_icon_base_url(icon_port));
    };
    link::start_websocket_server(std::move(websocket));

    link::IconHttpServerOptions icon_server;
    icon_server.port = ports.icon_http;
    icon_server.remote_websocket_port = ports.websocket;
    link::start_icon_http_server(std::move(icon_server));
}

// What a restore uses to draw the buttons' pictures again.
backup::RestorePictures restore_pictures(const programs::StudioButtonImages* images) {
    backup::RestorePictures pictures;
    pictures.images = images;
    pictures.render_official_icon = [](const QString& icon_id) {
        return icons::render_official_icon(icon_id);
    };
    return pictures;
}

ui::StudioScreenServices screen_services(const app::ServerPorts& ports,
                                         const std::shared_ptr<programs::StudioButtonImages>& images,
                                         std::shared_ptr<platform::Opener> opener) {
    ui::StudioScreenServices services;
    services.account.opener = std::move(opener);
    services.pairing.port = ports.websocket;
    services.backup_files.pictures = restore_pictures(images.get());
    services.pairing.icon_port = ports.icon_http;
    return services;
}

// "--export-backup FILE" / "--restore-backup FILE": no window, no servers. The application object is
// there for drawing pictures and for the local socket, on the offscreen platform since nothing is shown.
int run_backup_command(int argc, char** argv, const app::BackupCommand& command) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    shell::SingleInstanceCoordinator coordinator(&platform::make_instance_lock);
    const programs::StudioButtonImages images;
    const int exit_code = app::run_backup_command(command, coordinator, restore_pictures(&images));
    shell::print_line(u"[APP] SHUTDOWN exit_code=%1"_s.arg(exit_code));
    return exit_code;
}

// An ordinary start shows the window; a start at log-on keeps it in the notification area, or shows it
// minimised when there is none.
void present_main_window(QWidget& window, bool startup, ui::SystemTrayController& tray) {
    if (!startup) {
        window.show();
        return;
    }
    if (tray.startup_hide()) return;
    shell::print_line(u"[APP] STARTUP_MODE=minimized"_s);
    window.showMinimized();
    shell::print_line(u"[SYSTEM_TRAY] UNAVAILABLE_FALLBACK=minimized"_s);
}

int run_studio(int argc, char** argv) {
    shell::apply_windows_app_user_model_id(shell::APP_USER_MODEL_ID);
    shell::configure_logging();
    shell::print_line(u"[APP] STARTUP"_s);
    const QStringList arguments = arguments_after_program(argc, argv);
    if (const std::optional<app::BackupCommand> command = app::backup_command_from_arguments(arguments)) {
        return run_backup_command(argc, argv, *command);
    }
    const bool startup = shell::is_startup_launch(arguments);

    // Before any application object: a second Studio never builds a user interface.
    shell::SingleInstanceCoordinator coordinator(&platform::make_instance_lock);
    try {
        if (!coordinator.acquire_or_activate(!startup)) return 0;
    } catch (const shell::SingleInstanceError& error) {
        print_single_instance_error(error);
        return 1;
    }

    QApplication application(argc, argv);
    const QIcon app_icon = set_up_application();
    try {
        coordinator.start_activation_server();
    } catch (const shell::SingleInstanceError& error) {
        print_single_instance_error(error);
        coordinator.close();
        return 1;
    }

    const QJsonObject identity = prepare_local_data();
    // The language is known once the store is: Qt's own dialog texts follow it from the first window on.
    ui::apply_qt_translations_for_current_language();
    const app::ServerPorts ports = app::server_ports_from_environment();
    // A desktop that asks before the Studio may type (Wayland) is explained in the window. The notice is
    // posted to the event loop, which runs once the window exists.
    const auto notice_screen = std::make_shared<QPointer<ui::StudioScreen>>();
    // Owned here, so the shutdown below puts the desktop back before static objects go.
    const platform::PlatformBackends backends =
        platform::make_platform_backends(app::keyboard_permission_hooks([notice_screen] {
            if (*notice_screen) (*notice_screen)->show_keyboard_permission_notice();
        }));
    const auto images = std::make_shared<programs::StudioButtonImages>();
    start_phone_link(ports, backends, images);
    app::write_pairing_address_when_asked(ports.icon_http);
    updates::track_technical_metric(updates::METRIC_STUDIO_STARTED);
    updates::start_usage_analytics_worker();

    ui::MainWindow window(identity, screen_services(ports, images, backends.opener));
    *notice_screen = window.screen();
    ui::SystemTrayController tray(&application, &window, app_icon);
    // A termination signal or the end of the session ends the Studio even while the tray keeps it.
    ui::SystemExitHandler system_exit(&application, &tray);
    // An activation that arrived while the window was being built is carried out now.
    coordinator.attach_window(ui::window_activator(&window));
    // A later "--restore-backup FILE" is carried out here, so the phones get the new panels at once.
    coordinator.set_restore_handler([&window](const QString& path, std::function<void(const QString&)> done) {
        window.screen()->backup_files()->restore_without_questions(path, std::move(done));
    });
    present_main_window(window, startup, tray);

    const int exit_code = QApplication::exec();
    // A close arriving during teardown must not be turned into a hide.
    if (tray.is_available()) tray.set_exit_requested(true);
    // Borrowed key mappings go back now, while everything the keyboard needs still exists.
    platform::shut_down_platform_backends(backends);
    coordinator.close();
    shell::print_line(u"[APP] SHUTDOWN exit_code=%1"_s.arg(exit_code));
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
                                    .arg(shell::error_type_name(error), QString::fromUtf8(error.what())));
    }
    shell::shutdown_logging();
    return exit_code;
}
