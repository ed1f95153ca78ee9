#pragma once
// The OAuth client the Studio signs in with, read from google_oauth_client.json in the shipped data folder.
// The program carries no client of its own: without the file there is no Google sign-in.

#include <QString>

#include <optional>

namespace nuvero::backup {

inline const QString GOOGLE_CLIENT_CONFIG_FILE_NAME = QStringLiteral("google_oauth_client.json");
inline const QString DEFAULT_GOOGLE_AUTH_URI = QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth");
inline const QString DEFAULT_GOOGLE_TOKEN_URI = QStringLiteral("https://oauth2.googleapis.com/token");
inline const QString DEFAULT_DRIVE_API_BASE = QStringLiteral("https://www.googleapis.com");

struct GoogleOAuthClientConfig {
    QString client_id;
    std::optional<QString> client_secret;
    QString auth_uri = DEFAULT_GOOGLE_AUTH_URI;
    QString token_uri = DEFAULT_GOOGLE_TOKEN_URI;
    // Root of the Drive REST API (optional member "drive_api_base"; lets a test point Drive elsewhere).
    QString drive_api_base = DEFAULT_DRIVE_API_BASE;
};

// Full path of the client file in the resource data folder.
QString google_client_config_path();
// Nothing when the file is missing, unreadable, not a JSON object or names no client.
std::optional<GoogleOAuthClientConfig> load_google_client_config();
std::optional<GoogleOAuthClientConfig> load_google_client_config_from(const QString& path);

}  // namespace nuvero::backup
