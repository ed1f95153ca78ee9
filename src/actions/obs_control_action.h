#pragma once
// The obs_control action kind: sends one command to OBS Studio over a connection of its own.

#include "obs/obs_client.h"
#include "shell/ordered_json.h"

#include <QString>

namespace nuvero::actions {

// Never throws. `client_factory` empty: the real client with the saved port and password.
shell::OrderedJson execute_obs_control(const QString& value,
                                       const obs::ObsClientFactory& client_factory = {});

}  // namespace nuvero::actions
