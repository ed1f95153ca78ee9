#pragma once
// What the threads around the WebSocket server share with its loop: the published worker (present only
// while listening), the availability flag and the counts. Posting takes the same mutex as withdrawing, so
// a task is either posted to a live worker (and dropped by Qt if the worker goes away first) or refused.

#include "link/server_start_error.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace nuvero::link {
class WebSocketWorker;
}

namespace nuvero::link::detail {

class ServerChannel : public std::enable_shared_from_this<ServerChannel> {
public:
    // Runs the task on the server loop later. False (nothing posted) when the server is not available.
    bool post(std::function<void(WebSocketWorker&)> task);
    // Called on the server thread once listening. False when a stop was asked for before.
    bool publish(WebSocketWorker* worker, quint16 port);
    // Called on the server thread when the loop ends.
    void withdraw();
    // Asks the loop to end (now or as soon as it is published).
    void request_stop();
    // Before a (re)start: marks the server unavailable and forgets an earlier stop request.
    void reset();

    bool available() const { return available_.load(); }
    quint16 port() const { return port_.load(); }
    int client_count() const { return client_count_.load(); }
    void set_client_count(int count) { client_count_.store(count); }
    // Why the last start could not listen; cleared by reset().
    ServerStartErrorSlot& start_error() { return start_error_; }
    const ServerStartErrorSlot& start_error() const { return start_error_; }
    QSet<QString> connected_tokens() const;
    void set_connected_tokens(const QSet<QString>& tokens);

private:
    std::mutex mutex_;
    WebSocketWorker* worker_ = nullptr;
    bool stop_requested_ = false;
    std::atomic<bool> available_{false};
    std::atomic<quint16> port_{0};
    std::atomic<int> client_count_{0};
    ServerStartErrorSlot start_error_;
    mutable std::mutex tokens_mutex_;
    QSet<QString> connected_tokens_;
};

}  // namespace nuvero::link::detail
