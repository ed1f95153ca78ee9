#pragma once
// The wait action kind: a pause between the actions of one button (the delays of a key macro).

#include "actions/environment.h"
#include "shell/ordered_json.h"

#include <QString>

namespace nuvero::actions {

inline constexpr int MIN_WAIT_MS = 1;
inline constexpr int MAX_WAIT_MS = 60000;

// Blocks the calling thread for the trimmed decimal value in milliseconds (1 to 60000), through `sleep`
// (the real clock when empty). "Tempo de espera invalido" (invalid), "Erro ao aguardar" (failed, with
// the error), "Espera concluida". Never throws.
shell::OrderedJson execute_wait(const QString& value, const Sleeper& sleep = {});

}  // namespace nuvero::actions
