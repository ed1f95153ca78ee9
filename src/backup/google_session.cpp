/*
 * Keeps the signed-in account in one JSON file holding a payload and an HMAC-SHA256 signature over
 * the payload's canonical bytes. Loading checks the shape, then the signature, then the e-mail and
 * subject, and opens the tokens last; a failed check yields a signed-out session. Saving first
 * loads the stored session, so that a save for the same account can keep values the caller left
 * out, then seals the tokens, signs the payload and replaces the file. Token updates go through
 * that same save path.
 */
#include "backup/google_session.h"

#include "backup/canonical_json.h"
#include "platform/backends.h"
#include "shell/identity.h"
#include "shell/logging.h"
#include "shell/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

namespace nuvero::backup {

namespace {

// Guards installed_protector alone. Users copy the shared pointer under the lock and call it
// afterwards, so a protector replaced in the meantime stays alive for the call that holds it.
QMutex protector_mutex;
std::shared_ptr<platform::SecretProtector> installed_protector;

// The inner scope releases the lock before the platform protector is built. That default is not
// cached, so it follows whatever data folder is current at the call.
std::shared_ptr<platform::SecretProtector> current_protector() {
    {
        QMutexLocker lock(&protector_mutex);
        if (installed_protector) return installed_protector;
    }
    return platform::make_secret_protector(shell::data_folder());
}

void log(const QString& message) {
    shell::print_line(QStringLiteral("[GOOGLE_SESSION] ") + message);
}

QJsonValue optional_value(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// An empty string stays a present value here, which is why callers that need real text also ask
// is_blank.
std::optional<QString> optional_text(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    return value.toString();
}

bool is_blank(const std::optional<QString>& text) {
    return !text || text->isEmpty();
}

// The key is the secret and the device id joined by a colon, as UTF-8. Changing either value or
// the way they are joined makes stored signatures stop matching, and the next load then reports
// signed out.
QByteArray signing_key(const QJsonObject& identity) {
    const QString device_id = identity.value(QLatin1String("device_id")).toString();
    QString secret = identity.value(QLatin1String("secret_key")).toString();
    if (secret.isEmpty()) secret = device_id;
    return (secret + u':' + device_id).toUtf8();
}

// Signing needs the canonical form because the payload is parsed again from indented text on load;
// both sides must arrive at identical bytes for the signatures to agree.
QString sign(const QJsonObject& payload, const QJsonObject& identity) {
    const QByteArray digest = QMessageAuthenticationCode::hash(
        canonical_json_bytes(payload), signing_key(identity), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding));
}

// Differences are gathered over the whole length instead of stopping at the first one, so the time
// taken does not tell where two texts of equal length part.
bool same_text_constant_time(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    if (x.size() != y.size()) return false;
    unsigned char difference = 0;
    for (qsizetype index = 0; index < x.size(); ++index)
        difference |= static_cast<unsigned char>(x[index] ^ y[index]);
    return difference == 0;
}

// A blank token becomes null in the payload. A token that cannot be sealed raises, and since this
// runs before the file is opened, the previously stored session stays as it was.
std::optional<QString> protect_token(const std::optional<QString>& token) {
    if (is_blank(token)) return std::nullopt;
    const std::optional<QByteArray> sealed = current_protector()->protect(token->toUtf8());
    if (!sealed) throw GoogleSessionError(QStringLiteral("Não foi possível proteger a sessão Google."));
    return QString::fromLatin1(sealed->toBase64());
}

// Null, broken base64 and a refusal by the protector all give nothing. A token that no longer
// opens therefore does not sign the account out: the session loads with that token empty.
std::optional<QString> unprotect_token(const QJsonValue& value) noexcept {
    try {
        if (!value.isString() || value.toString().isEmpty()) return std::nullopt;
        const auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) return std::nullopt;
        const std::optional<QByteArray> clear = current_protector()->unprotect(*decoded);
        if (!clear) return std::nullopt;
        return QString::fromUtf8(*clear);
    } catch (...) {
        return std::nullopt;
    }
}

// A file that is absent, does not parse or holds something other than an object reads as an empty
// object, which the loader reports as LOAD_EMPTY.
QJsonObject read_file() {
    QFile file(google_session_path());
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.read(1024 * 1024));
    return document.isObject() ? document.object() : QJsonObject{};
}

}  // namespace

QString google_session_path() {
    return QDir(shell::data_folder()).filePath(GOOGLE_SESSION_FILE_NAME);
}

void install_google_token_protector(std::shared_ptr<platform::SecretProtector> protector) {
    QMutexLocker lock(&protector_mutex);
    installed_protector = std::move(protector);
}

