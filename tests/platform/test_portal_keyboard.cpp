// The Wayland keyboard against a fake desktop portal on a private dbus-daemon. The fake is written here with
// QtDBus from the portal's published interface: it derives the Request and Session paths from the caller's
// unique name and tokens, answers through Request::Response after its reply, records every call, and can
// refuse, keep its question open, stay silent or end the session. Presses run on worker threads, as button
// presses do, while the test's event loop serves the fake. Skipped only when dbus-daemon is not installed.

#include "actions/actions_fixture.h"
#include "actions/environment.h"
#include "actions/executor.h"
#include "actions/insert_text_action.h"
#include "actions/keyboard_shortcut_action.h"
#include "actions/media_keys.h"
#include "model/action_types.h"
#include "model/macro_steps.h"
#include "platform/backends.h"
#include "platform/linux/portal_keyboard.h"
#include "platform/linux/portal_keysyms.h"
#include "platform/linux/wayland_session.h"
#include "platform/linux/xtest_keyboard.h"
#include "private_session_bus.h"
#include "shell/ordered_json.h"
#include "support/captured_log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QtTest>

#include <chrono>
#include <future>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using nuvero::platform::KeyboardOutcome;
using nuvero::platform::KeyboardPermissionHooks;
using nuvero::platform::PortalKeyboard;
using nuvero::shell::OrderedJson;
namespace actions = nuvero::actions;
namespace model = nuvero::model;
namespace platform = nuvero::platform;
using actions::testing::member_text;

Q_DECLARE_METATYPE(QList<uint>)

namespace {

const QString PORTAL_ROOT = u"/org/freedesktop/portal/desktop"_s;
// The restore token is appended to this text, so a call without a token is logged with nothing
// after the last equals sign.
const QString SELECT_KEYBOARD = u"SelectDevices types=1 persist_mode=2 restore_token="_s;

// The keysym is written in hexadecimal without a prefix: 0x61 gives "Keysym 61 pressed".
QString keysym_call(uint keysym, bool pressed) {
    return u"Keysym %1 %2"_s.arg(QString::number(keysym, 16), pressed ? u"pressed"_s : u"released"_s);
}

// Press and release of each keysym, in order.
QStringList typed(const QList<uint>& keysyms) {
    QStringList calls;
    for (const uint keysym : keysyms) calls << keysym_call(keysym, true) << keysym_call(keysym, false);
    return calls;
}

// What the fake was asked, in order, shared with the test (and with the sleeper of the actions).
class CallLog {
public:
    // Locked because two threads write here: the fake on the test's thread, and the sleep hook on
    // the worker that runs the press.
    void add(const QString& call) {
        QMutexLocker lock(&mutex_);
        calls_.append(call);
    }
    // Returns a copy made under the lock, so a comparison works on a list that no longer changes.
    QStringList calls() const {
        QMutexLocker lock(&mutex_);
        return calls_;
    }
    int count(const QString& call) const { return int(calls().count(call)); }
    void clear() {
        QMutexLocker lock(&mutex_);
        calls_.clear();
    }

private:
    mutable QMutex mutex_;
    QStringList calls_;
};

// How the fake desktop answers.
enum class Question { Grant, Refuse, Fail, KeepOpen };
// Some tests fill this by position, as in {question, answer_create, answer_keys, granted_devices},
// so the order of the fields matters and new ones belong at the end.
struct PortalScript {
    Question question = Question::Grant;  // the answer to Start when the user is asked
    bool answer_create = true;            // false: CreateSession's Response never comes
    bool answer_keys = true;              // false: key events get no reply at all
    uint granted_devices = 1;             // what the user let through (1: keyboard)
    bool handle_as_path = false;          // the session handle as an object path instead of a string
    bool answer_before_reply = false;     // Response goes out before the method's own reply
};

// Put on the bus under the request's path. The keyboard closes it when it stops waiting for an
// answer, and the log entry makes that visible.
class FakeRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    explicit FakeRequest(CallLog& log) : log_(log) {}
public Q_SLOTS:
    void Close() { log_.add(u"Request.Close"_s); }

private:
    CallLog& log_;
};

// The bus object of one session. Closing it tells the portal through the callback to forget the
// session, after which key events for it are refused.
class FakeSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
public:
    // The callback removes only the entry in the portal's table. The portal keeps this object
    // itself, so it is not destroyed while its own Close() is still running.
    FakeSession(CallLog& log, std::function<void()> closed) : log_(log), closed_(std::move(closed)) {}
public Q_SLOTS:
    void Close() {
        log_.add(u"Session.Close"_s);
        closed_();
    }

private:
    CallLog& log_;
    std::function<void()> closed_;
};

// A client goes through CreateSession, SelectDevices and Start. Each replies with a request path
// and gives its real answer in a Response signal on that path; only then are key events accepted.
// Sessions are kept by path with the caller that owns them. QDBusContext supplies the message
// being served, from which the caller's unique name is taken.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.RemoteDesktop")
public:
    FakePortal(QDBusConnection bus, CallLog& log, PortalScript script)
        : bus_(std::move(bus)), log_(log), script_(script) {}

    int questions() const { return questions_; }
    bool question_open() const { return !open_question_.isEmpty(); }

    // The user answers the open question.
    void answer_question(uint code) {
        // The question is cleared before it is answered, so question_open() is false from here on
        // and one question cannot be answered twice.
        const QString request = std::exchange(open_question_, QString());
        // The code is the one sent in Response: 0 allows, 1 is a refusal by the user and 2 any
        // other failure.
        answer_start(request, open_session_, code);
    }

    // The desktop ends every started session (its "stop" button, say).
    void end_sessions() {
        // The loop removes entries as it goes, so it moves on either by the increment or by the
        // iterator that erase returns, never by both.
        for (auto session = sessions_.begin(); session != sessions_.end();) {
            if (!session->started) {
                ++session;
                continue;
            }
            // The signal goes out on the session's own path, which is how a client knows which
            // session ended. With the entry erased, a later key event for it gets an error.
            QDBusMessage closed =
                QDBusMessage::createSignal(session.key(), u"org.freedesktop.portal.Session"_s, u"Closed"_s);
            closed << QVariant::fromValue(QVariantMap());
            bus_.send(closed);
            session = sessions_.erase(session);
        }
    }

