#pragma once
// A small HTTP(S) server on 127.0.0.1 for the update tests, on a thread of its own so that the code under
// test may block while it talks to it. Each route can answer honestly, lie about its length, stop in the
// middle of the body, or dribble the body slowly. With a certificate it speaks TLS only.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace nuvero::updates::testing {

struct Route {
    int status = 200;
    QByteArray body;
    QByteArray location;
    qint64 declared_length = -1;  // -1: the body's own length; -2: no Content-Length at all
    qint64 drop_after = -1;       // close the connection after this many body bytes
    int dribble_ms = 0;           // send the body 4 KiB at a time with this pause
};

class UpdateTestServer : public QThread {
public:
    ~UpdateTestServer() override {
        quit();
        wait();
        // ThreadSanitizer does not see into the wait: the lock orders what the server thread wrote
        // under it before the members go.
        QMutexLocker lock(&mutex_);
    }

    void route(const QString& path, const Route& response) {
        QMutexLocker lock(&mutex_);
        routes_.insert(path, response);
    }
    void use_tls(const QSslCertificate& certificate, const QSslKey& key) {
        certificate_ = certificate;
        key_ = key;
    }

    void start_serving() {
        start();
        ready_.acquire();
    }
    quint16 port() const { return port_.load(); }
    QString url(const QString& path) const {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(certificate_.isNull() ? QStringLiteral("http") : QStringLiteral("https"))
            .arg(port_.load())
            .arg(path);
    }
    // Request lines and User-Agent values, in order.
    QStringList requests() const {
        QMutexLocker lock(&mutex_);
        return requests_;
    }
    QStringList user_agents() const {
        QMutexLocker lock(&mutex_);
        return user_agents_;
    }

protected:
    void run() override {
        std::unique_ptr<QTcpServer> server;
        if (certificate_.isNull()) {
            server = std::make_unique<QTcpServer>();
        } else {
            auto tls = std::make_unique<QSslServer>();
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(certificate_);
            configuration.setPrivateKey(key_);
            configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
            tls->setSslConfiguration(configuration);
            server = std::move(tls);
        }
        server->listen(QHostAddress::LocalHost, 0);
        port_ = server->serverPort();
        QTcpServer* listening = server.get();
        QObject::connect(listening, &QTcpServer::pendingConnectionAvailable, listening, [this, listening] {
            while (QTcpSocket* socket = listening->nextPendingConnection()) serve(socket);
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
            const QByteArray head = buffer->left(end);
            buffer->clear();
            const QList<QByteArray> lines = head.split('\n');
            const QList<QByteArray> request_line = lines.value(0).trimmed().split(' ');
            const QString path = QString::fromUtf8(request_line.value(1));
            Route route{404, "not found", {}, -1, -1, 0};
            {
                QMutexLocker lock(&mutex_);
                requests_.append(path);
                for (const QByteArray& line : lines) {
                    if (line.toLower().startsWith("user-agent:"))
                        user_agents_.append(QString::fromUtf8(line.mid(11).trimmed()));
                }
                route = routes_.value(path, route);
            }
            QByteArray response = "HTTP/1.1 " + QByteArray::number(route.status) + " Reason " +
                                  QByteArray::number(route.status) + "\r\n";
            if (!route.location.isEmpty()) response += "Location: " + route.location + "\r\n";
            if (route.declared_length != -2) {
                const qint64 length = route.declared_length >= 0 ? route.declared_length : route.body.size();
                response += "Content-Length: " + QByteArray::number(length) + "\r\n";
            }
            response += "Connection: close\r\n\r\n";
            socket->write(response);
            QByteArray body = route.drop_after >= 0 ? route.body.left(route.drop_after) : route.body;
            if (route.dribble_ms <= 0) {
                socket->write(body);
                socket->disconnectFromHost();
                return;
            }
            auto rest = std::make_shared<QByteArray>(body);
            auto* timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [socket, rest, timer] {
                if (rest->isEmpty()) {
                    timer->stop();
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(rest->left(4096));
                rest->remove(0, 4096);
            });
            timer->start(route.dribble_ms);
        });
    }

    QHash<QString, Route> routes_;
    QSslCertificate certificate_;
    QSslKey key_;
    QSemaphore ready_;
    // Written by the server thread before ready_ lets start_serving() return.
    std::atomic<quint16> port_{0};
    mutable QMutex mutex_;
    QStringList requests_;
    QStringList user_agents_;
};

}  // namespace nuvero::updates::testing
