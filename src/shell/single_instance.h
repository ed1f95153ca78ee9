#pragma once
// One Studio per user. The first process (the primary) holds the instance lock and listens on a local
// socket; a later process (a secondary) finds the lock taken, sends the primary one short request and
// ends. An ordinary second start asks the primary to bring its window to the front; a start at log-on
// ("--startup") sends a request that changes nothing.
//
// The window is reached through a callback so that this library needs no widget: the interface layer
// hands over a function that shows, raises and activates the main window.

#include "platform/instance_lock.h"
#include "shell/activation_request.h"
#include "shell/single_instance_error.h"
#include "shell/single_instance_location.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace nuvero::shell {

// A connection that has not finished its request by then is dropped, so an idle client holds nothing.
inline constexpr int ACTIVATION_REQUEST_TIMEOUT_MS = 2000;
inline constexpr int ACTIVATION_ACK_WRITE_TIMEOUT_MS = 100;

class SingleInstanceCoordinator : public QObject {
    Q_OBJECT

public:
    using ActivateWindow = std::function<void()>;
    // Makes the platform's lock for a lock file path (the platform backends supply it).
    using InstanceLockFactory =
        std::function<std::unique_ptr<platform::InstanceLock>(const QString& lock_file_path)>;

    // runtime_folder empty: the folder of single_instance_folder(), picked when acquiring.
    explicit SingleInstanceCoordinator(InstanceLockFactory make_lock, QString runtime_folder = {},
                                       QObject* parent = nullptr);
    ~SingleInstanceCoordinator() override;

    // True when this process is the primary. False after the primary was sent "ACTIVATE"
    // (activate_existing) or "STARTUP_NOOP", or could not be reached; the caller then ends with 0.
    // When the primary ends while we are still trying to reach it, this process takes the lock and
    // becomes the primary instead. Throws SingleInstanceError when the folder or the lock cannot be set
    // up.
    bool acquire_or_activate(bool activate_existing);

    // Starts listening (once). Only the primary may: it alone may remove a stale socket of the same name.
    // Throws SingleInstanceError with Qt's error text when listening fails.
    void start_activation_server();

    // Hands over the window's activation and carries out an activation that arrived before it.
    void attach_window(ActivateWindow activate);

    // Brings the attached window to the front, or remembers the request until a window is attached.
    void activate_primary_window();

    // Drops open request connections, stops the server and releases the lock, so a new Studio can start
    // at once. Safe to call more than once; the destructor calls it.
    void close();

    bool is_primary() const;
    bool is_listening() const;
    bool activation_pending() const { return activation_pending_; }
    // Empty until the folder has been picked (acquire_or_activate).
    QString server_name() const { return paths_resolved_ ? paths_.server_name() : QString(); }
    QString runtime_folder() const { return paths_.folder; }

private:
    void resolve_paths();
    bool send_request_to_primary(const QByteArray& request);
    void accept_pending_connections();
    void read_request(QLocalSocket* socket);
    void answer_and_disconnect(QLocalSocket* socket);
    void forget_connection(QLocalSocket* socket);

    bool try_lock();

    InstanceLockFactory make_lock_;
    SingleInstancePaths paths_;
    bool paths_resolved_ = false;
    std::unique_ptr<platform::InstanceLock> lock_;
    QLocalServer* server_ = nullptr;
    struct Connection {
        QByteArray received;
        bool answered = false;
    };
    // Open request connections and what each has sent so far.
    std::map<QLocalSocket*, Connection> connections_;
    ActivateWindow activate_window_;
    bool activation_pending_ = false;
};

}  // namespace nuvero::shell
