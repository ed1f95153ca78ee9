#pragma once
// The part of the WebSocket server that lives on the server thread: the listening socket, the WebSocket
// upgrade, one adapter per connection, the deadlines and keep-alive pings, and the protocol.

#include "link/link_protocol.h"
#include "link/server_channel.h"
#include "link/websocket_server.h"

#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <QWebSocketServer>

#include <map>
#include <memory>

class QEventLoop;
class QWebSocket;

namespace nuvero::link {

class WebSocketWorker : public QObject {
    Q_OBJECT
public:
    WebSocketWorker(std::shared_ptr<detail::ServerChannel> channel, const WebSocketServerOptions& options);
    ~WebSocketWorker() override;

    // Binds the listening socket. On failure logs "[WEBSOCKET] START_ERROR_PORT_IN_USE port={port}" or
    // "[WEBSOCKET] START_ERROR type={type}", then "[WEBSOCKET] SERVER_AVAILABLE=false", and returns false.
    bool listen();
    quint16 port() const { return tcp_server_.serverPort(); }
    // The loop the worker runs in; quit() ends it.
    void set_loop(QEventLoop* loop) { loop_ = loop; }
    void quit();

    LinkProtocol& protocol() { return protocol_; }

private:
    class SocketConnection;

    void take_tcp_connections();
    void take_websockets();
    void add_websocket(QWebSocket* socket);
    void remove_websocket(ConnectionId id);
    void ping_connections();

    std::shared_ptr<detail::ServerChannel> channel_;
    WebSocketServerOptions options_;
    QTcpServer tcp_server_;
    QWebSocketServer websocket_server_;
    LinkProtocol protocol_;
    std::map<ConnectionId, std::unique_ptr<SocketConnection>> sockets_;
    ConnectionId next_id_ = 1;
    // Accepted TCP sockets still alive (handshaking, unauthorised, authorised or closing).
    int live_sockets_ = 0;
    QTimer keepalive_timer_;
    QEventLoop* loop_ = nullptr;
};

}  // namespace nuvero::link
