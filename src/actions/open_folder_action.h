#pragma once
// The open_folder action kind: shows an existing folder in the file manager.

#include "platform/opener.h"
#include "shell/ordered_json.h"

#include <QString>

namespace nuvero::actions {

// "Pasta vazia" / "A pasta não foi encontrada neste computador." (invalid), "Erro ao abrir pasta"
// (failed, with the error), "Pasta aberta". Never throws.
shell::OrderedJson execute_open_folder(const QString& value, platform::Opener* opener);

}  // namespace nuvero::actions
