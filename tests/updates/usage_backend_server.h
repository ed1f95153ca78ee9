#pragma once
// A stand-in for the usage backend on 127.0.0.1, on a thread of its own so that a flush may block the
// test's thread while it talks to it. It keeps every request (method, path, content type, body) and
// answers each with the next scripted answer, or with the default one when the script is used up.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <memory>

namespace nuvero::updates::testing {

struct BackendAnswer {
    int status = 200;
    QByteArray body = R"({"accepted":true,"stored":true})";
    bool hang = false;  // take the request and never answer
};

struct BackendRequest {
    QByteArray method;
    QByteArray path;
    QByteArray content_type;
    QByteArray body;
};

class UsageBackendServer : public QThread {
public:
    ~UsageBackendServer() override {
        quit();
        wait();
        // ThreadSanitizer does not see into the wait: the lock orders what the server thread wrote
        // under it before the members go.
        QMutexLocker lock(&mutex_);
    }

    void script(const QList<BackendAnswer>& answers) {
        QMutexLocker lock(&mutex_);
        script_ = answers;
    }
    void set_default_answer(const BackendAnswer& answer) {
        QMutexLocker lock(&mutex_);
        default_answer_ = answer;
    }
    void start_serving() {
        start();
        ready_.acquire();
    }
    QString base_url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_.load()); }
    QList<BackendRequest> requests() const {
        QMutexLocker lock(&mutex_);
        return requests_;
    }

protected:
    void run() override {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port_ = server.serverPort();
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [this, &server] {
            while (QTcpSocket* socket = server.nextPendingConnection()) serve(socket);
        });
        ready_.release();
        exec();
    }

private:
    void serve(QTcpSocket* socket) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            BackendRequest request;
            qsizetype length = 0;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> request_line = lines.value(0).trimmed().split(' ');
            request.method = request_line.value(0);
            request.path = request_line.value(1);
            for (const QByteArray& line : lines) {
                const QByteArray lower = line.toLower();
                if (lower.startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
                if (lower.startsWith("content-type:")) request.content_type = line.mid(13).trimmed();
            }
            if (buffer->size() < end + 4 + length) return;  // the body is still coming
            request.body = buffer->mid(end + 4, length);
            buffer->clear();
            BackendAnswer answer;
            {
                QMutexLocker lock(&mutex_);
                requests_.append(request);
                answer = script_.isEmpty() ? default_answer_ : script_.takeFirst();
            }
            if (answer.hang) return;
            QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " Reason\r\n";
            response += "Content-Type: application/json\r\n";
            response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
            response += "Connection: close\r\n\r\n" + answer.body;
            socket->write(response);
            socket->disconnectFromHost();
        });
    }

    QSemaphore ready_;
    // Written by the server thread before ready_ lets start_serving() return.
    std::atomic<quint16> port_{0};
    mutable QMutex mutex_;
    QList<BackendAnswer> script_;
    BackendAnswer default_answer_;
    QList<BackendRequest> requests_;
};

}  // namespace nuvero::updates::testing
