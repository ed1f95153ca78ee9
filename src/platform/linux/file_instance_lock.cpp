#include "platform/linux/file_instance_lock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace nuvero::platform {

namespace {

QString system_error_text(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

int open_lock_file(const QByteArray& path) {
    int fd = -1;
    do {
        // O_NOFOLLOW: a symbolic link planted at the lock's name is refused rather than followed.
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// 0 when locked, else the errno of flock.
int lock_exclusively(int fd) {
    int result = -1;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

// The holder's process id, for whoever looks at the file; the lock does not depend on it.
void record_holder(int fd) {
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    if (::ftruncate(fd, 0) != 0) return;
    [[maybe_unused]] const ssize_t written =
        ::pwrite(fd, pid.constData(), static_cast<size_t>(pid.size()), 0);
}

}  // namespace

FileInstanceLock::FileInstanceLock(QString lock_file_path) : path_(std::move(lock_file_path)) {}

FileInstanceLock::~FileInstanceLock() {
    release();
}

InstanceLockOutcome FileInstanceLock::try_acquire() {
    if (fd_ >= 0) return InstanceLockOutcome::acquired();
    const int fd = open_lock_file(QFile::encodeName(path_));
    if (fd < 0) {
        const int code = errno;
        return InstanceLockOutcome::failed(
            QStringLiteral("Não foi possível abrir o bloqueio de instância única %1: %2.")
                .arg(path_, system_error_text(code)));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return InstanceLockOutcome::failed(
            QStringLiteral("O bloqueio de instância única %1 não é um arquivo comum.").arg(path_));
    }
    const int code = lock_exclusively(fd);
    if (code == 0) {
        fd_ = fd;
        record_holder(fd_);
        return InstanceLockOutcome::acquired();
    }
    ::close(fd);
    if (code == EWOULDBLOCK) return InstanceLockOutcome::held_elsewhere();
    return InstanceLockOutcome::failed(
        QStringLiteral("flock falhou com código %1 (%2).").arg(code).arg(system_error_text(code)));
}

void FileInstanceLock::release() noexcept {
    if (fd_ < 0) return;
    // Closing the only descriptor of the open file drops the flock.
    ::close(fd_);
    fd_ = -1;
}

}  // namespace nuvero::platform
