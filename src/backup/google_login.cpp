#include "backup/google_login.h"

#include "backup/blocking_http.h"
#include "backup/credential_masking.h"
#include "backup/google_session.h"
#include "backup/oauth_callback_server.h"
#include "shell/error_type_name.h"
#include "shell/logging.h"
#include "shell/random_token.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace nuvero::backup {

namespace {

void log(const QString& message) {
    shell::print_line(QStringLiteral("[GOOGLE_OAUTH] ") + message);
}

std::optional<QString> claim_text(const QJsonObject& claims, const char* name) {
    const QJsonValue value = claims.value(QLatin1String(name));
    if (!value.isString() || value.toString().isEmpty()) return std::nullopt;
    return value.toString();
}

QJsonObject exchange_code(const GoogleOAuthClientConfig& config, const QString& code, const QString& verifier,
                          const QString& redirect_uri, int timeout_ms) {
    QList<QPair<QString, QString>> fields{
        {QStringLiteral("client_id"), config.client_id},
        {QStringLiteral("code"), code},
        {QStringLiteral("code_verifier"), verifier},
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("redirect_uri"), redirect_uri}};
    if (config.client_secret) {
        fields.append({QStringLiteral("client_secret"), *config.client_secret});
        log(QStringLiteral("TOKEN_CLIENT_SECRET_INCLUDED"));
    } else {
        log(QStringLiteral("TOKEN_CLIENT_SECRET_MISSING"));
    }
    HttpExchange request;
    request.method = "POST";
    request.url = QUrl(config.token_uri);
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = form_encode(fields);
    request.timeout_ms = timeout_ms;
    const HttpAnswer answer = exchange_http(request);
    if (answer.network_failed) {
        log(QStringLiteral("TOKEN_NETWORK_ERROR: %1").arg(answer.failure));
        throw GoogleLoginError(QStringLiteral("Falha de rede ao concluir o login com o Google."));
    }
    if (answer.status >= 400 || answer.status < 200) {
        const QString body =
            answer.body.isEmpty() ? QStringLiteral("<sem corpo>") : QString::fromUtf8(answer.body);
        // Any credential an error body echoes is masked whole before it reaches the log.
        log(QStringLiteral("TOKEN_HTTP_ERROR: status=%1 body=%2")
                .arg(answer.status)
                .arg(masked_error_body(answer.body)));
        const QString lowered = body.toLower();
        if (lowered.contains(u"client_secret") &&
            (lowered.contains(u"missing") || lowered.contains(u"required")))
            throw GoogleLoginError(OAUTH_INCOMPLETE_MESSAGE);
        throw GoogleLoginError(
            QStringLiteral("Falha ao concluir o login com o Google. HTTP %1.").arg(answer.status));
    }
    QJsonParseError parse_error{};
    const QJsonDocument document = QJsonDocument::fromJson(answer.body, &parse_error);
    if (parse_error.error != QJsonParseError::NoError || !document.isObject()) {
        log(QStringLiteral("TOKEN_JSON_ERROR: resposta do Google nao e JSON valido"));
        throw GoogleLoginError(QStringLiteral("Resposta invalida do Google ao concluir o login."));
    }
    const QJsonObject tokens = document.object();
    QStringList names = tokens.keys();
    names.sort();
    log(QStringLiteral("TOKEN_RESPONSE_HTTP: %1").arg(answer.status));
    log(QStringLiteral("TOKEN_RESPONSE_FIELDS: %1").arg(names.join(u',')));
    return tokens;
}

