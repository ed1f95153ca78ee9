#include "shell/output_capture.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>

namespace nuvero::shell {

OutputCapture::OutputCapture(int stream_fd, LineSink sink) : stream_fd_(stream_fd), sink_(std::move(sink)) {}

OutputCapture::~OutputCapture() {
    stop();
}

bool OutputCapture::start() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    original_fd_ = ::fcntl(stream_fd_, F_DUPFD_CLOEXEC, 3);
    if (original_fd_ < 0 || ::dup2(fds[1], stream_fd_) < 0) {
        const int saved = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        if (original_fd_ >= 0) ::close(original_fd_);
        original_fd_ = -1;
        errno = saved;
        return false;
    }
    ::close(fds[1]);
    std::promise<void> done;
    finished_ = done.get_future();
    reader_ = std::thread([this, read_fd = fds[0], done = std::move(done)]() mutable {
        read_loop(read_fd);
        done.set_value();
    });
    return true;
}

void OutputCapture::read_loop(int read_fd) {
    QByteArray pending;
    char chunk[4096];
    for (;;) {
        const ssize_t count = ::read(read_fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        pending.append(chunk, count);
        qsizetype start = 0;
        for (qsizetype newline = pending.indexOf('\n', start); newline >= 0;
             newline = pending.indexOf('\n', start)) {
            sink_(pending.mid(start, newline - start), original_fd_);
            start = newline + 1;
        }
        pending.remove(0, start);
        while (pending.size() > MAX_LINE_BYTES) {
            sink_(pending.left(MAX_LINE_BYTES), original_fd_);
            pending.remove(0, MAX_LINE_BYTES);
        }
    }
    if (!pending.isEmpty()) sink_(pending, original_fd_);
    ::close(read_fd);
}

void OutputCapture::stop() {
    if (original_fd_ < 0) return;
    // Pointing the stream back at the original closes our last write end of the pipe, so the reader sees
    // the end of it. A child process that inherited the pipe may keep it open: do not wait for ever then.
    ::dup2(original_fd_, stream_fd_);
    if (reader_.joinable()) {
        if (finished_.wait_for(std::chrono::seconds(2)) == std::future_status::ready) {
            reader_.join();
        } else {
            reader_.detach();
            return;  // the detached reader still uses original_fd_
        }
    }
    ::close(original_fd_);
    original_fd_ = -1;
}

}  // namespace nuvero::shell
