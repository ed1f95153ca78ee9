#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests, on a thread of its own so that code under test may block
// the test's thread while it talks to it. Routes are fixed before start(); every request path is recorded.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>

namespace nuvero::testing {

struct HttpRoute {
    int status = 200;
    QByteArray content_type = "image/png";
    QByteArray body;
    QByteArray location;  // for redirects
    bool hang = false;    // accept the request and never answer
};

class LocalHttpServer : public QThread {
public:
    // quit() ends exec() in run(), and wait() blocks until run() has returned, so the routes and
    // the mutex outlive the thread that uses them.
    ~LocalHttpServer() override {
        quit();
        wait();
    }

    void route(const QString& path, const HttpRoute& response) { routes_.insert(path, response); }

    // Starts listening on a free port and returns once the port is known.
    void start_serving() {
        start();
        // The semaphore starts at zero, so this blocks until run() has stored the port and
        // released it; port() and base_url() are meaningful only after that.
        ready_.acquire();
    }

    quint16 port() const { return port_.load(); }
    QString base_url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_.load()); }

    QStringList requests() const {
        QMutexLocker lock(&mutex_);
        return requests_;
    }

    // The User-Agent header of every request, in order (empty when there was none).
    QList<QByteArray> user_agents() const {
        QMutexLocker lock(&mutex_);
        return user_agents_;
    }

protected:
    void run() override {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port_ = server.serverPort();
        // The server object is created in this thread and serves as the connection's context, so
        // the handler and the sockets run here too.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* socket = server.nextPendingConnection()) serve(socket);
        });
        ready_.release();
        exec();
    }

private:
    void serve(QTcpSocket* socket) {
        auto* buffer = new QByteArray();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            const QList<QByteArray> request_line = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QString path = request_line.size() > 1 ? QString::fromUtf8(request_line.at(1)) : QString();
            QByteArray user_agent;
            for (const QByteArray& header : buffer->left(end).split('\n')) {
                const QByteArray line = header.trimmed();
                if (line.toLower().startsWith("user-agent:")) user_agent = line.mid(11).trimmed();
            }
            buffer->clear();
            {
                QMutexLocker lock(&mutex_);
                requests_.append(path);
                user_agents_.append(user_agent);
            }
            const auto found = routes_.constFind(path);
            if (found != routes_.constEnd() && found->hang) return;
            const HttpRoute route =
                found != routes_.constEnd() ? *found : HttpRoute{404, "text/plain", "not found", {}, false};
            QByteArray response = "HTTP/1.1 " + QByteArray::number(route.status) + " X\r\n";
            response += "Content-Type: " + route.content_type + "\r\n";
            if (!route.location.isEmpty()) response += "Location: " + route.location + "\r\n";
            response += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
            response += "Connection: close\r\n\r\n";
            response += route.body;
            socket->write(response);
            socket->disconnectFromHost();
        });
    }

    QHash<QString, HttpRoute> routes_;
    QSemaphore ready_;
    // Written by the server thread before ready_ lets start_serving() return.
    std::atomic<quint16> port_{0};
    mutable QMutex mutex_;
    QStringList requests_;
    QList<QByteArray> user_agents_;
};

}  // namespace nuvero::testing
