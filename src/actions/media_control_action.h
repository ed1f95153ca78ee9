#pragma once
// The media_control action kind: sends a media key or sets the system volume.
// Not available on this desktop yet: every press answers a failed result that says so.

#include "shell/ordered_json.h"

#include <QString>

namespace nuvero::actions {

// Never throws.
shell::OrderedJson execute_media_control(const QString& value);

}  // namespace nuvero::actions
