#include "app/keyboard_permission.h"

#include "shell/logging.h"
#include "store/settings.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <exception>
#include <utility>

namespace nuvero::app {

using namespace Qt::StringLiterals;

namespace {

void log_store_error(const char* what, const std::exception& error) {
    shell::print_error_line(u"[KEYBOARD_PORTAL] TOKEN_%1_FAILED error=%2"_s.arg(
        QString::fromLatin1(what), QString::fromUtf8(error.what())));
}

}  // namespace

platform::KeyboardPermissionHooks keyboard_permission_hooks(std::function<void()> show_notice) {
    platform::KeyboardPermissionHooks hooks;
    hooks.load_restore_token = [] {
        try {
            return store::get_setting(store::KEYBOARD_PORTAL_RESTORE_TOKEN_SETTING, QString());
        } catch (const std::exception& error) {
            // Without the token the desktop only asks again.
            log_store_error("READ", error);
            return QString();
        }
    };
    hooks.save_restore_token = [](const QString& token) {
        try {
            if (token.isEmpty()) {
                store::delete_settings({store::KEYBOARD_PORTAL_RESTORE_TOKEN_SETTING});
            } else {
                store::set_setting(store::KEYBOARD_PORTAL_RESTORE_TOKEN_SETTING, token);
            }
        } catch (const std::exception& error) {
            log_store_error("WRITE", error);
        }
    };
    hooks.permission_requested = [show = std::move(show_notice)] {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application || !show) return;
        QMetaObject::invokeMethod(application, show, Qt::QueuedConnection);
    };
    hooks.log = [](const QString& line) { shell::print_line(line); };
    return hooks;
}

}  // namespace nuvero::app