QJsonObject decode_id_token_claims(const QString& id_token) {
    const QStringList parts = id_token.split(u'.');
    if (parts.size() < 2) throw GoogleLoginError(QStringLiteral("Resposta de login invalida."));
    QByteArray payload = parts[1].toLatin1();
    while (payload.size() % 4 != 0) payload.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(
        payload, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    const QJsonDocument document = decoded ? QJsonDocument::fromJson(*decoded) : QJsonDocument();
    if (!document.isObject()) {
        log(QStringLiteral("ID_TOKEN_DECODE_ERROR"));
        throw GoogleLoginError(QStringLiteral("Dados da Conta Google invalidos."));
    }
    return document.object();
}

GoogleProfile extract_profile(const QJsonObject& tokens, const GoogleOAuthClientConfig& config,
                              const QString& nonce, const QStringList& requested_scopes) {
    const QString id_token = tokens.value(QLatin1String("id_token")).toString();
    if (id_token.isEmpty()) {
        log(QStringLiteral("ID_TOKEN_MISSING"));
        throw GoogleLoginError(QStringLiteral("O Google nao retornou os dados da conta."));
    }
    log(QStringLiteral("ID_TOKEN_RECEIVED"));
    // Not signature-checked: it came straight from the token endpoint over TLS.
    const QJsonObject claims = decode_id_token_claims(id_token);
    const QString issuer = claims.value(QLatin1String("iss")).toString();
    if (issuer != QStringLiteral("accounts.google.com") &&
        issuer != QStringLiteral("https://accounts.google.com")) {
        log(QStringLiteral("ID_TOKEN_INVALID_ISSUER: %1").arg(issuer));
        throw GoogleLoginError(QStringLiteral("Resposta de login invalida."));
    }
    const QJsonValue audience = claims.value(QLatin1String("aud"));
    if (!audience.isString() || audience.toString() != config.client_id) {
        log(QStringLiteral("ID_TOKEN_INVALID_AUDIENCE"));
        throw GoogleLoginError(QStringLiteral("Resposta de login nao pertence a este Studio."));
    }
    if (claims.value(QLatin1String("nonce")).toString() != nonce || nonce.isEmpty()) {
        log(QStringLiteral("ID_TOKEN_INVALID_NONCE"));
        throw GoogleLoginError(QStringLiteral("Resposta de login recusada por seguranca."));
    }
    const QJsonValue expiry = claims.value(QLatin1String("exp"));
    const double exp = expiry.toDouble(-1);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (!expiry.isDouble() || exp != double(qint64(exp)) || qint64(exp) < now) {
        log(QStringLiteral("ID_TOKEN_EXPIRED"));
        throw GoogleLoginError(QStringLiteral("Sessao de login expirada."));
    }
    log(QStringLiteral("ID_TOKEN_VALIDATED"));

    GoogleProfile profile;
    profile.user_name = claim_text(claims, "name");
    profile.user_email = claim_text(claims, "email");
    profile.google_subject = claim_text(claims, "sub");
    profile.user_avatar_url = claim_text(claims, "picture");
    profile.google_id_token = id_token;
    profile.access_token = claim_text(tokens, "access_token");
    profile.refresh_token = claim_text(tokens, "refresh_token");
    const QJsonValue expires_in = tokens.value(QLatin1String("expires_in"));
    if (expires_in.isDouble()) profile.token_expires_at = now + qint64(expires_in.toDouble());
    profile.scopes = tokens.value(QLatin1String("scope")).toString().split(u' ', Qt::SkipEmptyParts);
    if (profile.scopes.isEmpty()) profile.scopes = requested_scopes;
    return profile;
}

}  // namespace

