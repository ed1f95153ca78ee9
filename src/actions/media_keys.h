#pragma once
// The media keys of the media_control action kind (every value except set_volume:N): each key name is
// sent as the matching XF86Audio key of a multimedia keyboard through the keyboard seam, so whichever
// player or the desktop itself reacts to it.

#include "actions/environment.h"
#include "shell/ordered_json.h"

#include <QString>

#include <optional>

namespace nuvero::actions {

// The key names: play_pause, next_track, previous_track, stop, volume_up, volume_down, mute.
// Surrounding whitespace is ignored.
bool is_media_key_name(const QString& name);

// The X keysym name sent for a key name ("XF86AudioPlay" for play_pause ...), or nothing for any other
// text. Surrounding whitespace is ignored.
std::optional<QString> media_keysym_for(const QString& name);

// Presses and releases the key of a key name. Nothing when both events were sent, else the reason
// (unknown name, no keyboard seam, or the desktop refused the events). Never throws; writes no log.
std::optional<QString> send_media_key(const QString& name, const ActionEnvironment& environment);

// The result record of a media_control value that is a key name:
//   not a key name -> log "Comando de midia desconhecido: {value}", invalid("Comando de midia desconhecido");
//   sent           -> log "[MEDIA_KEY] SENT action={value}", success("Comando de midia executado");
//   not sent       -> log "[MEDIA_KEY] FAILED action={value} reason=send_input",
//                     failed("Nao foi possivel enviar o comando multimidia a area de trabalho.", reason).
// An empty value is not handled here (the caller answers "Comando de midia vazio"). Never throws.
shell::OrderedJson execute_media_key(const QString& name, const ActionEnvironment& environment);

}  // namespace nuvero::actions
