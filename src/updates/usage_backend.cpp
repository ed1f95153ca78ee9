/*
 * Finds the backend address and posts one batch to it, using a local event loop to make Qt's
 * asynchronous reply a blocking call. send_usage_batch sorts the outcome into an answer object or
 * a UsageSendError whose type name suits the log. An answer object alone does not mean success:
 * is_batch_confirmed decides that from its fields.
 */
#include "updates/usage_backend.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#ifndef NUVERO_USAGE_SERVER_URL
#define NUVERO_USAGE_SERVER_URL ""
#endif

namespace nuvero::updates {

using namespace Qt::StringLiterals;

namespace {

// A confirmation is a few bytes; anything much larger is not an answer of the backend.
constexpr qint64 MAX_ANSWER_BYTES = 64 * 1024;

}  // namespace

QString configured_usage_server_url() {
    // A variable that is set but empty still wins over the built-in address, which is how a
    // backend can be switched off.
    QString url = qEnvironmentVariableIsSet(USAGE_SERVER_ENV_VAR)
                      ? qEnvironmentVariable(USAGE_SERVER_ENV_VAR)
                      : QString::fromUtf8(NUVERO_USAGE_SERVER_URL);
    url = url.trimmed();
    while (url.endsWith(u'/')) url.chop(1);
    return url;
}

QJsonObject send_usage_batch(const QString& server_url, const QJsonObject& batch, int timeout_ms) {
    // Trimmed here as well, because the address may come from the options: a base ending in
    // "/api/" leads to "/api/analytics/usage-batch" without a double slash.
    QString base = server_url.trimmed();
    while (base.endsWith(u'/')) base.chop(1);
    const QUrl url(base + USAGE_BATCH_PATH);
    // The scheme test also catches a bare host name, which QUrl accepts as a valid relative path.
    if (base.isEmpty() || !url.isValid() || (url.scheme() != u"http"_s && url.scheme() != u"https"_s)) {
        throw UsageSendError(u"NetworkError"_s, u"no usable backend address"_s);
    }

    // Created inside the call so that it belongs to the calling thread, whose event loop delivers
    // its signals.
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setTransferTimeout(timeout_ms);
    // A redirect would turn the POST into something else; the backend answers where it is asked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network.post(request, QJsonDocument(batch).toJson(QJsonDocument::Compact));
    // Runs on the usage worker's thread, so waiting here blocks no window.
    QEventLoop loop;
    bool too_large = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop,
                     [reply, &too_large](qint64 received, qint64) {
                         if (received <= MAX_ANSWER_BYTES) return;
                         too_large = true;
                         reply->abort();
                     });
    // If the reply has already finished, its signal will not come again and the loop would have
    // nothing to end it.
    if (!reply->isFinished()) loop.exec();
    if (!reply->isFinished()) {
        // The thread is being stopped: the batch stays pending.
        reply->abort();
        delete reply;
        throw UsageSendError(u"NetworkError"_s, u"stopped"_s);
    }

    // Stays 0 when no HTTP answer arrived. Status, error and body are all copied out before the
    // reply is deleted.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString reason = reply->errorString();
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    delete reply;
    // Has to come before the time-out test: the abort in the size check also ends as
    // OperationCanceledError and would be reported as "TimeoutError".
    if (too_large) throw UsageSendError(u"InvalidAnswer"_s, u"answer too large"_s);
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        throw UsageSendError(u"TimeoutError"_s, reason);
    }
    // Tested before the general error because Qt reports a 404 as an error too; this way it is
    // logged as "HTTPError". An unfollowed 302 ends here as well.
    if (status >= 300) throw UsageSendError(u"HTTPError"_s, u"HTTP %1"_s.arg(status));
    if (error != QNetworkReply::NoError || status == 0) throw UsageSendError(u"NetworkError"_s, reason);

    // The empty object fails is_batch_confirmed, so the batch stays pending.
    if (body.trimmed().isEmpty()) return {};
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject()) {
        throw UsageSendError(u"InvalidAnswer"_s, u"answer is not a JSON object"_s);
    }
    return document.object();
}

bool is_batch_confirmed(const QJsonObject& answer) {
    // Only a JSON true counts; the text "true" or the number 1 reads as false.
    const auto is_true = [&answer](const QString& key) { return answer.value(key).toBool(false); };
    return is_true(u"accepted"_s) && (is_true(u"stored"_s) || is_true(u"duplicate"_s));
}

}  // namespace nuvero::updates
