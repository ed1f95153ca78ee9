/*
 * Turns a JSON client file into a GoogleOAuthClientConfig, or into nothing when the file does not
 * open, is not a JSON object or has no client_id. Two shapes are accepted: a nested "installed"
 * object, or a flat object with client_id at the top. Both paths then meet to read the project and
 * the Drive base, and to log what was chosen without the client secret.
 */
#include "backup/google_oauth_config.h"

#include "shell/logging.h"
#include "shell/paths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace nuvero::backup {

namespace {

constexpr qint64 MAX_CONFIG_BYTES = 1024 * 1024;

void log(const QString& message) {
    shell::print_line(QStringLiteral("[GOOGLE_OAUTH] ") + message);
}

// A missing member, a value that is not a string and one made of spaces all come back as nothing,
// so callers can chain value_or to reach a default.
std::optional<QString> member(const QJsonObject& object, const char* name) {
    const QString text = object.value(QLatin1String(name)).toString().trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

QString logged(const std::optional<QString>& value) {
    return value.value_or(QStringLiteral("<ausente>"));
}

}  // namespace

QString google_client_config_path() {
    return QDir(shell::resource_folder(QStringLiteral("data"))).filePath(GOOGLE_CLIENT_CONFIG_FILE_NAME);
}

std::optional<GoogleOAuthClientConfig> load_google_client_config() {
    return load_google_client_config_from(google_client_config_path());
}

std::optional<GoogleOAuthClientConfig> load_google_client_config_from(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(MAX_CONFIG_BYTES));
    if (!document.isObject()) return std::nullopt;
    const QJsonObject top = document.object();

    GoogleOAuthClientConfig config;
    QString client_type;
    std::optional<QString> project_id;
    // A Drive base address may sit beside either shape (used to point Drive at a test server).
    QJsonObject source = top;
    if (top.value(QLatin1String("installed")).isObject()) {
        source = top.value(QLatin1String("installed")).toObject();
        const auto client_id = member(source, "client_id");
        if (!client_id) return std::nullopt;
        config.client_id = *client_id;
        config.client_secret = member(source, "client_secret");
        config.auth_uri = member(source, "auth_uri").value_or(DEFAULT_GOOGLE_AUTH_URI);
        config.token_uri = member(source, "token_uri").value_or(DEFAULT_GOOGLE_TOKEN_URI);
        client_type = QStringLiteral("installed");
    } else {
        // The flat shape supplies only the client id here: both addresses keep the defaults of the
        // struct and the secret stays empty.
        const auto client_id = member(top, "client_id");
        if (!client_id) return std::nullopt;
        config.client_id = *client_id;
        client_type = member(top, "client_type").value_or(QStringLiteral("simple"));
    }
    project_id = member(source, "project_id");
    // The nested member wins, then the top-level one, then the default. Trailing slashes are
    // dropped afterwards, so a base ending in two slashes loses both.
    config.drive_api_base = member(source, "drive_api_base")
                                .value_or(member(top, "drive_api_base").value_or(DEFAULT_DRIVE_API_BASE));
    while (config.drive_api_base.endsWith(u'/')) config.drive_api_base.chop(1);
    log(QStringLiteral("CONFIG_CLIENT_ID=%1").arg(config.client_id));
    log(QStringLiteral("CONFIG_CLIENT_TYPE=%1").arg(client_type));
    log(QStringLiteral("CONFIG_PROJECT_ID=%1").arg(logged(project_id)));
    return config;
}

}  // namespace nuvero::backup
