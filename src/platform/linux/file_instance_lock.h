#pragma once
// The instance lock as an exclusive flock on a file in a private folder: the kernel drops it when the
// process ends. The file itself stays; removing it would let two processes lock two different files of
// the same name.

#include "platform/instance_lock.h"

#include <QString>

namespace nuvero::platform {

class FileInstanceLock final : public InstanceLock {
public:
    explicit FileInstanceLock(QString lock_file_path);
    ~FileInstanceLock() override;
    FileInstanceLock(const FileInstanceLock&) = delete;
    FileInstanceLock& operator=(const FileInstanceLock&) = delete;

    InstanceLockOutcome try_acquire() override;
    void release() noexcept override;
    bool is_held() const noexcept override { return fd_ >= 0; }

    const QString& path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};

}  // namespace nuvero::platform
