#pragma once
// The desktop portal's remote desktop session, as far as the keyboard needs it: CreateSession,
// SelectDevices for the keyboard (asking the desktop to remember the permission, with the token of the last
// one), then Start, which is where the desktop may ask the user. Each of these answers later through a
// Request object's Response signal, and the desktop may end the session at any time (Session::Closed), so
// the object lives on a thread with an event loop. Every call and every answer has a deadline: a start
// always ends, started or failed, and reports how exactly once.

#include "platform/keyboard_permission.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>

class QTimer;

namespace nuvero::platform {

inline constexpr char PORTAL_SERVICE[] = "org.freedesktop.portal.Desktop";
inline constexpr char PORTAL_PATH[] = "/org/freedesktop/portal/desktop";
inline constexpr char REMOTE_DESKTOP_INTERFACE[] = "org.freedesktop.portal.RemoteDesktop";
inline constexpr char PORTAL_REQUEST_INTERFACE[] = "org.freedesktop.portal.Request";
inline constexpr char PORTAL_SESSION_INTERFACE[] = "org.freedesktop.portal.Session";
// Device types and persist modes of SelectDevices.
inline constexpr uint REMOTE_DESKTOP_KEYBOARD = 1;
inline constexpr uint PERSIST_UNTIL_REVOKED = 2;

// Where the portal puts the Request object of a call made with `token` by the connection `unique_name`.
QString portal_request_path(const QString& unique_name, const QString& token);

class RemoteDesktopSession : public QObject {
    Q_OBJECT

public:
    using BusProvider = std::function<QDBusConnection()>;
    // A start ended: the session's handle, or the reason it did not start (in Portuguese).
    using StartedHandler = std::function<void(quint64 start, const QString& session, const QString& error)>;
    // The desktop ended a started session.
    using ClosedHandler = std::function<void(const QString& session)>;

    struct Settings {
        BusProvider bus;
        KeyboardPermissionHooks hooks;
        std::chrono::milliseconds call_timeout;        // each call, and each answer no person gives
        std::chrono::milliseconds permission_timeout;  // the answer to Start, which a person may give
    };

    RemoteDesktopSession(Settings settings, StartedHandler started, ClosedHandler closed);
    ~RemoteDesktopSession() override;

    // On the object's thread. Begins start number `start`; one start at a time.
    void start(quint64 start);
    // On the object's thread. Asks the portal to end `session` when it is the current one.
    void close_session(const QString& session);
    // On the object's thread. Gives up any start and ends the current session; nothing is reported.
    void shut_down();

private Q_SLOTS:
    void on_response(uint code, const QVariantMap& results, const QDBusMessage& message);
    void on_closed(const QVariantMap& details, const QDBusMessage& message);

private:
    enum class Step { None, CreateSession, SelectDevices, Start };

    void create_session();
    void select_devices();
    void start_session();
    void request(Step step, const QString& method, QVariantList arguments, QVariantMap options,
                 std::chrono::milliseconds answer_timeout);
    void answer_missing();
    void watch_request(const QString& path);
    void unwatch_request();
    void watch_session(const QString& path);
    void unwatch_session();
    void end_session();
    // `restored`: started with the token of an earlier permission.
    void succeed(bool restored);
    void fail(const QString& error);
    void forget_used_token();
    QString method_name() const;

    Settings settings_;
    StartedHandler started_;
    ClosedHandler closed_;
    QDBusConnection bus_;
    QString sender_;  // this connection's unique name as the portal writes it in object paths
    QTimer* answer_timer_ = nullptr;
    Step step_ = Step::None;
    quint64 start_ = 0;
    quint64 call_serial_ = 0;  // the call whose reply still counts
    int token_counter_ = 0;
    QString request_path_;
    QString session_;
    QString restore_token_;
};

}  // namespace nuvero::platform
