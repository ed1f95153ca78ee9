#pragma once
// The small HTTP server the phone fetches button images from (GET /icons/{file}); it also serves the
// browser remote (GET /remote/). It listens on a thread of its own, reads each request head there without
// blocking, and answers complete requests on a thread of a small pool; it only reads files. Host, port and
// folder are parameters so tests can use 127.0.0.1, a free port and their own folder.

#include "link/icon_files.h"
#include "link/server_start_error.h"
#include "link/websocket_constants.h"

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <memory>
#include <optional>

class QThread;

namespace nuvero::link {

// Limits on what is read from a client: the request line and the headers together.
inline constexpr qsizetype MAX_REQUEST_HEAD_BYTES = 8192;
// A phone fetches a few pictures at a time; a host with more open connections than this is refused.
inline constexpr int MAX_ICON_CONNECTIONS_PER_ADDRESS = 16;

struct IconHttpServerOptions {
    QString host = QStringLiteral("0.0.0.0");
    quint16 port = ICON_HTTP_PORT;  // 0: any free port (see IconHttpServer::port)
    // Empty: the generated images folder of the data home, read when the server starts.
    QString folder;
    // A client has this long to send its request head, and as long again to take the answer; slower
    // clients are cut off. A head that is slow to come holds no worker.
    std::chrono::milliseconds request_timeout{10000};
    // Requests answered at the same time; further complete requests wait for a worker.
    int max_workers = 32;
    // Connections open at once (sending a head, waiting for a worker or being answered), in all and from
    // one remote address; a newcomer beyond either is refused, so no single host takes every worker.
    int max_connections = 128;
    int max_connections_per_address = MAX_ICON_CONNECTIONS_PER_ADDRESS;
    // The WebSocket port the browser remote (served under /remote/) connects to.
    quint16 remote_websocket_port = PORT;
};

class IconHttpServer {
public:
    explicit IconHttpServer(IconHttpServerOptions options = {});
    ~IconHttpServer();
    IconHttpServer(const IconHttpServer&) = delete;
    IconHttpServer& operator=(const IconHttpServer&) = delete;

    // Starts the listening thread and returns at once. When the port cannot be bound it logs
    // "Servidor de icones indisponivel: {error}" and the Studio runs on without icons.
    void start();
    // Stops listening, waits for requests being answered and for the thread.
    void stop();

    // Any thread.
    bool is_listening() const;
    quint16 port() const;
    // Why the server could not start listening; nothing while it listens or is still starting.
    std::optional<ServerStartError> start_error() const;

    class State;

private:
    IconHttpServerOptions options_;
    std::shared_ptr<State> state_;
    std::unique_ptr<QThread> thread_;
};

}  // namespace nuvero::link
