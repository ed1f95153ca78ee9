#pragma once
// The open_program action kind: starts or brings forward a program.
// Not available on this desktop yet: every press answers a failed result that says so.

#include "shell/ordered_json.h"

#include <QString>

namespace nuvero::actions {

// Never throws.
shell::OrderedJson execute_open_program(const QString& value);

}  // namespace nuvero::actions
