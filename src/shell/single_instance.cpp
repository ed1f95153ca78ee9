#include "shell/single_instance.h"

#include "shell/logging.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <exception>
#include <optional>
#include <typeinfo>

namespace nuvero::shell {

namespace {

void print_error(const QString& type, const QString& message) {
    print_line(QStringLiteral("[SINGLE_INSTANCE] ERROR=%1: %2").arg(type, message));
}

// The local socket needs a Qt core application; a secondary runs before the Studio creates its own, so
// it makes a bare one, named after the program only, for as long as it sends.
class BareApplication {
public:
    BareApplication() {
        if (QCoreApplication::instance() == nullptr) application_.emplace(argc_, argv_);
    }

private:
    inline static char program_name_[] = "nuvero-studio";
    inline static char* argv_[] = {program_name_, nullptr};
    inline static int argc_ = 1;
    std::optional<QCoreApplication> application_;
};

bool is_prefix_of_a_request(const QByteArray& received) {
    return ACTIVATION_REQUEST.startsWith(received) || STARTUP_NOOP_REQUEST.startsWith(received);
}

}  // namespace

SingleInstanceCoordinator::SingleInstanceCoordinator(InstanceLockFactory make_lock, QString runtime_folder,
                                                     QObject* parent)
    : QObject(parent), make_lock_(std::move(make_lock)) {
    paths_.folder = std::move(runtime_folder);
}

SingleInstanceCoordinator::~SingleInstanceCoordinator() {
    close();
}

bool SingleInstanceCoordinator::is_primary() const {
    return lock_ && lock_->is_held();
}

bool SingleInstanceCoordinator::is_listening() const {
    return server_ != nullptr && server_->isListening();
}

void SingleInstanceCoordinator::resolve_paths() {
    if (paths_resolved_) return;
    if (paths_.folder.isEmpty()) {
        paths_.folder = single_instance_folder();
    } else {
        paths_.folder = choose_single_instance_folder(paths_.folder, {}, {});
    }
    if (!make_lock_)
        throw SingleInstanceError(QStringLiteral("Nenhum bloqueio de instância única disponível."));
    lock_ = make_lock_(paths_.lock_file());
    if (!lock_) throw SingleInstanceError(QStringLiteral("Nenhum bloqueio de instância única disponível."));
    paths_resolved_ = true;
}

// True when held; false when another process holds it; a lock that cannot be set up is an error.
bool SingleInstanceCoordinator::try_lock() {
    const platform::InstanceLockOutcome outcome = lock_->try_acquire();
    if (outcome.state == platform::InstanceLockOutcome::State::Failed)
        throw SingleInstanceError(outcome.error);
    return outcome.state == platform::InstanceLockOutcome::State::Acquired;
}

bool SingleInstanceCoordinator::acquire_or_activate(bool activate_existing) {
    if (is_primary()) return true;
    resolve_paths();
    if (try_lock()) {
        print_line(QStringLiteral("[SINGLE_INSTANCE] PRIMARY"));
        return true;
    }
    return send_request_to_primary(activate_existing ? ACTIVATION_REQUEST : STARTUP_NOOP_REQUEST);
}

// Returns true only when the primary went away meanwhile and this process took its place.
bool SingleInstanceCoordinator::send_request_to_primary(const QByteArray& request) {
    const BareApplication application;
    QString last_error;
    for (int attempt = 1; attempt <= ACTIVATION_SEND_ATTEMPTS; ++attempt) {
        const ActivationAttempt sent = send_activation_request_once(paths_.server_name(), request);
        if (sent.acknowledged) {
            print_line(QStringLiteral("[SINGLE_INSTANCE] SECONDARY_ACTIVATION_SENT"));
            return false;
        }
        if (!sent.error.isEmpty()) last_error = sent.error;
        // The primary may be between taking the lock and listening, or it may be ending: in the second
        // case the lock comes free and this start must not be lost.
        if (lock_->try_acquire().state == platform::InstanceLockOutcome::State::Acquired) {
            print_line(QStringLiteral("[SINGLE_INSTANCE] PRIMARY"));
            return true;
        }
        if (attempt < ACTIVATION_SEND_ATTEMPTS) QThread::msleep(ACTIVATION_RETRY_PAUSE_MS);
    }
    print_error(QStringLiteral("ActivationChannelError"),
                last_error.isEmpty() ? QStringLiteral("canal local indisponível") : last_error);
    return false;
}

void SingleInstanceCoordinator::start_activation_server() {
    if (server_ != nullptr) return;
    if (!is_primary()) {
        throw SingleInstanceError(
            QStringLiteral("O servidor de ativação só pode ser iniciado pela instância principal."));
    }
    // Only the lock holder gets here, so a socket left at this name belongs to a Studio that has ended.
    QLocalServer::removeServer(paths_.server_name());
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this,
            &SingleInstanceCoordinator::accept_pending_connections);
    if (!server->listen(paths_.server_name())) {
        const QString error = server->errorString();
        delete server;
        throw SingleInstanceError(error);
    }
    server_ = server;
}

