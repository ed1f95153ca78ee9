#pragma once
// The WebSocket server settings of an OBS Studio installed for this user, read from OBS's own
// configuration folder, so the connection dialog can fill in the port and password by itself.
// OBS 29 keeps them in global.ini, section [OBSWebSocket]; OBS 30 and later in
// plugin_config/obs-websocket/config.json. The Flatpak build keeps its folder under ~/.var/app.

#include <QString>
#include <QStringList>

#include <optional>

namespace nuvero::obs {

struct InstalledObsSettings {
    bool server_enabled = false;
    int port = 4455;
    bool auth_required = false;
    QString password;
    // The file the settings came from.
    QString source_file;
};

// OBS configuration folders to look in, in order: $XDG_CONFIG_HOME (or ~/.config)/obs-studio, then
// the Flatpak one.
QStringList obs_config_folders(const QString& home, const QString& xdg_config_home);

// The first folder holding server settings (the newer file wins inside a folder); nothing when none does
// or what is there cannot be read.
std::optional<InstalledObsSettings> read_installed_obs_settings(const QStringList& folders);
// The same for the folders of the current user.
std::optional<InstalledObsSettings> read_installed_obs_settings();

}  // namespace nuvero::obs
