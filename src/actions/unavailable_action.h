#pragma once
// The honest answer of an action kind that this desktop cannot run yet: a failed result naming the kind,
// so the phone and the log never see a pretended success.

#include "shell/ordered_json.h"

#include <QString>

namespace nuvero::actions {

// failed("Acao ainda nao disponivel neste computador: {type}") with the extras given; logs one line.
shell::OrderedJson unavailable_action(const QString& action_type,
                                      const shell::OrderedJson& extra = shell::OrderedJson::object());

}  // namespace nuvero::actions
