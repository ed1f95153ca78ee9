/*
 * Stores one backup archive in the app's own Google Drive folder and fetches it back.
 * upload_backup and download_backup each build a DriveService from the saved session, list the
 * existing copies newest first, and send their requests through its send(), which looks after the
 * access token and the retries. Tokens may change during those requests, so both write them back
 * to the session near the end. Inside, failures travel as DriveFailure; at the two public
 * functions they are logged in detail and turned into a GoogleDriveBackupError that carries just
 * the kind.
 */
#include "backup/google_drive.h"

#include "backup/blocking_http.h"
#include "backup/credential_masking.h"
#include "backup/google_login.h"
#include "backup/google_session.h"
#include "shell/logging.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>
#include <QUrlQuery>

namespace nuvero::backup {

namespace {

void log(const QString& message) {
    shell::print_line(QStringLiteral("[DRIVE_BACKUP] ") + message);
}

// A failure on the way to Drive; its kind becomes the message the caller sees.
struct DriveFailure {
    QString kind;  // "HttpError", "NetworkError", "RefreshError", "FileError", "SessionError"
    // Stays 0 when no HTTP answer lies behind the failure; the log then prints "none".
    int status = 0;
    QByteArray body;
    QString detail;
};

// Looks for the most specific reason first: error.errors[0].reason, then error.status, then the
// failure's own kind. Missing members read as empty values, so an empty or non-JSON body ends at
// the kind.
QString error_reason(const DriveFailure& failure) {
    const QJsonObject error =
        QJsonDocument::fromJson(failure.body).object().value(QLatin1String("error")).toObject();
    const QString reason = error.value(QLatin1String("errors"))
                               .toArray()
                               .first()
                               .toObject()
                               .value(QLatin1String("reason"))
                               .toString();
    if (!reason.isEmpty()) return reason;
    if (!error.value(QLatin1String("status")).toString().isEmpty())
        return error.value(QLatin1String("status")).toString();
    return failure.kind;
}

// Body and detail pass through the credential masking before they reach the log.
void log_failure(const DriveFailure& failure) {
    log(QStringLiteral("HTTP_STATUS=%1")
            .arg(failure.status > 0 ? QString::number(failure.status) : QStringLiteral("none")));
    log(QStringLiteral("ERROR_REASON=%1").arg(error_reason(failure)));
    log(QStringLiteral("RESPONSE_BODY=%1")
            .arg(failure.body.isEmpty() ? QStringLiteral("<empty>") : masked_error_body(failure.body)));
    log(QStringLiteral("TRACEBACK=%1: %2").arg(failure.kind, mask_credentials(failure.detail)));
}

// Writes the same four keys as the other overload, so both sorts of failure read alike in the log.
void log_failure(const GoogleDriveBackupError& error) {
    log(QStringLiteral("HTTP_STATUS=none"));
    log(QStringLiteral("ERROR_REASON=GoogleDriveBackupError"));
    log(QStringLiteral("RESPONSE_BODY=<empty>"));
    log(QStringLiteral("TRACEBACK=GoogleDriveBackupError: %1").arg(error.message()));
}

// Failures worth another try: no answer at all, too many requests, or a server error. Other 4xx
// answers would not improve by repeating.
bool is_transient(const HttpAnswer& answer) {
    return answer.network_failed || answer.status == 429 || answer.status >= 500;
}

DriveFile file_from_json(const QJsonObject& object) {
    DriveFile file;
    file.id = object.value(QLatin1String("id")).toString();
    file.name = object.value(QLatin1String("name")).toString();
    file.mime_type = object.value(QLatin1String("mimeType")).toString();
    file.modified_time = object.value(QLatin1String("modifiedTime")).toString();
    file.created_time = object.value(QLatin1String("createdTime")).toString();
    // Drive sends the size as a JSON string, being a 64-bit number; without one, size stays unset.
    if (object.value(QLatin1String("size")).isString())
        file.size = object.value(QLatin1String("size")).toString();
    return file;
}

// For answers whose status was already accepted; a body that is not an object still counts as an
// HttpError, with the body kept for the log.
QJsonObject json_object(const HttpAnswer& answer) {
    const QJsonDocument document = QJsonDocument::fromJson(answer.body);
    if (!document.isObject())
        throw DriveFailure{QStringLiteral("HttpError"), answer.status, answer.body,
                           QStringLiteral("answer is not a JSON object")};
    return document.object();
}

}  // namespace

// Holds the credentials for one upload or download and renews them in place. Whoever uses it must
// save credentials() afterwards, or a token renewed on the way is lost with the object.
class DriveService {
public:
    DriveService(DriveCredentials credentials, QString api_base, std::function<void(int)> pause)
        : credentials_(std::move(credentials)), api_base_(std::move(api_base)), pause_(std::move(pause)) {}

