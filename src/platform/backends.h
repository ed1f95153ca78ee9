#pragma once
// The platform backends of this build, chosen in one place. main() builds them once at start-up and
// hands them to the units that act on the desktop; tests build fakes instead (platform/fake/).

#include "platform/app_catalog.h"
#include "platform/audio_endpoints.h"
#include "platform/instance_lock.h"
#include "platform/keyboard_injector.h"
#include "platform/keyboard_permission.h"
#include "platform/opener.h"
#include "platform/process_launcher.h"
#include "platform/secret_protector.h"
#include "platform/session_control.h"
#include "platform/title_bar_theme.h"
#include "platform/window_activator.h"

#include <memory>

namespace nuvero::platform {

struct PlatformBackends {
    std::shared_ptr<Opener> opener;
    std::shared_ptr<KeyboardInjector> keyboard;
    std::shared_ptr<TitleBarTheme> title_bar_theme;
    std::shared_ptr<AudioEndpoints> audio_endpoints;
    std::shared_ptr<ProcessLauncher> process_launcher;
    std::shared_ptr<WindowActivator> window_activator;
    std::shared_ptr<SessionControl> session_control;
};

// The real backends for the system this build targets. A keyboard that needs the desktop's permission
// (a Wayland session's portal) keeps it and reports on it through `keyboard_permission`.
PlatformBackends make_platform_backends(const KeyboardPermissionHooks& keyboard_permission = {});
// Puts back what the backends changed on the desktop for the moment (the keyboard's borrowed key
// mappings) and stops their helper threads. main() calls it once after the event loop: static objects
// are torn down in an order of their own afterwards, so nothing may be left for a destructor to do.
void shut_down_platform_backends(const PlatformBackends& backends);
// The system's single-instance lock on `lock_file_path` (taken before anything else starts).
std::unique_ptr<InstanceLock> make_instance_lock(const QString& lock_file_path);
// The system's protector of small secrets; a key file it may need lives in `key_folder`.
std::shared_ptr<SecretProtector> make_secret_protector(const QString& key_folder);

// The system's list of installed applications (read anew on every collect).
std::shared_ptr<AppCatalog> make_app_catalog();

}  // namespace nuvero::platform
