#pragma once
// The saved way to reach OBS: port, protected password and whether a connection ever worked.

#include <QString>

#include <optional>

namespace nuvero::obs {

inline const QString OBS_PORT_SETTING = QStringLiteral("obs_websocket_port");
inline const QString OBS_PASSWORD_SETTING = QStringLiteral("obs_websocket_password_protected");
inline const QString OBS_CONNECTION_CONFIGURED_SETTING = QStringLiteral("obs_connection_configured");

// The stored port when it is a whole number from 1 to 65535, else 4455.
int get_obs_port();
// Throws model::ValidationError "Porta OBS invalida" outside 1 to 65535.
void set_obs_port(int port);
// The saved password in clear text; nothing when none is saved or it cannot be opened here.
std::optional<QString> get_obs_password();
// Protects and stores the password (an empty one removes it). Throws ObsCredentialError.
void set_obs_password(const QString& password);
bool has_obs_connection_config();
void set_obs_connection_configured(bool configured);

}  // namespace nuvero::obs
