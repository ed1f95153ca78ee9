#pragma once
// Local stand-ins for Google in the sign-in and Drive tests: a threaded HTTP server on 127.0.0.1 whose
// answers come from a handler, and a "browser" Opener that follows the authorization address to the
// loopback callback the way a real browser follows the redirect.

#include "platform/opener.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace nuvero::backup::testing {

struct FakeRequest {
    QByteArray method;
    QUrl url;                               // path and query as sent
    QHash<QByteArray, QByteArray> headers;  // names lower-cased
    QByteArray body;
};

struct FakeResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

class FakeHttpServer : public QThread {
public:
    using Handler = std::function<FakeResponse(const FakeRequest&)>;

    explicit FakeHttpServer(Handler handler) : handler_(std::move(handler)) {
        start();
        ready_.acquire();
    }
    ~FakeHttpServer() override {
        quit();
        wait();
        // ThreadSanitizer does not see into the wait: the lock orders what the server thread wrote
        // under it before the members go.
        QMutexLocker lock(&mutex_);
    }
    QString url(const QString& path = {}) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_.load()).arg(path);
    }
    QList<FakeRequest> requests() const {
        QMutexLocker lock(&mutex_);
        return requests_;
    }

protected:
    void run() override {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port_ = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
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
            while (true) {
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0) return;
                FakeRequest request;
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = first.value(0);
                request.url = QUrl(QString::fromLatin1(first.value(1)));
                for (qsizetype index = 1; index < lines.size(); ++index) {
                    const qsizetype colon = lines[index].indexOf(':');
                    if (colon > 0)
                        request.headers.insert(lines[index].left(colon).trimmed().toLower(),
                                               lines[index].mid(colon + 1).trimmed());
                }
                const qsizetype length = request.headers.value("content-length", "0").toLongLong();
                if (buffer->size() < end + 4 + length) return;
                request.body = buffer->mid(end + 4, length);
                buffer->remove(0, end + 4 + length);
                {
                    QMutexLocker lock(&mutex_);
                    requests_.append(request);
                }
                const FakeResponse response = handler_(request);
                QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Fake\r\n";
                for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
                out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n" +
                       response.body;
                socket->write(out);
            }
        });
    }

    Handler handler_;
    QSemaphore ready_;
    // Written by the server thread before ready_ lets the constructor return.
    std::atomic<quint16> port_{0};
    mutable QMutex mutex_;
    QList<FakeRequest> requests_;
};

// Plain blocking GET, as a browser would send it; the whole answer (head and body), empty when refused.
inline QByteArray browser_get(const QUrl& url) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(url.port()));
    if (!socket.waitForConnected(5000)) return {};
    socket.write("GET " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
                 " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(70000)) answer += socket.readAll();
    return answer + socket.readAll();
}

// The browser: receives the authorization address and, unless told to stay silent, sends the callback
// request that the consent screen would redirect to. The request runs on its own thread, as a browser
// would not block the Studio.
class FakeBrowser final : public platform::Opener {
public:
    // From the authorization address's query to the callback's query; empty: the user never comes back.
    std::function<QString(const QUrlQuery& authorization)> respond;
    bool refuse_to_open = false;

    ~FakeBrowser() override {
        if (worker_.joinable()) worker_.join();
    }
    platform::OpenOutcome open_url(const QUrl& url) override {
        {
            QMutexLocker lock(&mutex_);
            opened_ = url;
        }
        if (refuse_to_open) return platform::OpenOutcome::failure(QStringLiteral("no browser"));
        const QUrlQuery query(url);
        const QString callback_query = respond ? respond(query) : QString();
        if (callback_query.isNull()) return platform::OpenOutcome::success();
        QUrl callback(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        callback.setQuery(callback_query);
        callback_url_ = callback;
        worker_ = std::thread([this, callback] {
            const QByteArray answer = browser_get(callback);
            QMutexLocker lock(&mutex_);
            page_ = answer;
        });
        return platform::OpenOutcome::success();
    }
    platform::OpenOutcome open_file(const QString&) override {
        return platform::OpenOutcome::failure(QStringLiteral("no"));
    }
    platform::OpenOutcome open_folder(const QString&) override {
        return platform::OpenOutcome::failure(QStringLiteral("no"));
    }

    // Waits for the page the callback server answered with.
    QByteArray page() {
        if (worker_.joinable()) worker_.join();
        QMutexLocker lock(&mutex_);
        return page_;
    }
    QUrl opened() const {
        QMutexLocker lock(&mutex_);
        return opened_;
    }
    QUrl callback_url() const { return callback_url_; }

private:
    mutable QMutex mutex_;
    QUrl opened_;
    QUrl callback_url_;
    QByteArray page_;
    std::thread worker_;
};

}  // namespace nuvero::backup::testing
