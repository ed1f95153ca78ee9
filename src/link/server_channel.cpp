#include "link/server_channel.h"

#include "link/websocket_worker.h"

#include <QMetaObject>

namespace nuvero::link::detail {

bool ServerChannel::post(std::function<void(WebSocketWorker&)> task) {
    std::lock_guard lock(mutex_);
    if (!worker_ || !available_.load()) return false;
    WebSocketWorker* worker = worker_;
    std::weak_ptr<ServerChannel> weak = weak_from_this();
    // The worker is the context: if it is destroyed before the call runs, Qt discards the call.
    return QMetaObject::invokeMethod(
        worker,
        [worker, weak, task = std::move(task)]() {
            // Checked again on the loop, because the server may have been withdrawn since the task
            // was queued.
            const std::shared_ptr<ServerChannel> self = weak.lock();
            if (!self || !self->available()) return;
            task(*worker);
        },
        Qt::QueuedConnection);
}

bool ServerChannel::publish(WebSocketWorker* worker, quint16 port) {
    std::lock_guard lock(mutex_);
    // A stop requested before this point found no worker to quit, so it takes effect by refusing
    // to publish.
    if (stop_requested_) return false;
    worker_ = worker;
    port_.store(port);
    available_.store(true);
    return true;
}

void ServerChannel::withdraw() {
    std::lock_guard lock(mutex_);
    worker_ = nullptr;
    available_.store(false);
    port_.store(0);
    client_count_.store(0);
    set_connected_tokens({});
}

void ServerChannel::reset() {
    start_error_.clear();
    std::lock_guard lock(mutex_);
    worker_ = nullptr;
    stop_requested_ = false;
    available_.store(false);
    port_.store(0);
    client_count_.store(0);
    set_connected_tokens({});
}

QSet<QString> ServerChannel::connected_tokens() const {
    std::lock_guard lock(tokens_mutex_);
    return connected_tokens_;
}

void ServerChannel::set_connected_tokens(const QSet<QString>& tokens) {
    std::lock_guard lock(tokens_mutex_);
    connected_tokens_ = tokens;
}

void ServerChannel::request_stop() {
    std::lock_guard lock(mutex_);
    stop_requested_ = true;
    if (!worker_) return;
    WebSocketWorker* worker = worker_;
    QMetaObject::invokeMethod(
        worker, [worker]() { worker->quit(); }, Qt::QueuedConnection);
}

}  // namespace nuvero::link::detail
