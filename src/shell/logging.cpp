/*
 * Sends the process's stdout and stderr through two captures, whose callbacks mask each line,
 * append it to a rotating log and echo it to the original stream. The print functions and Qt's
 * messages simply write to the standard streams and reach the log by that route, while the
 * terminate handler writes to the log directly. All of them share one state object, which
 * configure_logging() fills in a fixed order: log, captures, then handlers.
 */
#include "shell/logging.h"

#include "shell/error_type_name.h"
#include "shell/output_capture.h"
#include "shell/paths.h"
#include "shell/redaction.h"
#include "shell/rotating_log.h"

#include <QDir>
#include <QtGlobal>

#include <unistd.h>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

namespace nuvero::shell {
namespace {

struct LoggingState {
    std::mutex mutex;
    bool configured = false;
    // Deliberately never deleted: a capture's reader may outlive shutdown when a child process still
    // holds the pipe, and it must not run into a destroyed object at exit.
    RotatingLog* log = nullptr;
    OutputCapture* out = nullptr;
    OutputCapture* err = nullptr;
    std::thread::id main_thread;
    std::terminate_handler previous_terminate = nullptr;
};

LoggingState& state() {
    static auto* instance = new LoggingState;
    return *instance;
}

// Separate from the state's mutex because configure_logging() prints while holding that one;
// sharing a single std::mutex would deadlock there.
std::mutex& stream_mutex() {
    static std::mutex m;
    return m;
}

void write_whole(int fd, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        // write() may take only part of the data: if 4 of 10 bytes go out, the next round offers
        // the remaining 6.
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n <= 0) return;  // pass-through errors are ignored
        written += n;
    }
}

// Turns one captured line into a record: trailing blanks go, empty lines are dropped, secrets are masked
// before the line reaches the log or the real stream.
void log_captured_line(LogLevel level, const QByteArray& raw, int original_fd) {
    QString line = QString::fromUtf8(raw);
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace()) --end;
    line.truncate(end);
    if (line.isEmpty()) return;
    const QString masked = redact_sensitive_values(line);
    if (RotatingLog* log = state().log) log->write_record(level, masked);
    // The echo goes to the original descriptor, since stdout and stderr lead back into the capture
    // and would log the line again.
    if (original_fd >= 0) write_whole(original_fd, masked.toUtf8() + '\n');
}

void print_to(FILE* stream, const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::lock_guard lock(stream_mutex());
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Qt's own messages: debug and info are ordinary output, the rest are errors.
void qt_message_handler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    const bool is_info = type == QtDebugMsg || type == QtInfoMsg;
    // The lock is taken per line, so lines from other threads can land between those of one
    // multi-line message.
    for (const QString& line : message.split(u'\n')) print_to(is_info ? stdout : stderr, line);
    if (type == QtFatalMsg) std::abort();
}

void on_terminate() {
    // The mutex is not taken here: the terminating thread may already hold it.
    LoggingState& s = state();
    const char* record_name =
        std::this_thread::get_id() == s.main_thread ? "UNHANDLED_EXCEPTION" : "UNHANDLED_THREAD_EXCEPTION";
    QString detail;
    // Null when terminate was called with no exception in flight, for instance by destroying a
    // joinable thread; the record then has no detail.
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            detail = error_type_name(error) + QStringLiteral(": ") + QString::fromUtf8(error.what());
        } catch (...) {
            detail = QStringLiteral("unknown exception");
        }
    }
    const QString record = redact_sensitive_values(QString::fromLatin1(record_name) + u' ' + detail);
    if (s.log) s.log->write_record(LogLevel::Error, record);
    // Written past the capture, whose reader may not get to run again before the process aborts.
    const int fd = s.err && s.err->original_fd() >= 0 ? s.err->original_fd() : STDERR_FILENO;
    write_whole(fd, record.toUtf8() + '\n');
    if (s.previous_terminate) s.previous_terminate();
    // Reached when there is no previous handler or it returns; a terminate handler must not
    // return.
    std::abort();
}

}  // namespace

void print_line(const QString& line) {
    print_to(stdout, line);
}

void print_error_line(const QString& line) {
    print_to(stderr, line);
}

std::optional<QString> configure_logging() {
    LoggingState& s = state();
    std::lock_guard lock(s.mutex);
    // A repeated call gives the same empty result as a failed one. After a failure configured is
    // still false, so a later call tries again.
    if (s.configured) return std::nullopt;
    QString log_path;
    try {
        prepare_directories();
        log_path = QDir(log_folder()).filePath(QLatin1String(LOG_FILE_NAME));
        auto* log = new RotatingLog(log_path, MAX_LOG_BYTES, BACKUP_LOG_COUNT);
        if (!log->open()) {
            const QString error = log->error_text();
            delete log;
            throw std::runtime_error(error.toStdString());
        }
        // Set before the captures start, because their callbacks read this pointer without
        // locking.
        s.log = log;
    } catch (const std::exception& error) {
        print_error_line(QStringLiteral("[APP] LOGGING_ERROR=%1: %2")
                             .arg(error_type_name(error), QString::fromUtf8(error.what())));
        return std::nullopt;
    }

    // Text still buffered from before goes to the original streams instead of into the captures.
    std::fflush(stdout);
    std::fflush(stderr);
    s.out = new OutputCapture(
        STDOUT_FILENO, [](const QByteArray& line, int fd) { log_captured_line(LogLevel::Info, line, fd); });
    s.err = new OutputCapture(
        STDERR_FILENO, [](const QByteArray& line, int fd) { log_captured_line(LogLevel::Error, line, fd); });
    // Without capture the records still get written by the terminate handler; the streams stay as they are.
    if (!s.out->start())
        s.log->write_record(LogLevel::Error, QStringLiteral("[APP] LOGGING_ERROR=stdout capture failed"));
    if (!s.err->start())
        s.log->write_record(LogLevel::Error, QStringLiteral("[APP] LOGGING_ERROR=stderr capture failed"));
    qInstallMessageHandler(qt_message_handler);
    // Whichever thread calls this counts as the main one in on_terminate()'s records.
    s.main_thread = std::this_thread::get_id();
    s.previous_terminate = std::set_terminate(on_terminate);
    s.configured = true;
    // Printed only now so that the line passes through the stdout capture into the log as well.
    print_line(QStringLiteral("[APP] LOG_FILE=") + log_path);
    return log_path;
}

void shutdown_logging() {
    LoggingState& s = state();
    std::lock_guard lock(s.mutex);
    // Flushed before the captures stop, so buffered text still passes through them. configured
    // stays true afterwards, so a later configure_logging() does not start them again.
    std::fflush(stdout);
    std::fflush(stderr);
    if (s.out) s.out->stop();
    if (s.err) s.err->stop();
}

}  // namespace nuvero::shell