public Q_SLOTS:
    QDBusObjectPath CreateSession(const QVariantMap& options) {
        log_.add(u"CreateSession"_s);
        // The client chooses the token, so it can work out this path beforehand and listen for
        // Response before the call is even answered.
        const QString request = object_path(u"request"_s, options.value(u"handle_token"_s).toString());
        const QString session =
            object_path(u"session"_s, options.value(u"session_handle_token"_s).toString());
        // The unique name of the caller is kept, so later calls from another connection cannot use
        // the session.
        sessions_.insert(session, {message().service(), {}, false});
        add_object(session,
                   std::make_unique<FakeSession>(log_, [this, session] { sessions_.remove(session); }));
        reply_with(request);
        // Portals send the handle as a string, though the interface says object path.
        const QVariant handle =
            script_.handle_as_path ? QVariant::fromValue(QDBusObjectPath(session)) : session;
        // When this is switched off the method still replies with a request path, but the Response
        // that should follow never comes.
        if (script_.answer_create) respond(request, 0, {{u"session_handle"_s, handle}});
        // Does nothing if the reply has already gone. If the script asks for the answer first,
        // this sends the reply that reply_with() held back.
        flush_reply();
        // The value is ignored, because reply_with() marked the reply as delayed and sends it
        // itself.
        return {};
    }

    QDBusObjectPath SelectDevices(const QDBusObjectPath& session, const QVariantMap& options) {
        // Logged before the options are checked, so a refused call is still seen by the tests.
        log_.add(u"SelectDevices types=%1 persist_mode=%2 restore_token=%3"_s.arg(
            options.value(u"types"_s).toString(), options.value(u"persist_mode"_s).toString(),
            options.value(u"restore_token"_s).toString()));
        // The portal takes only options of the documented types.
        const auto is = [&options](const QString& key, QMetaType type) {
            // A missing option has an invalid type and never matches. This makes types and
            // persist_mode required, while restore_token is checked only if present. A signed
            // number in place of an unsigned one is refused as well.
            return options.value(key).metaType() == type;
        };
        if (!is(u"types"_s, QMetaType::fromType<uint>()) ||
            !is(u"persist_mode"_s, QMetaType::fromType<uint>()) ||
            (options.contains(u"restore_token"_s) &&
             !is(u"restore_token"_s, QMetaType::fromType<QString>()))) {
            sendErrorReply(u"org.freedesktop.DBus.Error.InvalidArgs"_s, u"Unsupported option type"_s);
            return {};
        }
        const QString request = object_path(u"request"_s, options.value(u"handle_token"_s).toString());
        reply_with(request);
        const auto found = sessions_.find(session.path());
        // The owner is read only if the session was found, since the end iterator must not be
        // dereferenced.
        if (found == sessions_.end() || found->owner != message().service()) {
            respond(request, 2, {});
        } else {
            // The token is only stored here; start() decides whether it is still good.
            found->restore_token = options.value(u"restore_token"_s).toString();
            respond(request, 0, {});
        }
        flush_reply();
        return {};
    }

    QDBusObjectPath Start(const QDBusObjectPath& session, const QString& parent_window,
                          const QVariantMap& options) {
        Q_UNUSED(parent_window);
        log_.add(u"Start"_s);
        const QString request = object_path(u"request"_s, options.value(u"handle_token"_s).toString());
        reply_with(request);
        start(request, session.path());
        flush_reply();
        return {};
    }

    void NotifyKeyboardKeysym(const QDBusObjectPath& session, const QVariantMap& options, int keysym,
                              uint state) {
        Q_UNUSED(options);
        const auto found = sessions_.find(session.path());
        // Three things are needed: a known session, a Start that was allowed, and the same caller.
        // Otherwise the log gets "Keysym refused", which makes any test that compares the whole
        // list fail.
        if (found == sessions_.end() || !found->started || found->owner != message().service()) {
            log_.add(u"Keysym refused"_s);
            sendErrorReply(u"org.freedesktop.portal.Error.Failed"_s, u"Invalid session"_s);
            return;
        }
        log_.add(keysym_call(uint(keysym), state == 1));
        // The event is in the log before the reply is withheld, so tests see what was sent even
        // though the client got no answer.
        if (!script_.answer_keys) setDelayedReply(true);  // and never answer
    }

    void NotifyKeyboardKeycode(const QDBusObjectPath& session, const QVariantMap& options, int keycode,
                               uint state) {
        Q_UNUSED(session);
        Q_UNUSED(options);
        // Logged and otherwise ignored. The tests expect keysyms, so a client that sent keycodes
        // would show up as a different list.
        log_.add(u"Keycode %1 %2"_s.arg(keycode).arg(state));
    }

