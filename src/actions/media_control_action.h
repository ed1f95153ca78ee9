#pragma once
// The media_control action kind: sends a media key, or sets the system volume to an exact level.

#include "actions/environment.h"
#include "shell/ordered_json.h"

#include <QString>

namespace nuvero::actions {

// An empty value is invalid("Comando de midia vazio"). "set_volume:N" with N from 0 to 100 sets the
// volume with the desktop's indicator: success("Volume definido"), or failed("Erro ao definir volume")
// when a level could not be set. Anything else goes to the media keys (execute_media_key), which answers
// invalid("Comando de midia desconhecido") for an unknown value, an out-of-range set_volume included.
// Never throws.
shell::OrderedJson execute_media_control(const QString& value, const ActionEnvironment& environment);

}  // namespace nuvero::actions
