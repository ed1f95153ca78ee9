// The D-Bus session control against a private dbus-daemon started by the test, on which the test process
// itself registers small stand-ins for the screen savers and logind. The backend is called from a worker
// thread, as button presses call it, while the test's event loop answers for the stand-ins. Nothing here
// talks to the machine's real buses: nothing is locked, signed out or shut down. Skipped only when
// dbus-daemon is not installed.

#include "platform/linux/dbus_session_control.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using nuvero::platform::DBusSessionControl;
using nuvero::platform::SessionOutcome;

namespace {

// GetSessionByPID answers with this path, so a log entry that ends in it shows the session was
// found through the caller's process id.
const QString SESSION_PATH = u"/org/freedesktop/login1/session/_32"_s;
// Handed out by GetSession, and only for the id "c7".
const QString OTHER_SESSION_PATH = u"/org/freedesktop/login1/session/c7"_s;
// Neither manager method returns this path. A log entry that ends in it therefore shows the
// control chose the path itself after the lookups gave nothing.
const QString AUTO_SESSION_PATH = u"/org/freedesktop/login1/session/auto"_s;

// What the stand-ins were asked, in order, shared with the test.
class CallLog {
public:
    void add(const QString& call) {
        QMutexLocker lock(&mutex_);
        calls_.append(call);
    }
    // The copy is made before the lock is released, so a test compares a snapshot that later calls
    // cannot change.
    QStringList calls() const {
        QMutexLocker lock(&mutex_);
        return calls_;
    }
    void clear() {
        QMutexLocker lock(&mutex_);
        calls_.clear();
    }

private:
    mutable QMutex mutex_;
    QStringList calls_;
};

// Each stand-in derives from QDBusContext itself (Qt finds the context through the class's own meta-object)
// and answers with an error when it was given one to refuse with.
class FreedesktopScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // An empty refusal means Lock succeeds. The log is held by reference and has to outlive the
    // object.
    FreedesktopScreenSaver(CallLog& log, QString refusal) : log_(log), refusal_(std::move(refusal)) {}
public Q_SLOTS:
    void Lock() {
        // Logged before the refusal, so a refused attempt still shows up in the expected call
        // lists.
        log_.add(u"freedesktop.Lock"_s);
        if (!refusal_.isEmpty()) sendErrorReply(refusal_, u"recusado pelo teste"_s);
    }

private:
    CallLog& log_;
    QString refusal_;
};

// Has no refusal to give, so unlike the other screen saver it needs no QDBusContext and its Lock
// succeeds.
class GnomeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.ScreenSaver")
public:
    explicit GnomeScreenSaver(CallLog& log) : log_(log) {}
public Q_SLOTS:
    void Lock() { log_.add(u"gnome.Lock"_s); }

private:
    CallLog& log_;
};

// Answers the session lookups with object paths. The follow-up Lock or Terminate then arrives at
// the LogindSession registered on that path, which is how a test sees which lookup result was
// used.
class LogindManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    LogindManager(CallLog& log, QString power_off_refusal, bool caller_has_session)
        : log_(log),
          power_off_refusal_(std::move(power_off_refusal)),
          caller_has_session_(caller_has_session) {}
public Q_SLOTS:
    // The pid goes into the log so a test can check that the control asks about its own process.
    // The D-Bus signature comes from the parameter type, and uint is what makes it match a call
    // that sends an unsigned 32-bit value.
    QDBusObjectPath GetSessionByPID(uint pid) {
        log_.add(u"GetSessionByPID %1"_s.arg(pid));
        if (!caller_has_session_) {
            sendErrorReply(u"org.freedesktop.login1.NoSessionForPID"_s, u"sem sessao"_s);
            // Qt ignores the return value once an error reply was sent, so the empty path never
            // reaches the caller.
            return {};
        }
        return QDBusObjectPath(SESSION_PATH);
    }
    QDBusObjectPath GetSession(const QString& id) {
        log_.add(u"GetSession "_s + id);
        // "c7" gets OTHER_SESSION_PATH, while "zz" is logged as "GetSession zz" and then refused.
        if (id != u"c7"_s) {
            sendErrorReply(u"org.freedesktop.login1.NoSuchSession"_s, u"sessao desconhecida"_s);
            return {};
        }
        return QDBusObjectPath(OTHER_SESSION_PATH);
    }
    void PowerOff(bool interactive) {
        // The flag is logged as text, because whether the control allows interaction is part of
        // what the tests check.
        log_.add(u"PowerOff "_s + (interactive ? u"true"_s : u"false"_s));
        if (!power_off_refusal_.isEmpty()) sendErrorReply(power_off_refusal_, u"recusado pelo teste"_s);
    }

