#pragma once
// The insert_text action kind: types a stored text into the focused window.
// Not available on this desktop yet: every press answers a failed result that says so.

#include "shell/ordered_json.h"

#include <QString>

namespace nuvero::actions {

// Never throws.
shell::OrderedJson execute_insert_text(const QString& value);

}  // namespace nuvero::actions