    const DriveCredentials& credentials() const { return credentials_; }
    QUrl api(const QString& path, const QList<QPair<QString, QString>>& query = {}) const {
        QUrl url(api_base_ + path);
        QUrlQuery items;
        // Values are percent-encoded first, so the signs inside a search stay data: "trashed =
        // false" becomes trashed%20%3D%20false.
        for (const auto& [name, value] : query)
            items.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
        url.setQuery(items);
        return url;
    }

    // Sends with the access token; refreshes it when expired or refused; retries transient failures.
    HttpAnswer send(HttpExchange request) {
        // Replaces whatever timeout the caller set.
        request.timeout_ms = DRIVE_TIMEOUT_SECONDS * 1000;
        if (!credentials_.access_token || expired()) refresh();
        bool refreshed_for_this = false;
        for (int attempt = 0;; ++attempt) {
            // Each round starts from a fresh copy, so there is one Authorization header and it
            // holds the current token.
            HttpExchange authorised = request;
            authorised.headers.append(
                {"Authorization", "Bearer " + credentials_.access_token.value_or(QString()).toUtf8()});
            const HttpAnswer answer = exchange_http(authorised);
            // A 401 gets one token refresh per call. The decrement cancels the loop's increment,
            // so this extra round uses up no retry; a second 401 goes back to the caller as an
            // answer.
            if (answer.status == 401 && !refreshed_for_this) {
                refreshed_for_this = true;
                refresh();
                --attempt;
                continue;
            }
            // Retries are numbered from 1 for the pause. With two retries allowed, a lasting 503
            // is sent three times, with pauses 1 and 2 in between.
            if (is_transient(answer) && attempt < DRIVE_RETRIES) {
                pause_(attempt + 1);
                continue;
            }
            // Just a transport failure throws here. A 429 or 5xx that outlived the retries is
            // returned, so each caller has to check the status.
            if (answer.network_failed)
                throw DriveFailure{QStringLiteral("NetworkError"), 0, {}, answer.failure};
            return answer;
        }
    }

private:
    // A token without a known expiry counts as valid, and a 401 then brings about the refresh.
    // With an expiry of 1000, the token counts as expired from second 940 on.
    bool expired() const {
        // A minute early, so the token does not run out in the middle of a request.
        return credentials_.expires_at && *credentials_.expires_at <= QDateTime::currentSecsSinceEpoch() + 60;
    }

    // Trades the refresh token for a new access token. It throws RefreshError before touching
    // credentials_, so a failed refresh leaves the old values in place.
    void refresh() {
        QList<QPair<QString, QString>> fields{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                              {QStringLiteral("refresh_token"), credentials_.refresh_token},
                                              {QStringLiteral("client_id"), credentials_.client_id}};
        if (credentials_.client_secret)
            fields.append({QStringLiteral("client_secret"), *credentials_.client_secret});
        // Goes straight to exchange_http: send() itself calls refresh(), and this request carries
        // its credentials in the form body.
        HttpExchange request;
        request.method = "POST";
        request.url = QUrl(credentials_.token_uri);
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        request.body = form_encode(fields);
        request.timeout_ms = DRIVE_TIMEOUT_SECONDS * 1000;
        HttpAnswer answer;
        for (int attempt = 0;; ++attempt) {
            answer = exchange_http(request);
            if (!is_transient(answer) || attempt >= DRIVE_RETRIES) break;
            pause_(attempt + 1);
        }
        if (answer.network_failed) throw DriveFailure{QStringLiteral("RefreshError"), 0, {}, answer.failure};
        const QJsonObject tokens = QJsonDocument::fromJson(answer.body).object();
        const QString access = tokens.value(QLatin1String("access_token")).toString();
        if (answer.status != 200 || access.isEmpty())
            throw DriveFailure{QStringLiteral("RefreshError"), answer.status, answer.body,
                               QStringLiteral("token refresh refused")};
        credentials_.access_token = access;
        const QString refresh_token = tokens.value(QLatin1String("refresh_token")).toString();
        // The answer may leave out the refresh token; the one in hand then stays in use.
        if (!refresh_token.isEmpty()) credentials_.refresh_token = refresh_token;
        const QJsonValue expires_in = tokens.value(QLatin1String("expires_in"));
        // The server gives a duration, stored here as a point in time: 3600 received at second
        // 1000 becomes 4600. Without it the expiry is unknown.
        credentials_.expires_at =
            expires_in.isDouble()
                ? std::optional<qint64>(QDateTime::currentSecsSinceEpoch() + qint64(expires_in.toDouble()))
                : std::nullopt;
        const QStringList scopes =
            tokens.value(QLatin1String("scope")).toString().split(u' ', Qt::SkipEmptyParts);
        // An answer without scopes does not wipe the known ones.
        if (!scopes.isEmpty()) credentials_.scopes = scopes;
    }

