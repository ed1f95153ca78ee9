/*
 * Decides whether the running version is current, has an update on offer or must be updated, by
 * comparing it with a JSON manifest. check_for_updates drives the steps: it takes the manifest
 * from a local file in development mode or from the server otherwise, and hands it to
 * evaluate_update_manifest, which validates it before any versions are compared. Those steps
 * report trouble by throwing, and check_for_updates turns the exception into a result with the
 * error status. The functions keep no state between calls; settings are read from the environment
 * each time.
 */
#include "updates/update_check.h"

#include "shell/app_info.h"
#include "shell/error_type_name.h"
#include "shell/logging.h"
#include "shell/paths.h"
#include "updates/update_error.h"
#include "updates/update_version.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

#ifndef NUVERO_UPDATE_SERVER_URL
#define NUVERO_UPDATE_SERVER_URL ""
#endif

namespace nuvero::updates {

namespace {

// Largest manifest read; a backend never needs more for one release.
constexpr qint64 MAX_MANIFEST_BYTES = 1024 * 1024;

// Lets the manifest give a flag in several JSON forms. Zero, empty text, an empty array or object,
// null and a missing member count as false. Text is judged by its length alone, so "false" counts
// as true.
bool is_truthy(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Undefined:
        case QJsonValue::Null:
            return false;
        case QJsonValue::Bool:
            return value.toBool();
        case QJsonValue::Double:
            return value.toDouble() != 0.0;
        case QJsonValue::String:
            return !value.toString().isEmpty();
        case QJsonValue::Array:
            return !value.toArray().isEmpty();
        case QJsonValue::Object:
            return !value.toObject().isEmpty();
    }
    return false;
}

// Numbers are accepted as well as text, so a version written as 1.5 without quotes becomes "1.5".
// QString::number keeps six significant digits. Other types, and a missing member, give an empty
// string, which the caller treats as absent.
QString text_member(const QJsonObject& manifest, const char* name) {
    const QJsonValue value = manifest.value(QLatin1String(name));
    if (value.isString()) return value.toString();
    if (value.isDouble()) return QString::number(value.toDouble());
    return QString();
}

// A missing or null size gives 0, which means "not stated": the downloader then skips its exact
// size check.
qint64 file_size_member(const QJsonObject& manifest) {
    const QJsonValue value = manifest.value(QLatin1String("file_size"));
    if (value.isUndefined() || value.isNull()) return 0;
    // JSON numbers arrive as doubles, so a whole number is recognised by a round trip through
    // qint64: 2048 comes back as 2048 and passes, while 12.5 comes back as 12 and is refused.
    // Negative whole numbers pass here and are refused by evaluate_update_manifest.
    if (!value.isDouble() || value.toDouble() != double(qint64(value.toDouble()))) {
        throw UpdateCheckError(QStringLiteral("Manifesto de atualizacao com tamanho invalido."));
    }
    return qint64(value.toDouble());
}

bool is_less(const SemanticVersion& a, const SemanticVersion& b) {
    return a < b;
}

}  // namespace

QString get_current_studio_version() {
    return shell::STUDIO_VERSION;
}

// Only "1", with blanks around it ignored, turns the mode on; "true" or "yes" does not. It chooses
// the manifest's source here and also lets validate_download_url accept plain HTTP.
bool is_update_dev_enabled() {
    return qEnvironmentVariable(UPDATE_DEV_ENV_VAR).trimmed() == QStringLiteral("1");
}

QString configured_update_server_url() {
    // The test is whether the variable is set, not whether it has text, so a variable set to
    // nothing still overrides the built-in address.
    QString url = qEnvironmentVariableIsSet(UPDATE_SERVER_ENV_VAR)
                      ? qEnvironmentVariable(UPDATE_SERVER_ENV_VAR)
                      : QString::fromUtf8(NUVERO_UPDATE_SERVER_URL);
    // Blanks go first, because a trailing one would hide the slash from the loop below.
    url = url.trimmed();
    while (url.endsWith(u'/')) url.chop(1);
    return url;
}

QString update_dev_manifest_path() {
    return shell::program_folder() + QStringLiteral("/data/update_manifest_dev.json");
}

