#pragma once
// The part of the WebSocket server that lives on the server thread: the listening socket, the room kept
// for newcomers, the WebSocket upgrade and its origin check, one adapter per connection, the deadlines
// and keep-alive pings, and the protocol.

#include "link/link_protocol.h"
#include "link/server_channel.h"
#include "link/websocket_server.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocketServer>

#include <map>
#include <memory>

class QEventLoop;
class QWebSocket;
class QWebSocketCorsAuthenticator;

namespace nuvero::link {

class WebSocketWorker : public QObject {
    Q_OBJECT
public:
    WebSocketWorker(std::shared_ptr<detail::ServerChannel> channel, const WebSocketServerOptions& options);
    ~WebSocketWorker() override;

    // Binds the listening socket. On failure logs "[WEBSOCKET] START_ERROR_PORT_IN_USE port={port}" or
    // "[WEBSOCKET] START_ERROR type={type}", then "[WEBSOCKET] SERVER_AVAILABLE=false", and returns false.
    bool listen();
    quint16 port() const;
    // The loop the worker runs in; quit() ends it.
    void set_loop(QEventLoop* loop) { loop_ = loop; }
    void quit();

    LinkProtocol& protocol() { return protocol_; }

private:
    class SocketConnection;
    class ListeningSocket;

    // One accepted TCP connection, from accept until it disconnects.
    struct Peer {
        QPointer<QTcpSocket> socket;
        QHostAddress address;
        ConnectionId id = 0;  // 0 while the WebSocket handshake runs
    };

    void take_tcp_connections();
    void make_room_for(const QHostAddress& address);
    bool is_authorised(const Peer& peer) const { return peer.id != 0 && protocol_.is_authorised(peer.id); }
    void evict(quint64 peer_key);
    void check_origin(QWebSocketCorsAuthenticator* authenticator);
    void take_websockets();
    void add_websocket(QWebSocket* socket);
    void remove_websocket(ConnectionId id);
    void ping_connections();

    std::shared_ptr<detail::ServerChannel> channel_;
    WebSocketServerOptions options_;
    std::unique_ptr<ListeningSocket> tcp_server_;
    QWebSocketServer websocket_server_;
    LinkProtocol protocol_;
    std::map<ConnectionId, std::unique_ptr<SocketConnection>> sockets_;
    ConnectionId next_id_ = 1;
    // In the order they were accepted: the first one is the oldest.
    std::map<quint64, Peer> peers_;
    quint64 next_peer_key_ = 1;
    QTimer keepalive_timer_;
    QEventLoop* loop_ = nullptr;
};

}  // namespace nuvero::link
