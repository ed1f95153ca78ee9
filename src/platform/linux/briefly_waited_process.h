#pragma once
// Starting a short-lived helper program (the desktop's opener) and waiting a bounded time for its exit
// status, so that a helper that reports an error is not taken for a success. A helper still running when
// the wait ends is left running in a session of its own and reaped when it ends, never killed: it may be
// the program it opened.

#include <QString>
#include <QStringList>

#include <chrono>

namespace nuvero::platform {

struct BrieflyWaitedRun {
    enum class State {
        Exited,        // ended within the wait: see exit_code / signal
        StillRunning,  // had not ended when the wait was over
        NotStarted,    // could not be started: see error
    };
    State state = State::NotStarted;
    int exit_code = 0;  // Exited normally
    int signal = 0;     // Exited through this signal, else 0
    QString error;      // NotStarted: the system's reason

    bool succeeded() const {
        return state == State::StillRunning || (state == State::Exited && signal == 0 && exit_code == 0);
    }
};

// Runs `program` (an absolute path) with `arguments`, each one argument, never through a shell, with its
// standard streams on the null device and default signal handling. Blocks the calling thread for at most
// `wait`: call it from a worker thread, never from the GUI thread.
BrieflyWaitedRun run_briefly_waited(const QString& program, const QStringList& arguments,
                                    std::chrono::milliseconds wait);

}  // namespace nuvero::platform
