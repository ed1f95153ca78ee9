#pragma once
// The obs_control action kind: sends one request to OBS Studio.
// Not available on this desktop yet: every press answers a failed result that says so.

#include "shell/ordered_json.h"

#include <QString>

namespace nuvero::actions {

// Never throws.
shell::OrderedJson execute_obs_control(const QString& value);

}  // namespace nuvero::actions