QString pkce_code_challenge(const QString& verifier) {
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(
        digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

GoogleProfile perform_google_login(bool include_drive, const GoogleLoginEnvironment& environment) {
    const std::optional<GoogleOAuthClientConfig> config =
        environment.config ? environment.config : load_google_client_config();
    if (!config) {
        log(QStringLiteral("CONFIG_MISSING: client_id ausente"));
        throw GoogleLoginError(LOGIN_NOT_CONFIGURED_MESSAGE);
    }
    log(QStringLiteral("CLIENT_ID=%1").arg(config->client_id));
    log(QStringLiteral("INIT_START: iniciando fluxo OAuth"));

    const QString verifier = shell::random_token(64);
    const QString challenge = pkce_code_challenge(verifier);
    const QString state = shell::random_token(24);
    const QString nonce = shell::random_token(24);

    OAuthCallbackServer server(state, environment.verdict_wait_ms);
    const std::optional<QString> redirect_uri = server.start();
    if (!redirect_uri) throw GoogleLoginError(QStringLiteral("Falha ao concluir o login com o Google."));
    log(QStringLiteral("CALLBACK_SERVER_READY: %1").arg(*redirect_uri));

    QStringList scopes = BASE_SCOPES;
    if (include_drive) scopes.append(DRIVE_APPDATA_SCOPE);
    QUrlQuery query;
    const QList<QPair<QString, QString>> parameters{
        {QStringLiteral("client_id"), config->client_id},
        {QStringLiteral("redirect_uri"), *redirect_uri},
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("scope"), scopes.join(u' ')},
        {QStringLiteral("state"), state},
        {QStringLiteral("nonce"), nonce},
        {QStringLiteral("code_challenge"), challenge},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
        {QStringLiteral("access_type"), QStringLiteral("offline")},
        {QStringLiteral("prompt"),
         include_drive ? QStringLiteral("consent select_account") : QStringLiteral("select_account")},
        {QStringLiteral("include_granted_scopes"), QStringLiteral("true")}};
    const QUrl address(config->auth_uri + u'?' + QString::fromLatin1(form_encode(parameters)));

    log(QStringLiteral("BROWSER_OPEN_START"));
    platform::OpenOutcome opened;
    try {
        if (environment.opener) opened = environment.opener->open_url(address);
    } catch (...) {
        opened = platform::OpenOutcome::failure(QStringLiteral("exception"));
    }
    if (!opened.opened) {
        log(QStringLiteral("BROWSER_OPEN_FAILED"));
        throw GoogleLoginError(QStringLiteral("Nao foi possivel abrir o navegador."));
    }
    log(QStringLiteral("BROWSER_OPEN_OK"));

    log(QStringLiteral("WAIT_CALLBACK_START"));
    const std::optional<OAuthCallback> callback = server.wait_for_callback(environment.login_timeout_ms);
    if (!callback) {
        log(QStringLiteral("WAIT_CALLBACK_TIMEOUT"));
        throw GoogleLoginCancelled(QStringLiteral("Tempo de login Google esgotado."));
    }
    log(QStringLiteral("WAIT_CALLBACK_OK"));
    if (callback->error) {
        log(QStringLiteral("CALLBACK_ERROR: %1").arg(*callback->error));
        throw GoogleLoginCancelled(QStringLiteral("Login Google cancelado ou recusado."));
    }
    if (!callback->code) {
        log(QStringLiteral("CALLBACK_CODE_MISSING"));
        const QString message = QStringLiteral("O Google nao retornou um codigo de login.");
        server.finish_error(message);
        throw GoogleLoginError(message);
    }
    log(QStringLiteral("CALLBACK_CODE_RECEIVED"));
    GoogleProfile profile;
    try {
        log(QStringLiteral("TOKEN_EXCHANGE_START"));
        const QJsonObject tokens =
            exchange_code(*config, *callback->code, verifier, *redirect_uri, environment.token_timeout_ms);
        log(QStringLiteral("TOKEN_EXCHANGE_OK"));
        profile = extract_profile(tokens, *config, nonce, scopes);
    } catch (const GoogleLoginError& error) {
        server.finish_error(error.message());
        throw;
    } catch (const std::exception& error) {
        log(QStringLiteral("TOKEN_UNEXPECTED_ERROR: %1: %2")
                .arg(shell::error_type_name(error), QString::fromUtf8(error.what())));
        const QString message = QStringLiteral("Falha ao concluir o login com o Google.");
        server.finish_error(message);
        throw GoogleLoginError(message);
    }
    if (!profile.user_email) {
        log(QStringLiteral("PROFILE_EMAIL_MISSING"));
        const QString message = QStringLiteral("Nao foi possivel obter o e-mail da Conta Google.");
        server.finish_error(message);
        throw GoogleLoginError(message);
    }
    server.finish_success();
    log(QStringLiteral("PROFILE_EXTRACTED: %1").arg(mask_email_for_log(*profile.user_email)));
    return profile;
}

}  // namespace nuvero::backup
