#pragma once
// One HTTP exchange over a raw socket on 127.0.0.1, for the tests of the icon server and the routes it
// serves: the request goes out as given and the whole answer is read back (the server closes after one).

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QString>
#include <QTcpSocket>

#include <memory>

namespace nuvero::link::testing {

struct Reply {
    int status = 0;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

// A client socket on 127.0.0.1 coming from the given loopback address (any address of 127/8 is this
// computer), so one test can play several hosts.
inline std::unique_ptr<QTcpSocket> connected_from(const QString& source, quint16 port) {
    auto socket = std::make_unique<QTcpSocket>();
    if (!source.isEmpty() && !socket->bind(QHostAddress(source))) return nullptr;
    socket->connectToHost(QHostAddress::LocalHost, port);
    if (!socket->waitForConnected(5000)) return nullptr;
    return socket;
}

// Sends raw bytes and reads the whole answer (the server closes after one).
inline Reply exchange(quint16 port, const QByteArray& request, const QString& source = {}) {
    const std::unique_ptr<QTcpSocket> connected = connected_from(source, port);
    if (!connected) return {};
    QTcpSocket& socket = *connected;
    socket.write(request);
    QByteArray raw;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        raw += socket.readAll();
    raw += socket.readAll();

    Reply reply;
    const qsizetype head_end = raw.indexOf("\r\n\r\n");
    if (head_end < 0) return reply;
    const QList<QByteArray> lines = raw.left(head_end).split('\n');
    reply.status = lines.first().split(' ').value(1).toInt();
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QByteArray line = lines.at(index).trimmed();
        const qsizetype colon = line.indexOf(':');
        reply.headers.insert(line.left(colon).toLower(), line.mid(colon + 1).trimmed());
    }
    reply.body = raw.mid(head_end + 4);
    return reply;
}

}  // namespace nuvero::link::testing
