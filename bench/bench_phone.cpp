#include "bench_phone.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <utility>

namespace nuvero::bench {

BenchPhone::BenchPhone(QString auth_token, QObject* parent)
    : QObject(parent), auth_token_(std::move(auth_token)) {
    connect(&socket_, &QWebSocket::connected, this, [this]() {
        send(QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("auth")},
                                       {QStringLiteral("auth_token"), auth_token_}})
                 .toJson(QJsonDocument::Compact));
    });
    connect(&socket_, &QWebSocket::textMessageReceived, this, &BenchPhone::take_message);
    connect(&socket_, &QWebSocket::pong, this, [this](quint64, const QByteArray&) {
        const Clock::time_point now = Clock::now();
        if (on_pong) on_pong(now);
    });
    connect(&socket_, &QWebSocket::disconnected, this, [this]() {
        if (closing_ || !failure_.isEmpty()) return;
        failure_ = QStringLiteral("closed by the Studio (code %1, \"%2\")")
                       .arg(int(socket_.closeCode()))
                       .arg(socket_.closeReason());
    });
    connect(&socket_, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError) {
                if (closing_ || !failure_.isEmpty()) return;
                failure_ = socket_.errorString();
            });
}

void BenchPhone::open(quint16 port) {
    socket_.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(port)));
}

void BenchPhone::press(qint64 button_id) {
    send(R"({"type":"execute_button","button_id":)" + QByteArray::number(button_id) + '}');
}

void BenchPhone::request_sync() {
    send(R"({"type":"request_sync"})");
}

void BenchPhone::ping() {
    socket_.ping();
    socket_.flush();
}

void BenchPhone::close() {
    // Set before the socket closes, because the disconnected handler reads it.
    closing_ = true;
    socket_.close();
}

void BenchPhone::send(const QByteArray& utf8_json) {
    socket_.sendTextMessage(QString::fromUtf8(utf8_json));
    // Out now rather than when the thread next returns to its event loop.
    socket_.flush();
}

void BenchPhone::take_message(const QString& text) {
    const PhoneMessage message = read_phone_message(text, Clock::now());
    if (message.type == QStringLiteral("sync")) {
        last_sync_at_ = message.received_at;
        last_sync_text_ = text;
        // A sync that comes before "connected" is stored but not counted.
        if (connected_message_) ++sync_count_;
    }
    if (!ready_) {
        if (message.type == QStringLiteral("connected")) {
            connected_message_ = true;
        } else if (message.type == QStringLiteral("sync") && connected_message_) {
            ready_ = true;
        } else if (message.type == QStringLiteral("error")) {
            failure_ = QStringLiteral("refused: ") + text;
        }
        // The sync that completes the handshake also returns here, so on_message starts with the
        // message after it.
        return;
    }
    if (on_message) on_message(message);
}

}  // namespace nuvero::bench