// Blocks the calling thread until the reply ends, then returns the manifest object or throws
// UpdateCheckError. The base is normalised again because a caller may pass an address that did not
// come from configured_update_server_url.
QJsonObject fetch_latest_update_manifest(const QString& server_url, int timeout_seconds) {
    QString base = server_url.trimmed();
    while (base.endsWith(u'/')) base.chop(1);
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(base + QStringLiteral("/updates/latest")));
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("NuveroStudioUpdateChecker/0.1"));
    // Qt counts this in milliseconds and aborts a transfer in which no bytes move for that long,
    // so it limits silence and not the total duration.
    request.setTransferTimeout(timeout_seconds * 1000);
    // Redirects are followed by Qt, but one that leads from HTTPS to plain HTTP is refused.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    // This runs on a worker thread of its own, so waiting in a local loop blocks no window.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The size is watched while the body arrives, so an oversized reply is stopped early and not
    // held in memory whole.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [reply](qint64 received, qint64) {
        if (received > MAX_MANIFEST_BYTES) reply->abort();
    });
    loop.exec();
    // Everything needed is copied out before the reply is handed over for deletion. The status is
    // 0 when no HTTP response came at all.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString reason = reply->errorString();
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    reply->deleteLater();
    // A transfer timeout aborts the reply, which Qt may report as a cancelled operation, so both
    // codes are tested.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        throw UpdateCheckError(QStringLiteral("Tempo esgotado ao consultar atualizacao."));
    }
    // Qt also sets an error for HTTP failures. Testing the status first gives the user "HTTP 404"
    // and not the general "unavailable" message.
    if (status >= 400) throw UpdateCheckError(QStringLiteral("Servidor retornou HTTP %1.").arg(status));
    if (error != QNetworkReply::NoError) {
        throw UpdateCheckError(QStringLiteral("Servidor de atualizacoes indisponivel: %1").arg(reason));
    }
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parse);
    if (parse.error != QJsonParseError::NoError) {
        throw UpdateCheckError(QStringLiteral("Resposta invalida do servidor de atualizacoes."));
    }
    if (!document.isObject()) throw UpdateCheckError(QStringLiteral("Manifesto de atualizacao invalido."));
    return document.object();
}

QJsonObject load_local_update_manifest(const QString& path) {
    QFile file(path);
    // isFile keeps a folder of that name from being treated as a manifest; a missing and an
    // unreadable file share one message.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        throw UpdateCheckError(
            QStringLiteral("Manifesto local de desenvolvimento nao encontrado: %1").arg(path));
    }
    // Reading stops at the limit, so a longer file is cut there and its incomplete JSON is refused
    // by the parser.
    QByteArray data = file.read(MAX_MANIFEST_BYTES);
    // A UTF-8 byte order mark, which some editors write at the start, is not part of the JSON
    // text.
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &parse);
    if (parse.error != QJsonParseError::NoError) {
        throw UpdateCheckError(QStringLiteral("Manifesto local de desenvolvimento contem JSON invalido."));
    }
    if (!document.isObject()) throw UpdateCheckError(QStringLiteral("Manifesto de atualizacao invalido."));
    return document.object();
}

// Throws on the first member that fails, so a result returned from here has a version, a minimum
// version, a well-formed hash and a size of zero or more. The download address is copied without
// being checked; validate_download_url does that when a download starts.
UpdateCheckResult evaluate_update_manifest(const QJsonObject& manifest, const QString& current_version) {
    const QString version = text_member(manifest, "version").trimmed();
    const QString minimum = text_member(manifest, "minimum_version").trimmed();
    const bool mandatory = is_truthy(manifest.value(QLatin1String("mandatory")));
    const QString sha256 = text_member(manifest, "sha256").trimmed().toLower();
    if (version.isEmpty()) throw UpdateCheckError(QStringLiteral("Manifesto de atualizacao sem versao."));
    if (minimum.isEmpty())
        throw UpdateCheckError(QStringLiteral("Manifesto de atualizacao sem versao minima."));
    // The hash was trimmed and lowered above, so one written in capitals passes. The pattern is
    // static and is therefore built once.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    if (!hex.match(sha256).hasMatch()) {
        throw UpdateCheckError(QStringLiteral("Manifesto de atualizacao sem SHA-256 valido."));
    }
    const qint64 file_size = file_size_member(manifest);
    if (file_size < 0)
        throw UpdateCheckError(QStringLiteral("Manifesto de atualizacao com tamanho invalido."));

    const SemanticVersion current = parse_semantic_version(current_version);
    const SemanticVersion latest = parse_semantic_version(version);
    const SemanticVersion oldest = parse_semantic_version(minimum);
    QString status = STATUS_UP_TO_DATE;
    // The minimum version outranks the manifest's flag. With 1.2.0 running, a minimum of 1.3.0
    // forces the update whatever the flag says. With a minimum of 1.0.0 and a latest of 1.4.0, the
    // flag decides between mandatory and available. When 1.4.0 is already running, even a set flag
    // leaves the status up to date.
    if (is_less(current, oldest)) {
        status = STATUS_MANDATORY_UPDATE;
    } else if (is_less(current, latest)) {
        status = mandatory ? STATUS_MANDATORY_UPDATE : STATUS_UPDATE_AVAILABLE;
    }
    UpdateCheckResult result;
    result.status = status;
    result.current_version = current_version;
    result.latest_version = version;
    result.minimum_version = minimum;
    // Taken from the outcome and not from the manifest, so it agrees with is_mandatory_update:
    // true below the minimum version even without the flag, false for a current version even with
    // it.
    result.mandatory = status == STATUS_MANDATORY_UPDATE;
    result.release_notes = text_member(manifest, "release_notes");
    result.download_url = text_member(manifest, "download_url").trimmed();
    result.sha256 = sha256;
    result.file_size = file_size;
    result.published_at = text_member(manifest, "published_at");
    return result;
}

