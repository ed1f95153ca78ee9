#pragma once
// What a status call tells about a file: enough to notice that it was replaced (a new inode) or rewritten
// (size, modification time) since it was last looked at. Caches of file contents and hashes key on it.

#include <sys/stat.h>

namespace nuvero::shell {

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t modified_seconds = 0;
    long modified_nanoseconds = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

inline FileStamp file_stamp_of(const struct stat& status) {
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

}  // namespace nuvero::shell
