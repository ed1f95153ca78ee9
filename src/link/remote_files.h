#pragma once
// The browser remote's route on the icon HTTP server: GET /remote/ serves the page compiled into the
// program, "/remote/link.json" tells the page the WebSocket port. Every answer carries a strict
// Content-Security-Policy; a name that is not one of the page's files answers 404.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

namespace nuvero::link {

inline const QByteArray REMOTE_ROUTE = "/remote";
inline const QByteArray REMOTE_ROUTE_PREFIX = "/remote/";
inline const QString REMOTE_LINK_FILE = QStringLiteral("link.json");

struct HttpAnswer {
    int status = 404;
    QByteArray reason = "Not Found";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// Whether a request path (query removed) belongs to the remote's route rather than to the icons.
bool is_remote_path(const QByteArray& path);

// The answer for a remote path: 301 from "/remote" to "/remote/", 200 with a page file or link.json,
// else 404. `websocket_port` is where the page connects.
HttpAnswer remote_answer(const QByteArray& path, quint16 websocket_port);

// Scripts, styles, pictures and the manifest from this server only, no inline script or style, the
// WebSocket only on `websocket_port`; the page cannot be framed.
QByteArray remote_content_security_policy(quint16 websocket_port);

// What the pairing QR code carries for a phone's browser: "http://{host}:{icon_port}/remote/#pair={code}".
// The code sits in the fragment, which a browser never sends to any server.
QString remote_pairing_address(const QString& host, quint16 icon_port, const QString& pair_code);

}  // namespace nuvero::link