private:
    struct Session {
        QString owner;          // the unique name that created it
        QString restore_token;  // given to SelectDevices
        bool started = false;
    };

    void start(const QString& request, const QString& session) {
        const auto found = sessions_.find(session);
        if (found == sessions_.end() || found->owner != message().service()) {
            respond(request, 2, {});
            return;
        }
        // A token the desktop gave last time restores the permission without asking; it serves once.
        const bool restored = !found->restore_token.isEmpty() && found->restore_token == valid_token_;
        // Any started attempt uses up the old token, even one that offers a wrong token;
        // answer_start() issues a new one if the session is allowed.
        valid_token_.clear();
        if (restored) {
            answer_start(request, session, 0);
            return;
        }
        // Counted only after the token has failed to restore the permission, so this is the number
        // of times the user was really asked.
        ++questions_;
        switch (script_.question) {
            case Question::Grant:
                answer_start(request, session, 0);
                break;
            case Question::Refuse:
                answer_start(request, session, 1);
                break;
            case Question::Fail:
                answer_start(request, session, 2);
                break;
            case Question::KeepOpen:
                // No Response is sent now. The request and session are remembered until
                // answer_question() is called.
                open_question_ = request;
                open_session_ = session;
                break;
        }
    }

    // Where the portal puts an object for the calling connection: ":1.42" becomes "1_42".
    QString object_path(const QString& kind, const QString& token) {
        // Dropping the colon and replacing dots gives a legal path: caller ":1.42" with token "t1"
        // has its request at /org/freedesktop/portal/desktop/request/1_42/t1.
        QString sender = message().service().mid(1);
        sender.replace(u'.', u'_');
        return PORTAL_ROOT + u'/' + kind + u'/' + sender + u'/' + token;
    }

    // The bus does not own registered objects, so they are kept in objects_ for the life of the
    // portal. Destroying them there also takes them off the bus.
    void add_object(const QString& path, std::unique_ptr<QObject> object) {
        bus_.registerObject(path, object.get(), QDBusConnection::ExportAllSlots);
        objects_.push_back(std::move(object));
    }

    // The Request object exists before the reply names it. A real portal replies first and answers through
    // Response afterwards; the script may turn that round.
    void reply_with(const QString& request) {
        add_object(request, std::make_unique<FakeRequest>(log_));
        // Keeps QtDBus from sending the slot's return value, so the order of reply and Response is
        // decided here.
        setDelayedReply(true);
        held_reply_ = message().createReply(QVariant::fromValue(QDBusObjectPath(request)));
        if (!script_.answer_before_reply) flush_reply();
    }
    void flush_reply() {
        // With nothing held back this returns at once, so the methods above can call it at their
        // end in either order of answering.
        if (held_reply_.type() == QDBusMessage::InvalidMessage) return;
        // The exchange empties the held reply as it is sent, so a second call cannot send it
        // again.
        bus_.send(std::exchange(held_reply_, QDBusMessage()));
    }

    void respond(const QString& request, uint code, const QVariantMap& results) {
        QDBusMessage response =
            QDBusMessage::createSignal(request, u"org.freedesktop.portal.Request"_s, u"Response"_s);
        response << code << QVariant::fromValue(results);
        bus_.send(response);
    }

    void answer_start(const QString& request, const QString& session, uint code) {
        const auto found = sessions_.find(session);
        // The session may have gone while the question was open. An allowed answer then becomes
        // code 2, because there is nothing left to start.
        if (code != 0 || found == sessions_.end()) {
            respond(request, code == 0 ? 2 : code, {});
            return;
        }
        found->started = true;
        // Each allowed start issues a new token, token-1 and then token-2, and only the latest is
        // honoured.
        valid_token_ = u"token-%1"_s.arg(++tokens_issued_);
        // The code is success even if the keyboard is not among the granted devices; the client
        // has to look at the device bits itself.
        respond(request, 0, {{u"devices"_s, script_.granted_devices}, {u"restore_token"_s, valid_token_}});
    }

    QDBusConnection bus_;
    CallLog& log_;
    PortalScript script_;
    QHash<QString, Session> sessions_;
    std::vector<std::unique_ptr<QObject>> objects_;
    QDBusMessage held_reply_;
    QString valid_token_;  // the restore token the desktop would honour now
    int tokens_issued_ = 0;
    int questions_ = 0;
    QString open_question_;  // the request of a question nobody answered yet
    QString open_session_;
};

// The fake on a connection of its own; closing it takes its name off the bus.
class PortalService {
public:
    // QtDBus keeps connections by name, so the counter gives every fake its own. The name is
    // declared before the connection and therefore built first, as the connection needs it.
    PortalService(const QString& address, CallLog& log, PortalScript script, bool remote_desktop)
        : name_(u"fake-portal-%1"_s.arg(++counter_)), bus_(QDBusConnection::connectToBus(address, name_)) {
        portal_ = std::make_unique<FakePortal>(bus_, log, script);
        ready_ = bus_.isConnected() && bus_.registerService(u"org.freedesktop.portal.Desktop"_s);
        // Without the object the portal's name is on the bus but offers no remote desktop, which
        // is a different failure from having no portal at all.
        if (remote_desktop)
            ready_ =
                ready_ && bus_.registerObject(PORTAL_ROOT, portal_.get(), QDBusConnection::ExportAllSlots);
    }
    ~PortalService() {
        // The portal and its registered objects go while the connection is still open; after that
        // the connection is dropped by name.
        portal_.reset();
        QDBusConnection::disconnectFromBus(name_);
    }
    bool ready() const { return ready_; }
    FakePortal& portal() { return *portal_; }

private:
    inline static int counter_ = 0;
    QString name_;
    QDBusConnection bus_;
    std::unique_ptr<FakePortal> portal_;
    bool ready_ = false;
};

// The Studio's side of the permission: a token box, the notices asked for and the log lines.
struct Permission {
    // Guards every other member: the hooks may run on the worker of a press while the test reads
    // from its own thread.
    QMutex mutex;
    QString token;
    QStringList saved;
    int notices = 0;
    QStringList lines;

    QString current_token() {
        QMutexLocker lock(&mutex);
        return token;
    }
    QStringList saved_tokens() {
        QMutexLocker lock(&mutex);
        return saved;
    }
    int notice_count() {
        QMutexLocker lock(&mutex);
        return notices;
    }
    QStringList log_lines() {
        QMutexLocker lock(&mutex);
        return lines;
    }
};

// Every hook holds the shared pointer, so the permission lives as long as any keyboard that may
// still call one. Each takes the lock for its own change only.
KeyboardPermissionHooks hooks_for(const std::shared_ptr<Permission>& permission) {
    KeyboardPermissionHooks hooks;
    hooks.load_restore_token = [permission] { return permission->current_token(); };
    // Replaces the current token and appends to the history under one lock, so a test can check
    // both what is kept and how often it was saved.
    hooks.save_restore_token = [permission](const QString& token) {
        QMutexLocker lock(&permission->mutex);
        permission->token = token;
        permission->saved.append(token);
    };
    hooks.permission_requested = [permission] {
        QMutexLocker lock(&permission->mutex);
        ++permission->notices;
    };
    hooks.log = [permission](const QString& line) {
        QMutexLocker lock(&permission->mutex);
        permission->lines.append(line);
    };
    return hooks;
}

