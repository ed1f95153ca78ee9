#pragma once
// What the windows say when a server of the phone link could not start at launch: another program on
// the WebSocket port keeps every phone out, one on the icon port keeps the button images from them.

#include "link/server_start_error.h"

#include <QString>

#include <optional>

namespace nuvero::ui {

// The line for the WebSocket server's failure, else the icon server's, in `language`; empty when
// neither failed. Keys connection.port_in_use, connection.icon_port_in_use, connection.server_unavailable.
QString link_problem_text(const std::optional<link::ServerStartError>& websocket,
                          const std::optional<link::ServerStartError>& icons, const QString& language);

// The same for the Studio's own servers: in the current language, or, for the pairing dialog whose texts
// are Portuguese in both languages, in pt-BR.
QString current_link_problem_text();
QString current_link_problem_text_in_portuguese();

}  // namespace nuvero::ui