// Keeps the first two characters and the last one of the local part, so "maria" becomes "ma***a";
// with two characters or fewer only the first remains, so "jo" becomes "j***". The domain stays
// readable, and text without an at sign is replaced whole.
QString mask_email_for_log(const QString& email) {
    const QString text = email.trimmed();
    const qsizetype at = text.indexOf(u'@');
    if (at < 0) return QStringLiteral("<email_indisponivel>");
    const QString local = text.left(at);
    const QString domain = text.mid(at + 1);
    const QString masked = local.size() <= 2 ? local.left(1) + QStringLiteral("***")
                                             : local.left(2) + QStringLiteral("***") + local.right(1);
    return masked + u'@' + domain;
}

std::optional<QString> normalize_subject(const std::optional<QString>& value) {
    if (!value) return std::nullopt;
    const QString trimmed = value->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

GoogleSession get_google_session() {
    try {
        const QJsonObject file = read_file();
        if (file.isEmpty()) {
            log(QStringLiteral("LOAD_EMPTY"));
            return {};
        }
        if (!file.value(QLatin1String("payload")).isObject() ||
            !file.value(QLatin1String("signature")).isString()) {
            log(QStringLiteral("LOAD_INVALID_FORMAT"));
            return {};
        }
        const QJsonObject payload = file.value(QLatin1String("payload")).toObject();
        const QJsonObject identity = shell::load_or_create_identity();
        // The signature is recomputed over the payload as read, with this installation's identity,
        // before any member of it is used.
        if (!same_text_constant_time(sign(payload, identity),
                                     file.value(QLatin1String("signature")).toString())) {
            log(QStringLiteral("LOAD_INVALID_SIGNATURE"));
            return {};
        }
        const std::optional<QString> email = optional_text(payload.value(QLatin1String("user_email")));
        if (is_blank(email)) {
            log(QStringLiteral("LOAD_MISSING_EMAIL"));
            return {};
        }
        const std::optional<QString> subject =
            normalize_subject(optional_text(payload.value(QLatin1String("google_subject"))));
        // An e-mail alone does not identify an account: a correctly signed record without a
        // subject still counts as signed out, and the save path demands a subject too.
        if (!subject) {
            log(QStringLiteral("LOAD_LEGACY_MISSING_SUBJECT"));
            return {};
        }
        GoogleSession session;
        session.is_logged_in = true;
        session.user_name = optional_text(payload.value(QLatin1String("user_name")));
        session.user_email = email;
        session.google_subject = subject;
        session.user_avatar_url = optional_text(payload.value(QLatin1String("user_avatar_url")));
        const QString source = payload.value(QLatin1String("source")).toString();
        session.source = source.isEmpty() ? QStringLiteral("google") : source;
        const QJsonValue expires = payload.value(QLatin1String("token_expires_at"));
        // JSON numbers travel as doubles, which hold whole numbers exactly up to 2^53, so an
        // expiry below that survives the round trip unchanged.
        if (expires.isDouble()) session.token_expires_at = qint64(expires.toDouble());
        for (const QJsonValue& scope : payload.value(QLatin1String("scopes")).toArray()) {
            if (scope.isString()) session.scopes.append(scope.toString());
        }
        // The protected member is tried first, then a plain one, so a signed record carrying plain
        // access or refresh tokens still loads. Saving writes only the protected members, and the
        // ID token has no plain fallback.
        session.access_token = unprotect_token(payload.value(QLatin1String("access_token_protected")));
        if (!session.access_token)
            session.access_token = optional_text(payload.value(QLatin1String("access_token")));
        session.refresh_token = unprotect_token(payload.value(QLatin1String("refresh_token_protected")));
        if (!session.refresh_token)
            session.refresh_token = optional_text(payload.value(QLatin1String("refresh_token")));
        session.id_token = unprotect_token(payload.value(QLatin1String("id_token_protected")));
        log(QStringLiteral("LOAD_OK: %1").arg(mask_email_for_log(*email)));
        return session;
    } catch (const std::exception& error) {
        log(QStringLiteral("LOAD_EMPTY"));
        return {};
    }
}

GoogleSession save_google_session(const GoogleSessionData& data) {
    const QString email = data.user_email.trimmed();
    if (email.isEmpty()) {
        log(QStringLiteral("SAVE_FAILED: e-mail ausente"));
        throw GoogleSessionError(QStringLiteral("E-mail Google ausente."));
    }
    const QJsonObject identity = shell::load_or_create_identity();
    shell::prepare_directories();
    // The stored session must be read before anything is written, as it is the source of the
    // values kept below. Accounts are matched by e-mail without regard to case, and a signed-out
    // record matches nobody.
    const GoogleSession current = get_google_session();
    const bool same_account = current.is_logged_in && current.user_email &&
                              current.user_email->toCaseFolded() == email.toCaseFolded();

    // The caller's subject wins. The stored one is borrowed only for the same e-mail, so a
    // different account has to bring its own or the save is refused.
    std::optional<QString> subject = normalize_subject(data.google_subject);
    if (!subject && same_account) subject = current.google_subject;
    if (!subject) {
        log(QStringLiteral("SAVE_FAILED: google_subject ausente"));
        throw GoogleSessionError(QStringLiteral("Identidade Google sem subject."));
    }
    // A blank token means "not supplied": a token refresh that returns no new refresh token keeps
    // the stored one. For a different account nothing is carried over, so tokens never pass from
    // one account to another. The name and avatar are not merged this way; what the caller gives
    // replaces them, even when it is nothing.
    const auto keep = [same_account](const std::optional<QString>& given,
                                     const std::optional<QString>& stored) {
        if (!is_blank(given)) return given;
        return same_account ? stored : std::nullopt;
    };
    GoogleSession session;
    session.is_logged_in = true;
    session.user_name = data.user_name;
    session.user_email = email;
    session.google_subject = subject;
    session.user_avatar_url = data.user_avatar_url;
    session.source = QStringLiteral("google");
    session.access_token = keep(data.access_token, current.access_token);
    session.refresh_token = keep(data.refresh_token, current.refresh_token);
    session.id_token = keep(data.id_token, current.id_token);
    session.token_expires_at = data.token_expires_at
                                   ? data.token_expires_at
                                   : (same_account ? current.token_expires_at : std::nullopt);
    // An empty list also means "not supplied", so saving the same account with no scopes leaves
    // its stored scopes in place.
    session.scopes = !data.scopes.isEmpty() ? data.scopes : (same_account ? current.scopes : QStringList{});

    QJsonArray scopes;
    for (const QString& scope : session.scopes) scopes.append(scope);
    // Built completely before the file is opened, because sealing a token may raise. Clear tokens
    // stay in the returned session and do not enter this object.
    const QJsonObject payload{
        {QStringLiteral("is_logged_in"), true},
        {QStringLiteral("user_name"), optional_value(session.user_name)},
        {QStringLiteral("user_email"), email},
        {QStringLiteral("google_subject"), *subject},
        {QStringLiteral("user_avatar_url"), optional_value(session.user_avatar_url)},
        {QStringLiteral("source"), session.source},
        {QStringLiteral("access_token_protected"), optional_value(protect_token(session.access_token))},
        {QStringLiteral("refresh_token_protected"), optional_value(protect_token(session.refresh_token))},
        {QStringLiteral("token_expires_at"), session.token_expires_at
                                                 ? QJsonValue(double(*session.token_expires_at))
                                                 : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("scopes"), scopes},
        {QStringLiteral("id_token_protected"), optional_value(protect_token(session.id_token))},
    };
    const QJsonObject file{{QStringLiteral("payload"), payload},
                           {QStringLiteral("signature"), sign(payload, identity)}};

    // Written whole through a temporary file in the same folder, private to the user from the start.
    QSaveFile out(google_session_path());
    if (!out.open(QIODevice::WriteOnly))
        throw GoogleSessionError(QStringLiteral("Não foi possível salvar a sessão Google."));
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray text = QJsonDocument(file).toJson(QJsonDocument::Indented);
    // Qt indents by four spaces already; non-ASCII is written as itself.
    out.write(text);
    // Only the commit puts the temporary file in place of the old one; when it fails, the earlier
    // session file remains and the caller gets the exception.
    if (!out.commit()) throw GoogleSessionError(QStringLiteral("Não foi possível salvar a sessão Google."));
    QFile::setPermissions(google_session_path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    log(QStringLiteral("SAVE_OK: %1").arg(mask_email_for_log(email)));
    return session;
}

// A file that is already gone counts as cleared. Failure shows only in the log, since nothing is
// returned and nothing may be thrown.
void clear_google_session() noexcept {
    try {
        const QString path = google_session_path();
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            log(QStringLiteral("CLEAR_FAILED"));
            return;
        }
        log(QStringLiteral("CLEAR_OK"));
    } catch (...) {
    }
}

// Reads and verifies the file on each call, so the answer reflects the latest save; a signed-out
// session has no scopes.
bool has_google_scope(const QString& scope) {
    const GoogleSession session = get_google_session();
    return session.is_logged_in && session.scopes.contains(scope);
}

// Hands the stored e-mail and subject back to the save, which then sees the same account and keeps
// the stored value for each blank argument. The name and avatar must be copied here because the
// save would otherwise replace them with nothing.
GoogleSession update_google_session_tokens(const std::optional<QString>& access_token,
                                           const std::optional<QString>& refresh_token,
                                           const std::optional<qint64>& token_expires_at,
                                           const QStringList& scopes) {
    const GoogleSession current = get_google_session();
    if (!current.is_logged_in) throw GoogleSessionError(QStringLiteral("Conta Google não conectada"));
    GoogleSessionData data;
    data.user_name = current.user_name;
    data.user_email = current.user_email.value_or(QString());
    data.user_avatar_url = current.user_avatar_url;
    data.google_subject = current.google_subject;
    data.id_token = current.id_token;
    data.access_token = access_token;
    data.refresh_token = refresh_token;
    data.token_expires_at = token_expires_at;
    data.scopes = scopes;
    return save_google_session(data);
}

}  // namespace nuvero::backup