private:
    CallLog& log_;
    QString power_off_refusal_;
    bool caller_has_session_;
};

// One object is registered for each session path. It writes its own path into the log, since the
// calls would otherwise look the same whichever session received them.
class LogindSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
public:
    LogindSession(CallLog& log, QString path) : log_(log), path_(std::move(path)) {}
public Q_SLOTS:
    void Lock() { log_.add(u"Session.Lock "_s + path_); }
    void Terminate() { log_.add(u"Session.Terminate "_s + path_); }

private:
    CallLog& log_;
    QString path_;
};

// Which stand-ins a test puts on the bus, and how they answer.
struct Desktop {
    // Designated initializers must follow this declaration order, and whatever they leave out
    // keeps its default. {.logind = true} gives logind alone, with a session for the caller and
    // nothing refused.
    bool freedesktop_screen_saver = false;
    bool gnome_screen_saver = false;
    bool logind = false;
    QString screen_saver_refusal = {};  // error name of the freedesktop screen saver's Lock
    // Error name PowerOff replies with; when empty, the call succeeds.
    QString power_off_refusal = {};
    // Only matters together with logind, whose GetSessionByPID reads it.
    bool caller_has_session = true;
};

// The stand-ins of one test on their own connection; closing it takes their names off the bus.
class FakeServices {
public:
    // Members are initialised in declaration order, so name_ is ready when bus_ uses it. The
    // counter gives each instance a new connection name, because connectToBus returns the existing
    // connection when a name is already in use.
    FakeServices(const QString& address, const Desktop& desktop, CallLog& log)
        : name_(u"fake-services-%1"_s.arg(++counter_)), bus_(QDBusConnection::connectToBus(address, name_)) {
        if (desktop.freedesktop_screen_saver) {
            add(u"org.freedesktop.ScreenSaver"_s, u"/org/freedesktop/ScreenSaver"_s,
                std::make_unique<FreedesktopScreenSaver>(log, desktop.screen_saver_refusal));
        }
        if (desktop.gnome_screen_saver) {
            add(u"org.gnome.ScreenSaver"_s, u"/org/gnome/ScreenSaver"_s,
                std::make_unique<GnomeScreenSaver>(log));
        }
        if (desktop.logind) {
            add(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                std::make_unique<LogindManager>(log, desktop.power_off_refusal, desktop.caller_has_session));
            // A bus name belongs to the connection and not to one object, so the sessions pass no
            // service name and are reached under the org.freedesktop.login1 name registered with
            // the manager.
            for (const QString& path : {SESSION_PATH, OTHER_SESSION_PATH, AUTO_SESSION_PATH}) {
                add({}, path, std::make_unique<LogindSession>(log, path));
            }
        }
    }
    // Qt keeps a named connection in its own table until this call. The members then go in reverse
    // order, so the objects are deleted while bus_ still holds the connection.
    ~FakeServices() { QDBusConnection::disconnectFromBus(name_); }
    // An empty Desktop registers nothing and leaves ready_ true, so in that case the connection
    // check alone tells whether the bus was reached.
    bool ready() const { return bus_.isConnected() && ready_; }

private:
    // The object is exported before its name is claimed, so a client that sees the name also finds
    // the object. After one failure ready_ stays false and later registrations are skipped.
    void add(const QString& service, const QString& path, std::unique_ptr<QObject> object) {
        ready_ = ready_ && bus_.registerObject(path, object.get(), QDBusConnection::ExportAllSlots);
        if (!service.isEmpty() && !bus_.interface()->isServiceRegistered(service)) {
            ready_ = ready_ && bus_.registerService(service);
        }
        // registerObject does not take ownership, so the object is kept here for as long as the
        // connection may call it.
        objects_.push_back(std::move(object));
    }

