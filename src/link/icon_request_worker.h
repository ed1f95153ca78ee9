#pragma once
// Answers one icon request on an accepted socket, with blocking reads and writes under one deadline
// (it runs on a pool thread without an event loop).

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <QList>
#include <QPair>

#include <chrono>
#include <optional>

namespace nuvero::link {

// The head of a request: method, target, protocol version; nothing when the request line is malformed.
struct HttpRequestLine {
    QByteArray method;
    QByteArray target;
    QByteArray version;
};
std::optional<HttpRequestLine> parse_request_line(const QByteArray& line);

// Status line and headers of an answer, ending with the blank line.
QByteArray http_response_head(int status, const QByteArray& reason,
                              const QList<QPair<QByteArray, QByteArray>>& headers);

// Serves one connection: reads the request head (at most MAX_REQUEST_HEAD_BYTES, within `timeout`),
// answers 200 with the file, 404, 501 for other methods, 400 / 408 / 431 for broken, slow or oversized
// requests, then closes. Never throws.
void serve_icon_request(qintptr socket_descriptor, const QString& folder,
                        std::chrono::milliseconds timeout) noexcept;

}  // namespace nuvero::link
