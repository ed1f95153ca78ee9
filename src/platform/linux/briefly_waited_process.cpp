#include "platform/linux/briefly_waited_process.h"

#include <QFile>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <future>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace nuvero::platform {

namespace {

using State = BrieflyWaitedRun::State;

BrieflyWaitedRun not_started(int error_number) {
    BrieflyWaitedRun run;
    run.state = State::NotStarted;
    run.error = QString::fromLocal8Bit(std::strerror(error_number));
    return run;
}

// Owns what posix_spawn needs and releases it on every path.
struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    bool ready = false;

    SpawnSetup() {
        if (posix_spawn_file_actions_init(&actions) != 0) return;
        if (posix_spawnattr_init(&attributes) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return;
        }
        ready = true;
    }
    ~SpawnSetup() {
        if (!ready) return;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    int configure() {
        int error = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (error == 0) error = posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (error == 0) error = posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // The helper, and whatever it starts, get an empty signal mask and default handling of the signals
        // a program may have ignored or blocked, and a session of their own so they outlive the Studio.
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD, SIGUSR1, SIGUSR2}) {
            sigaddset(&defaults, signal);
        }
        if (error == 0) error = posix_spawnattr_setsigmask(&attributes, &none);
        if (error == 0) error = posix_spawnattr_setsigdefault(&attributes, &defaults);
        if (error == 0) {
            error = posix_spawnattr_setflags(
                &attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
        }
        return error;
    }
};

// Blocks until `child` ends and returns its wait status; -1 when it cannot be waited for.
int wait_for_exit(pid_t child) noexcept {
    int status = 0;
    for (;;) {
        if (::waitpid(child, &status, 0) == child) return status;
        if (errno != EINTR) return -1;
    }
}

}  // namespace

BrieflyWaitedRun run_briefly_waited(const QString& program, const QStringList& arguments,
                                    std::chrono::milliseconds wait) {
    SpawnSetup setup;
    if (!setup.ready) return not_started(ENOMEM);
    if (const int error = setup.configure(); error != 0) return not_started(error);

    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> encoded{path};
    for (const QString& argument : arguments) encoded.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& item : encoded) argv.push_back(item.data());
    argv.push_back(nullptr);

    pid_t child = -1;
    if (const int error =
            ::posix_spawn(&child, path.constData(), &setup.actions, &setup.attributes, argv.data(), environ);
        error != 0) {
        return not_started(error);
    }

    // A thread of its own waits, so that a helper that outlives the wait is still reaped when it ends.
    auto exit_status = std::make_shared<std::promise<int>>();
    std::future<int> ended = exit_status->get_future();
    try {
        std::thread([child, exit_status]() noexcept {
            exit_status->set_value(wait_for_exit(child));
        }).detach();
    } catch (const std::system_error&) {
        // No thread to wait with: the helper runs on unwatched, as a detached start would.
        return {State::StillRunning, 0, 0, {}};
    }
    if (ended.wait_for(wait) != std::future_status::ready) return {State::StillRunning, 0, 0, {}};

    const int status = ended.get();
    if (status == -1) return {State::StillRunning, 0, 0, {}};  // reaped elsewhere: its status is unknown
    BrieflyWaitedRun run;
    run.state = State::Exited;
    if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    else
        run.exit_code = WEXITSTATUS(status);
    return run;
}

}  // namespace nuvero::platform
