/*
 * Builds the addresses the phone fetches icons from and the short content hashes that go into
 * them. short_file_hash looks up the path in a process-wide table and reads the file only when its
 * stamp has changed or is unknown. The table is shared between threads under one mutex, which is
 * not held while a file is read.
 */
#include "link/icon_files.h"

#include "shell/file_stamp.h"
#include "shell/local_address.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

#include <algorithm>

#include <sys/stat.h>

namespace nuvero::link {

QString get_icon_base_url(quint16 port) {
    // Chopping the last character turns "/icons/" into "/icons"; icon_url adds the slash before
    // the file name.
    return QStringLiteral("http://") + shell::get_local_ip() + u':' + QString::number(port) +
           ICON_ROUTE_PREFIX.chopped(1);
}

// The file "a b.png" with the hash "12ab" adds "/a%20b.png?v=12ab" to the base; an empty hash
// leaves out the query.
QString icon_url(const QString& icon_base_url, const QString& icon_file, const QString& icon_hash) {
    QString base = icon_base_url;
    while (base.endsWith(u'/')) base.chop(1);
    // QUrl::toPercentEncoding keeps exactly the unreserved characters: letters, digits and "-._~".
    QString address = base + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(icon_file));
    if (!icon_hash.isEmpty())
        address += QStringLiteral("?v=") + QString::fromLatin1(QUrl::toPercentEncoding(icon_hash));
    return address;
}

namespace {

using shell::FileStamp;

FileStamp stamp_of(const struct stat& status) {
    return shell::file_stamp_of(status);
}

struct KnownHash {
    FileStamp stamp;
    QString hash;
};

// Every sync hashes every button's picture; unchanged files are recognised from the open file's status
// instead of being read again.
QMutex& known_hashes_mutex() {
    static QMutex mutex;
    return mutex;
}

QHash<QString, KnownHash>& known_hashes() {
    static QHash<QString, KnownHash> hashes;
    return hashes;
}

}  // namespace

std::optional<QString> short_file_hash(const QString& path) {
    // A null character would end the path early in the C calls and name a different file.
    if (path.isEmpty() || path.contains(QChar(u'\0'))) return std::nullopt;
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode)) {
        QMutexLocker lock(&known_hashes_mutex());
        const auto known = known_hashes().constFind(path);
        if (known != known_hashes().constEnd() && known->stamp == stamp_of(status)) return known->hash;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // The stamp of the very file that is read, so a replacement during the read is noticed next time.
    std::optional<FileStamp> stamp;
    if (::fstat(file.handle(), &status) == 0 && S_ISREG(status.st_mode)) stamp = stamp_of(status);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    constexpr qint64 CHUNK_BYTES = 65536;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(CHUNK_BYTES);
        // An empty chunk can mean an error or the end; a partly read file must not yield a hash.
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError) return std::nullopt;
        if (chunk.isEmpty()) break;
        hash.addData(chunk);
    }
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    const QString short_hash = QString::fromLatin1(hash.result().toHex().left(ICON_HASH_LENGTH));
    // Without a stamp, as for a non-regular file, the hash is returned but not remembered.
    if (stamp) {
        QMutexLocker lock(&known_hashes_mutex());
        known_hashes().insert(path, {*stamp, short_hash});
    }
    return short_hash;
}

QString safe_icon_file_name(const QString& path) {
    // With no separator both searches give -1, so mid(0) keeps the whole name; a path ending in a
    // separator gives an empty name.
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(separator + 1);
}

}  // namespace nuvero::link