void SingleInstanceCoordinator::accept_pending_connections() {
    while (server_ != nullptr && server_->hasPendingConnections()) {
        QLocalSocket* socket = server_->nextPendingConnection();
        if (socket == nullptr) break;
        connections_.emplace(socket, Connection{});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read_request(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { forget_connection(socket); });
        QTimer::singleShot(ACTIVATION_REQUEST_TIMEOUT_MS, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0) read_request(socket);
    }
}

void SingleInstanceCoordinator::read_request(QLocalSocket* socket) {
    const auto found = connections_.find(socket);
    if (found == connections_.end()) return;
    Connection& connection = found->second;
    if (connection.answered) {
        socket->readAll();
        return;
    }
    connection.received += socket->readAll();
    if (connection.received == STARTUP_NOOP_REQUEST) {
        connection.answered = true;
        answer_and_disconnect(socket);
    } else if (connection.received == ACTIVATION_REQUEST) {
        connection.answered = true;
        const QPointer<QLocalSocket> alive(socket);
        activate_primary_window();
        if (alive) answer_and_disconnect(socket);
    } else if (!is_prefix_of_a_request(connection.received)) {
        // Not one of ours: no answer, and the primary carries on.
        connection.answered = true;
        socket->disconnectFromServer();
    }
    // Otherwise a request arrived in pieces; wait for the rest.
}

void SingleInstanceCoordinator::answer_and_disconnect(QLocalSocket* socket) {
    socket->write(ACTIVATION_ACK);
    socket->flush();
    if (socket->bytesToWrite() > 0) socket->waitForBytesWritten(ACTIVATION_ACK_WRITE_TIMEOUT_MS);
    socket->disconnectFromServer();
}

void SingleInstanceCoordinator::forget_connection(QLocalSocket* socket) {
    if (connections_.erase(socket) > 0) socket->deleteLater();
}

void SingleInstanceCoordinator::attach_window(ActivateWindow activate) {
    activate_window_ = std::move(activate);
    if (activation_pending_ && activate_window_) activate_primary_window();
}

void SingleInstanceCoordinator::activate_primary_window() {
    if (!activate_window_) {
        activation_pending_ = true;
        return;
    }
    activation_pending_ = false;
    try {
        activate_window_();
    } catch (const std::exception& error) {
        print_error(QString::fromUtf8(typeid(error).name()), QString::fromUtf8(error.what()));
    } catch (...) {
        print_error(QStringLiteral("unknown"), QStringLiteral("exceção desconhecida"));
    }
    print_line(QStringLiteral("[SINGLE_INSTANCE] PRIMARY_WINDOW_ACTIVATED"));
    print_line(QStringLiteral("[SYSTEM_TRAY] WINDOW_RESTORED source=single_instance"));
}

void SingleInstanceCoordinator::close() {
    auto open_connections = std::move(connections_);
    connections_.clear();
    for (auto& [socket, connection] : open_connections) {
        disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        socket->deleteLater();
    }
    if (server_ != nullptr) {
        server_->close();
        delete server_;
        server_ = nullptr;
        // Still holding the lock here, so the name cannot belong to another Studio yet.
        QLocalServer::removeServer(paths_.server_name());
    }
    if (lock_) lock_->release();
}

}  // namespace nuvero::shell