    inline static int counter_ = 0;
    QString name_;
    QDBusConnection bus_;
    std::vector<std::unique_ptr<QObject>> objects_;
    bool ready_ = true;
};

}  // namespace

class TestDBusSessionControl : public QObject {
    Q_OBJECT

private:
    // Holds the daemon's configuration and socket. Declared before daemon_, so it is removed only
    // after the process object is gone.
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    // Declared before services_, whose objects keep references to it, so it is destroyed after
    // them.
    CallLog log_;
    std::unique_ptr<FakeServices> services_;
    std::unique_ptr<DBusSessionControl> control_;

    void put_on_bus(const Desktop& desktop) {
        services_ = std::make_unique<FakeServices>(address_, desktop, log_);
        QVERIFY(services_->ready());
    }

    // Runs one request on a worker thread while this thread's event loop serves the stand-ins.
    SessionOutcome request(const std::function<SessionOutcome()>& call) {
        std::future<SessionOutcome> outcome = std::async(std::launch::async, call);
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready,
                                     30000);
        }();
        return outcome.get();
    }
    // Capturing this is fine for the worker because request() returns only after the call has
    // finished.
    SessionOutcome lock() {
        return request([this] { return control_->lock_session(); });
    }
    SessionOutcome sign_out() {
        return request([this] { return control_->sign_out(); });
    }
    SessionOutcome shut_down() {
        return request([this] { return control_->shut_down(); });
    }

    QString pid_text() const { return QString::number(QCoreApplication::applicationPid()); }

