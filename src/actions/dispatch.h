#pragma once
// Runs one action through the executor of its type.

#include "actions/environment.h"
#include "model/records.h"
#include "shell/ordered_json.h"

#include <QString>

namespace nuvero::actions {

// What a press passes down to its actions.
struct PressContext {
    QString source;  // "studio" or "android", for the system actions' log
    bool confirmed_system_action = false;
};

// The action's result record. An unknown type logs "Ação desconhecida: {type}" and gives
// invalid("Acao desconhecida"); an executor that throws after all gives
// failed("Falha ao executar acao", error) and one log line, so the actions after it still run.
shell::OrderedJson execute_action(const model::Action& action, const PressContext& press,
                                  const ActionEnvironment& environment);

}  // namespace nuvero::actions
