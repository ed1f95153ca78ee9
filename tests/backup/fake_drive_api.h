/*
 * Serves one handler, answer, on the server's thread, while the test's thread changes and reads
 * the same state through the small public methods; mutex_ guards both sides. A request passes
 * fixed stages: the token endpoint first, then scripted failures, then the bearer check, and only
 * then the Drive routes. An upload starts with POST (new file) or PATCH (existing one), which
 * opens a session, and goes on with PUTs to that session's address. The file in files_ changes
 * only when the last byte has arrived, so an interrupted upload leaves the folder as it was.
 */
#pragma once
// An in-memory Drive application-data folder behind a local HTTP server, with the token endpoint beside
// it: resumable upload sessions that take the content in ranges, media download by range, listing,
// deletion, and access tokens that expire or are revoked on request.

#include "google_fake_servers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <map>

namespace nuvero::backup::testing {

struct DriveEntry {
    QString id;
    QString name;
    QString mime_type = QStringLiteral("application/zip");
    // Compared as text when listing, so entries need one common timestamp form for newest-first
    // order to hold.
    QString modified_time;
    QByteArray content;
    qint64 declared_size = -1;  // what the listing says; -1: the content's size
};

class FakeDriveApi {
public:
    // The server thread starts inside this initialiser. server_ is declared last, so the state the
    // handler uses is already constructed by then.
    FakeDriveApi() : server_([this](const FakeRequest& request) { return answer(request); }) {}

    QString base() const { return server_.url(); }
    QString token_uri() const { return server_.url(QStringLiteral("/token")); }
    QList<FakeRequest> requests() const { return server_.requests(); }

    // State, guarded: the server thread reads it.
    void add(const DriveEntry& entry) {
        QMutexLocker lock(&mutex_);
        files_[entry.id] = entry;
    }
    // Returns a copy, which stays valid while the server thread goes on changing the folder.
    std::map<QString, DriveEntry> files() const {
        QMutexLocker lock(&mutex_);
        return files_;
    }
    // Requests with the previous token get 401 from now on, until a refresh makes yet another
    // token the valid one.
    void set_valid_access_token(const QString& token) {
        QMutexLocker lock(&mutex_);
        valid_token_ = token;
    }
    // Counts only requests outside the token endpoint, so a token refresh neither fails nor uses
    // up one of the failures.
    void fail_next(int count, int status = 503) {
        QMutexLocker lock(&mutex_);
        failures_ = count;
        failure_status_ = status;
    }
    // Successful refreshes only; refused grants and code exchanges are not counted.
    int refreshes() const {
        QMutexLocker lock(&mutex_);
        return refreshes_;
    }
    // Bearer values sent, in order.
    QStringList bearers() const {
        // Reads the server's request log, which has a lock of its own. The values are whole
        // headers, such as "Bearer access-1", and include those of requests that were refused.
        QStringList out;
        for (const FakeRequest& request : requests()) {
            const QByteArray value = request.headers.value("authorization");
            if (!value.isEmpty()) out.append(QString::fromLatin1(value));
        }
        return out;
    }

private:
    static FakeResponse json(int status, const QJsonObject& object) {
        return {status,
                {{"Content-Type", "application/json"}},
                QJsonDocument(object).toJson(QJsonDocument::Compact)};
    }
    // The size is sent as a string, as Drive does with 64-bit numbers. An entry of 10 bytes lists
    // "10", or "5000" if its declared_size is 5000.
    static QJsonObject metadata(const DriveEntry& entry) {
        return {{QStringLiteral("id"), entry.id},
                {QStringLiteral("name"), entry.name},
                {QStringLiteral("mimeType"), entry.mime_type},
                {QStringLiteral("modifiedTime"), entry.modified_time},
                {QStringLiteral("createdTime"), entry.modified_time},
                {QStringLiteral("size"),
                 QString::number(entry.declared_size >= 0 ? entry.declared_size : entry.content.size())}};
    }

