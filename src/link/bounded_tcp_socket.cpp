/*
 * Refuses writes once too much is waiting unsent, then reports and aborts from a queued call.
 */
#include "link/bounded_tcp_socket.h"

#include <QMetaObject>

namespace nuvero::link {

BoundedTcpSocket::BoundedTcpSocket(qint64 max_pending_bytes, QObject* parent)
    : QTcpSocket(parent), max_pending_bytes_(max_pending_bytes) {}

qint64 BoundedTcpSocket::writeData(const char* data, qint64 size) {
    if (overflowed_) return -1;
    // Counts only what already waits: with a bound of 1000 and 1000 waiting, 500 more are
    // accepted; at 1500 the next write fails.
    if (bytesToWrite() > max_pending_bytes_) {
        overflowed_ = true;
        setErrorString(QStringLiteral("The peer does not read what is sent to it"));
        QMetaObject::invokeMethod(
            this,
            [this]() {
                Q_EMIT send_queue_overflowed();
                abort();
            },
            Qt::QueuedConnection);
        return -1;
    }
    return QTcpSocket::writeData(data, size);
}

}  // namespace nuvero::link
