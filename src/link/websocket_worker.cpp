#include "link/websocket_worker.h"

#include "shell/logging.h"

#include <QAbstractSocket>
#include <QEventLoop>
#include <QHostAddress>
#include <QMetaEnum>
#include <QTcpSocket>
#include <QWebSocket>

#include <utility>

namespace nuvero::link {

// Adapts one QWebSocket to the protocol and remembers whether it still owes a pong.
class WebSocketWorker::SocketConnection final : public PhoneConnection {
public:
    explicit SocketConnection(QWebSocket* socket) : socket_(socket) {}
    ~SocketConnection() override {
        // Destroyed from the socket's own signal handlers: delete it once they have returned.
        socket_->disconnect();
        socket_->abort();
        socket_->deleteLater();
    }
    SocketConnection(const SocketConnection&) = delete;
    SocketConnection& operator=(const SocketConnection&) = delete;

    bool send_text(const QByteArray& utf8_json) override {
        if (socket_->state() != QAbstractSocket::ConnectedState) return false;
        // QWebSocket reports the payload bytes it queued; fewer means the socket could not take it. Our
        // messages are valid UTF-8, so they keep their length through the conversion.
        if (socket_->sendTextMessage(QString::fromUtf8(utf8_json)) != utf8_json.size()) return false;
        // Written now rather than when the loop comes round again: a press is answered at once.
        socket_->flush();
        return true;
    }
    void close(QWebSocketProtocol::CloseCode code, const QString& reason) override {
        socket_->close(code, reason);
    }

