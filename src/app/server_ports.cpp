/*
 * Reads the two listening ports from the environment, each falling back to its default on its own,
 * so a bad value for one leaves the other's override in force.
 */
#include "app/server_ports.h"

#include "link/icon_files.h"
#include "link/websocket_constants.h"
#include "shell/logging.h"

namespace nuvero::app {

using namespace Qt::StringLiterals;

std::optional<quint16> parse_port(const QString& text) {
    const QString digits = text.trimmed();
    // Five digits reach 65535 and keep toInt clear of overflow: "99999" converts and then fails
    // the range check, while "000080" is refused here for its length.
    if (digits.isEmpty() || digits.size() > 5) return std::nullopt;
    for (const QChar character : digits) {
        if (character < u'0' || character > u'9') return std::nullopt;
    }
    const int port = digits.toInt();
    if (port < 1 || port > 65535) return std::nullopt;
    return quint16(port);
}

quint16 port_from_environment(const char* variable, quint16 default_port) {
    const QString value = qEnvironmentVariable(variable);
    if (value.trimmed().isEmpty()) return default_port;
    if (const std::optional<quint16> port = parse_port(value)) return *port;
    shell::print_line(u"[APP] PORT_OVERRIDE_IGNORED %1=%2"_s.arg(QString::fromLatin1(variable), value));
    return default_port;
}

ServerPorts server_ports_from_environment() {
    return {port_from_environment(WEBSOCKET_PORT_ENV_VAR, link::PORT),
            port_from_environment(ICON_PORT_ENV_VAR, link::ICON_HTTP_PORT)};
}

}  // namespace nuvero::app
