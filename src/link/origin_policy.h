#pragma once
// Which web pages may open a WebSocket to the Studio. A browser names the page that opens a socket in the
// Origin header of the handshake; the phone app sends none. Only the Studio's own pages, served by its
// icon HTTP server on this computer, may connect from a browser: any other site the user visits could
// otherwise drive the Studio through the browser. Plain functions over text and addresses, no sockets.

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace nuvero::link {

struct OriginPolicy {
    // This computer's own addresses (all interfaces); loopback addresses are accepted without them.
    QList<QHostAddress> own_addresses;
    // This computer's host names, compared without regard to case; "localhost" is accepted without them.
    QStringList own_host_names;
    // The port the icon HTTP server, and so the Studio's pages, listen on.
    quint16 icon_port = 0;
};

// True for a handshake without an Origin (empty `origin`), and for exactly "http://{host}:{icon_port}"
// where {host} is "localhost", a loopback address (IPv4 or [::1]), one of `own_addresses` or one of
// `own_host_names`. Anything else (another site, another port, https, "null", a path or user name in the
// origin, text that is no address at all) is refused.
bool is_allowed_websocket_origin(const QString& origin, const OriginPolicy& policy);

// The policy of this computer as it is now: its interfaces' addresses and its host name.
OriginPolicy current_origin_policy(quint16 icon_port);

// An origin as it may appear in a log line: printable ASCII only, at most 100 characters.
QString origin_for_log(const QString& origin);

}  // namespace nuvero::link
