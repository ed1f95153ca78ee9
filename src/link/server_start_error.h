#pragma once
// Why a server of the phone link could not start listening, kept for the windows to show (another
// program holding the port is the usual cause). Written by the server's thread, read by any thread.

#include <QString>
#include <QtGlobal>

#include <mutex>
#include <optional>

namespace nuvero::link {

struct ServerStartError {
    quint16 port = 0;
    bool port_in_use = false;
    QString detail;  // the socket error or the error type, for the log and a tooltip
};

class ServerStartErrorSlot {
public:
    void set(ServerStartError error) {
        std::lock_guard lock(mutex_);
        error_ = std::move(error);
    }
    void clear() {
        std::lock_guard lock(mutex_);
        error_.reset();
    }
    std::optional<ServerStartError> get() const {
        std::lock_guard lock(mutex_);
        return error_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<ServerStartError> error_;
};

}  // namespace nuvero::link
