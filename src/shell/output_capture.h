#pragma once
// Captures one of the process's standard streams through a pipe: a reader thread splits what is written
// into lines and hands each to a sink; the original stream is kept for pass-through.

#include <QByteArray>

#include <functional>
#include <future>
#include <thread>

namespace nuvero::shell {

class OutputCapture {
public:
    // Receives each complete line (without its line feed) and the original stream's descriptor.
    using LineSink = std::function<void(const QByteArray& line, int original_fd)>;

    OutputCapture(int stream_fd, LineSink sink);
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Redirects the stream into the pipe; false with errno set when that is impossible.
    bool start();
    // Gives the stream back and waits a moment for the reader to log the rest.
    void stop();
    int original_fd() const { return original_fd_; }

    // A line longer than this is handed over in pieces, so a stream without line feeds cannot grow memory.
    // The pieces are already masked, each cut at a whole character and before any secret still arriving.
    static constexpr int MAX_LINE_BYTES = 64 * 1024;

private:
    void read_loop(int read_fd);
    // Hands the front of an over-long pending line to the sink; false when nothing could be handed over yet.
    bool hand_over_front(QByteArray& pending);

    int stream_fd_;
    int original_fd_ = -1;
    LineSink sink_;
    std::thread reader_;
    std::future<void> finished_;
};

}  // namespace nuvero::shell