    QWebSocket* socket() const { return socket_; }
    bool awaiting_pong = false;

private:
    QWebSocket* socket_;
};

namespace {

QString socket_error_name(QAbstractSocket::SocketError error) {
    const char* key = QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(error);
    return key ? QString::fromLatin1(key) : QString::number(int(error));
}

}  // namespace

WebSocketWorker::WebSocketWorker(std::shared_ptr<detail::ServerChannel> channel,
                                 const WebSocketServerOptions& options)
    : channel_(std::move(channel)),
      options_(options),
      websocket_server_(QStringLiteral("Nuvero Studio"), QWebSocketServer::NonSecureMode),
      protocol_([this] {
          LinkServices services;
          services.execute_button = options_.execute_button;
          services.build_sync = options_.build_sync;
          services.devices = options_.devices;
          services.pair_code = options_.pair_code;
          services.on_phone_connected = options_.on_phone_connected;
          std::weak_ptr<detail::ServerChannel> weak = channel_;
          services.post_execution_result = [weak](ConnectionId id, shell::OrderedJson result) {
              if (const auto live = weak.lock()) {
                  live->post([id, result = std::move(result)](WebSocketWorker& worker) {
                      worker.protocol().deliver_execution_result(id, result);
                  });
              }
          };
          services.on_client_count_changed = [weak](int count) {
              if (const auto live = weak.lock()) live->set_client_count(count);
          };
          return services;
      }()) {
    websocket_server_.setHandshakeTimeout(options_.handshake_timeout);
    connect(&websocket_server_, &QWebSocketServer::newConnection, this, &WebSocketWorker::take_websockets);
    connect(&tcp_server_, &QTcpServer::newConnection, this, &WebSocketWorker::take_tcp_connections);
    connect(&keepalive_timer_, &QTimer::timeout, this, &WebSocketWorker::ping_connections);
}

WebSocketWorker::~WebSocketWorker() {
    channel_->withdraw();
    keepalive_timer_.stop();
    tcp_server_.close();
    // Sockets go before the protocol that points at them.
    for (auto& [id, connection] : sockets_) protocol_.remove_connection(id);
    sockets_.clear();
}

bool WebSocketWorker::listen() {
    if (!tcp_server_.listen(QHostAddress(options_.host), options_.port)) {
        if (tcp_server_.serverError() == QAbstractSocket::AddressInUseError) {
            shell::print_line(
                QStringLiteral("[WEBSOCKET] START_ERROR_PORT_IN_USE port=%1").arg(options_.port));
        } else {
            shell::print_line(QStringLiteral("[WEBSOCKET] START_ERROR type=") +
                              socket_error_name(tcp_server_.serverError()));
        }
        shell::print_line(QStringLiteral("[WEBSOCKET] SERVER_AVAILABLE=false"));
        return false;
    }
    if (options_.keepalive_interval.count() > 0) keepalive_timer_.start(options_.keepalive_interval);
    return true;
}

void WebSocketWorker::quit() {
    if (loop_) loop_->quit();
}

void WebSocketWorker::take_tcp_connections() {
    while (QTcpSocket* socket = tcp_server_.nextPendingConnection()) {
        const int unauthorised = live_sockets_ - protocol_.authorised_count();
        if (unauthorised >= options_.max_unauthorised_connections) {
            // A flood of sockets that never authenticate: refuse new ones until the old ones time out.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Counted until it disconnects or is destroyed, whichever comes first.
        ++live_sockets_;
        auto counted = std::make_shared<bool>(true);
        const auto release = [this, counted]() {
            if (std::exchange(*counted, false)) --live_sockets_;
        };
        connect(socket, &QAbstractSocket::disconnected, this, release);
        connect(socket, &QObject::destroyed, this, release);
        // Replies are small and often come in pairs ("executed", then "execution_result"): without
        // TCP_NODELAY the second waits for the phone's delayed acknowledgement of the first (~40 ms).
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // The WebSocket server owns the socket from here on; it must not also be a child of the listener.
        socket->setParent(nullptr);
        websocket_server_.handleConnection(socket);
    }
}

void WebSocketWorker::take_websockets() {
    while (websocket_server_.hasPendingConnections()) {
        if (QWebSocket* socket = websocket_server_.nextPendingConnection()) add_websocket(socket);
    }
}

void WebSocketWorker::add_websocket(QWebSocket* socket) {
    socket->setMaxAllowedIncomingMessageSize(options_.max_incoming_message_bytes);
    socket->setMaxAllowedIncomingFrameSize(options_.max_incoming_message_bytes);
    const ConnectionId id = next_id_++;
    auto connection = std::make_unique<SocketConnection>(socket);
    SocketConnection* raw = connection.get();
    sockets_.emplace(id, std::move(connection));
    protocol_.add_connection(id, raw);

    connect(socket, &QWebSocket::textMessageReceived, this, [this, id, raw](const QString& text) {
        raw->awaiting_pong = false;
        protocol_.handle_text_message(id, text);
    });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, id, raw](const QByteArray&) {
        raw->awaiting_pong = false;
        protocol_.handle_binary_message(id);
    });
    connect(socket, &QWebSocket::pong, this,
            [raw](quint64, const QByteArray&) { raw->awaiting_pong = false; });
    connect(socket, &QWebSocket::disconnected, this, [this, id]() { remove_websocket(id); });
    if (options_.authentication_timeout.count() > 0) {
        QTimer::singleShot(options_.authentication_timeout, this,
                           [this, id]() { protocol_.expire_unauthorised(id); });
    }
    if (socket->state() != QAbstractSocket::ConnectedState) remove_websocket(id);
}

void WebSocketWorker::remove_websocket(ConnectionId id) {
    const auto it = sockets_.find(id);
    if (it == sockets_.end()) return;
    protocol_.remove_connection(id);
    sockets_.erase(it);
}

void WebSocketWorker::ping_connections() {
    QList<ConnectionId> silent;
    for (auto& [id, connection] : sockets_) {
        if (connection->awaiting_pong) {
            silent.append(id);
            continue;
        }
        connection->awaiting_pong = true;
        connection->socket()->ping();
    }
    // A phone that did not answer the previous ping is gone (Wi-Fi dropped, app killed).
    for (const ConnectionId id : silent) remove_websocket(id);
}

}  // namespace nuvero::link
