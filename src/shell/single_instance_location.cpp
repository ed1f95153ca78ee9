/*
 * Settles on one folder for the lock file and the socket, trying an override, then the runtime
 * folder, then a per-user folder under a temporary base. An override that cannot be prepared
 * throws instead of falling through, while an unusable runtime folder is passed over without an
 * error. The override and the fallback both go through prepare_private_folder, where each refusal
 * ends in fail.
 */
#include "shell/single_instance_location.h"

#include "shell/single_instance_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace nuvero::shell {

namespace {

QString system_error_text(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw SingleInstanceError(
        QStringLiteral("Pasta de instância única indisponível %1: %2.").arg(path, reason));
}

bool is_usable_runtime_folder(const QString& path) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) return false;
    const QFileInfo info(path);
    return info.isDir() && info.isWritable();
}

}  // namespace

QString SingleInstancePaths::lock_file() const {
    return QDir(folder).filePath(LOCK_FILE_NAME);
}

QString SingleInstancePaths::server_name() const {
    return QDir(folder).filePath(SERVER_NAME);
}

void prepare_private_folder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // An existing entry is no error here; the checks below decide whether it will do.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) fail(path, system_error_text(errno));
    struct stat info {};
    // lstat describes a link itself; stat would follow it and the link test could never match.
    if (::lstat(native.constData(), &info) != 0) fail(path, system_error_text(errno));
    if (S_ISLNK(info.st_mode)) fail(path, QStringLiteral("é um link simbólico"));
    if (!S_ISDIR(info.st_mode)) fail(path, QStringLiteral("não é uma pasta"));
    if (info.st_uid != ::getuid()) fail(path, QStringLiteral("pertence a outro usuário"));
    // Mode 0755 leaves 0055 under the mask and is reset to 0700; 0700 leaves 0 and skips chmod.
    if ((info.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0)
        fail(path, system_error_text(errno));
}

QString choose_single_instance_folder(const QString& override_folder, const QString& runtime_folder,
                                      const QString& temporary_base) {
    if (!override_folder.isEmpty()) {
        const QString folder = QDir::cleanPath(QDir(override_folder).absolutePath());
        // mkdir creates a single level, so missing parents must exist before
        // prepare_private_folder runs.
        QDir().mkpath(QFileInfo(folder).path());
        prepare_private_folder(folder);
        return folder;
    }
    if (is_usable_runtime_folder(runtime_folder)) return QDir::cleanPath(runtime_folder);
    const QString base = temporary_base.isEmpty() ? QStringLiteral("/tmp") : temporary_base;
    const QString folder = QDir(base).filePath(QStringLiteral("nuvero-studio-%1").arg(::getuid()));
    prepare_private_folder(folder);
    return folder;
}

QString single_instance_folder() {
    return choose_single_instance_folder(qEnvironmentVariable(RUNTIME_FOLDER_ENV_VAR),
                                         qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/tmp"));
}

}  // namespace nuvero::shell
