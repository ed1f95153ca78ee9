#include "obs/installed_obs_settings.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace nuvero::obs {

namespace {

constexpr qint64 MAX_SETTINGS_FILE_SIZE = 4 * 1024 * 1024;

std::optional<QByteArray> read_small_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MAX_SETTINGS_FILE_SIZE) return std::nullopt;
    return file.readAll();
}

std::optional<int> port_from(qint64 value) {
    if (value < 1 || value > 65535) return std::nullopt;
    return int(value);
}

std::optional<InstalledObsSettings> read_json_settings(const QString& path) {
    const std::optional<QByteArray> data = read_small_file(path);
    if (!data) return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(*data).object();
    if (object.isEmpty()) return std::nullopt;
    InstalledObsSettings settings;
    settings.server_enabled = object.value(u"server_enabled"_s).toBool(false);
    settings.port = port_from(object.value(u"server_port"_s).toInteger(4455)).value_or(4455);
    settings.auth_required = object.value(u"auth_required"_s).toBool(false);
    settings.password = object.value(u"server_password"_s).toString();
    settings.source_file = path;
    return settings;
}

bool ini_true(const QString& value) {
    return value.trimmed().compare(u"true"_s, Qt::CaseInsensitive) == 0;
}

// OBS writes its ini files itself: "key=value" lines under "[section]" headers, values unquoted.
std::optional<InstalledObsSettings> read_ini_settings(const QString& path) {
    const std::optional<QByteArray> data = read_small_file(path);
    if (!data) return std::nullopt;
    QString section;
    bool found = false;
    InstalledObsSettings settings;
    QTextStream stream(*data);
    while (!stream.atEnd()) {
        QString line = stream.readLine();
        if (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            section = trimmed.mid(1, trimmed.size() - 2);
            continue;
        }
        if (section != u"OBSWebSocket"_s) continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1);
        if (key == u"ServerEnabled"_s) {
            settings.server_enabled = ini_true(value);
        } else if (key == u"ServerPort"_s) {
            bool ok = false;
            const qint64 port = value.trimmed().toLongLong(&ok);
            if (ok) settings.port = port_from(port).value_or(4455);
        } else if (key == u"AuthRequired"_s) {
            settings.auth_required = ini_true(value);
        } else if (key == u"ServerPassword"_s) {
            settings.password = value.trimmed();
        } else {
            continue;
        }
        found = true;
    }
    if (!found) return std::nullopt;
    settings.source_file = path;
    return settings;
}

}  // namespace

QStringList obs_config_folders(const QString& home, const QString& xdg_config_home) {
    const QString config = xdg_config_home.isEmpty() ? QDir(home).filePath(u".config"_s) : xdg_config_home;
    return {QDir(config).filePath(u"obs-studio"_s),
            QDir(home).filePath(u".var/app/com.obsproject.Studio/config/obs-studio"_s)};
}

std::optional<InstalledObsSettings> read_installed_obs_settings(const QStringList& folders) {
    for (const QString& folder : folders) {
        const QDir dir(folder);
        if (auto settings = read_json_settings(dir.filePath(u"plugin_config/obs-websocket/config.json"_s)))
            return settings;
        if (auto settings = read_ini_settings(dir.filePath(u"global.ini"_s))) return settings;
    }
    return std::nullopt;
}

std::optional<InstalledObsSettings> read_installed_obs_settings() {
    return read_installed_obs_settings(
        obs_config_folders(QDir::homePath(), qEnvironmentVariable("XDG_CONFIG_HOME")));
}

}  // namespace nuvero::obs
