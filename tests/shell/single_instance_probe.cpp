// A small program for the single-instance tests: runs the coordinator the way the Studio does and prints
// what happened. Its "window" is a line on standard output. Commands on standard input, one per line:
// "attach" hands over the window (with --attach-on-command), "ping" answers "PROBE PONG" (everything
// printed before it has been handled), "quit" ends normally; end of input ends it too.

#include "platform/linux/file_instance_lock.h"
#include "shell/logging.h"
#include "shell/single_instance.h"
#include "shell/startup.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

using namespace nuvero;

namespace {

QStringList arguments_after_program(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void print_error(const shell::SingleInstanceError& error) {
    shell::print_line(QStringLiteral("[SINGLE_INSTANCE] ERROR=%1: %2")
                          .arg(shell::SingleInstanceError::type_name(), error.message()));
}

}  // namespace

int main(int argc, char** argv) {
    const QStringList arguments = arguments_after_program(argc, argv);
    const bool startup = shell::is_startup_launch(arguments);
    const bool attach_on_command = arguments.contains(QStringLiteral("--attach-on-command"));

    shell::SingleInstanceCoordinator coordinator(
        [](const QString& path) { return std::make_unique<platform::FileInstanceLock>(path); });
    try {
        if (!coordinator.acquire_or_activate(!startup)) {
            shell::print_line(QStringLiteral("PROBE SECONDARY"));
            return 0;
        }
    } catch (const shell::SingleInstanceError& error) {
        print_error(error);
        return 1;
    }

    QCoreApplication application(argc, argv);
    try {
        coordinator.start_activation_server();
    } catch (const shell::SingleInstanceError& error) {
        print_error(error);
        coordinator.close();
        return 1;
    }
    const auto activate = [] { shell::print_line(QStringLiteral("PROBE WINDOW_ACTIVATED")); };
    if (!attach_on_command) coordinator.attach_window(activate);
    shell::print_line(QStringLiteral("PROBE READY"));

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char chunk[256];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(chunk, count);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray command = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (command == "attach") {
                coordinator.attach_window(activate);
                shell::print_line(QStringLiteral("PROBE ATTACHED"));
            } else if (command == "ping") {
                shell::print_line(QStringLiteral("PROBE PONG"));
            } else if (command == "quit") {
                QCoreApplication::quit();
            }
        }
    });

    const int exit_code = QCoreApplication::exec();
    coordinator.close();
    shell::print_line(QStringLiteral("PROBE CLOSED"));
    return exit_code;
}
