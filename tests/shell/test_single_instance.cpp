// The coordinator inside one process: the activation server's protocol, the lock outcomes, the folder the
// lock and socket live in, and the flock backend.

#include "platform/fake/fake_instance_lock.h"
#include "platform/linux/file_instance_lock.h"
#include "shell/single_instance.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace nuvero;
using platform::FakeInstanceLock;
using platform::InstanceLockOutcome;
using shell::SingleInstanceCoordinator;

namespace {

// Uses lstat, so a symbolic link reports its own mode and not that of its target. On failure it
// gives -1, which matches no expected mode and also fails the & 0077 check, where it yields 0077.
int mode_of(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return static_cast<int>(info.st_mode & 07777);
}

// A coordinator in a fresh folder with a fake lock the test can still look at.
struct Fixture {
    // Declared before the coordinator and so destroyed after it: the folder is still there while
    // the coordinator shuts down.
    QTemporaryDir folder;
    // Not owned here. It stays null until the factory has run, and it is valid only as long as the
    // lock handed to the coordinator lives.
    FakeInstanceLock* lock = nullptr;
    int activations = 0;
    std::unique_ptr<SingleInstanceCoordinator> coordinator;

    // The factory captures this, so a Fixture must stay where it was built. The folder is passed
    // in explicitly, which keeps the environment out of the choice.
    Fixture() {
        coordinator = std::make_unique<SingleInstanceCoordinator>(
            [this](const QString&) {
                auto fake = std::make_unique<FakeInstanceLock>();
                // The plain pointer has to be taken before the return, which moves ownership out.
                lock = fake.get();
                return fake;
            },
            folder.path());
    }
    // The order matters: start_activation_server throws unless the lock was acquired first.
    // Passing false for attach leaves out the window, so a request finds nothing to activate yet.
    void become_primary_and_listen(bool attach = true) {
        QVERIFY(coordinator->acquire_or_activate(true));
        coordinator->start_activation_server();
        if (attach) coordinator->attach_window([this] { ++activations; });
    }
};

// Sends the chunks over one connection and returns everything the server answered before hanging up.
QByteArray exchange(const QString& server_name, const QList<QByteArray>& chunks) {
    QLocalSocket client;
    QByteArray answer;
    // Client and server share this thread. The answer can only arrive while the event loop runs,
    // which here happens in processEvents and in the wait below.
    QObject::connect(&client, &QLocalSocket::readyRead, [&] { answer += client.readAll(); });
    QSignalSpy closed(&client, &QLocalSocket::disconnected);
    client.connectToServer(server_name);
    // The texts in angle brackets keep a broken connection apart from an empty answer, which
    // several tests expect from a server that hangs up without replying.
    if (!client.waitForConnected(5000)) return QByteArrayLiteral("<no connection>");
    for (const QByteArray& chunk : chunks) {
        client.write(chunk);
        client.flush();
        // Let the server read this piece on its own before the next one goes out.
        QCoreApplication::processEvents();
    }
    // wait counts only signals that arrive during the wait. The server may already have hung up
    // while the chunks were going out, and isEmpty lets that case through.
    if (!closed.wait(5000) && closed.isEmpty()) return QByteArrayLiteral("<still open>");
    // Picks up bytes still buffered when the connection closed.
    answer += client.readAll();
    return answer;
}

}  // namespace

// The server tests run over real local sockets with a fake lock, so lock outcomes can be scripted;
// the file_lock tests use the real lock file.
class TestSingleInstance : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> data_home_;

private Q_SLOTS:
    void init();
    void server_answers_requests_data();
    void server_answers_requests();
    void primary_keeps_serving_after_a_stranger();
    void activation_waits_for_the_window();
    void idle_connection_is_dropped();
    void socket_is_private_and_replaces_a_stale_one();
    void close_releases_everything();
    void server_needs_the_lock();
    void lock_failure_is_an_error();
    void takes_over_when_the_primary_ends();
    void gives_up_when_the_primary_never_answers();
    void folder_choice_data();
    void folder_choice();
    void fallback_folder_is_tightened();
    void unusable_fallback_folder_is_an_error_data();
    void unusable_fallback_folder_is_an_error();
    void environment_override_names_the_folder();
    void file_lock_is_exclusive_until_released();
    void file_lock_refuses_a_symbolic_link();
    void file_lock_reports_a_missing_folder();
};

