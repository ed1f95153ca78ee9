#include "shell/output_capture.h"

#include "shell/redaction.h"

#include <QString>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>

namespace nuvero::shell {

namespace {

// Characters kept back after a cut even when no secret is seen: a token name may be arriving in parts.
constexpr qsizetype KEPT_TAIL_CHARS = 64;

// Length of the longest front of `bytes` that does not end inside a UTF-8 sequence.
qsizetype whole_characters_length(const QByteArray& bytes) {
    qsizetype end = bytes.size();
    qsizetype start = end;
    // Back over at most three continuation bytes to the lead byte of the last sequence.
    while (start > 0 && end - start < 3 && (uchar(bytes.at(start - 1)) & 0xC0) == 0x80) --start;
    if (start == 0) return end;
    const uchar lead = uchar(bytes.at(start - 1));
    const qsizetype needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return end - (start - 1) < needed ? start - 1 : end;
}

}  // namespace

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
        while (pending.size() > MAX_LINE_BYTES && hand_over_front(pending)) {
        }
    }
    if (!pending.isEmpty()) sink_(pending, original_fd_);
    ::close(read_fd);
}

bool OutputCapture::hand_over_front(QByteArray& pending) {
    // Masked as a whole before any cut: a secret never ends up half in one piece and half in the next.
    const qsizetype whole = whole_characters_length(pending);
    const QString text = redact_sensitive_values(QString::fromUtf8(pending.first(whole)));
    qsizetype cut = text.size() - KEPT_TAIL_CHARS;
    const qsizetype unfinished = unfinished_secret_start(text);
    if (unfinished >= 0) cut = std::min(cut, unfinished);
    if (cut > 0) {
        sink_(text.first(cut).toUtf8(), original_fd_);
        pending = text.sliced(cut).toUtf8() + pending.sliced(whole);
        return true;
    }
    // All of it belongs to a secret still arriving: keep it masked, which is short unless it is mostly
    // separators; only a front that is still too long goes out as it is (masked).
    QByteArray masked = text.toUtf8() + pending.sliced(whole);
    if (masked.size() <= MAX_LINE_BYTES) {
        pending = std::move(masked);
        return false;
    }
    sink_(text.toUtf8(), original_fd_);
    pending = pending.sliced(whole);
    return true;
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
