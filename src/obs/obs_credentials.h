#pragma once
// The OBS password at rest: protected for this user by the platform's secret protector and written as
// Base64. It is never stored or logged in clear text.

#include "platform/secret_protector.h"

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace nuvero::obs {

class ObsCredentialError : public std::runtime_error {
public:
    ObsCredentialError() : std::runtime_error("Nao foi possivel proteger a senha do OBS.") {}
    QString message() const { return QString::fromUtf8(what()); }
};

// Base64 of the protected password; nothing for an empty password. Throws ObsCredentialError.
std::optional<QString> protect_obs_password(const QString& password);
// The clear password; nothing for empty input and for every failure (bad Base64, another user's or
// machine's key, tampered data, bad UTF-8).
std::optional<QString> unprotect_obs_password(const QString& text) noexcept;

// Replaces the protector (tests, or main with the one it chose). Empty: the platform's default for the
// current data home, looked up at each use.
void install_secret_protector(std::shared_ptr<platform::SecretProtector> protector);

}  // namespace nuvero::obs
