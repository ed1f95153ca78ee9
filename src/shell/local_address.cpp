/*
 * Finds this computer's IPv4 address by trying sources in order: the local end of a UDP socket,
 * then the addresses of the host name, then the loopback constant. The helpers return an empty
 * string for "nothing found", and that is what moves get_local_ip on to the next source.
 */
#include "shell/local_address.h"

#include <QHostAddress>
#include <QHostInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nuvero::shell {
namespace {

// "Connecting" a UDP socket sends nothing: it only makes the system pick the outgoing interface.
QString address_of_outgoing_interface() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(80);
    ::inet_pton(AF_INET, "8.8.8.8", &remote.sin_addr);
    QString result;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    // connect() fails when there is no route; otherwise getsockname() reads back the address the
    // system chose. An all-zero address counts as nothing found.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0 && local.sin_addr.s_addr != 0) {
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text)) result = QString::fromLatin1(text);
    }
    ::close(fd);
    return result;
}

QString first_ipv4_of_host_name() {
    // This lookup blocks the calling thread until it finishes.
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) return address.toString();
    }
    return {};
}

}  // namespace

QString get_local_ip() {
    QString address = address_of_outgoing_interface();
    if (address.isEmpty()) address = first_ipv4_of_host_name();
    return address.isEmpty() ? QStringLiteral("127.0.0.1") : address;
}

}  // namespace nuvero::shell