    DriveCredentials credentials_;
    QString api_base_;
    std::function<void(int)> pause_;
};

// Checks that the session can be used before any request is made. Settings passed in the
// environment win over the stored client configuration.
std::unique_ptr<DriveService> create_drive_service(const DriveEnvironment& environment) {
    const GoogleSession session = get_google_session();
    const std::optional<GoogleOAuthClientConfig> config =
        environment.config ? environment.config : load_google_client_config();
    if (!session.is_logged_in || !session.scopes.contains(DRIVE_APPDATA_SCOPE))
        throw GoogleDriveBackupError(QStringLiteral("Acesso ao Google Drive não autorizado."));
    // The access token may be missing, since send() fetches one first; without a refresh token
    // that would be impossible.
    if (!config || !session.refresh_token || session.refresh_token->isEmpty())
        throw GoogleDriveBackupError(QStringLiteral("Sessão Google precisa ser autorizada novamente."));
    DriveCredentials credentials;
    credentials.access_token = session.access_token;
    credentials.refresh_token = *session.refresh_token;
    credentials.token_uri = config->token_uri;
    credentials.client_id = config->client_id;
    credentials.client_secret = config->client_secret;
    credentials.scopes = session.scopes;
    credentials.expires_at = session.token_expires_at;
    auto pause = environment.pause_before_retry;
    // The default wait grows with each retry: 500 ms, 1000 ms, 1500 ms.
    if (!pause) pause = [](int attempt) { QThread::msleep(500UL * ulong(attempt)); };
    return std::make_unique<DriveService>(std::move(credentials), config->drive_api_base, std::move(pause));
}

// The order matters to both callers: they take the first entry as the current backup, and the
// upload deletes the rest. One page of up to 20 entries is read.
QList<DriveFile> list_backup_files(DriveService& service) {
    HttpExchange request;
    request.url = service.api(
        QStringLiteral("/drive/v3/files"),
        {{QStringLiteral("spaces"), QStringLiteral("appDataFolder")},
         {QStringLiteral("q"), QStringLiteral("name = '%1' and trashed = false").arg(BACKUP_FILE_NAME)},
         {QStringLiteral("fields"), QStringLiteral("files(id,name,mimeType,modifiedTime,createdTime,size)")},
         {QStringLiteral("orderBy"), QStringLiteral("modifiedTime desc")},
         {QStringLiteral("pageSize"), QStringLiteral("20")}});
    const HttpAnswer answer = service.send(request);
    if (answer.status != 200)
        throw DriveFailure{QStringLiteral("HttpError"), answer.status, answer.body,
                           QStringLiteral("files.list")};
    QList<DriveFile> files;
    for (const QJsonValue& item : json_object(answer).value(QLatin1String("files")).toArray()) {
        if (item.isObject()) files.append(file_from_json(item.toObject()));
    }
    return files;
}

// Keeps the stored scopes when the credentials have none, so the session is not saved with an
// empty list.
void persist_refreshed_credentials(const DriveCredentials& credentials) {
    QStringList scopes = credentials.scopes;
    if (scopes.isEmpty()) scopes = get_google_session().scopes;
    update_google_session_tokens(credentials.access_token, credentials.refresh_token, credentials.expires_at,
                                 scopes);
}

namespace {

// The fields upload_backup copies into its result; a key added there has to be asked for here too.
const QString UPLOAD_FIELDS = QStringLiteral("id,name,modifiedTime,size");

// Opens an upload session and returns the address for the chunks. Without an earlier backup a new
// file is created; otherwise the newest one gets new content and keeps its id.
QUrl start_resumable_upload(DriveService& service, const QList<DriveFile>& existing, qint64 total) {
    HttpExchange request;
    QJsonObject metadata;
    if (existing.isEmpty()) {
        request.method = "POST";
        request.url = service.api(QStringLiteral("/upload/drive/v3/files"),
                                  {{QStringLiteral("uploadType"), QStringLiteral("resumable")},
                                   {QStringLiteral("fields"), UPLOAD_FIELDS}});
        // Name and parent folder are given at creation only, as Drive does not accept parents in
        // the body of an update.
        metadata = {{QStringLiteral("name"), BACKUP_FILE_NAME},
                    {QStringLiteral("parents"), QJsonArray{QStringLiteral("appDataFolder")}},
                    {QStringLiteral("mimeType"), BACKUP_MIME_TYPE}};
    } else {
        request.method = "PATCH";
        request.url = service.api(QStringLiteral("/upload/drive/v3/files/") + existing.first().id,
                                  {{QStringLiteral("uploadType"), QStringLiteral("resumable")},
                                   {QStringLiteral("fields"), UPLOAD_FIELDS}});
        metadata = {{QStringLiteral("mimeType"), BACKUP_MIME_TYPE}};
    }
    // Announces type and length of the archive that will follow; the body of this request is just
    // the metadata.
    request.headers = {{"Content-Type", "application/json; charset=UTF-8"},
                       {"X-Upload-Content-Type", BACKUP_MIME_TYPE.toLatin1()},
                       {"X-Upload-Content-Length", QByteArray::number(total)}};
    request.body = QJsonDocument(metadata).toJson(QJsonDocument::Compact);
    const HttpAnswer answer = service.send(request);
    // A missing Location header gives an empty address, which the next check refuses.
    const QUrl session_url = QUrl(QString::fromLatin1(answer.header("Location")));
    if (answer.status != 200 || !session_url.isValid() || session_url.isEmpty())
        throw DriveFailure{QStringLiteral("HttpError"), answer.status, answer.body,
                           QStringLiteral("resumable upload not started")};
    // The upload session answers at an address of its own; the access token goes to the API's host only.
    const QUrl base = service.api(QString());
    // A relative address is completed from the API base. Scheme, host and port must then all
    // match; port() is -1 when none is written, so an explicit :443 differs from an omitted port.
    const QUrl target = base.resolved(session_url);
    if (target.scheme() != base.scheme() || target.host() != base.host() || target.port() != base.port())
        throw DriveFailure{
            QStringLiteral("HttpError"), answer.status, {}, QStringLiteral("upload session on another host")};
    return target;
}

// Where the next chunk starts, from the Range header of a 308 answer.
qint64 next_offset(const HttpAnswer& answer) {
    // The header names the last byte stored, so bytes=0-99 means the next chunk starts at 100. No
    // header, or another form of it, means starting from 0.
    static const QRegularExpression range(QStringLiteral(R"(^bytes=0-(\d+)$)"));
    const QRegularExpressionMatch match = range.match(QString::fromLatin1(answer.header("Range")).trimmed());
    return match.hasMatch() ? match.captured(1).toLongLong() + 1 : 0;
}

// Sends the archive piece by piece until Drive answers 200 or 201. The next start is what the
// server confirmed, not what was sent, so bytes it did not keep are sent again.
QJsonObject send_chunks(DriveService& service, const QUrl& session_url, QFile& archive, qint64 total) {
    qint64 offset = 0;
    // The bound ends the loop if the server keeps confirming the same offset.
    for (int rounds = 0; rounds < 100000; ++rounds) {
        // Needed in each round, since the confirmed offset may lie before the end of the last
        // chunk read.
        if (!archive.seek(offset))
            throw DriveFailure{QStringLiteral("FileError"), 0, {}, archive.errorString()};
        const QByteArray chunk = archive.read(DRIVE_CHUNK_SIZE);
        // Nothing read before the end means a read error or a file that has shrunk. At offset ==
        // total an empty chunk is expected and asks for the final answer.
        if (chunk.isEmpty() && offset < total)
            throw DriveFailure{QStringLiteral("FileError"), 0, {}, archive.errorString()};
        HttpExchange request;
        request.method = "PUT";
        request.url = session_url;
        const QByteArray range = chunk.isEmpty() ? "bytes */" + QByteArray::number(total)
                                                 : "bytes " + QByteArray::number(offset) + '-' +
                                                       QByteArray::number(offset + chunk.size() - 1) + '/' +
                                                       QByteArray::number(total);
        request.headers = {{"Content-Range", range}, {"Content-Type", BACKUP_MIME_TYPE.toLatin1()}};
        request.body = chunk;
        const HttpAnswer answer = service.send(request);
        if (answer.status == 200 || answer.status == 201) return json_object(answer);
        // 308 is Drive's way of saying the upload is not finished; any other status ends it.
        if (answer.status != 308)
            throw DriveFailure{QStringLiteral("HttpError"), answer.status, answer.body,
                               QStringLiteral("upload chunk")};
        const qint64 confirmed = next_offset(answer);
        // An offset past the end cannot be right and would leave nothing to read.
        if (confirmed > total)
            throw DriveFailure{QStringLiteral("HttpError"), answer.status, answer.body,
                               QStringLiteral("bad upload range")};
        offset = confirmed;
    }
    throw DriveFailure{QStringLiteral("HttpError"), 0, {}, QStringLiteral("upload did not finish")};
}

}  // namespace

// Updates the newest backup or creates the first one, and returns the metadata Drive reports for
// it. The order protects the old data: extra copies are deleted only after the new content has
// been accepted in full.
QJsonObject upload_backup(const QString& archive_path, const DriveEnvironment& environment) {
    try {
        const std::unique_ptr<DriveService> service = create_drive_service(environment);
        const QList<DriveFile> existing = list_backup_files(*service);
        QFile archive(archive_path);
        if (!archive.open(QIODevice::ReadOnly))
            throw DriveFailure{QStringLiteral("FileError"), 0, {}, archive.errorString()};
        const qint64 total = archive.size();
        const QUrl session_url = start_resumable_upload(*service, existing, total);
        const QJsonObject metadata = send_chunks(*service, session_url, archive, total);
        archive.close();
        // Starts at 1 because entry 0 is the file just updated.
        for (qsizetype index = 1; index < existing.size(); ++index) {
            HttpExchange request;
            request.method = "DELETE";
            request.url = service->api(QStringLiteral("/drive/v3/files/") + existing[index].id);
            try {
                service->send(request);
            } catch (const DriveFailure&) {
                // An extra copy that stays is harmless: the newest one is updated next time.
            }
        }
        // Comes after the last request, as each of them may renew the tokens. If saving fails, the
        // caller gets an error although the archive is already in Drive.
        try {
            persist_refreshed_credentials(service->credentials());
        } catch (const std::exception&) {
            throw DriveFailure{QStringLiteral("SessionError"), 0, {}, QStringLiteral("tokens not stored")};
        }
        QJsonObject result;
        // A field missing from the answer is left out of the result, since inserting an undefined
        // value adds no key.
        for (const char* key : {"id", "name", "modifiedTime", "size"})
            result.insert(QLatin1String(key), metadata.value(QLatin1String(key)));
        return result;
    } catch (const GoogleDriveBackupError& error) {
        log_failure(error);
        throw;
    } catch (const DriveFailure& failure) {
        log_failure(failure);
        // The caller sees just the kind, such as "HttpError"; status and body are in the log.
        throw GoogleDriveBackupError(failure.kind);
    }
}

// Fetches the newest backup in ranges of DRIVE_CHUNK_SIZE bytes and returns its metadata from the
// listing. Each handler at the end removes the destination file, so a failed download leaves no
// partial archive behind.
QJsonObject download_backup(const QString& destination_path, qint64 max_bytes,
                            const DriveEnvironment& environment) {
    try {
        const std::unique_ptr<DriveService> service = create_drive_service(environment);
        const QList<DriveFile> files = list_backup_files(*service);
        if (files.isEmpty()) throw GoogleDriveBackupNotFound(QStringLiteral("Nenhum backup encontrado."));
        const DriveFile& newest = files.first();
        // A listing without a type is let through; just a different type is refused.
        if (!newest.mime_type.isEmpty() && newest.mime_type != BACKUP_MIME_TYPE)
            throw GoogleDriveBackupError(QStringLiteral("Tipo de arquivo de backup inválido."));
        bool size_ok = false;
        // Refuses an oversized backup before anything is downloaded. A missing or unreadable size
        // counts as 0 here, so the limit is enforced again on the bytes received.
        const qint64 declared = newest.size ? newest.size->toLongLong(&size_ok) : 0;
        if ((size_ok ? declared : 0) > max_bytes)
            throw GoogleDriveBackupError(QStringLiteral("Backup remoto excede o limite permitido."));

        QFile destination(destination_path);
        if (!destination.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw DriveFailure{QStringLiteral("FileError"), 0, {}, destination.errorString()};
        qint64 written = 0;
        while (true) {
            HttpExchange request;
            request.url = service->api(QStringLiteral("/drive/v3/files/") + newest.id,
                                       {{QStringLiteral("alt"), QStringLiteral("media")}});
            // The range is inclusive, hence the -1: with chunks of 100 the requests ask for 0-99,
            // then 100-199.
            request.headers = {{"Range", "bytes=" + QByteArray::number(written) + '-' +
                                             QByteArray::number(written + DRIVE_CHUNK_SIZE - 1)}};
            // A server that sends more than asked may not fill the disk or memory past the ceiling.
            request.max_body_bytes = max_bytes - written + 1;
            const HttpAnswer answer = service->send(request);
            // Looked at before the status, because the body has been dropped and a 200 or 206
            // would otherwise pass for an empty piece.
            if (answer.body_too_large)
                throw GoogleDriveBackupError(QStringLiteral("Backup remoto excede o limite permitido."));
            // After at least one piece, 416 means the next range starts past the end, so the file
            // is complete. On the first request it is an error.
            if (answer.status == 416 && written > 0) break;
            if (answer.status != 200 && answer.status != 206)
                throw DriveFailure{QStringLiteral("HttpError"), answer.status, answer.body,
                                   QStringLiteral("media download")};
            if (destination.write(answer.body) != answer.body.size())
                throw DriveFailure{QStringLiteral("FileError"), 0, {}, destination.errorString()};
            written += answer.body.size();
            // Catches the one byte the body limit lets through: with a maximum of 1000 and 900
            // written, the limit is 101, and a body of 101 bytes brings the total to 1001.
            if (written > max_bytes)
                throw GoogleDriveBackupError(QStringLiteral("Backup remoto excede o limite permitido."));
            if (answer.status == 200) break;
            static const QRegularExpression content_range(QStringLiteral(R"(^bytes \d+-\d+/(\d+)$)"));
            const QRegularExpressionMatch match =
                content_range.match(QString::fromLatin1(answer.header("Content-Range")).trimmed());
            // "bytes 0-99/250" gives 250, so further ranges are requested until 250 bytes are
            // written.
            const qint64 total = match.hasMatch() ? match.captured(1).toLongLong() : -1;
            if (answer.body.isEmpty() || total < 0 || written >= total) break;
        }
        // Writes are buffered, so a full disk may show up only here; checking it keeps a short
        // file from being reported as a success.
        if (!destination.flush())
            throw DriveFailure{QStringLiteral("FileError"), 0, {}, destination.errorString()};
        destination.close();
        try {
            persist_refreshed_credentials(service->credentials());
        } catch (const std::exception&) {
            throw DriveFailure{QStringLiteral("SessionError"), 0, {}, QStringLiteral("tokens not stored")};
        }
        QJsonObject result{{QStringLiteral("id"), newest.id},
                           {QStringLiteral("name"), newest.name},
                           {QStringLiteral("mimeType"), newest.mime_type},
                           {QStringLiteral("modifiedTime"), newest.modified_time},
                           {QStringLiteral("createdTime"), newest.created_time}};
        // Present in the result only when the listing gave a size.
        if (newest.size) result.insert(QStringLiteral("size"), *newest.size);
        return result;
    } catch (const GoogleDriveBackupNotFound&) {
        // Having no backup is passed on without a log entry; the other three handlers log.
        QFile::remove(destination_path);
        throw;
    } catch (const GoogleDriveBackupError& error) {
        QFile::remove(destination_path);
        log_failure(error);
        throw;
    } catch (const DriveFailure& failure) {
        QFile::remove(destination_path);
        log_failure(failure);
        throw GoogleDriveBackupError(failure.kind);
    } catch (const std::exception& error) {
        // Whatever else derives from std::exception is logged with its text and reaches the caller
        // as a GoogleDriveBackupError too.
        QFile::remove(destination_path);
        log_failure(DriveFailure{QStringLiteral("exception"), 0, {}, QString::fromUtf8(error.what())});
        throw GoogleDriveBackupError(QStringLiteral("exception"));
    }
}

}  // namespace nuvero::backup
