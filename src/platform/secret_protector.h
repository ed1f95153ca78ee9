#pragma once
// Protects small secrets (the OBS password) for the current user, so the stored bytes are useless to
// anyone who copies the configuration elsewhere.

#include <QByteArray>

#include <optional>

namespace nuvero::platform {

class SecretProtector {
public:
    virtual ~SecretProtector() = default;
    // Authenticated, encrypted bytes; nothing when the secret cannot be protected.
    virtual std::optional<QByteArray> protect(const QByteArray& secret) = 0;
    // The secret; nothing when the bytes were not made here or were changed since.
    virtual std::optional<QByteArray> unprotect(const QByteArray& sealed) = 0;
};

}  // namespace nuvero::platform
