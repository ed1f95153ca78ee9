#pragma once
// AES-256-GCM over each secret with a key of this user's. The key comes from the desktop's Secret
// Service when one answers, else from a key file only its owner can read; every sealed value says
// which, so a value keeps opening when the Secret Service is later missing or added.

#include "platform/secret_protector.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace nuvero::platform {

// Where a key lives. `load` gives the key, creating it on first use; nothing when this store cannot
// answer now.
struct SecretKeyStore {
    char tag = 0;
    std::function<std::optional<QByteArray>()> load;
};

// The key in `folder`/secret.key (0600, created on first use).
SecretKeyStore key_file_store(const QString& folder);
// The key in the Secret Service through qtkeychain; nothing when no session bus or service answers.
SecretKeyStore secret_service_store();

class SealedSecretProtector final : public SecretProtector {
public:
    // New secrets take the first store that answers; opening uses the store a value names.
    explicit SealedSecretProtector(QList<SecretKeyStore> stores);
    std::optional<QByteArray> protect(const QByteArray& secret) override;
    std::optional<QByteArray> unprotect(const QByteArray& sealed) override;

private:
    QList<SecretKeyStore> stores_;
};

}  // namespace nuvero::platform
