#include "link/icon_http_server.h"

#include "link/icon_request_worker.h"
#include "shell/logging.h"
#include "shell/paths.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>

#include <unistd.h>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace nuvero::link {

// Shared between the owner and the listening thread.
class IconHttpServer::State {
public:
    std::atomic<bool> listening{false};
    std::atomic<quint16> port{0};
    // Connections accepted and not yet answered (being served or waiting for a worker).
    std::atomic<int> in_service{0};

    bool publish(QEventLoop* loop, quint16 bound_port) {
        std::lock_guard lock(mutex_);
        if (stop_requested_) return false;
        loop_ = loop;
        port.store(bound_port);
        listening.store(true);
        return true;
    }
    void withdraw() {
        std::lock_guard lock(mutex_);
        loop_ = nullptr;
        listening.store(false);
        port.store(0);
    }
    // Before a (re)start: forgets an earlier stop request.
    void reset() {
        std::lock_guard lock(mutex_);
        stop_requested_ = false;
    }
    void request_stop() {
        std::lock_guard lock(mutex_);
        stop_requested_ = true;
        if (QEventLoop* loop = loop_)
            QMetaObject::invokeMethod(
                loop, [loop]() { loop->quit(); }, Qt::QueuedConnection);
    }

private:
    std::mutex mutex_;
    QEventLoop* loop_ = nullptr;
    bool stop_requested_ = false;
};

namespace {

// A task reaches a pool thread under Qt's own lock, which a ThreadSanitizer build cannot see into; these
// tell it that the task was handed over, so that it still checks what the task itself touches.
#if defined(__SANITIZE_THREAD__)
char pool_handover = 0;
void hand_over_to_pool() {
    __tsan_release(&pool_handover);
}
void take_over_from_listener() {
    __tsan_acquire(&pool_handover);
}
#else
void hand_over_to_pool() {}
void take_over_from_listener() {}
#endif

// Hands every accepted socket to the pool as a bare descriptor: the pool thread builds its own socket.
class IconTcpServer final : public QTcpServer {
public:
    IconTcpServer(std::shared_ptr<IconHttpServer::State> state, const IconHttpServerOptions& options,
                  QThreadPool& pool)
        : state_(std::move(state)), options_(options), pool_(pool) {}

protected:
    void incomingConnection(qintptr descriptor) override {
        if (state_->in_service.load() >= options_.max_workers + options_.max_waiting) {
            // Too many clients at once: refuse rather than queue without end.
            ::close(int(descriptor));
            return;
        }
        state_->in_service.fetch_add(1);
        std::function<void()> task = [state = state_, descriptor, folder = options_.folder,
                                      timeout = options_.request_timeout]() {
            take_over_from_listener();
            serve_icon_request(descriptor, folder, timeout);
            state->in_service.fetch_sub(1);
        };
        hand_over_to_pool();
        pool_.start(std::move(task));
    }

private:
    std::shared_ptr<IconHttpServer::State> state_;
    IconHttpServerOptions options_;
    QThreadPool& pool_;
};

void run_icon_server(const std::shared_ptr<IconHttpServer::State>& state,
                     const IconHttpServerOptions& options) {
    try {
        QThreadPool pool;
        pool.setMaxThreadCount(std::max(1, options.max_workers));
        {
            IconTcpServer server(state, options, pool);
            if (!server.listen(QHostAddress(options.host), options.port)) {
                shell::print_line(QStringLiteral("Servidor de icones indisponivel: ") + server.errorString());
                return;
            }
            QEventLoop loop;
            if (state->publish(&loop, server.serverPort())) loop.exec();
            state->withdraw();
            server.close();
        }
        pool.waitForDone();
    } catch (const std::exception& error) {
        state->withdraw();
        shell::print_line(QStringLiteral("Servidor de icones indisponivel: ") +
                          QString::fromUtf8(error.what()));
    } catch (...) {
        state->withdraw();
        shell::print_line(QStringLiteral("Servidor de icones indisponivel: unknown error"));
    }
}

}  // namespace

IconHttpServer::IconHttpServer(IconHttpServerOptions options)
    : options_(std::move(options)), state_(std::make_shared<State>()) {}

IconHttpServer::~IconHttpServer() {
    stop();
}

void IconHttpServer::start() {
    if (thread_) return;
    IconHttpServerOptions options = options_;
    try {
        if (options.folder.isEmpty()) {
            shell::prepare_directories();
            options.folder = shell::generated_assets_folder();
        }
    } catch (const std::exception& error) {
        shell::print_line(QStringLiteral("Servidor de icones indisponivel: ") +
                          QString::fromUtf8(error.what()));
        return;
    }
    state_->reset();
    thread_.reset(QThread::create([state = state_, options]() { run_icon_server(state, options); }));
    thread_->setObjectName(QStringLiteral("icon-http"));
    thread_->start();
}

void IconHttpServer::stop() {
    if (!thread_) return;
    state_->request_stop();
    thread_->wait();
    thread_.reset();
}

bool IconHttpServer::is_listening() const {
    return state_->listening.load();
}

quint16 IconHttpServer::port() const {
    return state_->port.load();
}

}  // namespace nuvero::link
