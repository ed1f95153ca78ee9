#pragma once
// Setting the system volume (the default output's level) for set_volume:N media values.

#include "actions/environment.h"

#include <chrono>

namespace nuvero::actions {

// How long set_system_volume_with_osd waits, at most, for the desktop to react to its volume key before
// it sets the exact level: VOLUME_KEY_POLLS reads of the level, VOLUME_KEY_POLL_INTERVAL apart.
inline constexpr int VOLUME_KEY_POLLS = 10;
inline constexpr std::chrono::milliseconds VOLUME_KEY_POLL_INTERVAL{20};

// Sets the default output's level (0 to 100) through the environment's audio backend. On failure writes
// "Erro ao definir volume: {error}" and answers false. Never throws.
bool set_system_volume(int percent, const ActionEnvironment& environment);

// Sets the level so that the desktop shows its own volume indicator: first a level two steps away
// (2 for 0 and 1, 98 for 99 and 100, else percent - 2), then the volume key towards the wanted level,
// then, once the desktop has reacted to the key, exactly `percent`. A key that cannot be sent is logged
// ("[MEDIA_KEY] FAILED action=volumeup|volumedown reason=send_input") and does not fail the setting; only
// the two level settings count. Never throws.
bool set_system_volume_with_osd(int percent, const ActionEnvironment& environment);

}  // namespace nuvero::actions
