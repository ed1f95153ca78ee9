#include "link/icon_request.h"

#include "icons/generated_assets.h"
#include "link/icon_files.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace nuvero::link {

namespace {

bool is_pairing_qr_image(const QString& file_name) {
    // Compared without letter case: on a case-insensitive disk another spelling opens the same file.
    return file_name.compare(icons::PAIRING_QR_FILENAME, Qt::CaseInsensitive) == 0;
}

// Looks at the last dot only: "a.PNG" passes as ".png", while "a.png.txt" is refused for ".txt".
bool has_allowed_extension(const QString& file_name) {
    const qsizetype dot = file_name.lastIndexOf(u'.');
    if (dot < 0) return false;
    return ALLOWED_ICON_EXTENSIONS.contains(file_name.mid(dot).toLower());
}

bool has_control_character(const QString& text) {
    for (const QChar character : text) {
        if (character.unicode() < 0x20 || character.unicode() == 0x7f) return true;
    }
    return false;
}

}  // namespace

QByteArray request_target_path(const QByteArray& target) {
    QByteArray path = target;
    // Cuts at whichever mark comes first: in "/icons/a.png?v=12#x" they stand at 12 and 17, so 12
    // characters remain.
    const qsizetype end = [&path]() {
        const qsizetype query = path.indexOf('?');
        const qsizetype fragment = path.indexOf('#');
        if (query < 0) return fragment;
        if (fragment < 0) return query;
        return std::min(query, fragment);
    }();
    if (end >= 0) path.truncate(end);
    // Absolute form: skip "scheme://authority".
    const qsizetype scheme_end = path.indexOf("://");
    if (!path.startsWith('/') && scheme_end > 0) {
        const qsizetype path_start = path.indexOf('/', scheme_end + 3);
        path = path_start < 0 ? QByteArray("/") : path.mid(path_start);
    }
    return path;
}

std::optional<QString> icon_file_name_from_path(const QByteArray& path) {
    const QByteArray prefix = ICON_ROUTE_PREFIX.toLatin1();
    if (!path.startsWith(prefix)) return std::nullopt;
    const QByteArray encoded = path.mid(prefix.size());
    if (encoded.isEmpty()) return std::nullopt;

    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString name = decoder.decode(QByteArray::fromPercentEncoding(encoded));
    if (decoder.hasError() || name.isEmpty()) return std::nullopt;
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QStringLiteral("..")))
        return std::nullopt;
    if (has_control_character(name)) return std::nullopt;
    if (QFileInfo(name).fileName() != name) return std::nullopt;
    if (!has_allowed_extension(name) || is_pairing_qr_image(name)) return std::nullopt;
    return name;
}

std::optional<QString> resolve_icon_file(const QString& folder, const QString& file_name) {
    if (folder.isEmpty() || file_name.isEmpty()) return std::nullopt;
    const QString canonical_folder = QFileInfo(folder).canonicalFilePath();
    if (canonical_folder.isEmpty()) return std::nullopt;
    const QFileInfo requested(QDir(folder).filePath(file_name));
    const QString canonical = requested.canonicalFilePath();
    if (canonical.isEmpty()) return std::nullopt;
    const QFileInfo resolved(canonical);
    // A link may lead anywhere: what it resolves to must still sit in the folder itself.
    if (resolved.absolutePath() != canonical_folder) return std::nullopt;
    if (!resolved.isFile() || is_pairing_qr_image(resolved.fileName())) return std::nullopt;
    if (!has_allowed_extension(resolved.fileName())) return std::nullopt;
    return canonical;
}

QByteArray icon_content_type(const QString& file_name) {
    const qsizetype dot = file_name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : file_name.mid(dot).toLower();
    if (extension == u".png") return "image/png";
    if (extension == u".jpg" || extension == u".jpeg") return "image/jpeg";
    if (extension == u".bmp") return "image/bmp";
    if (extension == u".ico") return "image/vnd.microsoft.icon";
    if (extension == u".webp") return "image/webp";
    // Not reached for names that passed has_allowed_extension; the cases above cover its whole
    // list.
    return "application/octet-stream";
}

}  // namespace nuvero::link
