#pragma once
// Reading and writing the archive's ZIP file. Reading goes by the central directory in its own order,
// with the sizes it declares, and never reads more of a member than it declares or than the caller
// allows: a member whose data runs over, stops short or fails its CRC is a corrupt archive.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

class QuaZip;

namespace nuvero::backup {

struct ZipEntry {
    QString name;
    qint64 compressed_size = 0;
    qint64 uncompressed_size = 0;
    bool encrypted = false;
    bool is_directory = false;
};

class ZipArchiveReader {
public:
    // Opens the archive; BackupArchiveError "Arquivo ZIP corrompido." when it is not a readable ZIP.
    explicit ZipArchiveReader(const QString& path);
    ~ZipArchiveReader();
    ZipArchiveReader(const ZipArchiveReader&) = delete;
    ZipArchiveReader& operator=(const ZipArchiveReader&) = delete;

    // Directory entries in directory order.
    const QList<ZipEntry>& entries() const { return entries_; }

    // The bytes of the entry at `index`, at most `limit` bytes; `limit_message` when the entry declares
    // more, "Arquivo ZIP corrompido." when its data does not match what it declares.
    QByteArray read(int index, qint64 limit, const QString& limit_message);

private:
    std::unique_ptr<QuaZip> zip_;
    QList<ZipEntry> entries_;
};

struct ZipMemberData {
    QString name;
    QByteArray data;
};

// Writes the members in order, Deflate at level 6, without directory entries. Returns false on failure.
bool write_zip_archive(const QString& path, const QList<ZipMemberData>& members);

}  // namespace nuvero::backup
