/*
 * Binds the platform interfaces to their classes for Unix desktops other than macOS; building for
 * another system stops at the #error. One function fills the bundle of shared backends, and the
 * lock, the secret protector and the application catalogue are made separately. Each call creates
 * new objects, so callers that need common state must pass the same ones around.
 */
#include "platform/backends.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include "platform/linux/dbus_session_control.h"
#include "platform/linux/desktop_app_catalog.h"
#include "platform/linux/desktop_opener.h"
#include "platform/linux/desktop_process_launcher.h"
#include "platform/linux/file_instance_lock.h"
#include "platform/linux/portal_keyboard.h"
#include "platform/linux/pulse_audio_endpoints.h"
#include "platform/linux/sealed_secret_protector.h"
#include "platform/linux/wayland_session.h"
#include "platform/linux/x11_title_bar_theme.h"
#include "platform/linux/x11_window_activator.h"
#include "platform/linux/xtest_keyboard.h"
#else
#error "No platform backends for this system yet"
#endif

namespace nuvero::platform {

PlatformBackends make_platform_backends(const KeyboardPermissionHooks& keyboard_permission) {
    PlatformBackends backends;
    backends.opener = std::make_shared<DesktopOpener>();
    // Under Wayland, XTest reaches only the X11 windows: the desktop portal types into every window.
    if (is_wayland_session()) {
        // The session is looked at once, here; the chosen keyboard stays for the life of the
        // bundle. Only this branch uses the permission hooks.
        backends.keyboard = std::make_shared<PortalKeyboard>(keyboard_permission);
    } else {
        backends.keyboard = std::make_shared<XTestKeyboard>();
    }
    // The X11 classes below are created in Wayland sessions too.
    backends.title_bar_theme = std::make_shared<X11TitleBarTheme>();
    backends.audio_endpoints = std::make_shared<PulseAudioEndpoints>();
    backends.process_launcher = std::make_shared<DesktopProcessLauncher>();
    backends.window_activator = std::make_shared<X11WindowActivator>();
    backends.session_control = std::make_shared<DBusSessionControl>();
    return backends;
}

// Only the keyboard is shut down here. A bundle without one is accepted.
void shut_down_platform_backends(const PlatformBackends& backends) {
    if (backends.keyboard) backends.keyboard->shut_down();
}

std::unique_ptr<InstanceLock> make_instance_lock(const QString& lock_file_path) {
    return std::make_unique<FileInstanceLock>(lock_file_path);
}

std::shared_ptr<SecretProtector> make_secret_protector(const QString& key_folder) {
    // The secret service store is passed first and the key file store second.
    return std::make_shared<SealedSecretProtector>(
        QList<SecretKeyStore>{secret_service_store(), key_file_store(key_folder)});
}

std::shared_ptr<AppCatalog> make_app_catalog() {
    return std::make_shared<DesktopAppCatalog>();
}

}  // namespace nuvero::platform
