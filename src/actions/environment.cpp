/*
 * Keeps the process's one environment behind a mutex and hands it out as shared pointers to const,
 * so a holder keeps the environment it got after another is installed.
 */
#include "actions/environment.h"

#include <mutex>

namespace nuvero::actions {

namespace {

std::mutex& environment_mutex() {
    static std::mutex mutex;
    return mutex;
}

// Returns a reference to the shared slot itself: hold environment_mutex() for as long as the
// reference is used.
std::shared_ptr<const ActionEnvironment>& installed_environment() {
    static std::shared_ptr<const ActionEnvironment> environment;
    return environment;
}

}  // namespace

ActionEnvironment action_environment_from(const platform::PlatformBackends& backends) {
    ActionEnvironment environment;
    environment.opener = backends.opener;
    environment.keyboard = backends.keyboard;
    environment.audio_endpoints = backends.audio_endpoints;
    environment.process_launcher = backends.process_launcher;
    environment.window_activator = backends.window_activator;
    environment.session_control = backends.session_control;
    return environment;
}

void install_action_environment(ActionEnvironment environment) {
    auto shared = std::make_shared<const ActionEnvironment>(std::move(environment));
    std::lock_guard lock(environment_mutex());
    installed_environment() = std::move(shared);
}

std::shared_ptr<const ActionEnvironment> current_action_environment() {
    std::lock_guard lock(environment_mutex());
    // Checking and filling under one lock gives two simultaneous first presses the same
    // environment.
    if (!installed_environment()) {
        installed_environment() = std::make_shared<const ActionEnvironment>(
            action_environment_from(platform::make_platform_backends()));
    }
    return installed_environment();
}

}  // namespace nuvero::actions
