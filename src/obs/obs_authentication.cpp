#include "obs/obs_authentication.h"

#include <QCryptographicHash>

namespace nuvero::obs {

QString make_obs_authentication(const QString& password, const QString& salt, const QString& challenge) {
    const QByteArray secret =
        QCryptographicHash::hash((password + salt).toUtf8(), QCryptographicHash::Sha256).toBase64();
    const QByteArray answer =
        QCryptographicHash::hash(secret + challenge.toUtf8(), QCryptographicHash::Sha256).toBase64();
    return QString::fromLatin1(answer);
}

}  // namespace nuvero::obs
