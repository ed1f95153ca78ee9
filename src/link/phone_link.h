#pragma once
// The Studio's one phone link: the process-wide WebSocket server and icon HTTP server behind the plain
// functions the rest of the Studio calls. The pairing code exists from the first call on, whether or not
// the server could start, so the pairing dialog always has one to show.

#include "link/icon_http_server.h"
#include "link/link_protocol.h"
#include "link/websocket_server.h"
#include "shell/ordered_json.h"

#include <QSet>
#include <QString>

#include <optional>

namespace nuvero::link {

// Starts the WebSocket server on 0.0.0.0:8765 on its own thread and returns at once. `options` carries the
// Studio's collaborators (usage metric hook, images); host and port keep their defaults unless a caller
// changes them. A second call does nothing while the server runs.
void start_websocket_server(WebSocketServerOptions options = {});
// Closes every connection and waits for the server thread (tests, orderly shutdown).
void stop_websocket_server();

// Prepares the data folders and starts the icon HTTP server on 0.0.0.0:8766 on its own thread; returns at
// once whether or not it could bind (a failure is logged).
void start_icon_http_server(IconHttpServerOptions options = {});
void stop_icon_http_server();

// Any thread. See WebSocketServer.
void broadcast_sync();
void send_execution_result_from_thread(ConnectionId connection, const shell::OrderedJson& button_result);
int get_connected_client_count();
// The tokens of the phones connected now (empty without a server).
QSet<QString> get_connected_auth_tokens();
// Closes the live connection(s) of a phone whose paired device was just deleted from the store.
void revoke_auth_token(const QString& auth_token);
bool is_websocket_server_available();
// Why the WebSocket server or the icon server could not start listening (another program on its port,
// say), once it has tried; nothing while it listens, is starting or was never started. Any thread.
std::optional<ServerStartError> websocket_server_start_error();
std::optional<ServerStartError> icon_http_server_start_error();

// The current pairing code, and a fresh one (the previous code stops pairing; tokens stay valid).
QString get_pair_code();
QString rotate_pair_code();

}  // namespace nuvero::link