// Runs one press on a worker thread while this thread's event loop serves the fake portal.
template <typename Call>
auto on_worker(Call call) {
    // The launch policy forces a real thread; without it the call could be put off until get() and
    // then run on this thread.
    auto result = std::async(std::launch::async, call);
    // This wait runs the event loop, and the fake portal answers from that loop. A plain get()
    // would block the thread that has to reply, and the press would time out. The lambda is there
    // because the macro returns without a value on failure.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(result.wait_for(0s) == std::future_status::ready, 30000); }();
    return result.get();
}

}  // namespace

// One private bus serves all tests, while each gets its own fake portal, permission and connection
// name. A test puts the portal on the bus, makes the keyboard, runs presses on workers and
// compares the shared log, in which bus calls and waits stand in the order they happened.
class TestPortalKeyboard : public QObject {
    Q_OBJECT

private:
    nuvero::testing::PrivateSessionBus bus_;
    CallLog log_;
    std::unique_ptr<PortalService> service_;
    std::shared_ptr<Permission> permission_;
    // Owned here alone; the environments given to actions only borrow it.
    std::unique_ptr<PortalKeyboard> keyboard_;
    // New for every test, so a connection left from an earlier test is never taken up again.
    QString connection_name_;
    int connections_ = 0;

    void put_portal_on_bus(PortalScript script = {}, bool remote_desktop = true) {
        service_ = std::make_unique<PortalService>(bus_.address(), log_, script, remote_desktop);
        QVERIFY(service_->ready());
    }
    FakePortal& portal() { return service_->portal(); }

    PortalKeyboard& make_keyboard(PortalKeyboard::Timeouts timeouts = {}) {
        // The old keyboard is destroyed first, because the new one uses the same connection name.
        keyboard_.reset();
        const QString address = bus_.address();
        const QString name = connection_name_;
        // The factory captures copies of the address and name and not the test object, so it can
        // run on whichever thread first needs the bus.
        keyboard_ = std::make_unique<PortalKeyboard>(
            hooks_for(permission_), [address, name] { return QDBusConnection::connectToBus(address, name); },
            timeouts);
        return *keyboard_;
    }

    // The environment a press gets, with holds and waits written into the call log instead of slept.
    actions::ActionEnvironment environment() {
        actions::ActionEnvironment environment;
        // The deleter does nothing, since keyboard_ stays the owner. An environment must therefore
        // not be used after the keyboard has been reset.
        environment.keyboard = std::shared_ptr<PortalKeyboard>(keyboard_.get(), [](PortalKeyboard*) {});
        // Writing the wait into the same log places it among the key events, so one comparison
        // checks both order and length, and no test really sleeps.
        environment.sleep = [this](std::chrono::milliseconds duration) {
            log_.add(u"wait %1"_s.arg(duration.count()));
        };
        return environment;
    }

    OrderedJson insert_text(const QString& text) {
        const actions::ActionEnvironment with = environment();
        // Capturing by reference works because on_worker() comes back only after the press has
        // ended.
        return on_worker([&] { return actions::execute_insert_text(text, with); });
    }

    // The three calls that open a session, in order. Tests add the expected keys to this list, so
    // a session opened twice fails the comparison.
    QStringList started_session(const QString& restore_token = {}) const {
        return {u"CreateSession"_s, SELECT_KEYBOARD + restore_token, u"Start"_s};
    }

private Q_SLOTS:
    void initTestCase() {
        // Skipping in initTestCase skips the whole class, including the tests that need no bus.
        if (!nuvero::testing::PrivateSessionBus::daemon_installed()) QSKIP("dbus-daemon is not installed");
        QString error;
        QVERIFY2(bus_.start(error), qPrintable(error));
    }
    void init() {
        permission_ = std::make_shared<Permission>();
        connection_name_ = u"nuvero-keyboard-portal-%1"_s.arg(++connections_);
    }
    void cleanup() {
        // The order matters: the keyboard goes while the portal is still there to hear its Close,
        // then its connection is dropped, then the portal. The log is emptied last, so calls made
        // while closing do not show up in the next test.
        keyboard_.reset();
        QDBusConnection::disconnectFromBus(connection_name_);
        service_.reset();
        log_.clear();
    }

    void wayland_sessions_are_recognised_data() {
        QTest::addColumn<QString>("wayland_display");
        QTest::addColumn<QString>("session_type");
        QTest::addColumn<bool>("wayland");
        QTest::newRow("wayland display") << u"wayland-0"_s << u""_s << true;
        // The display variable decides when the two disagree.
        QTest::newRow("wayland display with x11 type") << u"wayland-1"_s << u"x11"_s << true;
        QTest::newRow("session type") << u""_s << u"wayland"_s << true;
        QTest::newRow("x11") << u""_s << u"x11"_s << false;
        // A display name made of spaces counts as not set.
        QTest::newRow("text console") << u" "_s << u"tty"_s << false;
        QTest::newRow("nothing") << u""_s << u""_s << false;
    }
    void wayland_sessions_are_recognised() {
        QFETCH(QString, wayland_display);
        QFETCH(QString, session_type);
        QFETCH(bool, wayland);
        QCOMPARE(platform::is_wayland_session(wayland_display, session_type), wayland);
    }

    // The one place that picks backends gives a Wayland session the portal and an X11 session XTest.
    void backends_pick_the_keyboard_of_the_session_data() {
        QTest::addColumn<QByteArray>("wayland_display");
        QTest::addColumn<QByteArray>("session_type");
        QTest::addColumn<bool>("portal");
        QTest::newRow("wayland") << QByteArray("wayland-0") << QByteArray("wayland") << true;
        QTest::newRow("wayland by session type") << QByteArray() << QByteArray("wayland") << true;
        QTest::newRow("x11") << QByteArray() << QByteArray("x11") << false;
    }
    void backends_pick_the_keyboard_of_the_session() {
        QFETCH(QByteArray, wayland_display);
        QFETCH(QByteArray, session_type);
        QFETCH(bool, portal);
        // Gives back the old value, or nothing if the variable was not set, so that put_back can
        // tell an unset variable from an empty one.
        const auto set = [](const char* name, const QByteArray& value) {
            const std::optional<QByteArray> old =
                qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
            qputenv(name, value);
            return old;
        };
        const auto put_back = [](const char* name, const std::optional<QByteArray>& old) {
            if (old) {
                qputenv(name, *old);
            } else {
                qunsetenv(name);
            }
        };
        const std::optional<QByteArray> old_display = set("WAYLAND_DISPLAY", wayland_display);
        const std::optional<QByteArray> old_type = set("XDG_SESSION_TYPE", session_type);
        const platform::PlatformBackends backends = platform::make_platform_backends();
        // Restored before the checks, because a failing check leaves the function at once and
        // would leave later tests with the wrong session type.
        put_back("WAYLAND_DISPLAY", old_display);
        put_back("XDG_SESSION_TYPE", old_type);
        QVERIFY(backends.keyboard);
        QCOMPARE(dynamic_cast<PortalKeyboard*>(backends.keyboard.get()) != nullptr, portal);
        // Both casts are checked, so a third kind of keyboard fails the test whichever row it is.
        QCOMPARE(dynamic_cast<platform::XTestKeyboard*>(backends.keyboard.get()) != nullptr, !portal);
    }