// Runs before every test function and every data row. The data home is a temporary folder, so
// nothing touches the user's own. Clearing the runtime variable also undoes an override left set
// by a test that failed before its own clean-up.
void TestSingleInstance::init() {
    data_home_ = std::make_unique<QTemporaryDir>();
    qputenv("NUVERO_STUDIO_DATA_HOME", QFile::encodeName(data_home_->path()));
    qunsetenv(shell::RUNTIME_FOLDER_ENV_VAR);
}

void TestSingleInstance::server_answers_requests_data() {
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("activations");
    QTest::newRow("activate") << QList<QByteArray>{"ACTIVATE"} << QByteArray("OK") << 1;
    // The request is acknowledged like an activation but must leave the window alone.
    QTest::newRow("startup no-op") << QList<QByteArray>{"STARTUP_NOOP"} << QByteArray("OK") << 0;
    // A local socket is a byte stream, so a request may come in parts. The server has to join them
    // and may not judge ACT on its own.
    QTest::newRow("activate in pieces") << QList<QByteArray>{"ACT", "IVA", "TE"} << QByteArray("OK") << 1;
    QTest::newRow("no-op in pieces") << QList<QByteArray>{"STARTUP", "_NOOP"} << QByteArray("OK") << 0;
    // An empty answer means the server closed the connection without a reply.
    QTest::newRow("other text") << QList<QByteArray>{"HELLO"} << QByteArray() << 0;
    QTest::newRow("lower case") << QList<QByteArray>{"activate"} << QByteArray() << 0;
    // The match is exact: a trailing line feed is not trimmed away.
    QTest::newRow("request with a line feed") << QList<QByteArray>{"ACTIVATE\n"} << QByteArray() << 0;
    QTest::newRow("request then more") << QList<QByteArray>{"ACTIVATEACTIVATE"} << QByteArray() << 0;
    // ACT could still become ACTIVATE, so the server has to keep reading; ACTXYZ can no longer
    // match and ends the connection.
    QTest::newRow("prefix then wrong") << QList<QByteArray>{"ACT", "XYZ"} << QByteArray() << 0;
}

void TestSingleInstance::server_answers_requests() {
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QByteArray, answer);
    QFETCH(int, activations);
    Fixture fixture;
    fixture.become_primary_and_listen();
    // exchange returns once the server has hung up, so the activation must have been carried out
    // by then for the count below to match.
    QCOMPARE(exchange(fixture.coordinator->server_name(), chunks), answer);
    QCOMPARE(fixture.activations, activations);
}

// A refused connection must end just itself. The two good requests after it show that the server
// goes on listening and that repeated activations each count.
void TestSingleInstance::primary_keeps_serving_after_a_stranger() {
    Fixture fixture;
    fixture.become_primary_and_listen();
    QCOMPARE(exchange(fixture.coordinator->server_name(), {"GET / HTTP/1.0\r\n\r\n"}), QByteArray());
    QCOMPARE(exchange(fixture.coordinator->server_name(), {"ACTIVATE"}), QByteArray("OK"));
    QCOMPARE(exchange(fixture.coordinator->server_name(), {"ACTIVATE"}), QByteArray("OK"));
    QCOMPARE(fixture.activations, 2);
    QVERIFY(fixture.coordinator->is_listening());
}

void TestSingleInstance::activation_waits_for_the_window() {
    Fixture fixture;
    fixture.become_primary_and_listen(false);
    // The caller gets OK although there is no window yet; the request is kept as pending instead
    // of being refused.
    QCOMPARE(exchange(fixture.coordinator->server_name(), {"ACTIVATE"}), QByteArray("OK"));
    QVERIFY(fixture.coordinator->activation_pending());
    QCOMPARE(fixture.activations, 0);
    // The pending request is carried out inside attach_window itself, since the count is checked
    // with no event loop run in between.
    fixture.coordinator->attach_window([&] { ++fixture.activations; });
    QCOMPARE(fixture.activations, 1);
    QVERIFY(!fixture.coordinator->activation_pending());
    // Attaching again carries out nothing more: the request was served once.
    fixture.coordinator->attach_window([&] { ++fixture.activations; });
    QCOMPARE(fixture.activations, 1);
}

