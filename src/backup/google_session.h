#pragma once
// The signed-in Google account, remembered between runs in data/google_session.json: tokens protected for
// this user by the platform's secret protector, the whole record signed with a key from the installation
// identity, so an edited file or one copied from another installation is refused.

#include "platform/secret_protector.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace nuvero::backup {

inline const QString GOOGLE_SESSION_FILE_NAME = QStringLiteral("google_session.json");

struct GoogleSession {
    bool is_logged_in = false;
    std::optional<QString> user_name;
    std::optional<QString> user_email;
    std::optional<QString> google_subject;
    std::optional<QString> user_avatar_url;
    QString source = QStringLiteral("none");
    std::optional<QString> access_token;
    std::optional<QString> refresh_token;
    std::optional<qint64> token_expires_at;
    QStringList scopes;
    std::optional<QString> id_token;
};

class GoogleSessionError : public std::runtime_error {
public:
    explicit GoogleSessionError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

QString google_session_path();

// Never raises: anything that is not a valid, signed session for this installation is signed out.
GoogleSession get_google_session();

struct GoogleSessionData {
    std::optional<QString> user_name;
    QString user_email;
    std::optional<QString> user_avatar_url;
    std::optional<QString> google_subject;
    std::optional<QString> access_token;
    std::optional<QString> refresh_token;
    std::optional<qint64> token_expires_at;
    QStringList scopes;
    std::optional<QString> id_token;
};

// Merges with the stored session of the same account and writes the file whole (0600, through a
// temporary file). Raises GoogleSessionError.
GoogleSession save_google_session(const GoogleSessionData& data);
void clear_google_session() noexcept;
bool has_google_scope(const QString& scope);
GoogleSession update_google_session_tokens(const std::optional<QString>& access_token,
                                           const std::optional<QString>& refresh_token,
                                           const std::optional<qint64>& token_expires_at,
                                           const QStringList& scopes);

QString mask_email_for_log(const QString& email);
std::optional<QString> normalize_subject(const std::optional<QString>& value);

// Replaces the protector of the tokens (tests, or main with the one it chose). Empty: the platform's
// default for the current data home, looked up at each use.
void install_google_token_protector(std::shared_ptr<platform::SecretProtector> protector);

}  // namespace nuvero::backup
