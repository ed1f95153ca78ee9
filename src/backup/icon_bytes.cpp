/*
 * Accepts an icon only when its extension, byte size, declared dimensions and decoded picture all
 * pass, and raises BackupArchiveError at the first failure. Files on disk enter through
 * read_valid_icon, which bounds the read and then applies the same checks as for bytes already in
 * memory.
 */
#include "backup/icon_bytes.h"

#include "backup/backup_archive_error.h"
#include "backup/backup_limits.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace nuvero::backup {

namespace {

const QString FORMAT_INVALID = QStringLiteral("Formato de ícone inválido.");
const QString CONTENT_INVALID = QStringLiteral("Conteúdo de ícone inválido.");

// Only the part after the last slash counts. "icons/A.PNG" is looked up as ".png", while
// "icons/.png" is refused because its dot stands at position 0, leaving no base name.
bool has_allowed_extension(const QString& name) {
    const QString file_name = name.section(u'/', -1);
    const qsizetype dot = file_name.lastIndexOf(u'.');
    if (dot <= 0) return false;
    return ALLOWED_ICON_EXTENSIONS.contains(file_name.mid(dot).toLower());
}

}  // namespace

void validate_icon_bytes(const QString& name, const QByteArray& data) {
    if (!has_allowed_extension(name) || data.size() > MAX_ICON_BYTES)
        throw BackupArchiveError(FORMAT_INVALID);
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) throw BackupArchiveError(CONTENT_INVALID);
    QImageReader reader(&buffer);
    // The declared size is checked before anything is decoded, so a small file cannot ask for a huge image.
    if (!reader.canRead()) throw BackupArchiveError(CONTENT_INVALID);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MAX_ICON_DIMENSION || size.height() > MAX_ICON_DIMENSION) {
        throw BackupArchiveError(CONTENT_INVALID);
    }
    // Qt counts this limit in megabytes; a picture needing more fails to decode and comes back
    // null, like damaged data.
    reader.setAllocationLimit(256);
    const QImage image = reader.read();
    if (image.isNull()) throw BackupArchiveError(CONTENT_INVALID);
}

QByteArray read_valid_icon(const QString& path) {
    if (!has_allowed_extension(path)) throw BackupArchiveError(FORMAT_INVALID);
    // QFileInfo follows links: a link to a regular file counts as that file.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MAX_ICON_BYTES) {
        throw BackupArchiveError(QStringLiteral("Ícone inválido ou excessivo."));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BackupArchiveError(QStringLiteral("Ícone inválido ou excessivo."));
    // Asks for one byte beyond the limit, so a file that grew after its size was checked is
    // noticed without being read whole.
    const QByteArray data = file.read(MAX_ICON_BYTES + 1);
    if (data.size() > MAX_ICON_BYTES)
        throw BackupArchiveError(QStringLiteral("Ícone inválido ou excessivo."));
    validate_icon_bytes(path, data);
    return data;
}

}  // namespace nuvero::backup
