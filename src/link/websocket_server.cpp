#include "link/websocket_server.h"

#include "link/server_channel.h"
#include "link/sync_payload.h"
#include "link/websocket_worker.h"
#include "programs/studio_button_images.h"
#include "shell/logging.h"
#include "store/store_error.h"

#include <QEventLoop>
#include <QThread>

#include <exception>
#include <new>
#include <stdexcept>

namespace nuvero::link {

namespace {

// The name of an error that ended the server thread, for "[WEBSOCKET] START_ERROR type={type}".
QString error_type_name(const std::exception& error) {
    // The first match wins, so the narrower types come first. A std::out_of_range, for example, is
    // reported as logic_error.
    if (dynamic_cast<const store::StoreError*>(&error)) return QStringLiteral("StoreError");
    if (dynamic_cast<const std::bad_alloc*>(&error)) return QStringLiteral("bad_alloc");
    if (dynamic_cast<const std::runtime_error*>(&error)) return QStringLiteral("runtime_error");
    if (dynamic_cast<const std::logic_error*>(&error)) return QStringLiteral("logic_error");
    return QStringLiteral("exception");
}

// Fills in the Studio's own collaborators where the caller left a seam empty.
WebSocketServerOptions completed(WebSocketServerOptions options) {
    if (!options.execute_button) options.execute_button = &actions::execute_button;
    if (!options.images) options.images = std::make_shared<programs::StudioButtonImages>();
    if (!options.build_sync) {
        // Needs images filled in above, since it dereferences them. The captured shared pointer
        // keeps them alive as long as the builder.
        options.build_sync = [images = options.images]() { return build_sync_payload(*images); };
    }
    if (!options.pair_code) options.pair_code = std::make_shared<PairCode>();
    return options;
}

void run_server(const std::shared_ptr<detail::ServerChannel>& channel,
                const WebSocketServerOptions& options) {
    try {
        WebSocketWorker worker(channel, options);
        if (!worker.listen()) return;
        QEventLoop loop;
        worker.set_loop(&loop);
        if (!channel->publish(&worker, worker.port())) return;
        shell::print_line(
            QStringLiteral("Servidor WebSocket ativo em ws://%1:%2").arg(options.host).arg(worker.port()));
        shell::print_line(QStringLiteral("[WEBSOCKET] SERVER_AVAILABLE=true"));
        loop.exec();
    } catch (const std::exception& error) {
        channel->withdraw();
        channel->start_error().set({options.port, false, error_type_name(error)});
        shell::print_line(QStringLiteral("[WEBSOCKET] START_ERROR type=") + error_type_name(error));
        shell::print_line(QStringLiteral("[WEBSOCKET] SERVER_AVAILABLE=false"));
    } catch (...) {
        channel->withdraw();
        channel->start_error().set({options.port, false, QStringLiteral("unknown")});
        shell::print_line(QStringLiteral("[WEBSOCKET] START_ERROR type=unknown"));
        shell::print_line(QStringLiteral("[WEBSOCKET] SERVER_AVAILABLE=false"));
    }
    channel->withdraw();
}

}  // namespace

WebSocketServer::WebSocketServer(WebSocketServerOptions options)
    : options_(completed(std::move(options))), channel_(std::make_shared<detail::ServerChannel>()) {}

WebSocketServer::~WebSocketServer() {
    stop();
}

std::optional<ServerStartError> WebSocketServer::start_error() const {
    return channel_->start_error().get();
}

void WebSocketServer::start() {
    if (thread_) return;
    channel_->reset();
    thread_.reset(
        QThread::create([channel = channel_, options = options_]() { run_server(channel, options); }));
    thread_->setObjectName(QStringLiteral("phone-link"));
    thread_->start();
}

void WebSocketServer::stop() {
    if (!thread_) return;
    channel_->request_stop();
    // The thread must have finished before reset() deletes it, as a QThread may not be destroyed
    // while running.
    thread_->wait();
    thread_.reset();
}

bool WebSocketServer::is_available() const {
    return channel_->available();
}

quint16 WebSocketServer::port() const {
    return channel_->port();
}

int WebSocketServer::get_connected_client_count() const {
    return channel_->client_count();
}

QSet<QString> WebSocketServer::get_connected_auth_tokens() const {
    return channel_->connected_tokens();
}

void WebSocketServer::revoke_auth_token(const QString& auth_token) {
    channel_->post(
        [auth_token](WebSocketWorker& worker) { worker.protocol().revoke_auth_token(auth_token); });
}

void WebSocketServer::broadcast_sync() {
    const bool posted = channel_->post([](WebSocketWorker& worker) { worker.protocol().broadcast_sync(); });
    if (!posted) shell::print_line(QStringLiteral("[WEBSOCKET] BROADCAST_SKIPPED reason=server_unavailable"));
}

void WebSocketServer::send_execution_result_from_thread(ConnectionId connection,
                                                        const shell::OrderedJson& button_result) {
    channel_->post([connection, button_result](WebSocketWorker& worker) {
        worker.protocol().deliver_execution_result(connection, button_result);
    });
}

QString WebSocketServer::get_pair_code() const {
    return options_.pair_code->current();
}

QString WebSocketServer::rotate_pair_code() {
    return options_.pair_code->rotate();
}

}  // namespace nuvero::link
