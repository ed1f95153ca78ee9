#pragma once
// One connection to the Studio played the way the phone application plays it: pair or authenticate,
// take the sync, then do what the command asks and report it.

#include "phone_command.h"

#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <QWebSocket>

namespace nuvero::phone {

class PhoneSession : public QObject {
    Q_OBJECT
public:
    explicit PhoneSession(PhoneCommand command, QObject* parent = nullptr);
    void start();

Q_SIGNALS:
    // The session is over; the process exit code.
    void finished(int exit_code);

private:
    void on_connected();
    void on_message(const QString& text);
    void on_disconnected();
    void on_sync(const QJsonObject& sync);
    void on_connected_message(const QJsonObject& message);
    void send(const QJsonObject& message);
    void finish(int exit_code);
    bool save_token(const QString& token);

    PhoneCommand command_;
    QWebSocket socket_;
    QTimer deadline_;
    bool synced_ = false;
    bool press_sent_ = false;
    bool done_ = false;
};

// The token to authenticate with: the command's own, else the token file's first line; empty when none.
QString token_for(const PhoneCommand& command, QString& error);

}  // namespace nuvero::phone
