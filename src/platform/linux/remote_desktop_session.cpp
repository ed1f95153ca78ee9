#include "platform/linux/remote_desktop_session.h"

#include "platform/linux/portal_errors.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QTimer>

#include <exception>
#include <utility>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

namespace {

// Request::Response codes.
constexpr uint RESPONSE_SUCCESS = 0;
constexpr uint RESPONSE_CANCELLED = 1;

const QString RESPONSE_SLOT = QString::fromLatin1(SLOT(on_response(uint, QVariantMap, QDBusMessage)));
const QString CLOSED_SLOT = QString::fromLatin1(SLOT(on_closed(QVariantMap, QDBusMessage)));

QString portal(const char* name) {
    return QString::fromLatin1(name);
}

// A session handle arrives as an object path, or as a string from older portals.
QString path_text(const QVariant& value) {
    if (value.canConvert<QDBusObjectPath>()) {
        const QString path = value.value<QDBusObjectPath>().path();
        if (!path.isEmpty()) return path;
    }
    return value.toString();
}

template <typename Hook, typename... Arguments>
auto call_hook(const Hook& hook, Arguments&&... arguments) noexcept -> decltype(hook(arguments...)) {
    using Result = decltype(hook(arguments...));
    if (!hook) return Result();
    try {
        return hook(std::forward<Arguments>(arguments)...);
    } catch (...) {
        // The Studio's side failed (the store, say); the keyboard goes on without it.
        return Result();
    }
}

}  // namespace

QString portal_request_path(const QString& unique_name, const QString& token) {
    QString sender = unique_name.startsWith(u':') ? unique_name.mid(1) : unique_name;
    sender.replace(u'.', u'_');
    return portal(PORTAL_PATH) + u"/request/"_s + sender + u'/' + token;
}

RemoteDesktopSession::RemoteDesktopSession(Settings settings, StartedHandler started, ClosedHandler closed)
    : settings_(std::move(settings)),
      started_(std::move(started)),
      closed_(std::move(closed)),
      bus_(u"nuvero-no-bus"_s) {}

RemoteDesktopSession::~RemoteDesktopSession() = default;

void RemoteDesktopSession::start(quint64 start) {
    if (step_ != Step::None) return;
    start_ = start;
    if (!answer_timer_) {
        answer_timer_ = new QTimer(this);
        answer_timer_->setSingleShot(true);
        connect(answer_timer_, &QTimer::timeout, this, &RemoteDesktopSession::answer_missing);
    }
    step_ = Step::CreateSession;
    bus_ = settings_.bus ? settings_.bus() : QDBusConnection::sessionBus();
    if (!bus_.isConnected()) {
        fail(no_session_bus_message(bus_.lastError().message()));
        return;
    }
    sender_ = bus_.baseService();
    restore_token_ = call_hook(settings_.hooks.load_restore_token);
    if (!session_.isEmpty()) end_session();
    create_session();
}

void RemoteDesktopSession::close_session(const QString& session) {
    if (session.isEmpty() || session != session_ || step_ != Step::None) return;
    end_session();
}

void RemoteDesktopSession::shut_down() {
    if (answer_timer_) answer_timer_->stop();
    ++call_serial_;
    if (!request_path_.isEmpty()) {
        bus_.send(QDBusMessage::createMethodCall(portal(PORTAL_SERVICE), request_path_,
                                                 portal(PORTAL_REQUEST_INTERFACE), u"Close"_s));
    }
    unwatch_request();
    step_ = Step::None;
    if (!session_.isEmpty()) end_session();
}

void RemoteDesktopSession::create_session() {
    const QString session_token = u"nuvero_session_%1"_s.arg(++token_counter_);
    request(Step::CreateSession, u"CreateSession"_s, {}, {{u"session_handle_token"_s, session_token}},
            settings_.call_timeout);
}

void RemoteDesktopSession::select_devices() {
    QVariantMap options{{u"types"_s, REMOTE_DESKTOP_KEYBOARD}, {u"persist_mode"_s, PERSIST_UNTIL_REVOKED}};
    if (!restore_token_.isEmpty()) options.insert(u"restore_token"_s, restore_token_);
    request(Step::SelectDevices, u"SelectDevices"_s, {QVariant::fromValue(QDBusObjectPath(session_))},
            options, settings_.call_timeout);
}

void RemoteDesktopSession::start_session() {
    // Without a token the desktop shows its question now; the Studio says why in its own window.
    if (restore_token_.isEmpty()) call_hook(settings_.hooks.permission_requested);
    request(Step::Start, u"Start"_s, {QVariant::fromValue(QDBusObjectPath(session_)), QString()}, {},
            settings_.permission_timeout);
}