void TestSingleInstance::idle_connection_is_dropped() {
    Fixture fixture;
    fixture.become_primary_and_listen();
    QLocalSocket client;
    QSignalSpy closed(&client, &QLocalSocket::disconnected);
    client.connectToServer(fixture.coordinator->server_name());
    QVERIFY(client.waitForConnected(5000));
    client.write("ACTI");  // starts a request and never finishes it
    // Three times the timeout leaves room for a slow machine; wait returns as soon as the server
    // hangs up.
    QVERIFY(closed.wait(shell::ACTIVATION_REQUEST_TIMEOUT_MS * 3));
    // ACTI is a valid beginning, yet an unfinished request must never count as an activation.
    QCOMPARE(fixture.activations, 0);
}

void TestSingleInstance::socket_is_private_and_replaces_a_stale_one() {
    Fixture fixture;
    // The server name is the full path of the socket, inside the coordinator's folder.
    const QString stale = QDir(fixture.folder.path()).filePath(shell::SERVER_NAME);
    QFile left_over(stale);
    // A plain file stands in for the socket of a primary that died. Binding a Unix socket to an
    // existing path fails, so the server has to remove what is there first.
    QVERIFY(left_over.open(QIODevice::WriteOnly));
    left_over.close();
    fixture.become_primary_and_listen();
    QCOMPARE(fixture.coordinator->server_name(), stale);
    // No permission bit may be set for group or others, so other ordinary users can't connect.
    QCOMPARE(mode_of(stale) & 0077, 0);
    QCOMPARE(exchange(stale, {"ACTIVATE"}), QByteArray("OK"));
}

void TestSingleInstance::close_releases_everything() {
    Fixture fixture;
    fixture.become_primary_and_listen();
    QLocalSocket idle;
    QSignalSpy closed(&idle, &QLocalSocket::disconnected);
    idle.connectToServer(fixture.coordinator->server_name());
    QVERIFY(idle.waitForConnected(5000));
    // Connecting on the client side does not mean the server has accepted. Spinning the loop until
    // the accepted socket is a child of the coordinator makes sure close has a live connection to
    // drop.
    QTRY_VERIFY(fixture.coordinator->findChildren<QLocalSocket*>().size() == 1);

    fixture.coordinator->close();
    QVERIFY(!fixture.coordinator->is_listening());
    QVERIFY(!fixture.coordinator->is_primary());
    // The fake is read after close, so close releases the lock but must keep the lock object
    // alive.
    QCOMPARE(fixture.lock->releases(), 1);
    // The socket file goes too, so a later start finds no dead name in its way.
    QVERIFY(!QFileInfo::exists(fixture.coordinator->server_name()));
    QVERIFY(closed.wait(5000));
    fixture.coordinator->close();  // a second close changes nothing
    QCOMPARE(fixture.lock->releases(), 1);
}

void TestSingleInstance::server_needs_the_lock() {
    Fixture fixture;
    // acquire_or_activate was not called. Without the lock this process could take the socket name
    // from a running primary, so starting the server throws.
    QVERIFY_THROWS_EXCEPTION(shell::SingleInstanceError, fixture.coordinator->start_activation_server());
    QVERIFY(!fixture.coordinator->is_listening());
}

void TestSingleInstance::lock_failure_is_an_error() {
    QTemporaryDir folder;
    // A failed attempt differs from a lock held elsewhere: there is no other instance to ask, so
    // the coordinator throws instead of returning false.
    SingleInstanceCoordinator coordinator(
        [](const QString&) {
            auto fake = std::make_unique<FakeInstanceLock>();
            fake->script(InstanceLockOutcome::failed(QStringLiteral("sem espaço")));
            return fake;
        },
        folder.path());
    // Caught by hand because the message matters too: the lock's text has to arrive unchanged.
    try {
        coordinator.acquire_or_activate(true);
        QFAIL("no error");
    } catch (const shell::SingleInstanceError& error) {
        QCOMPARE(error.message(), QStringLiteral("sem espaço"));
    }
}

