#include "link/websocket_worker.h"

#include "link/bounded_tcp_socket.h"
#include "link/origin_policy.h"
#include "shell/logging.h"

#include <QAbstractSocket>
#include <QEventLoop>
#include <QHostAddress>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpServer>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>

#include <optional>
#include <utility>

#include <unistd.h>

namespace nuvero::link {

// Adapts one QWebSocket to the protocol and remembers whether it still owes a pong.
class WebSocketWorker::SocketConnection final : public PhoneConnection {
public:
    SocketConnection(QWebSocket* socket, std::chrono::milliseconds close_timeout)
        : socket_(socket), close_timeout_(close_timeout) {}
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
        // Closing a socket whose peer is gone emits disconnected at once, which destroys this connection.
        const QPointer<QWebSocket> socket = socket_;
        const std::chrono::milliseconds close_timeout = close_timeout_;
        socket->close(code, reason);
        // A peer that does not take the close frame would keep the socket half-closed for ever.
        if (socket && close_timeout.count() > 0) {
            QTimer::singleShot(close_timeout, socket.data(),
                               [closing = socket.data()]() { closing->abort(); });
        }
    }

    QWebSocket* socket() const { return socket_; }
    bool awaiting_pong = false;

private:
    QWebSocket* socket_;
    std::chrono::milliseconds close_timeout_;
};

// Accepts connections as sockets that keep only a bounded amount waiting for their peer.
class WebSocketWorker::ListeningSocket final : public QTcpServer {
public:
    explicit ListeningSocket(qint64 max_pending_send_bytes)
        : max_pending_send_bytes_(max_pending_send_bytes) {}

protected:
    void incomingConnection(qintptr descriptor) override {
        auto socket = std::make_unique<BoundedTcpSocket>(max_pending_send_bytes_, this);
        if (!socket->setSocketDescriptor(descriptor)) {
            ::close(int(descriptor));
            return;
        }
        addPendingConnection(socket.release());
    }

private:
    qint64 max_pending_send_bytes_;
};

namespace {

QString socket_error_name(QAbstractSocket::SocketError error) {
    const char* key = QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(error);
    return key ? QString::fromLatin1(key) : QString::number(int(error));
}

// IPv4 peers reached through an IPv6 socket count as the IPv4 address they are.
QHostAddress peer_address_of(const QTcpSocket& socket) {
    QHostAddress address = socket.peerAddress();
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    if (mapped && address.protocol() == QAbstractSocket::IPv6Protocol) return QHostAddress(ipv4);
    address.setScopeId(QString());
    return address;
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
          services.on_connected_tokens_changed = [weak](const QSet<QString>& tokens) {
              if (const auto live = weak.lock()) live->set_connected_tokens(tokens);
          };
          return services;
      }()) {
    tcp_server_ = std::make_unique<ListeningSocket>(options_.max_pending_send_bytes);
    websocket_server_.setHandshakeTimeout(options_.handshake_timeout);
    connect(&websocket_server_, &QWebSocketServer::newConnection, this, &WebSocketWorker::take_websockets);
    // Emitted during the handshake, on this thread; the answer is read as soon as the slot returns.
    connect(&websocket_server_, &QWebSocketServer::originAuthenticationRequired, this,
            &WebSocketWorker::check_origin, Qt::DirectConnection);
    connect(tcp_server_.get(), &QTcpServer::newConnection, this, &WebSocketWorker::take_tcp_connections);
    connect(&keepalive_timer_, &QTimer::timeout, this, &WebSocketWorker::ping_connections);
}

WebSocketWorker::~WebSocketWorker() {
    channel_->withdraw();
    keepalive_timer_.stop();
    tcp_server_->close();
    // Sockets go before the protocol that points at them.
    for (auto& [id, connection] : sockets_) protocol_.remove_connection(id);
    sockets_.clear();
    peers_.clear();
}

quint16 WebSocketWorker::port() const {
    return tcp_server_->serverPort();
}