    FakeResponse answer(const FakeRequest& request) {
        // Held for the whole request, code_exchange included. QMutex is not recursive, so nothing
        // called from here may lock it again: open_session relies on this lock, and a
        // code_exchange handler must not call add, files or the other locking methods.
        QMutexLocker lock(&mutex_);
        const QString path = request.url.path();
        const QUrlQuery query(request.url);
        if (path == QStringLiteral("/token")) {
            const QUrlQuery form(QString::fromUtf8(request.body));
            if (form.queryItemValue(QStringLiteral("grant_type")) == QStringLiteral("authorization_code") &&
                code_exchange)
                return code_exchange(request);
            // A code exchange also ends here with invalid_grant when no handler is set, because
            // its grant type is not refresh_token.
            if (form.queryItemValue(QStringLiteral("grant_type")) != QStringLiteral("refresh_token") ||
                form.queryItemValue(QStringLiteral("refresh_token")) != QStringLiteral("refresh-1"))
                return json(400, {{QStringLiteral("error"), QStringLiteral("invalid_grant")}});
            ++refreshes_;
            // The first refresh gives "fresh-1", the second "fresh-2"; each replaces the token
            // before it, which then gets 401. The announced lifetime is not timed here.
            valid_token_ = QStringLiteral("fresh-%1").arg(refreshes_);
            return json(
                200, {{QStringLiteral("access_token"), valid_token_}, {QStringLiteral("expires_in"), 3600}});
        }
        // Comes before the bearer check, so a scripted failure is seen even by a request with an
        // outdated token.
        if (failures_ > 0) {
            --failures_;
            return {failure_status_,
                    {},
                    "{\"error\":{\"code\":503,\"message\":\"backend\",\"errors\":[{\"reason\":"
                    "\"backendError\"}]}}"};
        }
        if (request.headers.value("authorization") != "Bearer " + valid_token_.toLatin1())
            return json(401, {{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), 401}}}});

        static const QRegularExpression file_path(QStringLiteral("^/drive/v3/files/([^/]+)$"));
        static const QRegularExpression update_path(QStringLiteral("^/upload/drive/v3/files/([^/]+)$"));
        static const QRegularExpression session_path(QStringLiteral("^/upload/session/(\\d+)$"));
        if (path == QStringLiteral("/drive/v3/files") && request.method == "GET") {
            // The query has to match word for word or the answer is 400. It is checked but not
            // applied: every entry is listed, whatever its name and however many there are.
            if (query.queryItemValue(QStringLiteral("spaces")) != QStringLiteral("appDataFolder") ||
                query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded) !=
                    QStringLiteral("name = 'nuvero-studio-backup-v1.zip' and trashed = false") ||
                query.queryItemValue(QStringLiteral("orderBy"), QUrl::FullyDecoded) !=
                    QStringLiteral("modifiedTime desc") ||
                query.queryItemValue(QStringLiteral("pageSize")) != QStringLiteral("20") ||
                query.queryItemValue(QStringLiteral("fields"), QUrl::FullyDecoded) !=
                    QStringLiteral("files(id,name,mimeType,modifiedTime,createdTime,size)"))
                return json(400, {{QStringLiteral("error"), QStringLiteral("bad list query")}});
            QList<DriveEntry> listed;
            for (const auto& [id, entry] : files_) listed.append(entry);
            // The map yields entries by id, so they are sorted here to honour the requested
            // newest-first order.
            std::sort(listed.begin(), listed.end(), [](const DriveEntry& a, const DriveEntry& b) {
                return a.modified_time > b.modified_time;
            });
            QJsonArray items;
            for (const DriveEntry& entry : listed) items.append(metadata(entry));
            return json(200, {{QStringLiteral("files"), items}});
        }
        if (path == QStringLiteral("/upload/drive/v3/files") && request.method == "POST") {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            if (body.value(QStringLiteral("parents")).toArray() !=
                QJsonArray{QStringLiteral("appDataFolder")})
                return json(400, {{QStringLiteral("error"), QStringLiteral("no parent")}});
            // The empty id marks the session as one that creates a file.
            return open_session(QString(), body.value(QStringLiteral("name")).toString(), request);
        }
        if (const auto match = update_path.match(path); match.hasMatch() && request.method == "PATCH") {
            // Checked first because files_[...] would insert an empty entry for an unknown id. The
            // update keeps the stored name; the request's body is not read.
            if (!files_.count(match.captured(1))) return json(404, {});
            return open_session(match.captured(1), files_[match.captured(1)].name, request);
        }
        if (const auto match = session_path.match(path); match.hasMatch() && request.method == "PUT") {
            Session& session = sessions_[match.captured(1).toInt()];
            static const QRegularExpression range(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+)$"));
            const auto parts = range.match(QString::fromLatin1(request.headers.value("content-range")));
            if (parts.hasMatch()) {
                if (parts.captured(1).toLongLong() != session.content.size()) return json(400, {});
                session.content += request.body;
                chunk_sizes.append(request.body.size());
            }
            // Completion is measured against the length announced when the session was opened, not
            // the total in Content-Range. Range names the last byte held, so 1000 bytes are
            // reported as 0-999.
            if (session.content.size() < session.total)
                return {308, {{"Range", "bytes=0-" + QByteArray::number(session.content.size() - 1)}}, {}};
            DriveEntry entry;
            // An update starts from the stored entry and so keeps its id and MIME type; a new file
            // gets the next id, "file-1" first.
            if (!session.file_id.isEmpty())
                entry = files_[session.file_id];
            else
                entry.id = QStringLiteral("file-%1").arg(++next_id_);
            entry.name = session.name;
            entry.content = session.content;
            // Drops a false size set by a test, so the listing shows the uploaded content's real
            // length.
            entry.declared_size = -1;
            // A counter stands in for the time: the first finished upload ends in 12:00:01Z, the
            // twelfth in 12:00:12Z. Padding to two digits keeps text order in step with upload
            // order.
            entry.modified_time =
                QStringLiteral("2027-01-01T12:00:%1Z").arg(++clock_, 2, 10, QLatin1Char('0'));
            files_[entry.id] = entry;
            QJsonObject answer = metadata(entry);
            answer.remove(QStringLiteral("mimeType"));
            answer.remove(QStringLiteral("createdTime"));
            return json(200, answer);
        }
        if (const auto match = file_path.match(path); match.hasMatch()) {
            const QString id = match.captured(1);
            if (!files_.count(id)) return json(404, {});
            if (request.method == "DELETE") {
                files_.erase(id);
                return {204, {}, {}};
            }
            if (request.method == "GET" &&
                query.queryItemValue(QStringLiteral("alt")) == QStringLiteral("media")) {
                const QByteArray& content = files_[id].content;
                static const QRegularExpression range(QStringLiteral("^bytes=(\\d+)-(\\d+)$"));
                const auto parts = range.match(QString::fromLatin1(request.headers.value("range")));
                if (!parts.hasMatch()) return {200, {}, content};
                const qint64 from = parts.captured(1).toLongLong();
                // Both ends are inclusive and the end is clamped to the content: for 10 bytes,
                // "bytes=4-99" returns the 6 bytes 4-9 with "bytes 4-9/10". A start of 10 or more
                // gets 416, as does any range of an empty file.
                const qint64 to = std::min<qint64>(parts.captured(2).toLongLong(), content.size() - 1);
                if (from >= content.size()) return {416, {}, {}};
                return {
                    206,
                    {{"Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) +
                                           '/' + QByteArray::number(content.size())}},
                    content.mid(from, to - from + 1)};
            }
        }
        return json(404, {});
    }

    FakeResponse open_session(const QString& file_id, const QString& name, const FakeRequest& request) {
        if (request.headers.value("x-upload-content-type") != "application/zip") return json(400, {});
        // Numbering by map size gives unique ids because sessions are not erased, even after their
        // upload is complete.
        const int id = int(sessions_.size()) + 1;
        sessions_[id] =
            Session{file_id, name, request.headers.value("x-upload-content-length").toLongLong(), {}};
        // The client sends its chunks to this address; those PUTs pass through the failure and
        // bearer stages like other Drive requests, so a token can become invalid in the middle of
        // an upload.
        return {
            200, {{"Location", server_.url(QStringLiteral("/upload/session/%1").arg(id)).toLatin1()}}, {}};
    }

    struct Session {
        QString file_id;
        QString name;
        qint64 total = 0;
        QByteArray content;
    };

    // Mutable so that the const readers can lock it too.
    mutable QMutex mutex_;
    std::map<QString, DriveEntry> files_;
    std::map<int, Session> sessions_;
    QString valid_token_ = QStringLiteral("access-1");
    int failures_ = 0;
    int failure_status_ = 503;
    int refreshes_ = 0;
    int next_id_ = 0;
    int clock_ = 0;

public:
    // Answers the sign-in's code exchange at the same token endpoint (set before the first request).
    std::function<FakeResponse(const FakeRequest&)> code_exchange;
    QList<qint64> chunk_sizes;  // sizes of the upload chunks received, read after the upload

private:
    FakeHttpServer server_;  // last: stops serving before the state above goes away
};

}  // namespace nuvero::backup::testing
