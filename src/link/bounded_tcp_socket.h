#pragma once
// A TCP socket that keeps a bounded amount waiting for a peer that does not read. Every write, the
// WebSocket layer's own answers to pings included, goes through writeData: once more than the bound is
// waiting, that write and every later one fail and the socket aborts itself from the event loop (never
// inside the write, which may run deep inside the WebSocket layer). A single message is always queued
// whole, so what waits stays below the bound plus one message.

#include <QTcpSocket>
#include <QtGlobal>

namespace nuvero::link {

class BoundedTcpSocket : public QTcpSocket {
    Q_OBJECT
public:
    explicit BoundedTcpSocket(qint64 max_pending_bytes, QObject* parent = nullptr);

    // The bound was crossed; the socket is aborted (or about to be).
    bool has_overflowed() const { return overflowed_; }

Q_SIGNALS:
    // Once, from the event loop, just before the abort.
    void send_queue_overflowed();

protected:
    qint64 writeData(const char* data, qint64 size) override;

private:
    qint64 max_pending_bytes_;
    bool overflowed_ = false;
};

}  // namespace nuvero::link
