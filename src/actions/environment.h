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
#include "platform/backends.h"
#include "platform/opener.h"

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
    // Empty: the real clock (std::this_thread::sleep_for).
    Sleeper sleep;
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
