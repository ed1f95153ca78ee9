#include "backup/zip_members.h"

#include "backup/backup_archive_error.h"
#include "backup/backup_limits.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <QDateTime>

namespace nuvero::backup {

namespace {

[[noreturn]] void corrupt() {
    throw BackupArchiveError(ZIP_CORRUPT_MESSAGE);
}

}  // namespace

ZipArchiveReader::ZipArchiveReader(const QString& path) : zip_(std::make_unique<QuaZip>(path)) {
    if (!zip_->open(QuaZip::mdUnzip)) corrupt();
    // Names are read as UTF-8, as the archive writes them.
    zip_->setUtf8Enabled(true);
    bool more = zip_->goToFirstFile();
    while (more) {
        QuaZipFileInfo64 info;
        if (!zip_->getCurrentFileInfo(&info)) corrupt();
        ZipEntry entry;
        entry.name = info.name;
        entry.compressed_size = qint64(info.compressedSize);
        entry.uncompressed_size = qint64(info.uncompressedSize);
        entry.encrypted = (info.flags & 0x1) != 0;
        entry.is_directory = info.name.endsWith(u'/');
        if (entry.compressed_size < 0 || entry.uncompressed_size < 0) corrupt();
        entries_.append(entry);
        // An archive with far more entries than allowed is refused by the caller; stop reading it early.
        if (entries_.size() > MAX_ARCHIVE_FILES) break;
        more = zip_->goToNextFile();
    }
    if (zip_->getZipError() != UNZ_OK && zip_->getZipError() != UNZ_END_OF_LIST_OF_FILE) corrupt();
}

ZipArchiveReader::~ZipArchiveReader() = default;

QByteArray ZipArchiveReader::read(int index, qint64 limit, const QString& limit_message) {
    if (index < 0 || index >= entries_.size()) corrupt();
    const ZipEntry& entry = entries_.at(index);
    if (entry.encrypted || entry.is_directory) corrupt();
    if (entry.uncompressed_size > limit) throw BackupArchiveError(limit_message);
    // Members are reached by position, so two entries of one name can never be confused.
    if (!zip_->goToFirstFile()) corrupt();
    for (int step = 0; step < index; ++step) {
        if (!zip_->goToNextFile()) corrupt();
    }
    QuaZipFile file(zip_.get());
    if (!file.open(QIODevice::ReadOnly)) corrupt();
    QByteArray data;
    data.reserve(qsizetype(entry.uncompressed_size));
    char chunk[16384];
    while (true) {
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got < 0) {
            file.close();
            corrupt();
        }
        if (got == 0) break;
        if (data.size() + got > entry.uncompressed_size) {
            // More data than the directory declares: a lying size.
            file.close();
            corrupt();
        }
        data.append(chunk, qsizetype(got));
    }
    file.close();
    if (file.getZipError() != UNZ_OK) corrupt();  // CRC mismatch and the like
    if (data.size() != entry.uncompressed_size) corrupt();
    return data;
}

bool write_zip_archive(const QString& path, const QList<ZipMemberData>& members) {
    QuaZip zip(path);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate)) return false;
    const QDateTime now = QDateTime::currentDateTime();
    for (const ZipMemberData& member : members) {
        QuaZipFile file(&zip);
        QuaZipNewInfo info(member.name);
        info.dateTime = now;
        info.externalAttr = quint32(0600) << 16;
        if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, ZIP_DEFLATE_LEVEL)) {
            zip.close();
            return false;
        }
        if (file.write(member.data) != member.data.size()) {
            file.close();
            zip.close();
            return false;
        }
        file.close();
        if (file.getZipError() != ZIP_OK) {
            zip.close();
            return false;
        }
    }
    zip.close();
    return zip.getZipError() == ZIP_OK;
}

}  // namespace nuvero::backup