    void characters_have_the_keysyms_layouts_name_data() {
        QTest::addColumn<uint>("code_point");
        QTest::addColumn<uint>("keysym");
        QTest::newRow("ascii letter") << uint(u'a') << 0x61u;
        QTest::newRow("capital letter") << uint(u'B') << 0x42u;
        QTest::newRow("latin-1 accent") << uint(0xE9) << 0xE9u;    // eacute
        QTest::newRow("euro sign") << uint(0x20AC) << 0x20ACu;     // EuroSign
        // Older alphabets have keysyms of their own that differ from the code point, here 0x1F5
        // for U+0151. Layouts name these, so they are preferred to the general Unicode form.
        QTest::newRow("latin extended") << uint(0x151) << 0x1F5u;  // odoubleacute
        QTest::newRow("cyrillic") << uint(0x434) << 0x6C4u;        // Cyrillic_de
        QTest::newRow("greek") << uint(0x3B1) << 0x7E1u;           // Greek_alpha
        // Without a named keysym the value is 0x1000000 plus the code point: 0x4E2D becomes
        // 0x1004E2D.
        QTest::newRow("no named keysym") << uint(0x4E2D) << 0x1004E2Du;
        QTest::newRow("emoji") << uint(0x1F600) << 0x101F600u;
        QTest::newRow("carriage return") << uint(u'\r') << 0xFF0Du;  // Return
        QTest::newRow("line feed") << uint(u'\n') << 0xFF0Du;
        QTest::newRow("tab") << uint(u'\t') << 0xFF09u;
        // Half of a surrogate pair is no character, so it is sent as the replacement character
        // U+FFFD, which is 0x100FFFD as a keysym.
        QTest::newRow("lone surrogate") << 0xD800u << 0x100FFFDu;
    }
    void characters_have_the_keysyms_layouts_name() {
        QFETCH(uint, code_point);
        QFETCH(uint, keysym);
        QCOMPARE(platform::portal_keysym_for_character(char32_t(code_point)), quint32(keysym));
    }

