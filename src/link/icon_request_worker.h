#pragma once
// Answers one icon request on an accepted socket whose request head has already been read, with blocking
// writes under one deadline (it runs on a pool thread without an event loop).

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

// The request line and headers have arrived: they end with a blank line.
bool is_complete_request_head(const QByteArray& head);

// Serves one connection given what was read of its request: answers 200 with the file, 404, 501 for other
// methods, 400 for a broken request, 431 when `head` holds more than MAX_REQUEST_HEAD_BYTES without being
// complete and 408 when it is short of complete (the client was too slow), then closes. The answer must
// be taken within `timeout`; no more than MAX_PENDING_SEND_BYTES waits in the socket at any time. Never
// throws. Paths under /remote/ get the browser remote's files instead (see remote_files.h).
void serve_icon_request(qintptr socket_descriptor, const QByteArray& head, const QString& folder,
                        std::chrono::milliseconds timeout, quint16 remote_websocket_port) noexcept;

}  // namespace nuvero::link
