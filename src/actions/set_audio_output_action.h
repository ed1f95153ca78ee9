#pragma once
// The set_audio_output action kind: makes a stored playback device the default audio output.

#include "actions/environment.h"
#include "shell/ordered_json.h"

#include <QString>

namespace nuvero::actions {

// The value is {"device_id": ..., "display_name": ...}. Logs "[AUDIO_OUTPUT] CHANGE_REQUESTED", then
//   unusable value or device not found -> "[AUDIO_OUTPUT] CHANGE_FAILED reason=not_available",
//       invalid / failed("O dispositivo de áudio não está disponível neste computador.");
//   audio system error                 -> "[AUDIO_OUTPUT] CHANGE_FAILED reason=system_error",
//       failed("Não foi possível alterar a saída de áudio.", error);
//   switched -> "[AUDIO_OUTPUT] RESOLVED_BY={id|name}", "[AUDIO_OUTPUT] CHANGE_OK",
//       success("Saída de áudio alterada").
// Uses the environment's audio backend. Never throws.
shell::OrderedJson execute_set_audio_output(const QString& value, const ActionEnvironment& environment);

}  // namespace nuvero::actions
