#pragma once
// The keyboard_shortcut action kind: presses and releases one key group.
// Not available on this desktop yet: every press answers a failed result that says so.

#include "shell/ordered_json.h"

#include <QString>

namespace nuvero::actions {

// Never throws.
shell::OrderedJson execute_keyboard_shortcut(const QString& value);

}  // namespace nuvero::actions