void RemoteDesktopSession::request(Step step, const QString& method, QVariantList arguments,
                                   QVariantMap options, std::chrono::milliseconds answer_timeout) {
    step_ = step;
    const quint64 serial = ++call_serial_;
    const QString token = u"nuvero_%1"_s.arg(++token_counter_);
    options.insert(u"handle_token"_s, token);
    // Listen before calling: the answer may come before the call's own reply.
    watch_request(portal_request_path(sender_, token));

    QDBusMessage message = QDBusMessage::createMethodCall(portal(PORTAL_SERVICE), portal(PORTAL_PATH),
                                                          portal(REMOTE_DESKTOP_INTERFACE), method);
    arguments.append(options);
    message.setArguments(arguments);
    auto* watcher =
        new QDBusPendingCallWatcher(bus_.asyncCall(message, int(settings_.call_timeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, serial, method] {
        watcher->deleteLater();
        if (serial != call_serial_) return;  // answered already, or given up
        const QDBusMessage reply = watcher->reply();
        if (reply.type() != QDBusMessage::ReplyMessage) {
            fail(portal_call_error_message(method, reply.errorName(), reply.errorMessage()));
            return;
        }
        // Portals older than the handle_token convention pick their own path for the Request.
        const QString handle = path_text(reply.arguments().value(0));
        if (!handle.isEmpty() && handle != request_path_) watch_request(handle);
    });
    answer_timer_->start(answer_timeout);
}

void RemoteDesktopSession::answer_missing() {
    if (step_ == Step::None) return;
    const Step step = step_;
    const QString method = method_name();
    if (!request_path_.isEmpty()) {
        bus_.send(QDBusMessage::createMethodCall(portal(PORTAL_SERVICE), request_path_,
                                                 portal(PORTAL_REQUEST_INTERFACE), u"Close"_s));
    }
    if (step == Step::Start) {
        fail(permission_unanswered_message());
    } else {
        fail(portal_no_answer_message(method));
    }
}

void RemoteDesktopSession::on_response(uint code, const QVariantMap& results, const QDBusMessage& message) {
    if (step_ == Step::None || message.path() != request_path_) return;
    answer_timer_->stop();
    ++call_serial_;
    unwatch_request();
    if (code != RESPONSE_SUCCESS) {
        fail(code == RESPONSE_CANCELLED ? keyboard_refused_message() : keyboard_start_failed_message());
        return;
    }
    switch (step_) {
        case Step::CreateSession:
            session_ = path_text(results.value(u"session_handle"_s));
            if (session_.isEmpty()) {
                fail(portal_bad_answer_message(u"CreateSession"_s));
                return;
            }
            watch_session(session_);
            select_devices();
            return;
        case Step::SelectDevices:
            start_session();
            return;
        case Step::Start: {
            const QVariant devices = results.value(u"devices"_s);
            if (devices.isValid() && (devices.toUInt() & REMOTE_DESKTOP_KEYBOARD) == 0) {
                fail(keyboard_refused_message());
                return;
            }
            const bool restored = !restore_token_.isEmpty();
            const QString token = results.value(u"restore_token"_s).toString();
            if (token != restore_token_) call_hook(settings_.hooks.save_restore_token, token);
            restore_token_ = token;
            succeed(restored);
            return;
        }
        case Step::None:
            return;
    }
}

void RemoteDesktopSession::on_closed(const QVariantMap& details, const QDBusMessage& message) {
    Q_UNUSED(details);
    if (session_.isEmpty() || message.path() != session_) return;
    unwatch_session();
    const QString session = std::exchange(session_, QString());
    if (step_ != Step::None) {
        fail(keyboard_session_ended_message());
        return;
    }
    if (closed_) closed_(session);
    call_hook(settings_.hooks.log, u"[KEYBOARD_PORTAL] SESSION_CLOSED"_s);
}

void RemoteDesktopSession::watch_request(const QString& path) {
    unwatch_request();
    request_path_ = path;
    bus_.connect(portal(PORTAL_SERVICE), request_path_, portal(PORTAL_REQUEST_INTERFACE), u"Response"_s, this,
                 RESPONSE_SLOT.toLatin1().constData());
}

void RemoteDesktopSession::unwatch_request() {
    if (request_path_.isEmpty()) return;
    bus_.disconnect(portal(PORTAL_SERVICE), request_path_, portal(PORTAL_REQUEST_INTERFACE), u"Response"_s,
                    this, RESPONSE_SLOT.toLatin1().constData());
    request_path_.clear();
}

void RemoteDesktopSession::watch_session(const QString& path) {
    bus_.connect(portal(PORTAL_SERVICE), path, portal(PORTAL_SESSION_INTERFACE), u"Closed"_s, this,
                 CLOSED_SLOT.toLatin1().constData());
}

void RemoteDesktopSession::unwatch_session() {
    if (session_.isEmpty()) return;
    bus_.disconnect(portal(PORTAL_SERVICE), session_, portal(PORTAL_SESSION_INTERFACE), u"Closed"_s, this,
                    CLOSED_SLOT.toLatin1().constData());
}

void RemoteDesktopSession::end_session() {
    unwatch_session();
    bus_.send(QDBusMessage::createMethodCall(portal(PORTAL_SERVICE), session_,
                                             portal(PORTAL_SESSION_INTERFACE), u"Close"_s));
    session_.clear();
}

void RemoteDesktopSession::succeed(bool restored) {
    step_ = Step::None;
    call_hook(settings_.hooks.log,
              u"[KEYBOARD_PORTAL] SESSION_STARTED restore_token=%1"_s.arg(restored ? u"kept"_s : u"none"_s));
    if (started_) started_(start_, session_, {});
}

void RemoteDesktopSession::fail(const QString& error) {
    if (step_ == Step::Start) forget_used_token();
    if (answer_timer_) answer_timer_->stop();
    ++call_serial_;
    unwatch_request();
    step_ = Step::None;
    if (!session_.isEmpty()) end_session();
    if (started_) started_(start_, {}, error);
}

void RemoteDesktopSession::forget_used_token() {
    // A token serves one start only, whether that start went well or not.
    if (restore_token_.isEmpty()) return;
    restore_token_.clear();
    call_hook(settings_.hooks.save_restore_token, QString());
}

QString RemoteDesktopSession::method_name() const {
    switch (step_) {
        case Step::CreateSession:
            return u"CreateSession"_s;
        case Step::SelectDevices:
            return u"SelectDevices"_s;
        case Step::Start:
            return u"Start"_s;
        case Step::None:
            break;
    }
    return {};
}

}  // namespace nuvero::platform
