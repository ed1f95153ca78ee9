#include "shell/termination_signals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace nuvero::shell {
namespace {

int signal_pipe[2] = {-1, -1};

std::function<void()>& termination_handler() {
    static std::function<void()> handler;
    return handler;
}

// Only async-signal-safe work here: wake the event loop through the socket pair.
void on_signal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(signal_pipe[0], &byte, 1);
}

void handle_signal() {
    char byte = 0;
    [[maybe_unused]] const ssize_t ignored = ::read(signal_pipe[1], &byte, 1);
    // A copy: the handler may replace itself.
    const std::function<void()> handler = termination_handler();
    if (handler) {
        handler();
    } else {
        QCoreApplication::exit(0);
    }
}

}  // namespace

void on_termination_signals(std::function<void()> handler) {
    termination_handler() = std::move(handler);
    // The notifier goes with the application object; a later application gets a new one.
    static QPointer<QSocketNotifier> notifier;
    if (notifier) return;
    if (signal_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_pipe) != 0) return;
    notifier = new QSocketNotifier(signal_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, &handle_signal);
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace nuvero::shell
