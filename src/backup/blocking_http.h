#pragma once
// One HTTP exchange that blocks the calling worker thread until the answer is in, the timeout passes or
// the network fails. Workers only: it runs a local event loop, which must never happen on the GUI thread.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace nuvero::backup {

struct HttpAnswer {
    int status = 0;  // 0 when no HTTP answer arrived
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool network_failed = false;
    QString failure;  // the network failure's text
    bool body_too_large = false;

    QByteArray header(const QByteArray& name) const;
};

struct HttpExchange {
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int timeout_ms = 30000;
    // The answer is dropped once its body grows past this many bytes (-1: no ceiling).
    qint64 max_body_bytes = -1;
};

HttpAnswer exchange_http(const HttpExchange& exchange);

// application/x-www-form-urlencoded of the fields in order.
QByteArray form_encode(const QList<QPair<QString, QString>>& fields);

}  // namespace nuvero::backup
