/*
 * Encodes images as PNG and replaces files through QSaveFile, skipping the write when the target
 * already holds the bytes. write_file_if_changed first asks the shell layer's record, then
 * check_or_write, which compares the file's stamp with a process-wide table and reads the file
 * only when the stamp does not settle it. write_generated_file adds one retry after preparing the
 * directories. One mutex guards the table and stays locked during the disk work too.
 */
#include "icons/png_files.h"

#include "shell/file_stamp.h"
#include "shell/file_status_scope.h"
#include "shell/paths.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

#include <optional>

#include <sys/stat.h>

namespace nuvero::icons {

namespace {

using shell::FileStamp;

// The bytes count as the file's content only while the file on disk still shows this stamp.
struct KnownFile {
    FileStamp stamp;
    QByteArray bytes;
};

// Follows symbolic links; a missing path, a folder or another non-regular file gives nothing.
std::optional<FileStamp> stamp_of(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return shell::file_stamp_of(status);
}

bool file_holds(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    if (file.size() != bytes.size()) return false;
    return file.readAll() == bytes;
}

QMutex& known_files_mutex() {
    static QMutex mutex;
    return mutex;
}

// The last content this process wrote or checked per path.
QHash<QString, KnownFile>& known_files() {
    static QHash<QString, KnownFile> files;
    return files;
}

WriteOutcome check_or_write(const QByteArray& bytes, const QString& path);

}  // namespace

QByteArray png_bytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // A failed save may leave partial data in the buffer, so failure returns a new empty array.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
    return bytes;
}

bool write_file_atomically(const QByteArray& bytes, const QString& path) {
    QSaveFile file(path);
    // The temporary name sits in the target's folder, so the final rename cannot cross file systems.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // A short write counts as a failure; cancelling discards the temporary file instead of letting
    // it replace the target.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool save_png_atomically(const QImage& image, const QString& path) {
    const QByteArray bytes = png_bytes(image);
    // Without this check a failed encoding would replace a good picture with an empty file.
    if (bytes.isEmpty()) return false;
    return write_file_atomically(bytes, path);
}

WriteOutcome write_file_if_changed(const QByteArray& bytes, const QString& path) {
    if (path.isEmpty()) return WriteOutcome::failed;
    // Already found or written with these bytes while this sync is being built.
    if (shell::is_file_content_known(path, bytes)) return WriteOutcome::unchanged;
    const WriteOutcome outcome = check_or_write(bytes, path);
    if (outcome == WriteOutcome::failed) {
        shell::forget_file(path);
    } else {
        shell::note_file_content(path, bytes);
    }
    return outcome;
}

namespace {

WriteOutcome check_or_write(const QByteArray& bytes, const QString& path) {
    QMutexLocker lock(&known_files_mutex());
    QHash<QString, KnownFile>& files = known_files();
    const std::optional<FileStamp> before = stamp_of(path);
    if (before) {
        const auto known = files.constFind(path);
        if (known != files.constEnd() && known->stamp == *before && known->bytes == bytes)
            return WriteOutcome::unchanged;
        // The stamp's size spares a read: 900 bytes on disk against 1200 wanted goes straight to
        // the write.
        if (before->size == off_t(bytes.size()) && file_holds(path, bytes)) {
            // The stamp predates the read, so a file replaced in between no longer matches it and
            // is compared again next time.
            files.insert(path, {*before, bytes});
            return WriteOutcome::unchanged;
        }
    }
    if (!write_file_atomically(bytes, path)) {
        files.remove(path);
        return WriteOutcome::failed;
    }
    // The rename brings in a new inode, so the stamp is taken afresh; without one, the old entry
    // must go.
    if (const std::optional<FileStamp> after = stamp_of(path)) {
        files.insert(path, {*after, bytes});
    } else {
        files.remove(path);
    }
    return WriteOutcome::written;
}

}  // namespace

}  // namespace nuvero::icons

namespace nuvero::icons {

WriteOutcome write_generated_file(const QByteArray& bytes, const QString& path) {
    const WriteOutcome first = write_file_if_changed(bytes, path);
    if (first != WriteOutcome::failed) return first;
    try {
        shell::prepare_directories();
    } catch (...) {
        return WriteOutcome::failed;
    }
    return write_file_if_changed(bytes, path);
}

}  // namespace nuvero::icons
