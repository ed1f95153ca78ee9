// The socket that keeps a bounded amount waiting for its peer: a peer that does not read makes writes fail
// and the socket abort once the bound is crossed; a peer that reads never notices the bound.

#include "link/bounded_tcp_socket.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <memory>

using namespace nuvero::link;

namespace {

constexpr qint64 BOUND = 256 * 1024;

}  // namespace

class TestBoundedTcpSocket : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void peer_that_never_reads_is_cut_off();
    void one_message_larger_than_the_bound_goes_whole();
    void peer_that_reads_gets_everything();

private:
    QTcpServer server_;
    std::unique_ptr<BoundedTcpSocket> socket_;
    QTcpSocket* peer_ = nullptr;
};

void TestBoundedTcpSocket::init() {
    QVERIFY(server_.listen(QHostAddress::LocalHost));
    socket_ = std::make_unique<BoundedTcpSocket>(BOUND);
    socket_->connectToHost(QHostAddress::LocalHost, server_.serverPort());
    QVERIFY(socket_->waitForConnected(5000));
    QVERIFY(server_.waitForNewConnection(5000));
    peer_ = server_.nextPendingConnection();
    QVERIFY(peer_);
}

void TestBoundedTcpSocket::cleanup() {
    socket_.reset();
    server_.close();
}

void TestBoundedTcpSocket::peer_that_never_reads_is_cut_off() {
    peer_->setReadBufferSize(1024);  // takes no more off the wire than this
    QSignalSpy overflowed(socket_.get(), &BoundedTcpSocket::send_queue_overflowed);
    const QByteArray chunk(16 * 1024, 'x');
    qint64 accepted = 0;
    // The kernel buffers on both sides fill first, then what waits in the socket grows to the bound.
    while (socket_->write(chunk) == chunk.size()) {
        accepted += chunk.size();
        QVERIFY(socket_->bytesToWrite() <= BOUND + chunk.size());
        QCoreApplication::processEvents();
        QVERIFY2(accepted < 512ll * 1024 * 1024, "the socket kept queueing for a peer that never reads");
    }
    QVERIFY(socket_->has_overflowed());
    QVERIFY(socket_->bytesToWrite() <= BOUND + chunk.size());
    QCOMPARE(socket_->write("more"), qint64(-1));
    QVERIFY(overflowed.wait(5000));
    QCOMPARE(overflowed.size(), 1);
    QTRY_COMPARE(socket_->state(), QAbstractSocket::UnconnectedState);
}

void TestBoundedTcpSocket::one_message_larger_than_the_bound_goes_whole() {
    peer_->setReadBufferSize(1024);
    const QByteArray big(4 * BOUND, 'b');
    QCOMPARE(socket_->write(big), big.size());
    QVERIFY(!socket_->has_overflowed());
    // Nothing went out yet (that happens from the event loop): while more than the bound waits, nothing
    // else is taken.
    QCOMPARE(socket_->bytesToWrite(), big.size());
    QCOMPARE(socket_->write("x"), qint64(-1));
    QVERIFY(socket_->has_overflowed());
}

void TestBoundedTcpSocket::peer_that_reads_gets_everything() {
    QByteArray received;
    connect(peer_, &QIODevice::readyRead, this, [this, &received]() { received += peer_->readAll(); });
    const QByteArray chunk(64 * 1024, 'r');
    constexpr int CHUNKS = 128;  // 8 MiB, far beyond the bound
    for (int index = 0; index < CHUNKS; ++index) {
        QCOMPARE(socket_->write(chunk), chunk.size());
        // A sender that waits for its peer, as the link's own traffic does between messages.
        QTRY_VERIFY(socket_->bytesToWrite() <= BOUND);
    }
    QTRY_COMPARE(received.size(), chunk.size() * CHUNKS);
    QVERIFY(!socket_->has_overflowed());
    QCOMPARE(socket_->state(), QAbstractSocket::ConnectedState);
}

QTEST_GUILESS_MAIN(TestBoundedTcpSocket)
#include "test_bounded_tcp_socket.moc"
