#pragma once
// Icon addresses for the phone: where the icon HTTP server listens, the file name and short content hash
// of a button's image, and the address the phone fetches it from. The hash is part of the address, so a
// changed picture gets a new address and the phone may cache every address for a year.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace nuvero::link {

inline constexpr quint16 ICON_HTTP_PORT = 8766;
inline const QString ICON_ROUTE_PREFIX = QStringLiteral("/icons/");
// Extensions the server serves, compared in lower case.
inline const QStringList ALLOWED_ICON_EXTENSIONS = {
    QStringLiteral(".bmp"), QStringLiteral(".ico"),  QStringLiteral(".jpg"),
    QStringLiteral(".png"), QStringLiteral(".jpeg"), QStringLiteral(".webp"),
};
inline constexpr int ICON_HASH_LENGTH = 16;
inline const QString ICON_CACHE_CONTROL = QStringLiteral("public, max-age=31536000");

// "http://{local address}:{port}/icons", worked out again on every call so a changed network shows in the
// next sync.
QString get_icon_base_url(quint16 port = ICON_HTTP_PORT);

// The base address without trailing "/", then "/", the percent-encoded file name (letters, digits and
// "_.-~" stay), and "?v=" with the percent-encoded hash when one is given.
QString icon_url(const QString& icon_base_url, const QString& icon_file, const QString& icon_hash = {});

// The first 16 lowercase hexadecimal digits of the SHA-256 of the file's bytes (read in 64 KiB chunks),
// or nothing when the file cannot be read.
std::optional<QString> short_file_hash(const QString& path);

// The file name of a path without its folders; both "/" and "\" separate folders, so a path written on
// another system gives its name too.
QString safe_icon_file_name(const QString& path);

}  // namespace nuvero::link
