/*
 * Keeps the process-wide WebSocket and icon servers behind one mutex and offers free functions to
 * start, stop and query them. Calls to the WebSocket server copy its shared pointer under the lock
 * and use it after unlocking, so a concurrent stop cannot destroy it in mid-call. The pairing code
 * is held apart from the servers and survives their stops and restarts.
 */
#include "link/phone_link.h"

#include "shell/logging.h"

#include <QCoreApplication>

#include <memory>
#include <mutex>

namespace nuvero::link {

namespace {

// The Studio's servers. They are created on the first start and live until the process ends (or a
// test stops them); other threads reach them only through the thread-safe members.
struct PhoneLink {
    // Guards the three pointers below; it is not recursive, so code holding it must not call the
    // public functions here.
    std::mutex mutex;
    // Never null: it exists before the first start and is replaced only by a non-null code.
    std::shared_ptr<PairCode> pair_code = std::make_shared<PairCode>();
    std::shared_ptr<WebSocketServer> websocket_server;
    std::unique_ptr<IconHttpServer> icon_server;
};

PhoneLink& phone_link() {
    static PhoneLink* instance = new PhoneLink();  // never destroyed: threads may still call in at exit
    return *instance;
}

std::shared_ptr<WebSocketServer> current_websocket_server() {
    PhoneLink& link = phone_link();
    std::lock_guard lock(link.mutex);
    return link.websocket_server;
}

// Servers still running when the application object goes away are stopped while Qt is still there.
void stop_servers_at_exit() {
    stop_websocket_server();
    stop_icon_http_server();
}

// Both start functions come here, and the once flag keeps the exit routine from being added twice.
void register_exit_hook() {
    static std::once_flag once;
    std::call_once(once, []() {
        if (QCoreApplication::instance()) qAddPostRoutine(&stop_servers_at_exit);
    });
}

}  // namespace

void start_websocket_server(WebSocketServerOptions options) {
    PhoneLink& link = phone_link();
    std::lock_guard lock(link.mutex);
    // A second start is ignored along with its options, pairing code included. The slot stays
    // taken until a stop, even when the server reports a start error.
    if (link.websocket_server) return;
    // Either branch leaves the server's options and this link holding the same PairCode object, so
    // rotate_pair_code reaches the code the server was given.
    if (options.pair_code) {
        link.pair_code = options.pair_code;
    } else {
        options.pair_code = link.pair_code;
    }
    link.websocket_server = std::make_shared<WebSocketServer>(std::move(options));
    link.websocket_server->start();
    register_exit_hook();
}

void stop_websocket_server() {
    std::shared_ptr<WebSocketServer> server;
    {
        PhoneLink& link = phone_link();
        std::lock_guard lock(link.mutex);
        // Moving the pointer out under the lock empties the slot, so a repeated stop does nothing.
        // The stop itself runs unlocked, so other threads can use these functions meanwhile.
        server = std::move(link.websocket_server);
    }
    if (server) server->stop();
}

void start_icon_http_server(IconHttpServerOptions options) {
    PhoneLink& link = phone_link();
    std::lock_guard lock(link.mutex);
    if (link.icon_server) return;
    link.icon_server = std::make_unique<IconHttpServer>(std::move(options));
    link.icon_server->start();
    register_exit_hook();
}

void stop_icon_http_server() {
    std::unique_ptr<IconHttpServer> server;
    {
        PhoneLink& link = phone_link();
        std::lock_guard lock(link.mutex);
        // Taking ownership here means the icon server is destroyed when this function returns,
        // after its stop.
        server = std::move(link.icon_server);
    }
    if (server) server->stop();
}

void broadcast_sync() {
    if (const auto server = current_websocket_server()) {
        server->broadcast_sync();
        return;
    }
    shell::print_line(QStringLiteral("[WEBSOCKET] BROADCAST_SKIPPED reason=server_unavailable"));
}

void send_execution_result_from_thread(ConnectionId connection, const shell::OrderedJson& button_result) {
    if (const auto server = current_websocket_server())
        server->send_execution_result_from_thread(connection, button_result);
}

int get_connected_client_count() {
    const auto server = current_websocket_server();
    return server ? server->get_connected_client_count() : 0;
}

QSet<QString> get_connected_auth_tokens() {
    const auto server = current_websocket_server();
    return server ? server->get_connected_auth_tokens() : QSet<QString>();
}

void revoke_auth_token(const QString& auth_token) {
    if (const auto server = current_websocket_server()) server->revoke_auth_token(auth_token);
}

bool is_websocket_server_available() {
    const auto server = current_websocket_server();
    return server && server->is_available();
}

// Empty both when no server exists and when the server has no error, so it does not show by itself
// that the server runs.
std::optional<ServerStartError> websocket_server_start_error() {
    const auto server = current_websocket_server();
    return server ? server->start_error() : std::nullopt;
}

std::optional<ServerStartError> icon_http_server_start_error() {
    PhoneLink& link = phone_link();
    std::lock_guard lock(link.mutex);
    // The icon server has a single owner and no copy can keep it alive, so it is queried while the
    // lock still holds off a stop.
    return link.icon_server ? link.icon_server->start_error() : std::nullopt;
}

// Works before any server starts; a server later started without its own code uses this one.
QString get_pair_code() {
    PhoneLink& link = phone_link();
    std::lock_guard lock(link.mutex);
    return link.pair_code->current();
}

QString rotate_pair_code() {
    PhoneLink& link = phone_link();
    std::lock_guard lock(link.mutex);
    // This lock protects the pointer, while PairCode locks its own text. The order is always link
    // first, then code.
    return link.pair_code->rotate();
}

}  // namespace nuvero::link