UpdateCheckResult check_for_updates(const std::optional<QString>& server_url,
                                    const std::optional<QString>& current_version, int timeout_seconds) {
    // A missing or blank version falls back to the built-in one. It is settled before the try
    // block because the error result needs it too.
    const QString current = current_version && !current_version->trimmed().isEmpty()
                                ? current_version->trimmed()
                                : shell::STUDIO_VERSION;
    // Read once, so the whole check stays in one mode. In development mode server_url and the
    // timeout are not used.
    const bool dev = is_update_dev_enabled();
    try {
        QJsonObject manifest;
        if (dev) {
            const QString path = update_dev_manifest_path();
            shell::print_line(
                QStringLiteral("[UPDATE_DEV] ENV=%1").arg(qEnvironmentVariable(UPDATE_DEV_ENV_VAR)));
            shell::print_line(QStringLiteral("[UPDATE_DEV] MANIFEST_PATH=%1").arg(path));
            shell::print_line(
                QStringLiteral("[UPDATE_DEV] MANIFEST_EXISTS=%1")
                    .arg(QFileInfo::exists(path) ? QStringLiteral("True") : QStringLiteral("False")));
            shell::print_line(QStringLiteral("[UPDATE_DEV] CURRENT_VERSION=%1").arg(current));
            manifest = load_local_update_manifest(path);
        } else {
            const QString base = server_url && !server_url->trimmed().isEmpty()
                                     ? server_url->trimmed()
                                     : configured_update_server_url();
            // Without a backend there is nothing to ask: the Studio contacts nobody.
            if (base.isEmpty()) {
                // latest_version stays unset here, which distinguishes this result from one where
                // a manifest was read and found current.
                UpdateCheckResult result;
                result.status = STATUS_UP_TO_DATE;
                result.current_version = current;
                return result;
            }
            manifest = fetch_latest_update_manifest(base, timeout_seconds);
        }
        UpdateCheckResult result = evaluate_update_manifest(manifest, current);
        if (dev) {
            shell::print_line(QStringLiteral("[UPDATE_DEV] LATEST_VERSION=%1")
                                  .arg(result.latest_version.value_or(QString())));
            shell::print_line(QStringLiteral("[UPDATE_DEV] STATUS=%1").arg(result.status));
        }
        return result;
    } catch (const std::exception& error) {
        // UpdateCheckError carries its text as a QString; other exceptions offer only the bytes of
        // what(), read as UTF-8.
        const QString message = dynamic_cast<const UpdateCheckError*>(&error) != nullptr
                                    ? static_cast<const UpdateCheckError&>(error).message()
                                    : QString::fromUtf8(error.what());
        shell::print_line(QStringLiteral("[UPDATE_CHECKER] CHECK_ERROR type=%1: %2")
                              .arg(shell::error_type_name(error), message));
        if (dev) {
            shell::print_line(QStringLiteral("[UPDATE_DEV] TRACE=check_for_updates"));
            shell::print_line(QStringLiteral("[UPDATE_DEV] STATUS=error"));
        }
        UpdateCheckResult result;
        // With this status both is_up_to_date and has_update are false, so a caller has to handle
        // a failed check as a case of its own.
        result.status = STATUS_ERROR;
        result.current_version = current;
        result.error_message = message;
        return result;
    }
}

}  // namespace nuvero::updates
