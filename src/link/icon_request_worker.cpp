#include "link/icon_request_worker.h"

#include "link/icon_http_server.h"
#include "link/icon_request.h"
#include "link/remote_files.h"
#include "link/send_limits.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>

#include <unistd.h>

namespace nuvero::link {

namespace {

constexpr qint64 FILE_CHUNK_BYTES = 65536;
// Answers go out in pieces of this size, each taken by the peer before the next: a client that does not
// read holds at most one piece in the socket until the deadline cuts it off.
constexpr qint64 SEND_PIECE_BYTES = 65536;
static_assert(SEND_PIECE_BYTES <= MAX_PENDING_SEND_BYTES);

bool is_token_character(char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
           (character >= '0' && character <= '9') || character == '-' || character == '_';
}

// Kept at zero or above, because Qt's wait functions take -1 as waiting without limit.
int remaining_ms(const QDeadlineTimer& deadline) {
    return int(std::max<qint64>(0, deadline.remainingTime()));
}

// Writes everything piece by piece, waiting for the peer to take each; false when it does not in time.
bool write_all(QTcpSocket& socket, const QByteArray& data, const QDeadlineTimer& deadline) {
    for (qsizetype offset = 0; offset < data.size(); offset += SEND_PIECE_BYTES) {
        const qint64 size = std::min<qint64>(SEND_PIECE_BYTES, data.size() - offset);
        if (socket.write(data.constData() + offset, size) != size) return false;
        while (socket.bytesToWrite() > 0) {
            if (deadline.hasExpired() || !socket.waitForBytesWritten(remaining_ms(deadline))) return false;
        }
    }
    return true;
}

void answer_error(QTcpSocket& socket, int status, const QByteArray& reason, const QDeadlineTimer& deadline,
                  QList<QPair<QByteArray, QByteArray>> extra_headers = {}) {
    const QByteArray body = QByteArray::number(status) + ' ' + reason + '\n';
    QList<QPair<QByteArray, QByteArray>> headers = {
        {"Content-Type", "text/plain; charset=utf-8"},
        {"Content-Length", QByteArray::number(body.size())},
    };
    headers += extra_headers;
    write_all(socket, http_response_head(status, reason, headers) + body, deadline);
}

void answer_file(QTcpSocket& socket, QFile& file, const QString& file_name, const QDeadlineTimer& deadline) {
    const QList<QPair<QByteArray, QByteArray>> headers = {
        {"Content-Type", icon_content_type(file_name)},
        {"Content-Length", QByteArray::number(file.size())},
        {"Cache-Control", ICON_CACHE_CONTROL.toLatin1()},
    };
    if (!write_all(socket, http_response_head(200, "OK", headers), deadline)) return;
    // Caps the body at the size found here, so bytes appended while sending stay out. A file of
    // 150000 bytes goes out as 65536, 65536 and 18928.
    qint64 left = file.size();
    while (left > 0) {
        const QByteArray chunk = file.read(std::min(left, FILE_CHUNK_BYTES));
        // A file cut short while it was being rewritten: stop; the next sync names the new picture.
        if (chunk.isEmpty()) return;
        if (!write_all(socket, chunk, deadline)) return;
        left -= chunk.size();
    }
}

void answer_remote(QTcpSocket& socket, const HttpAnswer& answer, const QDeadlineTimer& deadline) {
    write_all(socket, http_response_head(answer.status, answer.reason, answer.headers) + answer.body,
              deadline);
}

void serve(QTcpSocket& socket, const QByteArray& head, const QString& folder, quint16 remote_websocket_port,
           const QDeadlineTimer& deadline) {
    if (!is_complete_request_head(head)) {
        if (head.size() > MAX_REQUEST_HEAD_BYTES) {
            return answer_error(socket, 431, "Request Header Fields Too Large", deadline);
        }
        return answer_error(socket, 408, "Request Timeout", deadline);
    }

    qsizetype line_end = head.indexOf('\n');
    QByteArray line = head.left(line_end);
    if (line.endsWith('\r')) line.chop(1);
    const std::optional<HttpRequestLine> request = parse_request_line(line);
    if (!request) return answer_error(socket, 400, "Bad Request", deadline);
    if (request->method != "GET")
        return answer_error(socket, 501, "Not Implemented", deadline, {{"Allow", "GET"}});

    const QByteArray target_path = request_target_path(request->target);
    if (is_remote_path(target_path)) {
        return answer_remote(socket, remote_answer(target_path, remote_websocket_port), deadline);
    }
    const std::optional<QString> name = icon_file_name_from_path(target_path);
    const std::optional<QString> path = name ? resolve_icon_file(folder, *name) : std::nullopt;
    if (!path) return answer_error(socket, 404, "Not Found", deadline);
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) return answer_error(socket, 404, "Not Found", deadline);
    answer_file(socket, file, *name, deadline);
}

}  // namespace

bool is_complete_request_head(const QByteArray& head) {
    return head.contains("\r\n\r\n") || head.contains("\n\n");
}

std::optional<HttpRequestLine> parse_request_line(const QByteArray& line) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3) return std::nullopt;
    HttpRequestLine request{parts.at(0), parts.at(1), parts.at(2)};
    if (request.method.isEmpty() || request.target.isEmpty() || !request.version.startsWith("HTTP/"))
        return std::nullopt;
    for (const char character : request.method) {
        if (!is_token_character(character)) return std::nullopt;
    }
    for (const char character : request.target) {
        if (static_cast<unsigned char>(character) <= 0x20 || character == 0x7f) return std::nullopt;
    }
    return request;
}

QByteArray http_response_head(int status, const QByteArray& reason,
                              const QList<QPair<QByteArray, QByteArray>>& headers) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}

void serve_icon_request(qintptr socket_descriptor, const QByteArray& head, const QString& folder,
                        std::chrono::milliseconds timeout, quint16 remote_websocket_port) noexcept {
    try {
        QTcpSocket socket;
        if (!socket.setSocketDescriptor(socket_descriptor)) {
            ::close(int(socket_descriptor));
            return;
        }
        const QDeadlineTimer deadline(timeout);
        serve(socket, head, folder, remote_websocket_port, deadline);
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(std::min(remaining_ms(deadline), 1000));
        socket.abort();
    } catch (...) {
        // One request that breaks down costs only its own connection.
    }
}

}  // namespace nuvero::link