bool WebSocketWorker::listen() {
    if (!tcp_server_->listen(QHostAddress(options_.host), options_.port)) {
        channel_->start_error().set({options_.port,
                                     tcp_server_->serverError() == QAbstractSocket::AddressInUseError,
                                     tcp_server_->errorString()});
        if (tcp_server_->serverError() == QAbstractSocket::AddressInUseError) {
            shell::print_line(
                QStringLiteral("[WEBSOCKET] START_ERROR_PORT_IN_USE port=%1").arg(options_.port));
        } else {
            shell::print_line(QStringLiteral("[WEBSOCKET] START_ERROR type=") +
                              socket_error_name(tcp_server_->serverError()));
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
    while (QTcpSocket* socket = tcp_server_->nextPendingConnection()) {
        const QHostAddress address = peer_address_of(*socket);
        make_room_for(address);
        const quint64 key = next_peer_key_++;
        peers_.emplace(key, Peer{socket, address, 0});
        // Forgotten when it disconnects or is destroyed, whichever comes first.
        const auto forget = [this, key]() { peers_.erase(key); };
        connect(socket, &QAbstractSocket::disconnected, this, forget);
        connect(socket, &QObject::destroyed, this, forget);
        if (auto* bounded = qobject_cast<BoundedTcpSocket*>(socket)) {
            connect(bounded, &BoundedTcpSocket::send_queue_overflowed, this, []() {
                shell::print_line(QStringLiteral("[WEBSOCKET] CLIENT_ABORTED reason=send_queue_full"));
            });
        }
        // Replies are small and often come in pairs ("executed", then "execution_result"): without
        // TCP_NODELAY the second waits for the phone's delayed acknowledgement of the first (~40 ms).
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // The WebSocket server owns the socket from here on; it must not also be a child of the listener.
        socket->setParent(nullptr);
        websocket_server_.handleConnection(socket);
    }
}

void WebSocketWorker::make_room_for(const QHostAddress& address) {
    // Newest first would let a flood lock out every phone that comes to pair: the oldest goes instead.
    std::optional<quint64> oldest, oldest_same_address;
    int unauthorised = 0, same_address = 0;
    for (const auto& [key, peer] : peers_) {
        if (is_authorised(peer)) continue;
        ++unauthorised;
        if (!oldest) oldest = key;
        if (peer.address == address) {
            ++same_address;
            if (!oldest_same_address) oldest_same_address = key;
        }
    }
    if (same_address >= options_.max_unauthorised_per_address && oldest_same_address) {
        evict(*oldest_same_address);
    } else if (unauthorised >= options_.max_unauthorised_connections && oldest) {
        evict(*oldest);
    }
}

void WebSocketWorker::evict(quint64 peer_key) {
    const auto it = peers_.find(peer_key);
    if (it == peers_.end()) return;
    const QPointer<QTcpSocket> socket = it->second.socket;
    const ConnectionId id = it->second.id;
    peers_.erase(it);
    if (id != 0) remove_websocket(id);
    if (socket) socket->abort();
}

void WebSocketWorker::check_origin(QWebSocketCorsAuthenticator* authenticator) {
    if (!authenticator) return;
    const QString origin = authenticator->origin();
    if (origin.isEmpty()) return;  // the phone app: no Origin header
    const bool allowed = is_allowed_websocket_origin(origin, current_origin_policy(options_.icon_port));
    authenticator->setAllowed(allowed);
    if (!allowed)
        shell::print_line(QStringLiteral("[WEBSOCKET] ORIGIN_REFUSED origin=") + origin_for_log(origin));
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
    // The accepted TCP connection this WebSocket runs on (the WebSocket does not say which).
    for (auto& [key, peer] : peers_) {
        if (peer.id == 0 && peer.socket && peer.socket->peerPort() == socket->peerPort() &&
            peer.socket->peerAddress() == socket->peerAddress() &&
            peer.socket->localAddress() == socket->localAddress()) {
            peer.id = id;
            break;
        }
    }
    auto connection = std::make_unique<SocketConnection>(socket, options_.close_timeout);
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
