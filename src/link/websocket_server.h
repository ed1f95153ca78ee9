#pragma once
// The phone link's WebSocket server. It runs one event loop on a thread of its own that owns every
// connection and the protocol's registries; the rest of the Studio only posts work to it. Host and port
// are parameters so tests can listen on 127.0.0.1 with a free port; the Studio uses 0.0.0.0:8765.

#include "link/icon_files.h"
#include "link/link_protocol.h"
#include "link/pair_code.h"
#include "link/send_limits.h"
#include "link/server_start_error.h"
#include "link/websocket_constants.h"
#include "model/button_images.h"
#include "shell/ordered_json.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace nuvero::link {

namespace detail {
class ServerChannel;
}

struct WebSocketServerOptions {
    QString host = HOST;
    quint16 port = PORT;  // 0: any free port (see WebSocketServer::port)
    // Empty: actions::execute_button.
    ButtonExecutor execute_button;
    // Pictures and installed programs for the sync. Empty: the Studio's own (programs::StudioButtonImages).
    std::shared_ptr<const model::ButtonImages> images;
    // Empty: build_sync_payload with `images` and the icon server's usual address.
    SyncBuilder build_sync;
    // Empty: a fresh code for this server.
    std::shared_ptr<PairCode> pair_code;
    PairedDeviceStore devices = store_paired_devices();
    // Counts the technical.phone_connected usage metric; the Studio wires it at start-up.
    std::function<void()> on_phone_connected;

    std::chrono::milliseconds authentication_timeout = AUTHENTICATION_TIMEOUT;
    std::chrono::milliseconds handshake_timeout = HANDSHAKE_TIMEOUT;
    std::chrono::milliseconds keepalive_interval = KEEPALIVE_INTERVAL;
    int max_unauthorised_connections = MAX_UNAUTHORISED_CONNECTIONS;
    int max_unauthorised_per_address = MAX_UNAUTHORISED_CONNECTIONS_PER_ADDRESS;
    quint64 max_incoming_message_bytes = MAX_INCOMING_MESSAGE_BYTES;
    qint64 max_pending_send_bytes = MAX_PENDING_SEND_BYTES;
    std::chrono::milliseconds close_timeout = CLOSE_TIMEOUT;
    // Browsers may connect only from the Studio's own pages, served on this port (see origin_policy.h).
    quint16 icon_port = ICON_HTTP_PORT;
};

class WebSocketServer {
public:
    explicit WebSocketServer(WebSocketServerOptions options = {});
    // Stops the server and waits for its thread.
    ~WebSocketServer();
    WebSocketServer(const WebSocketServer&) = delete;
    WebSocketServer& operator=(const WebSocketServer&) = delete;

    // Starts the server thread and returns at once; the thread logs whether it could listen. A second
    // call does nothing.
    void start();
    // Closes every connection, stops listening and waits for the thread to end. Never call it from the
    // server thread itself.
    void stop();

    // True only while listening. Any thread.
    bool is_available() const;
    // The port listened on while available, else 0. Any thread.
    quint16 port() const;
    // Why the server could not start listening, once its thread has tried; nothing while it listens or
    // is still starting. Any thread.
    std::optional<ServerStartError> start_error() const;
    // Number of authorised phones. Any thread.
    int get_connected_client_count() const;
    // The tokens of the authorised phones. Any thread.
    QSet<QString> get_connected_auth_tokens() const;
    // Closes the connections authorised with this token, which the store no longer knows, after telling
    // them "invalid_auth_token". Any thread; nothing to do when the server is not available.
    void revoke_auth_token(const QString& auth_token);

    // Schedules a sync to every authorised phone. Any thread; when the server is not available it logs
    // "[WEBSOCKET] BROADCAST_SKIPPED reason=server_unavailable" and does nothing else.
    void broadcast_sync();
    // Schedules "execution_result" for that connection. Any thread; dropped when not available.
    void send_execution_result_from_thread(ConnectionId connection, const shell::OrderedJson& button_result);

    QString get_pair_code() const;
    QString rotate_pair_code();

private:
    WebSocketServerOptions options_;
    std::shared_ptr<detail::ServerChannel> channel_;
    std::unique_ptr<QThread> thread_;
};

}  // namespace nuvero::link
