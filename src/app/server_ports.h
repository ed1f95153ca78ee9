#pragma once
// The ports the phone link listens on. The Studio uses the fixed ports the phone expects; a variable
// may move either server, so that two Studios (a test's and the user's) can run on one machine.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace nuvero::app {

inline constexpr char WEBSOCKET_PORT_ENV_VAR[] = "NUVERO_STUDIO_WS_PORT";
inline constexpr char ICON_PORT_ENV_VAR[] = "NUVERO_STUDIO_ICON_PORT";

struct ServerPorts {
    quint16 websocket = 0;
    quint16 icon_http = 0;
};

// A port number 1..65535 written in decimal digits, surrounding white space allowed; else nothing.
std::optional<quint16> parse_port(const QString& text);

// The variable's port when it is set to one; the default when it is unset or blank. Any other value is
// reported in one line ("[APP] PORT_OVERRIDE_IGNORED {variable}={value}") and the default is used.
quint16 port_from_environment(const char* variable, quint16 default_port);

// link::PORT and link::ICON_HTTP_PORT unless overridden.
ServerPorts server_ports_from_environment();

}  // namespace nuvero::app
