#include "obs/obs_credentials.h"

#include "platform/backends.h"
#include "shell/paths.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>

namespace nuvero::obs {

namespace {

QMutex protector_mutex;
std::shared_ptr<platform::SecretProtector> installed_protector;

std::shared_ptr<platform::SecretProtector> current_protector() {
    {
        QMutexLocker lock(&protector_mutex);
        if (installed_protector) return installed_protector;
    }
    return platform::make_secret_protector(shell::data_folder());
}

}  // namespace

void install_secret_protector(std::shared_ptr<platform::SecretProtector> protector) {
    QMutexLocker lock(&protector_mutex);
    installed_protector = std::move(protector);
}

std::optional<QString> protect_obs_password(const QString& password) {
    if (password.isEmpty()) return std::nullopt;
    std::optional<QByteArray> sealed;
    try {
        sealed = current_protector()->protect(password.toUtf8());
    } catch (...) {
        sealed.reset();
    }
    if (!sealed) throw ObsCredentialError();
    return QString::fromLatin1(sealed->toBase64());
}

std::optional<QString> unprotect_obs_password(const QString& text) noexcept {
    try {
        if (text.isEmpty()) return std::nullopt;
        const auto decoded =
            QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || text.contains(QLatin1Char(' '))) return std::nullopt;
        const std::optional<QByteArray> plain = current_protector()->unprotect(*decoded);
        if (!plain) return std::nullopt;
        const QString password = QString::fromUtf8(*plain);
        if (password.toUtf8() != *plain) return std::nullopt;  // not valid UTF-8
        return password;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace nuvero::obs
