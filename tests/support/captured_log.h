#pragma once
// Lines the code under test prints to standard output and standard error while the object lives, kept per
// stream (they still reach the real streams). Lines arrive through reader threads, so a test either waits
// for the line it expects (QTRY_*) or first waits until everything printed so far has been read back, then
// compares the complete lists:
//     FLUSH_CAPTURED_LOG(log);
//     QCOMPARE(log.out({"[AUDIO_OUTPUT]"}), expected);

#include "shell/logging.h"
#include "shell/output_capture.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QUuid>
#include <QtTest>

#include <unistd.h>
#include <cstdio>
#include <memory>

namespace nuvero::testing {

class CapturedLog {
public:
    CapturedLog()
        : state_(std::make_shared<State>()),
          out_(STDOUT_FILENO, sink(state_, false)),
          err_(STDERR_FILENO, sink(state_, true)) {
        // What earlier code left in the stdio buffers belongs to the real streams, not to this log.
        std::fflush(stdout);
        std::fflush(stderr);
        started_ = out_.start() && err_.start();
    }
    // Hands what is still buffered to the pipes before the captures let go of the streams.
    ~CapturedLog() {
        std::fflush(stdout);
        std::fflush(stderr);
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    bool started() const { return started_; }

    // Prints a unique line on both streams; reached() tells when both have been read up to it. Use
    // FLUSH_CAPTURED_LOG to wait for that.
    QString mark() {
        const QString marker = QStringLiteral("--mark-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        shell::print_line(marker);
        shell::print_error_line(marker);
        return marker;
    }
    bool reached(const QString& marker) const {
        QMutexLocker lock(&state_->mutex);
        return state_->out.contains(marker) && state_->err.contains(marker);
    }

    // Every standard output / error line read so far, in order.
    QStringList out_lines() const { return lines(false); }
    QStringList err_lines() const { return lines(true); }

    // Standard output / error lines that start with one of the prefixes, in order.
    QStringList out(const QStringList& prefixes) const { return filtered(false, prefixes); }
    QStringList err(const QStringList& prefixes) const { return filtered(true, prefixes); }

    // How often exactly this line was printed on standard output.
    int count_out(const QString& line) const { return int(out_lines().count(line)); }

private:
    struct State {
        QMutex mutex;
        QStringList out;
        QStringList err;
    };

    // The sink holds the state, not the object: a reader that outlives stop() still has somewhere to write.
    static shell::OutputCapture::LineSink sink(const std::shared_ptr<State>& state, bool error_stream) {
        return [state, error_stream](const QByteArray& line, int original_fd) {
            {
                QMutexLocker lock(&state->mutex);
                (error_stream ? state->err : state->out).append(QString::fromUtf8(line));
            }
            if (original_fd >= 0)
                (void)!::write(original_fd, (line + '\n').constData(), size_t(line.size() + 1));
        };
    }

    QStringList lines(bool error_stream) const {
        QMutexLocker lock(&state_->mutex);
        return error_stream ? state_->err : state_->out;
    }

    QStringList filtered(bool error_stream, const QStringList& prefixes) const {
        QStringList found;
        for (const QString& line : lines(error_stream)) {
            for (const QString& prefix : prefixes) {
                if (line.startsWith(prefix)) {
                    found.append(line);
                    break;
                }
            }
        }
        return found;
    }

    std::shared_ptr<State> state_;
    shell::OutputCapture out_;
    shell::OutputCapture err_;
    bool started_ = false;
};

}  // namespace nuvero::testing

// Waits until everything printed so far on both streams has been read back into the log.
#define FLUSH_CAPTURED_LOG(log)                                        \
    do {                                                               \
        const QString flush_marker_ = (log).mark();                    \
        QTRY_VERIFY_WITH_TIMEOUT((log).reached(flush_marker_), 10000); \
    } while (false)
