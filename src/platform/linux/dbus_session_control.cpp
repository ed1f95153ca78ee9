#include "platform/linux/dbus_session_control.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

namespace {

// Long enough for a screen saver that is started on demand; a press never hangs for good.
constexpr int CALL_TIMEOUT_MS = 10000;

const QString SERVICE_UNKNOWN = u"org.freedesktop.DBus.Error.ServiceUnknown"_s;
// logind's stand-in for "the caller's session, else the user's display session".
const QString AUTO_SESSION_PATH = u"/org/freedesktop/login1/session/auto"_s;

struct ScreenSaver {
    QString service;
    QString path;
    QString interface;
};

// Tried from top to bottom until one answers. The first two are the same service at two object
// paths, which is why lock_session() remembers absent services by name.
const ScreenSaver SCREEN_SAVERS[] = {
    {u"org.freedesktop.ScreenSaver"_s, u"/org/freedesktop/ScreenSaver"_s, u"org.freedesktop.ScreenSaver"_s},
    {u"org.freedesktop.ScreenSaver"_s, u"/ScreenSaver"_s, u"org.freedesktop.ScreenSaver"_s},
    {u"org.gnome.ScreenSaver"_s, u"/org/gnome/ScreenSaver"_s, u"org.gnome.ScreenSaver"_s},
};

QDBusMessage call(QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // Blocks the calling thread without running its event loop, for up to 10 s per call. Timeouts
    // add up: lock_session() can make three screen saver calls, two session lookups and the logind
    // Lock, so about 60 s if none of them replies.
    return bus.call(message, QDBus::Block, CALL_TIMEOUT_MS);
}

// Errors and timeouts also come back as messages, so the type has to be checked before the
// arguments are used.
bool answered(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage;
}

QString describe(const QDBusMessage& reply) {
    return reply.errorName() + u": "_s + reply.errorMessage();
}

QString logind(const char* name) {
    return QString::fromLatin1(name);
}

// The object path of the session this process belongs to, or the error that prevented finding it.
std::pair<QString, QString> caller_session_path(QDBusConnection& system) {
    // The QVariant's type decides the type sent over D-Bus. GetSessionByPID takes an unsigned
    // 32-bit number, and the 64-bit value of applicationPid() would not match its signature
    // without the cast.
    const QVariantList pid{static_cast<uint>(QCoreApplication::applicationPid())};
    const QDBusMessage by_pid = call(system, logind(LOGIND_SERVICE), logind(LOGIND_PATH),
                                     logind(LOGIND_MANAGER_INTERFACE), u"GetSessionByPID"_s, pid);
    // value(0) gives an invalid variant when the reply has no arguments, which ends as an empty
    // path, and the caller treats that as a failure.
    if (answered(by_pid)) return {by_pid.arguments().value(0).value<QDBusObjectPath>().path(), {}};
    // Without logind on the bus the other lookups cannot work either, so the empty path ends the
    // search. Any other error goes on to the fallbacks below.
    if (by_pid.errorName() == SERVICE_UNKNOWN) return {{}, describe(by_pid)};

    // Started outside a login session (by the user's service manager, say): the session the environment
    // names, else the one logind picks for this user.
    const QString session_id = qEnvironmentVariable("XDG_SESSION_ID");
    if (!session_id.isEmpty()) {
        const QDBusMessage by_id = call(system, logind(LOGIND_SERVICE), logind(LOGIND_PATH),
                                        logind(LOGIND_MANAGER_INTERFACE), u"GetSession"_s, {session_id});
        if (answered(by_id)) return {by_id.arguments().value(0).value<QDBusObjectPath>().path(), {}};
    }
    return {AUTO_SESSION_PATH, {}};
}

// Calls `method` of logind's Session interface on the caller's session.
SessionOutcome call_caller_session(QDBusConnection system, const QString& method, QString& error) {
    if (!system.isConnected()) {
        error = u"barramento do sistema indisponivel ("_s + system.lastError().message() + u')';
        return SessionOutcome::failure(error);
    }
    const auto [path, lookup_error] = caller_session_path(system);
    if (path.isEmpty()) {
        error = u"logind indisponivel ("_s + lookup_error + u')';
        return SessionOutcome::failure(error);
    }
    const QDBusMessage reply =
        call(system, logind(LOGIND_SERVICE), path, logind(LOGIND_SESSION_INTERFACE), method);
    if (answered(reply)) return SessionOutcome::success();
    error = u"logind recusou %1 da sessao %2 (%3)"_s.arg(method, path, describe(reply));
    return SessionOutcome::failure(error);
}

}  // namespace

DBusSessionControl::DBusSessionControl()
    : DBusSessionControl([] { return QDBusConnection::sessionBus(); },
                         [] { return QDBusConnection::systemBus(); }) {}

// The providers are only stored here and are called again for each operation, so the constructor
// opens no connection and each request gets whatever bus its provider returns at that moment.
DBusSessionControl::DBusSessionControl(BusProvider session_bus, BusProvider system_bus)
    : session_bus_(std::move(session_bus)), system_bus_(std::move(system_bus)) {}

SessionOutcome DBusSessionControl::lock_session() {
    QStringList errors;
    QDBusConnection session = session_bus_();
    if (session.isConnected()) {
        QStringList absent_services;
        for (const ScreenSaver& saver : SCREEN_SAVERS) {
            // If org.freedesktop.ScreenSaver is unknown at its first path, the second path is
            // skipped and GNOME's service is next. Any other error, such as a missing object,
            // still lets /ScreenSaver be tried.
            if (absent_services.contains(saver.service)) continue;
            const QDBusMessage reply = call(session, saver.service, saver.path, saver.interface, u"Lock"_s);
            if (answered(reply)) return SessionOutcome::success();
            if (reply.errorName() == SERVICE_UNKNOWN) absent_services.append(saver.service);
            errors.append(saver.service + saver.path + u": "_s + describe(reply));
        }
    } else {
        errors.append(u"barramento de sessao indisponivel ("_s + session.lastError().message() + u')');
    }
    QString error;
    // Reached when the session bus is down or no screen saver accepted the call. The earlier
    // errors are reported only if this last attempt fails too.
    if (call_caller_session(system_bus_(), u"Lock"_s, error).done) return SessionOutcome::success();
    errors.append(error);
    return SessionOutcome::failure(u"Nenhum servico conseguiu bloquear a tela: "_s + errors.join(u"; "_s));
}

SessionOutcome DBusSessionControl::sign_out() {
    QString error;
    if (call_caller_session(system_bus_(), u"Terminate"_s, error).done) return SessionOutcome::success();
    return SessionOutcome::failure(u"Nao foi possivel encerrar a sessao: "_s + error);
}

SessionOutcome DBusSessionControl::shut_down() {
    QDBusConnection system = system_bus_();
    if (!system.isConnected()) {
        return SessionOutcome::failure(u"Nao foi possivel desligar: barramento do sistema indisponivel ("_s +
                                       system.lastError().message() + u')');
    }
    // interactive=false: no authentication prompt may appear on a screen nobody is looking at.
    const QDBusMessage reply = call(system, logind(LOGIND_SERVICE), logind(LOGIND_PATH),
                                    logind(LOGIND_MANAGER_INTERFACE), u"PowerOff"_s, {false});
    if (answered(reply)) return SessionOutcome::success();
    return SessionOutcome::failure(u"Nao foi possivel desligar: logind recusou PowerOff ("_s +
                                   describe(reply) + u')');
}

}  // namespace nuvero::platform
