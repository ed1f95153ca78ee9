/*
 * Runs one HTTP request to its end on the calling thread and returns status, headers and body as a
 * value; a second function encodes form bodies.
 */
#include "backup/blocking_http.h"

#include <QBuffer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace nuvero::backup {

// Returns the first match, ignoring case; a missing header and an empty one look alike.
QByteArray HttpAnswer::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

HttpAnswer exchange_http(const HttpExchange& exchange) {
    QNetworkAccessManager network;
    QNetworkRequest request(exchange.url);
    // Redirects come back as ordinary 3xx answers, which the caller has to handle itself.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(exchange.timeout_ms);
    for (const auto& [name, value] : exchange.headers) request.setRawHeader(name, value);
    QBuffer body;
    body.setData(exchange.body);
    body.open(QIODevice::ReadOnly);
    QNetworkReply* reply = network.sendCustomRequest(request, exchange.method, &body);
    HttpAnswer answer;
    // Applies the limit while the body streams in. With a limit of 10, 10 bytes pass and the 11th
    // drops the body and aborts.
    const auto take = [&] {
        if (answer.body_too_large) return;
        answer.body += reply->readAll();
        if (exchange.max_body_bytes >= 0 && answer.body.size() > exchange.max_body_bytes) {
            answer.body_too_large = true;
            answer.body.clear();
            reply->abort();
        }
    };
    // This is a worker's thread: the local loop blocks no window.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If finished has already fired, exec() would wait for a quit that is past.
    if (!reply->isFinished()) loop.exec();
    take();

    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.headers = reply->rawHeaderPairs();
    // An HTTP error status is an answer; a transport failure (also in the middle of a body) is not.
    const QNetworkReply::NetworkError error = reply->error();
    // Qt numbers connection and proxy errors below 200: a 404 is error 203 and stays an answer, a
    // lost connection does not.
    if (!answer.body_too_large && error != QNetworkReply::NoError &&
        (answer.status == 0 || int(error) < 200)) {
        answer.network_failed = true;
        answer.failure = reply->errorString();
    }
    delete reply;
    return answer;
}

QByteArray form_encode(const QList<QPair<QString, QString>>& fields) {
    QByteArray out;
    for (const auto& [name, value] : fields) {
        if (!out.isEmpty()) out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

}  // namespace nuvero::backup
