#pragma once
// The open_file action kind: opens an existing file with its associated program.

#include "platform/opener.h"
#include "shell/ordered_json.h"

#include <QString>

namespace nuvero::actions {

// "Arquivo vazio" / "O arquivo não foi encontrado neste computador." (invalid), "Erro ao abrir arquivo"
// (failed, with the error), "Arquivo aberto". Never throws.
shell::OrderedJson execute_open_file(const QString& value, platform::Opener* opener);

}  // namespace nuvero::actions
