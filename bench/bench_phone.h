#pragma once
// One phone of the bench: a WebSocket client that lives on the thread that creates it, authenticates
// with a token paired beforehand, and timestamps every message the moment its thread reads it.

#include "latency_samples.h"
#include "phone_message.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QWebSocket>
#include <QtGlobal>

#include <functional>

namespace nuvero::bench {

class BenchPhone : public QObject {
    Q_OBJECT
public:
    explicit BenchPhone(QString auth_token, QObject* parent = nullptr);

    // Connects to ws://127.0.0.1:port; "auth" goes out as soon as the connection is up.
    void open(quint16 port);
    // "connected" and the first sync have arrived.
    bool is_ready() const { return ready_; }
    // Refused, closed or broken; `failure()` says how.
    bool has_failed() const { return !failure_.isEmpty(); }
    QString failure() const { return failure_; }

    void press(qint64 button_id);
    void request_sync();
    // A WebSocket ping frame; the pong is reported to `on_pong`.
    void ping();
    void close();

    // Syncs received since the phone got ready, the first one included.
    int sync_count() const { return sync_count_; }
    Clock::time_point last_sync_at() const { return last_sync_at_; }
    QString last_sync_text() const { return last_sync_text_; }

    // Every message after the first sync (syncs are counted before it is called).
    std::function<void(const PhoneMessage&)> on_message;
    std::function<void(Clock::time_point)> on_pong;

private:
    void send(const QByteArray& utf8_json);
    void take_message(const QString& text);

    QWebSocket socket_;
    QString auth_token_;
    bool connected_message_ = false;
    bool ready_ = false;
    bool closing_ = false;
    int sync_count_ = 0;
    Clock::time_point last_sync_at_;
    QString last_sync_text_;
    QString failure_;
};

}  // namespace nuvero::bench