private Q_SLOTS:
    void initTestCase() {
        const QString program = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        // A skip in initTestCase skips every test of the class.
        if (program.isEmpty()) QSKIP("dbus-daemon is not installed");
        QVERIFY(folder_.isValid());
        // Our own configuration: no service files, so nothing on this bus is ever started on demand.
        const QString config = folder_.filePath(u"bus.conf"_s);
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The daemon creates its socket inside the temporary folder. The policy lets any
        // connection own any name, which the test process needs to claim names such as
        // org.freedesktop.login1.
        file.write(
            "<busconfig>\n<type>session</type>\n<listen>unix:dir=" + QFile::encodeName(folder_.path()) +
            "</listen>\n<auth>EXTERNAL</auth>\n<policy context=\"default\">\n"
            "<allow send_destination=\"*\" eavesdrop=\"true\"/>\n<allow eavesdrop=\"true\"/>\n"
            "<allow own=\"*\"/>\n</policy>\n</busconfig>\n");
        // Flushes the text to disk before the daemon reads it.
        file.close();
        // With --nofork the daemon stays the direct child of daemon_, so terminate() reaches it.
        // The address it prints on standard output is the only way to learn the socket's name.
        daemon_.start(program,
                      {u"--config-file="_s + config, u"--print-address"_s, u"--nofork"_s, u"--nopidfile"_s});
        QVERIFY(daemon_.waitForStarted(10000));
        // Waits for a whole line. The loop also ends when waitForReadyRead fails, and with no
        // output the address stays empty and the check below fails.
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
        }
        address_ = QString::fromUtf8(daemon_.readLine().trimmed());
        QVERIFY2(address_.startsWith(u"unix:"_s), qPrintable(address_));
    }
    void cleanupTestCase() {
        // Covers a run in which the daemon never started or has already exited.
        if (daemon_.state() == QProcess::NotRunning) return;
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }
    void init() {
        // Removes an id inherited from the real login or left by an earlier row; otherwise the "no
        // session id" row could see "c7".
        qunsetenv("XDG_SESSION_ID");
        // A local copy lets the lambda own the address instead of capturing this.
        const QString address = address_;
        const auto bus = [address] {
            return QDBusConnection::connectToBus(address, u"nuvero-session-control"_s);
        };
        // Both arguments get the same factory, so every service the control looks for is expected
        // on the one private daemon.
        control_ = std::make_unique<DBusSessionControl>(bus, bus);
    }
    void cleanup() {
        services_.reset();
        control_.reset();
        // Requests seen from here on belong to the next test.
        log_.clear();
    }

    // Each row expects a single call. With both screen savers present only the freedesktop one may
    // be asked, and logind is on the bus in both rows without being used.
    void lock_prefers_the_session_screen_saver_data() {
        QTest::addColumn<bool>("freedesktop");
        QTest::addColumn<bool>("gnome");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("freedesktop") << true << true << QStringList{u"freedesktop.Lock"_s};
        QTest::newRow("gnome only") << false << true << QStringList{u"gnome.Lock"_s};
    }
    void lock_prefers_the_session_screen_saver() {
        QFETCH(bool, freedesktop);
        QFETCH(bool, gnome);
        QFETCH(QStringList, calls);
        put_on_bus({.freedesktop_screen_saver = freedesktop, .gnome_screen_saver = gnome, .logind = true});
        const SessionOutcome outcome = lock();
        QVERIFY2(outcome.done, qPrintable(outcome.error));
        QCOMPARE(log_.calls(), calls);
    }

    // With no screen saver on the bus, the session is looked up by pid and the path from that
    // reply receives the Lock.
    void lock_falls_back_to_logind_for_the_callers_session() {
        put_on_bus({.logind = true});
        const SessionOutcome outcome = lock();
        QVERIFY2(outcome.done, qPrintable(outcome.error));
        QCOMPARE(log_.calls(),
                 (QStringList{u"GetSessionByPID "_s + pid_text(), u"Session.Lock "_s + SESSION_PATH}));
    }

    // An error reply counts as a failed attempt and not as the end of the request. The refused
    // Lock is still the first entry, and the absent GNOME one leaves no trace.
    void refused_screen_saver_lock_goes_on_to_the_next() {
        put_on_bus({.freedesktop_screen_saver = true,
                    .logind = true,
                    .screen_saver_refusal = u"org.freedesktop.DBus.Error.NotSupported"_s});
        const SessionOutcome outcome = lock();
        QVERIFY2(outcome.done, qPrintable(outcome.error));
        QCOMPARE(log_.calls(), (QStringList{u"freedesktop.Lock"_s, u"GetSessionByPID "_s + pid_text(),
                                            u"Session.Lock "_s + SESSION_PATH}));
    }

    void lock_without_any_service_fails() {
        put_on_bus({});
        const SessionOutcome outcome = lock();
        QVERIFY(!outcome.done);
        // The error has to name each way that was tried, not just the last one.
        QVERIFY2(outcome.error.contains(u"org.freedesktop.ScreenSaver"_s) &&
                     outcome.error.contains(u"org.gnome.ScreenSaver"_s) &&
                     outcome.error.contains(u"logind"_s),
                 qPrintable(outcome.error));
        QVERIFY(log_.calls().isEmpty());
    }

    // The screen saver is present to show that signing out leaves it alone.
    void sign_out_terminates_the_callers_session() {
        put_on_bus({.freedesktop_screen_saver = true, .logind = true});
        const SessionOutcome outcome = sign_out();
        QVERIFY2(outcome.done, qPrintable(outcome.error));
        QCOMPARE(log_.calls(),
                 (QStringList{u"GetSessionByPID "_s + pid_text(), u"Session.Terminate "_s + SESSION_PATH}));
    }

    // The pid lookup fails in every row. A known id leads to its own session, an unknown id is
    // asked for once and then gives way to the "auto" path, and without an id GetSession is not
    // called.
    void sign_out_outside_a_session_data() {
        QTest::addColumn<QByteArray>("session_id");
        QTest::addColumn<QStringList>("calls");
        const QString by_pid = u"GetSessionByPID "_s + QString::number(QCoreApplication::applicationPid());
        QTest::newRow("session named by the environment")
            << QByteArray("c7")
            << QStringList{by_pid, u"GetSession c7"_s, u"Session.Terminate "_s + OTHER_SESSION_PATH};
        QTest::newRow("unknown session id")
            << QByteArray("zz")
            << QStringList{by_pid, u"GetSession zz"_s, u"Session.Terminate "_s + AUTO_SESSION_PATH};
        QTest::newRow("no session id")
            << QByteArray() << QStringList{by_pid, u"Session.Terminate "_s + AUTO_SESSION_PATH};
    }
    void sign_out_outside_a_session() {
        QFETCH(QByteArray, session_id);
        QFETCH(QStringList, calls);
        // init() has already built the control, so these rows pass only if the id is read later
        // than construction.
        if (!session_id.isEmpty()) qputenv("XDG_SESSION_ID", session_id);
        put_on_bus({.logind = true, .caller_has_session = false});
        const SessionOutcome outcome = sign_out();
        QVERIFY2(outcome.done, qPrintable(outcome.error));
        QCOMPARE(log_.calls(), calls);
    }

    // A single entry also shows that no session lookup comes before the request.
    void shut_down_asks_logind_without_interaction() {
        put_on_bus({.logind = true});
        const SessionOutcome outcome = shut_down();
        QVERIFY2(outcome.done, qPrintable(outcome.error));
        QCOMPARE(log_.calls(), QStringList{u"PowerOff false"_s});
    }

    void refused_shut_down_fails() {
        put_on_bus({.logind = true,
                    .power_off_refusal = u"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"_s});
        const SessionOutcome outcome = shut_down();
        QVERIFY(!outcome.done);
        // The D-Bus error name must survive into the message, so the reason for the refusal can be
        // told.
        QVERIFY2(outcome.error.contains(u"InteractiveAuthorizationRequired"_s), qPrintable(outcome.error));
    }

    void missing_logind_fails_data() {
        QTest::addColumn<int>("request");
        QTest::newRow("sign out") << 0;
        QTest::newRow("shut down") << 1;
    }
    // The local named request hides the member function here, but sign_out() and shut_down() still
    // go through it. Screen savers are on the bus to show that they do not stand in for logind.
    void missing_logind_fails() {
        QFETCH(int, request);
        put_on_bus({.freedesktop_screen_saver = true, .gnome_screen_saver = true});
        const SessionOutcome outcome = request == 0 ? sign_out() : shut_down();
        QVERIFY(!outcome.done);
        // The bus daemon itself sends this error when a name has no owner and cannot be started on
        // demand.
        QVERIFY2(outcome.error.contains(u"ServiceUnknown"_s), qPrintable(outcome.error));
        QVERIFY(log_.calls().isEmpty());
    }

    void unreachable_buses_fail_every_request() {
        // No socket exists at this path. The connection name differs from the one in init(), since
        // reusing that name could return the live connection.
        const auto nowhere = [path = folder_.filePath(u"no-bus"_s)] {
            return QDBusConnection::connectToBus(u"unix:path="_s + path, u"nuvero-no-bus"_s);
        };
        control_ = std::make_unique<DBusSessionControl>(nowhere, nowhere);
        // A braced list is evaluated left to right, so each request is finished before the next
        // one starts.
        for (const SessionOutcome& outcome : {lock(), sign_out(), shut_down()}) {
            QVERIFY(!outcome.done);
            QVERIFY(!outcome.error.isEmpty());
        }
    }
};

// A QCoreApplication is enough for the event loop and the process id, so no display is needed.
QTEST_GUILESS_MAIN(TestDBusSessionControl)
#include "test_dbus_session_control.moc"
