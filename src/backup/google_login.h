#pragma once
// Google sign-in through the user's browser: the authorization code flow with PKCE (S256), state and
// nonce, a loopback redirect to 127.0.0.1, the token exchange and the checks of the ID token's claims.
// Blocks its worker thread until the browser comes back, the user refuses or the wait runs out.

#include "backup/google_login_error.h"
#include "backup/google_oauth_config.h"
#include "platform/opener.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace nuvero::backup {

inline const QStringList BASE_SCOPES = {QStringLiteral("openid"), QStringLiteral("email"),
                                        QStringLiteral("profile")};
inline const QString DRIVE_APPDATA_SCOPE = QStringLiteral("https://www.googleapis.com/auth/drive.appdata");
inline constexpr int LOGIN_TIMEOUT_SECONDS = 180;
inline const QString OAUTH_INCOMPLETE_MESSAGE =
    QStringLiteral("Configuração OAuth incompleta. Baixe o JSON completo do cliente OAuth no Google Cloud.");
inline const QString LOGIN_NOT_CONFIGURED_MESSAGE =
    QStringLiteral("Login Google ainda precisa ser configurado no Studio.");

struct GoogleProfile {
    std::optional<QString> user_name;
    std::optional<QString> user_email;
    std::optional<QString> google_subject;
    std::optional<QString> user_avatar_url;
    QString google_id_token;
    std::optional<QString> access_token;
    std::optional<QString> refresh_token;
    std::optional<qint64> token_expires_at;
    QStringList scopes;
};

struct GoogleLoginEnvironment {
    // Opens the authorization address in the user's browser (called on the flow's own thread).
    std::shared_ptr<platform::Opener> opener;
    // The client; when empty it is read from the shipped client file.
    std::optional<GoogleOAuthClientConfig> config;
    int login_timeout_ms = LOGIN_TIMEOUT_SECONDS * 1000;
    int verdict_wait_ms = 60000;
    int token_timeout_ms = 20000;
};

// Raises GoogleLoginCancelled or GoogleLoginError.
GoogleProfile perform_google_login(bool include_drive, const GoogleLoginEnvironment& environment);

// PKCE helpers, exposed for tests.
QString pkce_code_challenge(const QString& verifier);

}  // namespace nuvero::backup
