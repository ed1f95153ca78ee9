#pragma once
// The set_audio_output action kind: makes a device the default audio output.
// Not available on this desktop yet: every press answers a failed result that says so.

#include "shell/ordered_json.h"

#include <QString>

namespace nuvero::actions {

// Never throws.
shell::OrderedJson execute_set_audio_output(const QString& value);

}  // namespace nuvero::actions
