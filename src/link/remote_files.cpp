#include "link/remote_files.h"

#include "remote/remote_page.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <optional>

namespace nuvero::link {

namespace {

HttpAnswer answer_with(int status, const QByteArray& reason, const QByteArray& content_type,
                       const QByteArray& body, const QByteArray& cache_control, quint16 websocket_port) {
    HttpAnswer answer;
    answer.status = status;
    answer.reason = reason;
    answer.body = body;
    answer.headers = {
        {"Content-Type", content_type},
        {"Content-Length", QByteArray::number(body.size())},
        {"Cache-Control", cache_control},
        {"Content-Security-Policy", remote_content_security_policy(websocket_port)},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Frame-Options", "DENY"},
    };
    return answer;
}

HttpAnswer not_found(quint16 websocket_port) {
    return answer_with(404, "Not Found", "text/plain; charset=utf-8", "404 Not Found\n", "no-store",
                       websocket_port);
}

QByteArray link_description(quint16 websocket_port) {
    return QJsonDocument(QJsonObject{{QStringLiteral("websocket_port"), int(websocket_port)}})
        .toJson(QJsonDocument::Compact);
}

}  // namespace

bool is_remote_path(const QByteArray& path) {
    return path == REMOTE_ROUTE || path.startsWith(REMOTE_ROUTE_PREFIX);
}

HttpAnswer remote_answer(const QByteArray& path, quint16 websocket_port) {
    if (path == REMOTE_ROUTE) {
        HttpAnswer answer = answer_with(301, "Moved Permanently", "text/plain; charset=utf-8", "/remote/\n",
                                        "no-store", websocket_port);
        answer.headers.append({"Location", REMOTE_ROUTE_PREFIX});
        return answer;
    }
    if (!path.startsWith(REMOTE_ROUTE_PREFIX)) return not_found(websocket_port);
    // Names are matched exactly, without decoding: the page's files have plain names, so an encoded or
    // dotted name can only be a probe.
    const QString name = QString::fromLatin1(path.mid(REMOTE_ROUTE_PREFIX.size()));
    if (name == REMOTE_LINK_FILE) {
        return answer_with(200, "OK", "application/json", link_description(websocket_port), "no-store",
                           websocket_port);
    }
    const std::optional<remote::RemoteFile> file =
        remote::remote_file(name.isEmpty() ? remote::REMOTE_INDEX_FILE : name);
    if (!file) return not_found(websocket_port);
    // Always checked again: a newer Studio's page shows at once (the files are a few kilobytes).
    return answer_with(200, "OK", file->content_type, file->body, "no-cache", websocket_port);
}

QByteArray remote_content_security_policy(quint16 websocket_port) {
    return "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; manifest-src 'self'; "
           "worker-src 'self'; connect-src 'self' ws://*:" +
           QByteArray::number(websocket_port) +
           "; base-uri 'none'; form-action 'none'; frame-ancestors 'none'; "
           "require-trusted-types-for 'script'; trusted-types nuvero-remote";
}

QString remote_pairing_address(const QString& host, quint16 icon_port, const QString& pair_code) {
    const QString shown_host = host.contains(u':') ? u'[' + host + u']' : host;
    return QStringLiteral("http://%1:%2/remote/#pair=%3")
        .arg(shown_host)
        .arg(icon_port)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(pair_code)));
}

}  // namespace nuvero::link
