/*
 * Decides whether the Origin text of a handshake names this computer, and prepares such text for
 * logs. The check narrows step by step, from URL shape through port to host, and a failed step
 * refuses at once. Both sides of an address comparison go through the same normalisation, so
 * differing spellings of one address still match.
 */
#include "link/origin_policy.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QUrl>

namespace nuvero::link {

namespace {

constexpr int HTTP_DEFAULT_PORT = 80;
constexpr qsizetype MAX_LOGGED_ORIGIN = 100;

// The address without its IPv6 zone ("fe80::1%eth0" is "fe80::1"), IPv4-mapped IPv6 as IPv4.
QHostAddress comparable(QHostAddress address) {
    // Interface addresses can carry a zone and QHostAddress equality includes it, so a link-local
    // address would otherwise not match.
    address.setScopeId(QString());
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    if (mapped && address.protocol() == QAbstractSocket::IPv6Protocol) return QHostAddress(ipv4);
    return address;
}

bool is_own_host(const QString& host, const OriginPolicy& policy) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    QHostAddress address;
    if (address.setAddress(host)) {
        const QHostAddress wanted = comparable(address);
        if (wanted.isLoopback()) return true;
        for (const QHostAddress& own : policy.own_addresses) {
            if (comparable(own) == wanted) return true;
        }
        // An address literal is settled here and is not tried as a host name.
        return false;
    }
    for (const QString& name : policy.own_host_names) {
        if (!name.isEmpty() && host.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace

bool is_allowed_websocket_origin(const QString& origin, const OriginPolicy& policy) {
    if (origin.isEmpty()) return true;
    const QUrl url(origin, QUrl::StrictMode);
    // "null" parses as a relative URL without a scheme, so it fails here.
    if (!url.isValid() || url.scheme() != QStringLiteral("http")) return false;
    // An origin is scheme, host and port only.
    if (!url.userInfo().isEmpty() || !url.path().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    if (url.port(HTTP_DEFAULT_PORT) != int(policy.icon_port)) return false;
    const QString host = url.host();
    return !host.isEmpty() && is_own_host(host, policy);
}

OriginPolicy current_origin_policy(quint16 icon_port) {
    OriginPolicy policy;
    policy.own_addresses = QNetworkInterface::allAddresses();
    policy.own_host_names = {QHostInfo::localHostName()};
    policy.icon_port = icon_port;
    return policy;
}

QString origin_for_log(const QString& origin) {
    QString printable;
    for (const QChar character : origin) {
        if (printable.size() >= MAX_LOGGED_ORIGIN) break;
        const char16_t code = character.unicode();
        // Works per UTF-16 unit: spaces, line breaks and non-ASCII become "?", and a surrogate
        // pair gives two.
        printable += code > 0x20 && code < 0x7f ? character : QChar(u'?');
    }
    return printable;
}

}  // namespace nuvero::link