void TestSingleInstance::takes_over_when_the_primary_ends() {
    Fixture fixture;
    // The first two looks find the lock taken and nobody listening; then the old primary is gone.
    fixture.coordinator = std::make_unique<SingleInstanceCoordinator>(
        [&fixture](const QString&) {
            auto fake = std::make_unique<FakeInstanceLock>();
            // Scripted outcomes are used up in order, and after the last one the fake grants the
            // lock.
            fake->script(InstanceLockOutcome::held_elsewhere());
            fake->script(InstanceLockOutcome::held_elsewhere());
            fixture.lock = fake.get();
            return fake;
        },
        fixture.folder.path());
    // True although the first look found the lock taken: the coordinator tries the lock again when
    // it can't reach a primary.
    QVERIFY(fixture.coordinator->acquire_or_activate(true));
    QVERIFY(fixture.coordinator->is_primary());
    // Two refusals and the grant.
    QCOMPARE(fixture.lock->attempts(), 3);
    fixture.coordinator->start_activation_server();
    QVERIFY(fixture.coordinator->is_listening());
}

void TestSingleInstance::gives_up_when_the_primary_never_answers() {
    Fixture fixture;
    fixture.coordinator = std::make_unique<SingleInstanceCoordinator>(
        [&fixture](const QString&) {
            auto fake = std::make_unique<FakeInstanceLock>();
            // The <= scripts one refusal more than there are send attempts, matching the number of
            // tries checked below. With one fewer, the fake would grant the last try and the
            // coordinator would become primary.
            for (int i = 0; i <= shell::ACTIVATION_SEND_ATTEMPTS; ++i)
                fake->script(InstanceLockOutcome::held_elsewhere());
            fixture.lock = fake.get();
            return fake;
        },
        fixture.folder.path());
    // An unreachable primary gives false, not an exception, so the caller doesn't start a second
    // instance.
    QVERIFY(!fixture.coordinator->acquire_or_activate(false));
    QVERIFY(!fixture.coordinator->is_primary());
    QCOMPARE(fixture.lock->attempts(), shell::ACTIVATION_SEND_ATTEMPTS + 1);
}

void TestSingleInstance::folder_choice_data() {
    QTest::addColumn<bool>("with_override");
    QTest::addColumn<bool>("with_runtime");
    QTest::addColumn<QString>("expected");
    // Both folders are usable here, so the row proves the precedence and not just that the
    // override works.
    QTest::newRow("override wins") << true << true << QStringLiteral("override");
    QTest::newRow("runtime folder") << false << true << QStringLiteral("runtime");
    QTest::newRow("fallback") << false << false << QStringLiteral("fallback");
}

void TestSingleInstance::folder_choice() {
    QFETCH(bool, with_override);
    QFETCH(bool, with_runtime);
    QFETCH(QString, expected);
    QTemporaryDir root;
    // Neither level exists yet, so the choice has to create the whole path.
    const QString override_folder = root.filePath(QStringLiteral("override/nested"));
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    // Only the runtime folder is made beforehand; the fallback row passes a missing one instead,
    // which must be passed over.
    QVERIFY(QDir().mkpath(runtime));
    // The user id in the name keeps users who share a temporary folder apart.
    const QString fallback = root.filePath(QStringLiteral("nuvero-studio-%1").arg(::getuid()));

    const QString chosen = shell::choose_single_instance_folder(
        with_override ? override_folder : QString(),
        with_runtime ? runtime : root.filePath(QStringLiteral("missing")), root.path());
    const QString wanted = expected == u"override"  ? override_folder
                           : expected == u"runtime" ? runtime
                                                    : fallback;
    QCOMPARE(chosen, wanted);
    // The runtime folder got its mode from mkpath and the umask in this test, so its bits would
    // prove nothing. The folders the choice creates must be open to their owner alone. A folder
    // that was never created fails here too, because mode_of gives -1.
    if (expected != u"runtime") QCOMPARE(mode_of(chosen), 0700);
}

void TestSingleInstance::fallback_folder_is_tightened() {
    QTemporaryDir root;
    const QString fallback = root.filePath(QStringLiteral("nuvero-studio-%1").arg(::getuid()));
    QVERIFY(QDir().mkpath(fallback));
    // chmod sets the bits outright, because the umask would take some away from a folder made by
    // mkpath. An existing fallback is then kept, but narrowed from 0777 to 0700.
    QVERIFY(::chmod(QFile::encodeName(fallback).constData(), 0777) == 0);
    QCOMPARE(shell::choose_single_instance_folder({}, {}, root.path()), fallback);
    QCOMPARE(mode_of(fallback), 0700);
}

void TestSingleInstance::unusable_fallback_folder_is_an_error_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("symbolic link to a folder") << QStringLiteral("link");
    QTest::newRow("ordinary file") << QStringLiteral("file");
}

