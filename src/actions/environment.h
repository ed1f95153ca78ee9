#pragma once
// Everything a button execution needs from outside the actions unit, gathered in one place.
//
// main() installs the environment once at start-up, before the first press:
//     install_action_environment(action_environment_from(platform::make_platform_backends()));
// and adds the hooks of higher units (usage statistics) to it. Tests install one built from fakes
// (platform/fake/). Every press takes a snapshot when it starts, so replacing the environment never
// changes a press that is already running. Before anything is installed, the first press installs the
// real backends of this build.

#include "model/records.h"
#include "obs/obs_client.h"
#include "platform/audio_endpoints.h"
#include "platform/backends.h"
#include "platform/keyboard_injector.h"
#include "platform/opener.h"
#include "platform/process_launcher.h"
#include "platform/session_control.h"
#include "platform/window_activator.h"

#include <QList>

#include <chrono>
#include <functional>
#include <memory>

namespace nuvero::actions {

// Blocks the calling thread for the given time (the wait action).
using Sleeper = std::function<void(std::chrono::milliseconds duration)>;
// Counts one attempt of a press with its valid actions, before they run. Must not block for long;
// whatever it throws is logged and ignored.
using UsageAttemptRecorder = std::function<void(const QList<model::Action>& valid_actions)>;

struct ActionEnvironment {
    std::shared_ptr<platform::Opener> opener;
    // Typed text, shortcuts, macros and media keys. Empty: no keyboard can be simulated on this desktop.
    std::shared_ptr<platform::KeyboardInjector> keyboard;
    // Playback devices and the system volume (set_volume, set_audio_output). Empty: none on this desktop.
    std::shared_ptr<platform::AudioEndpoints> audio_endpoints;
    // Programs, desktop entries and scheme links (open_program). Empty: none can be started here.
    std::shared_ptr<platform::ProcessLauncher> process_launcher;
    // Brings a running program forward instead of starting it again. Empty: programs are always started.
    std::shared_ptr<platform::WindowActivator> window_activator;
    // Lock, sign-out and shutdown (system_action). Empty: none is available on this desktop.
    std::shared_ptr<platform::SessionControl> session_control;
    // Empty: the real clock (std::this_thread::sleep_for). Also holds a key group down.
    Sleeper sleep;
    // Creates the OBS client of an obs_control press. Empty: the real client with the saved settings.
    obs::ObsClientFactory obs_client_factory;
    // Empty: usage is not counted.
    UsageAttemptRecorder record_usage_attempt;
};

// An environment whose seams are the given platform backends, with the real clock and no usage hook.
ActionEnvironment action_environment_from(const platform::PlatformBackends& backends);

// Replaces the environment for presses that start from now on. Thread-safe.
void install_action_environment(ActionEnvironment environment);
// The environment presses use now (installing the real backends if none was installed yet). Thread-safe.
std::shared_ptr<const ActionEnvironment> current_action_environment();

}  // namespace nuvero::actions
