#include "link/icon_http_server.h"

#include "link/icon_request_worker.h"
#include "shell/logging.h"
#include "shell/paths.h"

#include <QEventLoop>
#include <QHash>
#include <QHostAddress>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>

#include <sys/socket.h>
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
    ServerStartErrorSlot start_error;

    // Counts a new connection unless that would go beyond either limit. Connections are counted from
    // accept to close; the listening thread admits them, whichever thread closes one releases it.
    bool admit(const QHostAddress& address, int max_total, int max_per_address) {
        std::lock_guard lock(counts_mutex_);
        int& from_address = open_per_address_[address];
        if (open_ >= max_total || from_address >= max_per_address) {
            if (from_address == 0) open_per_address_.remove(address);
            return false;
        }
        ++open_;
        ++from_address;
        return true;
    }
    void release(const QHostAddress& address) {
        std::lock_guard lock(counts_mutex_);
        --open_;
        const auto it = open_per_address_.find(address);
        if (it != open_per_address_.end() && --(*it) <= 0) open_per_address_.erase(it);
    }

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
        start_error.clear();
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
    std::mutex counts_mutex_;
    int open_ = 0;
    QHash<QHostAddress, int> open_per_address_;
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

// The remote address of an accepted descriptor; IPv4 reached through IPv6 counts as IPv4.
QHostAddress peer_address(int descriptor) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return {};
    QHostAddress address(reinterpret_cast<const sockaddr*>(&storage));
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    if (mapped && address.protocol() == QAbstractSocket::IPv6Protocol) return QHostAddress(ipv4);
    address.setScopeId(QString());
    return address;
}

struct ServerContext {
    std::shared_ptr<IconHttpServer::State> state;
    IconHttpServerOptions options;
    QThreadPool* pool = nullptr;
};

// Reads one request head on the listening thread as it trickles in, so a slow client costs a descriptor
// and no worker; once the head is complete, too large or late, the connection goes to a worker.
class HeadReader final : public QObject {
public:
    HeadReader(int descriptor, QHostAddress address, std::shared_ptr<const ServerContext> context,
               QObject* parent)
        : QObject(parent),
          descriptor_(descriptor),
          address_(std::move(address)),
          context_(std::move(context)),
          notifier_(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read)) {
        connect(notifier_.get(), &QSocketNotifier::activated, this, &HeadReader::read_more);
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, &HeadReader::hand_over);
        deadline_.start(context_->options.request_timeout);
    }
    ~HeadReader() override {
        notifier_.reset();
        if (descriptor_ < 0) return;
        ::close(descriptor_);
        context_->state->release(address_);
    }
    HeadReader(const HeadReader&) = delete;
    HeadReader& operator=(const HeadReader&) = delete;

private:
    void read_more() {
        char buffer[MAX_REQUEST_HEAD_BYTES + 1];
        const qsizetype room = MAX_REQUEST_HEAD_BYTES + 1 - head_.size();
        const ssize_t got = ::recv(descriptor_, buffer, size_t(room), MSG_DONTWAIT);
        if (got > 0) {
            head_.append(buffer, got);
            if (is_complete_request_head(head_) || head_.size() > MAX_REQUEST_HEAD_BYTES) hand_over();
            return;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        // The client went away before its request was complete.
        finish();
    }

    void hand_over() {
        notifier_.reset();  // the worker's socket takes over the descriptor
        deadline_.stop();
        const int descriptor = std::exchange(descriptor_, -1);
        hand_over_to_pool();
        context_->pool->start([state = context_->state, descriptor, head = head_, address = address_,
                               folder = context_->options.folder, timeout = context_->options.request_timeout,
                               remote_port = context_->options.remote_websocket_port]() {
            take_over_from_listener();
            serve_icon_request(descriptor, head, folder, timeout, remote_port);
            state->release(address);
        });
        finish();
    }

    void finish() {
        notifier_.reset();
        deadline_.stop();
        deleteLater();
    }

    int descriptor_;
    QHostAddress address_;
    // Shared with the server: readers are its children and outlive its members.
    std::shared_ptr<const ServerContext> context_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer deadline_;
    QByteArray head_;
};

// Admits each accepted connection within the limits and starts reading its head.
class IconTcpServer final : public QTcpServer {
public:
    explicit IconTcpServer(ServerContext context)
        : context_(std::make_shared<const ServerContext>(std::move(context))) {}

protected:
    void incomingConnection(qintptr descriptor) override {
        const int socket = int(descriptor);
        const QHostAddress address = peer_address(socket);
        if (!context_->state->admit(address, context_->options.max_connections,
                                    context_->options.max_connections_per_address)) {
            // Too many at once, in all or from this host: refuse rather than queue without end.
            ::close(socket);
            return;
        }
        new HeadReader(socket, address, context_, this);
    }

private:
    std::shared_ptr<const ServerContext> context_;
};

void run_icon_server(const std::shared_ptr<IconHttpServer::State>& state,
                     const IconHttpServerOptions& options) {
    try {
        QThreadPool pool;
        pool.setMaxThreadCount(std::max(1, options.max_workers));
        {
            IconTcpServer server(ServerContext{state, options, &pool});
            if (!server.listen(QHostAddress(options.host), options.port)) {
                state->start_error.set({options.port,
                                        server.serverError() == QAbstractSocket::AddressInUseError,
                                        server.errorString()});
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

std::optional<ServerStartError> IconHttpServer::start_error() const {
    return state_->start_error.get();
}

quint16 IconHttpServer::port() const {
    return state_->port.load();
}

}  // namespace nuvero::link