void TestSingleInstance::unusable_fallback_folder_is_an_error() {
    QFETCH(QString, kind);
    QTemporaryDir root;
    const QString fallback = root.filePath(QStringLiteral("nuvero-studio-%1").arg(::getuid()));
    // The link leads to a perfectly usable folder, so code that followed it would succeed. The
    // refusal has to come from looking at the link itself.
    if (kind == u"link") {
        const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::link(elsewhere, fallback));
    } else {
        QFile file(fallback);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The relative runtime path must not be taken either: returning any folder at all would mean
    // no exception and fail the test.
    QVERIFY_THROWS_EXCEPTION(
        shell::SingleInstanceError,
        shell::choose_single_instance_folder({}, QStringLiteral("relative/runtime"), root.path()));
}

void TestSingleInstance::environment_override_names_the_folder() {
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("instance"));
    qputenv(shell::RUNTIME_FOLDER_ENV_VAR, QFile::encodeName(folder));
    QCOMPARE(shell::single_instance_folder(), folder);
    // No folder is passed, so the coordinator has to find it through the environment variable.
    // This is also the test here that joins the coordinator to the real file lock.
    SingleInstanceCoordinator coordinator(
        [](const QString& path) { return std::make_unique<platform::FileInstanceLock>(path); });
    QVERIFY(coordinator.acquire_or_activate(true));
    QCOMPARE(coordinator.runtime_folder(), folder);
    QVERIFY(QFileInfo::exists(QDir(folder).filePath(shell::LOCK_FILE_NAME)));
    // The lock file is readable and writable by its owner only.
    QCOMPARE(mode_of(QDir(folder).filePath(shell::LOCK_FILE_NAME)), 0600);
    qunsetenv(shell::RUNTIME_FOLDER_ENV_VAR);
}

void TestSingleInstance::file_lock_is_exclusive_until_released() {
    QTemporaryDir folder;
    const QString path = folder.filePath(shell::LOCK_FILE_NAME);
    // A flock lock belongs to the open file, not to the process, so two objects that each open the
    // path exclude one another even within one process. That lets a single test play both
    // instances.
    platform::FileInstanceLock first(path);
    platform::FileInstanceLock second(path);
    QCOMPARE(first.try_acquire().state, InstanceLockOutcome::State::Acquired);
    // Asking again while holding the lock succeeds and does not conflict with itself.
    QCOMPARE(first.try_acquire().state, InstanceLockOutcome::State::Acquired);
    QCOMPARE(second.try_acquire().state, InstanceLockOutcome::State::HeldElsewhere);
    QVERIFY(!second.is_held());
    // Release must not delete the file. If it did, one process could hold a lock on the deleted
    // file while another locked a new file of the same name, and both would be primary.
    first.release();
    QVERIFY(!first.is_held());
    QCOMPARE(second.try_acquire().state, InstanceLockOutcome::State::Acquired);
    QVERIFY(QFileInfo::exists(path));  // the file stays; only the lock goes
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The holder writes its process id into the file; trimmed allows for a line end.
    QCOMPARE(file.readAll().trimmed(), QByteArray::number(static_cast<qint64>(::getpid())));
}

void TestSingleInstance::file_lock_refuses_a_symbolic_link() {
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("target"));
    const QString path = folder.filePath(shell::LOCK_FILE_NAME);
    // The target does not exist. An open that followed the link and created the file would make
    // it, which the last check rules out.
    QVERIFY(QFile::link(target, path));
    platform::FileInstanceLock lock(path);
    const InstanceLockOutcome outcome = lock.try_acquire();
    QCOMPARE(outcome.state, InstanceLockOutcome::State::Failed);
    QVERIFY(outcome.error.contains(path));
    QVERIFY(!QFileInfo::exists(target));
}

void TestSingleInstance::file_lock_reports_a_missing_folder() {
    QTemporaryDir folder;
    // The parent folder is missing, and the lock reports that as a failure instead of creating it.
    platform::FileInstanceLock lock(folder.filePath(QStringLiteral("missing/lock")));
    const InstanceLockOutcome outcome = lock.try_acquire();
    QCOMPARE(outcome.state, InstanceLockOutcome::State::Failed);
    QVERIFY(!outcome.error.isEmpty());
    QVERIFY(!lock.is_held());
}

// The guiless main still sets up a QCoreApplication, whose event loop the sockets and spies need,
// and it works without a display.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