    void key_names_have_their_keysyms_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<uint>("keysym");
        QTest::newRow("ctrl") << u"ctrl"_s << 0xFFE3u;
        QTest::newRow("win") << u"win"_s << 0xFFEBu;
        QTest::newRow("f12") << u"f12"_s << 0xFFC9u;
        QTest::newRow("letter") << u"s"_s << 0x73u;
        // A key name may also be a single character; it then gets the same keysym as when it is
        // typed as text.
        QTest::newRow("character with a named keysym") << u"ç"_s << 0xE7u;
        QTest::newRow("cyrillic character") << u"д"_s << 0x6C4u;
        QTest::newRow("media key") << u"XF86AudioPlay"_s << 0x1008FF14u;
    }
    void key_names_have_their_keysyms() {
        QFETCH(QString, key);
        QFETCH(uint, keysym);
        QCOMPARE(platform::portal_keysym_for_key_name(key), std::optional<quint32>(keysym));
    }

    void text_is_typed_as_keysyms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<uint>>("keysyms");
        QTest::newRow("accents") << u"Olá, ação"_s
                                 << QList<uint>{0x4F, 0x6C, 0xE1, 0x2C, 0x20, 0x61, 0xE7, 0xE3, 0x6F};
        // The emoji takes two UTF-16 units in the string but must be typed as one keysym.
        QTest::newRow("euro and emoji")
            << u"5 € 😀!"_s << QList<uint>{0x35, 0x20, 0x20AC, 0x20, 0x101F600, 0x21};
        // A carriage return followed by a line feed is one line break, so the text gives two
        // Returns and not three.
        QTest::newRow("line breaks") << u"a\r\nb\nc"_s << QList<uint>{0x61, 0xFF0D, 0x62, 0xFF0D, 0x63};
    }
    void text_is_typed_as_keysyms() {
        QFETCH(QString, text);
        QFETCH(QList<uint>, keysyms);
        put_portal_on_bus();
        make_keyboard();
        const OrderedJson result = insert_text(text);
        QCOMPARE(member_text(result, u"status"_s), u"success"_s);
        QCOMPARE(member_text(result, u"message"_s), u"Texto inserido"_s);
        // The whole log is compared, so stray calls, a second session or keys in the wrong order
        // fail as well.
        QCOMPARE(log_.calls(), started_session() + typed(keysyms));
        // The desktop asked once, the Studio said why, and the token for next time is kept.
        QCOMPARE(portal().questions(), 1);
        QCOMPARE(permission_->notice_count(), 1);
        QCOMPARE(permission_->saved_tokens(), QStringList{u"token-1"_s});
    }

    // Portals differ in small ways: the handle's type, and whether Response may come before the reply.
    void portal_answers_in_either_form_data() {
        QTest::addColumn<bool>("handle_as_path");
        QTest::addColumn<bool>("answer_before_reply");
        QTest::newRow("handle as string, reply first") << false << false;
        QTest::newRow("handle as object path") << true << false;
        QTest::newRow("answer before reply") << false << true;
    }
    void portal_answers_in_either_form() {
        QFETCH(bool, handle_as_path);
        QFETCH(bool, answer_before_reply);
        PortalScript script;
        script.handle_as_path = handle_as_path;
        script.answer_before_reply = answer_before_reply;
        put_portal_on_bus(script);
        make_keyboard();
        QCOMPARE(member_text(insert_text(u"a"_s), u"status"_s), u"success"_s);
        // The keyboard must behave the same in all the rows, so the expected calls do not depend
        // on them.
        QCOMPARE(log_.calls(), started_session() + typed({0x61}));
    }

    void shortcut_presses_modifiers_first_and_releases_them_last() {
        put_portal_on_bus();
        make_keyboard();
        const actions::ActionEnvironment with = environment();
        const OrderedJson result =
            on_worker([&] { return actions::execute_keyboard_shortcut(u"Ctrl+Shift+S"_s, with); });
        QCOMPARE(member_text(result, u"status"_s), u"success"_s);
        // Ctrl is 0xFFE3, Shift 0xFFE1 and the letter is sent as a small s, 0x73. The 40 ms hold
        // falls between the press and release of the last key, while both modifiers are down.
        const QStringList keys{
            keysym_call(0xFFE3, true), keysym_call(0xFFE1, true),  keysym_call(0x73, true),   u"wait 40"_s,
            keysym_call(0x73, false),  keysym_call(0xFFE1, false), keysym_call(0xFFE3, false)};
        QCOMPARE(log_.calls(), started_session() + keys);
    }

    void macro_plays_in_order_with_its_holds_and_delays() {
        actions::testing::ButtonBench store;
        put_portal_on_bus();
        make_keyboard();
        QList<model::Action> macro = model::actions_from_steps(
            {model::build_key_step(QStringList{u"Ctrl"_s, u"C"_s}), model::build_delay_step(500),
             model::build_key_step(QStringList{u"Alt"_s, u"Tab"_s})});
        macro.append(actions::testing::action(model::ACTION_TYPE_INSERT_TEXT, u"ok"_s));
        const qint64 button_id = store.add_button(u"Copiar"_s, macro);
        const actions::ActionEnvironment with = environment();
        const OrderedJson result =
            on_worker([&] { return actions::run_button(button_id, u"android"_s, true, with); });
        QCOMPARE(member_text(result, u"status"_s), u"success"_s);
        // Each key step brings its own hold of 40 ms, and the 500 ms are the delay step between
        // the two. The modifiers of the first shortcut are released before that delay starts.
        const QStringList steps{keysym_call(0xFFE3, true),  keysym_call(0x63, true),    u"wait 40"_s,
                                keysym_call(0x63, false),   keysym_call(0xFFE3, false), u"wait 500"_s,
                                keysym_call(0xFFE9, true),  keysym_call(0xFF09, true),  u"wait 40"_s,
                                keysym_call(0xFF09, false), keysym_call(0xFFE9, false)};
        QCOMPARE(log_.calls(), started_session() + steps + typed({0x6F, 0x6B}));
        // The steps share one session; opening one per step could ask the user again in the middle
        // of a macro.
        QCOMPARE(log_.count(u"CreateSession"_s), 1);
    }

    void media_keys_use_their_xf86_keysyms_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<uint>("keysym");
        QTest::newRow("play_pause") << u"play_pause"_s << 0x1008FF14u;
        QTest::newRow("next_track") << u"next_track"_s << 0x1008FF17u;
        QTest::newRow("previous_track") << u"previous_track"_s << 0x1008FF16u;
        QTest::newRow("stop") << u"stop"_s << 0x1008FF15u;
        QTest::newRow("volume_up") << u"volume_up"_s << 0x1008FF13u;
        QTest::newRow("volume_down") << u"volume_down"_s << 0x1008FF11u;
        QTest::newRow("mute") << u"mute"_s << 0x1008FF12u;
    }
    void media_keys_use_their_xf86_keysyms() {
        QFETCH(QString, value);
        QFETCH(uint, keysym);
        put_portal_on_bus();
        make_keyboard();
        const actions::ActionEnvironment with = environment();
        const OrderedJson result = on_worker([&] { return actions::execute_media_key(value, with); });
        QCOMPARE(member_text(result, u"status"_s), u"success"_s);
        // A media key is pressed and released at once, with no hold in between.
        QCOMPARE(log_.calls(), started_session() + typed({keysym}));
    }

    // The desktop asks once: the token of that answer restores the permission at the next start, and the
    // token given then replaces it.
    void restore_token_is_kept_and_reused() {
        put_portal_on_bus();
        make_keyboard();
        QCOMPARE(insert_text(u"a"_s).value(u"status"_s).to_string(), u"success"_s);
        QCOMPARE(insert_text(u"b"_s).value(u"status"_s).to_string(), u"success"_s);
        // The second press goes into the session that is already open, so no further CreateSession
        // appears.
        QCOMPARE(log_.calls(), started_session() + typed({0x61}) + typed({0x62}));
        QCOMPARE(permission_->current_token(), u"token-1"_s);

        keyboard_.reset();  // the Studio ends
        // The Close travels over the bus and arrives later. It has to be awaited before the log is
        // cleared, or it would turn up among the calls of the next session.
        QTRY_COMPARE(log_.count(u"Session.Close"_s), 1);
        log_.clear();
        make_keyboard();  // and starts again
        QCOMPARE(insert_text(u"c"_s).value(u"status"_s).to_string(), u"success"_s);
        QCOMPARE(log_.calls(), started_session(u"token-1"_s) + typed({0x63}));
        // Still one question and one notice after two sessions, since the token let the second
        // through.
        QCOMPARE(portal().questions(), 1);
        QCOMPARE(permission_->notice_count(), 1);
        QCOMPARE(permission_->saved_tokens(), (QStringList{u"token-1"_s, u"token-2"_s}));
        QCOMPARE(permission_->log_lines(),
                 (QStringList{u"[KEYBOARD_PORTAL] SESSION_STARTED restore_token=none"_s,
                              u"[KEYBOARD_PORTAL] SESSION_STARTED restore_token=kept"_s}));
    }

    // A token the desktop no longer honours: it asks again, and the new token is kept.
    void stale_restore_token_asks_again() {
        put_portal_on_bus();
        {
            QMutexLocker lock(&permission_->mutex);
            permission_->token = u"token-from-another-desktop"_s;
        }
        make_keyboard();
        QCOMPARE(insert_text(u"x"_s).value(u"status"_s).to_string(), u"success"_s);
        // The old token is sent as it is, and the portal falls back to asking within the same
        // Start, so no second session is needed.
        QCOMPARE(log_.calls(), started_session(u"token-from-another-desktop"_s) + typed({0x78}));
        QCOMPARE(portal().questions(), 1);
        QCOMPARE(permission_->saved_tokens(), QStringList{u"token-1"_s});
    }

    void failures_have_a_clear_message_data() {
        QTest::addColumn<bool>("portal_on_bus");
        QTest::addColumn<bool>("remote_desktop");
        QTest::addColumn<int>("question");
        QTest::addColumn<bool>("answer_create");
        QTest::addColumn<bool>("answer_keys");
        QTest::addColumn<uint>("granted_devices");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("calls");
        const QStringList started{u"CreateSession"_s, SELECT_KEYBOARD, u"Start"_s};
        const int grant = int(Question::Grant);
        QTest::newRow("refused") << true << true << int(Question::Refuse) << true << true << 1u
                                 << u"O controle do teclado nao foi permitido nesta area de trabalho"_s
                                 << started + QStringList{u"Session.Close"_s};
        // Start succeeds, but the granted devices are 2 and lack the keyboard bit. That has to be
        // reported like a refusal, and the useless session closed.
        QTest::newRow("keyboard left out")
            << true << true << grant << true << true << 2u
            << u"O controle do teclado nao foi permitido nesta area de trabalho"_s
            << started + QStringList{u"Session.Close"_s};
        QTest::newRow("desktop failed") << true << true << int(Question::Fail) << true << true << 1u
                                        << u"A area de trabalho nao conseguiu iniciar o controle do teclado"_s
                                        << started + QStringList{u"Session.Close"_s};
        const QString missing =
            u"Esta area de trabalho nao oferece o portal de controle remoto "
            u"(org.freedesktop.portal.RemoteDesktop) para simular o teclado"_s;
        // No call is expected, as the missing portal must be noticed before a session is
        // requested.
        QTest::newRow("no portal") << false << false << grant << true << true << 1u << missing
                                   << QStringList{};
        QTest::newRow("portal without remote desktop")
            << true << false << grant << true << true << 1u << missing << QStringList{};
        // The keyboard got no session handle, so it can only close the request it gave up on.
        QTest::newRow("no answer to CreateSession")
            << true << true << grant << false << true << 1u
            << u"O portal da area de trabalho nao respondeu a tempo (CreateSession)"_s
            << QStringList{u"CreateSession"_s, u"Request.Close"_s};
        // Here a session exists as well, so both are closed: the request, which withdraws the
        // question, and then the session.
        QTest::newRow("question left open")
            << true << true << int(Question::KeepOpen) << true << true << 1u
            << u"O pedido de permissao para controlar o teclado ficou sem resposta"_s
            << started + QStringList{u"Request.Close"_s, u"Session.Close"_s};
        // The release is still sent after the press went unanswered, so that the key is not left
        // held down; then the session is closed.
        QTest::newRow("keys never answered")
            << true << true << grant << true << false << 1u
            << u"O portal da area de trabalho nao respondeu a tempo (NotifyKeyboardKeysym)"_s
            << started + typed({0x61}) + QStringList{u"Session.Close"_s};
    }
    void failures_have_a_clear_message() {
        QFETCH(bool, portal_on_bus);
        QFETCH(bool, remote_desktop);
        QFETCH(int, question);
        QFETCH(bool, answer_create);
        QFETCH(bool, answer_keys);
        QFETCH(uint, granted_devices);
        QFETCH(QString, error);
        QFETCH(QStringList, calls);
        if (portal_on_bus) {
            // Filled by position. The last two fields keep their defaults: handle as a string and
            // reply before answer.
            put_portal_on_bus({Question(question), answer_create, answer_keys, granted_devices},
                              remote_desktop);
        }
        // Short deadlines: what is never answered fails soon.
        make_keyboard({300ms, 300ms});
        nuvero::testing::CapturedLog output;
        QVERIFY(output.started());
        const OrderedJson result = insert_text(u"a"_s);
        QCOMPARE(member_text(result, u"status"_s), u"failed"_s);
        QCOMPARE(member_text(result, u"message"_s), u"Erro ao inserir texto"_s);
        QCOMPARE(member_text(result, u"error"_s), error);
        // The closing calls may still be on their way when the press has already failed, so the
        // list is waited for.
        QTRY_COMPARE(log_.calls(), calls);
        FLUSH_CAPTURED_LOG(output);
        QCOMPARE(output.err({u"Erro"_s}), QStringList{u"Erro ao inserir texto: "_s + error});
        // The one line is the action's; the keyboard itself logs only when a session starts or ends.
        QStringList lines = permission_->log_lines();
        // Some rows fail only after the session has started, and that line is expected. Anything
        // else left over would be a second report of the same error.
        lines.removeIf(
            [](const QString& line) { return line.startsWith(u"[KEYBOARD_PORTAL] SESSION_STARTED"_s); });
        QCOMPARE(lines, QStringList{});
    }

    // A refusal is no verdict for ever: the next press asks again.
    void refused_permission_is_asked_again_at_the_next_press() {
        put_portal_on_bus({Question::Refuse});
        make_keyboard();
        QCOMPARE(member_text(insert_text(u"a"_s), u"status"_s), u"failed"_s);
        QCOMPARE(member_text(insert_text(u"a"_s), u"status"_s), u"failed"_s);
        // Two presses give two questions and two notices, and a refusal saves no token.
        QCOMPARE(portal().questions(), 2);
        QCOMPARE(permission_->notice_count(), 2);
        QCOMPARE(permission_->saved_tokens(), QStringList{});
    }

    void no_session_bus_is_a_failure() {
        keyboard_ = std::make_unique<PortalKeyboard>(hooks_for(permission_), [] {
            return QDBusConnection::connectToBus(u"unix:path=/nonexistent/nuvero-bus"_s, u"nuvero-no-bus"_s);
        });
        const KeyboardOutcome outcome = on_worker([this] { return keyboard_->type_text(u"a"_s); });
        QCOMPARE(outcome.status, KeyboardOutcome::Status::Failed);
        QVERIFY2(outcome.error.startsWith(u"Sem barramento de sessao D-Bus para pedir o teclado"_s),
                 qPrintable(outcome.error));
        // The name stays registered with QtDBus even though the connection failed, so it is
        // removed here.
        QDBusConnection::disconnectFromBus(u"nuvero-no-bus"_s);
    }

    void unknown_key_sends_nothing() {
        put_portal_on_bus();
        make_keyboard();
        const KeyboardOutcome outcome = on_worker([this] { return keyboard_->key_down(u"nokey"_s); });
        QCOMPARE(outcome.status, KeyboardOutcome::Status::Failed);
        QCOMPARE(outcome.error, u"Tecla desconhecida: nokey"_s);
        // The name is checked before anything else, so a typing mistake in a key does not bring up
        // the permission question.
        QCOMPARE(log_.calls(), QStringList{});
    }

    // The desktop ends the session: the next press says so, and the press after that starts a new one,
    // which the kept token lets through without a question.
    void session_ended_by_the_desktop() {
        put_portal_on_bus();
        make_keyboard();
        QCOMPARE(member_text(insert_text(u"a"_s), u"status"_s), u"success"_s);
        portal().end_sessions();
        // One line for the start and one for the end. Waiting for the second makes sure that the
        // keyboard has heard the signal; a press sent earlier would still go to the dead session.
        QTRY_COMPARE(permission_->log_lines().size(), 2);
        QCOMPARE(permission_->log_lines().back(), u"[KEYBOARD_PORTAL] SESSION_CLOSED"_s);

        const OrderedJson ended = insert_text(u"b"_s);
        QCOMPARE(member_text(ended, u"status"_s), u"failed"_s);
        QCOMPARE(member_text(ended, u"error"_s),
                 u"A area de trabalho encerrou a sessao de controle do teclado; tente de novo"_s);
        QCOMPARE(member_text(insert_text(u"c"_s), u"status"_s), u"success"_s);
        // The failed press of "b" left no trace: after "a" come directly the new session, opened
        // with the kept token, and "c".
        QCOMPARE(log_.calls(),
                 started_session() + typed({0x61}) + started_session(u"token-1"_s) + typed({0x63}));
        QCOMPARE(portal().questions(), 1);
    }

    // A key held down when the session ends is released by the desktop; releasing it here sends nothing.
    void release_after_the_session_ended_sends_nothing() {
        put_portal_on_bus();
        make_keyboard();
        QVERIFY(on_worker([this] { return keyboard_->key_down(u"shift"_s); }).done());
        portal().end_sessions();
        QTRY_COMPARE(permission_->log_lines().size(), 2);
        // Reported as done, because the key is already up; opening a new session just to release
        // it would be wrong.
        QVERIFY(on_worker([this] { return keyboard_->key_up(u"shift"_s); }).done());
        QCOMPARE(log_.calls(), started_session() + QStringList{keysym_call(0xFFE1, true)});
    }

    // The Studio's end closes the session, and nothing is typed after it.
    void shut_down_ends_the_session() {
        put_portal_on_bus();
        make_keyboard();
        QCOMPARE(member_text(insert_text(u"a"_s), u"status"_s), u"success"_s);
        keyboard_->shut_down();
        // Awaited so that the later comparison of the whole log finds the Close already there.
        QTRY_COMPARE(log_.count(u"Session.Close"_s), 1);
        const KeyboardOutcome after = on_worker([this] { return keyboard_->type_text(u"b"_s); });
        // Unavailable and not Failed: trying again does not help, and the log shows that no new
        // session was attempted.
        QCOMPARE(after.status, KeyboardOutcome::Status::Unavailable);
        QCOMPARE(after.error, u"O teclado do portal da area de trabalho ja foi encerrado com o Studio"_s);
        QCOMPARE(log_.calls(), started_session() + typed({0x61}) + QStringList{u"Session.Close"_s});
    }

    // While the desktop's question is open, other presses get a clear answer at once instead of queueing
    // behind it, the GUI thread is not held up, and the press that caused the question goes on once the
    // user allows.
    void open_question_blocks_no_other_press() {
        put_portal_on_bus({Question::KeepOpen});
        // Calls time out after 300 ms while the question may stay open for 60 seconds, so the
        // first press is still waiting when the others come.
        make_keyboard({300ms, 60s});
        const actions::ActionEnvironment with = environment();
        // Started without on_worker(), which would wait for the result; this press has to stay
        // pending while the test goes on.
        auto first =
            std::async(std::launch::async, [&] { return actions::execute_insert_text(u"a"_s, with); });
        QTRY_VERIFY(portal().question_open());

        const QString pending =
            u"A area de trabalho ainda esta pedindo permissao para controlar o teclado; "
            u"responda ao pedido e tente de novo"_s;
        const OrderedJson second =
            on_worker([&] { return actions::execute_keyboard_shortcut(u"Ctrl+V"_s, with); });
        QCOMPARE(member_text(second, u"status"_s), u"failed"_s);
        QCOMPARE(member_text(second, u"error"_s), pending);
        // Called on the thread that also serves the fake portal. If it waited for an answer it
        // would hold up the loop that delivers it, so it has to return at once.
        const KeyboardOutcome from_gui_thread = keyboard_->type_text(u"z"_s);
        QCOMPARE(from_gui_thread.error, pending);
        // The other presses must not have ended or answered the first one.
        QCOMPARE(first.wait_for(0s), std::future_status::timeout);

        portal().answer_question(0);
        QTRY_VERIFY(first.wait_for(0s) == std::future_status::ready);
        QCOMPARE(member_text(first.get(), u"status"_s), u"success"_s);
        QCOMPARE(member_text(insert_text(u"b"_s), u"status"_s), u"success"_s);
        // Neither the shortcut nor the "z" may appear later: a press turned away is dropped and
        // not sent once permission arrives.
        QCOMPARE(log_.calls(), started_session() + typed({0x61}) + typed({0x62}));
        QCOMPARE(permission_->notice_count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPortalKeyboard)
#include "test_portal_keyboard.moc"
