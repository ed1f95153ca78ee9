#include "link/icon_files.h"

#include "shell/local_address.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrl>

#include <algorithm>

namespace nuvero::link {

QString get_icon_base_url(quint16 port) {
    return QStringLiteral("http://") + shell::get_local_ip() + u':' + QString::number(port) +
           ICON_ROUTE_PREFIX.chopped(1);
}

QString icon_url(const QString& icon_base_url, const QString& icon_file, const QString& icon_hash) {
    QString base = icon_base_url;
    while (base.endsWith(u'/')) base.chop(1);
    // QUrl::toPercentEncoding keeps exactly the unreserved characters: letters, digits and "-._~".
    QString address = base + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(icon_file));
    if (!icon_hash.isEmpty())
        address += QStringLiteral("?v=") + QString::fromLatin1(QUrl::toPercentEncoding(icon_hash));
    return address;
}

std::optional<QString> short_file_hash(const QString& path) {
    if (path.isEmpty() || path.contains(QChar(u'\0'))) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    constexpr qint64 CHUNK_BYTES = 65536;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(CHUNK_BYTES);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError) return std::nullopt;
        if (chunk.isEmpty()) break;
        hash.addData(chunk);
    }
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return QString::fromLatin1(hash.result().toHex().left(ICON_HASH_LENGTH));
}

QString safe_icon_file_name(const QString& path) {
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(separator + 1);
}

}  // namespace nuvero::link
