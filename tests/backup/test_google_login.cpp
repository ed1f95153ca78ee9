// Google sign-in against a local fake OAuth server, with the test itself as the browser.

#include "backup/blocking_http.h"
#include "backup/google_login.h"
#include "backup/oauth_callback_server.h"
#include "google_fake_servers.h"
#include "google_test_support.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace nuvero::backup;
using namespace nuvero::backup::testing;

namespace {

// Runs perform_google_login from start to end, with a FakeHttpServer answering as the token
// endpoint and a FakeBrowser answering as the user. The browser's reply function stores the nonce,
// the PKCE challenge and the redirect address of the authorization request in members, and
// token_answer later reads them to check the code exchange and to build the ID token, so the
// browser step has to come before the token request. Tests steer the server through script_ and
// the browser through the text given to consenting_browser. The last tests leave the full flow and
// drive the callback server and the client file loader directly.
const QString CLIENT_ID = QStringLiteral("studio-client.apps.example");

// Instructions for token_answer, where the defaults describe an exchange that succeeds. A status
// other than 200 wins over the other fields, because it is looked at before them.
struct TokenScript {
    int status = 200;
    QByteArray error_body;
    // Laid over the default claims when the ID token is built: a null value removes the claim, and
    // another value replaces or adds it.
    QJsonObject claim_overrides;
    bool wrong_nonce = false;
    // Leaves the scope member out of the token answer, so the profile has to fall back to the
    // scopes that were requested.
    bool omit_scope = false;
    bool not_json = false;
};

}  // namespace

class TestGoogleLogin : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<GoogleDataHome> home_;
    std::unique_ptr<FakeHttpServer> oauth_;
    TokenScript script_;
    // This and the next two members are filled when the browser is opened. init does not clear
    // them, so they describe the current sign-in only after that point.
    QString nonce_;
    QString challenge_;
    QString redirect_uri_;

    // Reads the port of oauth_ through url(), so the server from init must be running. Both
    // endpoints point to it, and a test may still change the returned copy before it signs in.
    GoogleLoginEnvironment environment(const std::shared_ptr<FakeBrowser>& browser) {
        GoogleLoginEnvironment env;
        env.opener = browser;
        GoogleOAuthClientConfig config;
        config.client_id = CLIENT_ID;
        config.auth_uri = oauth_->url(QStringLiteral("/auth"));
        config.token_uri = oauth_->url(QStringLiteral("/token"));
        env.config = config;
        // Ten seconds is an upper limit for a slow machine, not a delay. The timeout row lowers
        // it.
        env.login_timeout_ms = 10000;
        env.verdict_wait_ms = 10000;
        return env;
    }

    // A browser whose user consents: remembers what the Studio asked for and comes back with a code.
    std::shared_ptr<FakeBrowser> consenting_browser(const QString& extra = {}) {
        auto browser = std::make_shared<FakeBrowser>();
        // Runs during the sign-in, after consenting_browser has returned, so extra is captured by
        // value. The returned text is the query of the callback, and a null text means that no
        // callback is made.
        browser->respond = [this, extra](const QUrlQuery& query) {
            nonce_ = query.queryItemValue(QStringLiteral("nonce"));
            challenge_ = query.queryItemValue(QStringLiteral("code_challenge"));
            // The address is percent-encoded inside the query. token_answer decodes its form field
            // in the same way, so the two texts can be compared directly.
            redirect_uri_ = query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
            const QString state = query.queryItemValue(QStringLiteral("state"));
            if (extra == QStringLiteral("-")) return QString();  // the user never comes back
            // Replaces the whole query, which lets a row send a state that was never issued. The
            // text state=forged&code=the-code goes back unchanged.
            if (extra.startsWith(QStringLiteral("state="))) return extra;
            // Keeps the genuine state, so the refusal comes from what follows it:
            // error=access_denied becomes state=<state>&error=access_denied. The test is for null,
            // not empty, because the default argument is null and has to reach the consenting
            // answer below.
            if (!extra.isNull()) return QStringLiteral("state=%1&%2").arg(state, extra);
            return QStringLiteral("state=%1&code=the-code").arg(state);
        };
        return browser;
    }

    // Plays the token endpoint. The scripted failures come first, then the check of the request
    // against what the browser saw, and last the tokens, so a row that scripts an error does not
    // depend on the form fields.
    FakeResponse token_answer(const FakeRequest& request) {
        if (request.url.path() != QStringLiteral("/token")) return {404, {}, {}};
        if (script_.status != 200) return {script_.status, {}, script_.error_body};
        if (script_.not_json) return {200, {}, "<html>no</html>"};
        // The request body is form-encoded, which has the same syntax as a URL query, so QUrlQuery
        // can take it apart.
        const QUrlQuery form(QString::fromUtf8(request.body));
        // The verifier must hash to the challenge the browser saw.
        if (pkce_code_challenge(form.queryItemValue(QStringLiteral("code_verifier"))) != challenge_ ||
            form.queryItemValue(QStringLiteral("code")) != QStringLiteral("the-code") ||
            form.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded) != redirect_uri_)
            return {400, {}, "{\"error\":\"invalid_grant\"}"};
        // A set of claims that the sign-in accepts: known issuer, this client as audience, the
        // nonce from the browser step and an expiry one hour ahead. Each refusal row about claims
        // spoils one of them.
        QJsonObject claims{{QStringLiteral("iss"), QStringLiteral("https://accounts.google.com")},
                           {QStringLiteral("aud"), CLIENT_ID},
                           {QStringLiteral("nonce"), script_.wrong_nonce ? QStringLiteral("other") : nonce_},
                           {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 3600},
                           {QStringLiteral("sub"), QStringLiteral("1234567890")},
                           {QStringLiteral("email"), QStringLiteral("maria@example.com")},
                           {QStringLiteral("name"), QStringLiteral("Maria Silva")},
                           {QStringLiteral("picture"), QStringLiteral("https://example.com/maria.png")}};
        // Applied after the defaults so that the overrides win. With {"aud": "someone-else"} the
        // audience changes and the other claims stay valid, which ties the refusal to that one
        // claim.
        for (auto it = script_.claim_overrides.begin(); it != script_.claim_overrides.end(); ++it) {
            if (it.value().isNull())
                claims.remove(it.key());
            else
                claims.insert(it.key(), it.value());
        }
        QJsonObject tokens{{QStringLiteral("access_token"), QStringLiteral("access-1")},
                           {QStringLiteral("refresh_token"), QStringLiteral("refresh-1")},
                           {QStringLiteral("expires_in"), 3599},
                           {QStringLiteral("id_token"), unsigned_jwt(claims)}};
        // Narrower than the request, which also names profile and perhaps Drive. A test can
        // therefore tell the granted scopes from the requested ones.
        if (!script_.omit_scope) tokens.insert(QStringLiteral("scope"), QStringLiteral("openid email"));
        return {200, {{"Content-Type", "application/json"}}, QJsonDocument(tokens).toJson()};
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, all on the same object.
    // script_ must be reset here or the settings of one row would leak into the next.
    void init() {
        home_ = std::make_unique<GoogleDataHome>();
        script_ = {};
        // The handler reads script_ when a request arrives, not now, so a test can still change
        // the script after the server has started.
        oauth_ = std::make_unique<FakeHttpServer>(
            [this](const FakeRequest& request) { return token_answer(request); });
    }
    // Undoes init in reverse order, so the server and its handler are gone before the data home
    // is.
    void cleanup() {
        oauth_.reset();
        home_.reset();
    }

    void signs_in_and_returns_the_profile() {
        auto browser = consenting_browser();
        // Taken before the sign-in, so it is a lower bound for the moment at which the expiry is
        // worked out.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const GoogleProfile profile = perform_google_login(true, environment(browser));
        QCOMPARE(profile.user_email, QStringLiteral("maria@example.com"));
        QCOMPARE(profile.user_name, QStringLiteral("Maria Silva"));
        QCOMPARE(profile.google_subject, QStringLiteral("1234567890"));
        QCOMPARE(profile.user_avatar_url, QStringLiteral("https://example.com/maria.png"));
        QCOMPARE(profile.access_token, QStringLiteral("access-1"));
        QCOMPARE(profile.refresh_token, QStringLiteral("refresh-1"));
        // The answer says expires_in 3599. If before is 1000, the expiry must lie between 4599 and
        // 4610, which leaves eleven seconds for the sign-in itself.
        QVERIFY(profile.token_expires_at >= before + 3599 && profile.token_expires_at <= before + 3610);
        // These are the scopes of the token answer, not the longer list in the authorization
        // address.
        QCOMPARE(profile.scopes, (QStringList{QStringLiteral("openid"), QStringLiteral("email")}));
        QVERIFY(browser->page().contains("Login conclu&iacute;do"));

        // The authorization address: the parameters in their order, PKCE S256, the Drive scope, consent
        // forced.
        const QUrlQuery query(browser->opened());
        QStringList names;
        // queryItems keeps the order of the address, so the comparison below fails on a moved
        // parameter as well as on a missing or extra one.
        for (const auto& item : query.queryItems()) names.append(item.first);
        QCOMPARE(names, (QStringList{QStringLiteral("client_id"), QStringLiteral("redirect_uri"),
                                     QStringLiteral("response_type"), QStringLiteral("scope"),
                                     QStringLiteral("state"), QStringLiteral("nonce"),
                                     QStringLiteral("code_challenge"),
                                     QStringLiteral("code_challenge_method"), QStringLiteral("access_type"),
                                     QStringLiteral("prompt"), QStringLiteral("include_granted_scopes")}));
        QCOMPARE(query.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
                 QStringLiteral("openid email profile ") + DRIVE_APPDATA_SCOPE);
        QCOMPARE(query.queryItemValue(QStringLiteral("prompt"), QUrl::FullyDecoded),
                 QStringLiteral("consent select_account"));
        QCOMPARE(query.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
        // A SHA-256 digest has 32 bytes, which take 43 characters in base64url without padding.
        QCOMPARE(challenge_.size(), 43);
        QCOMPARE(query.queryItemValue(QStringLiteral("state")).size(), 32);
        QCOMPARE(nonce_.size(), 32);
        // The port differs from run to run, so the address is checked by its start and its end.
        QVERIFY(redirect_uri_.startsWith(QStringLiteral("http://127.0.0.1:")));
        QVERIFY(redirect_uri_.endsWith(QStringLiteral("/oauth2callback")));

        // One flow only: the callback server is gone once the sign-in returned.
        QCOMPARE(browser_get(browser->callback_url()), QByteArray());
    }

    void without_drive_asks_only_for_the_account_and_reports_requested_scopes() {
        // The server names no scopes, so the profile must report the ones asked for. Without Drive
        // these are BASE_SCOPES.
        script_.omit_scope = true;
        auto browser = consenting_browser();
        const GoogleProfile profile = perform_google_login(false, environment(browser));
        QCOMPARE(profile.scopes, BASE_SCOPES);
        // Consent is forced only in the Drive sign-in, where the same parameter reads consent
        // select_account.
        QCOMPARE(QUrlQuery(browser->opened()).queryItemValue(QStringLiteral("prompt")),
                 QStringLiteral("select_account"));
    }

    void refusals_data() {
        QTest::addColumn<QString>("callback");  // "-": the browser never comes back; "*": consent
        QTest::addColumn<int>("token_status");
        QTest::addColumn<QByteArray>("token_body");
        QTest::addColumn<QJsonObject>("claims");
        QTest::addColumn<bool>("wrong_nonce");
        // True where the sign-in must throw GoogleLoginCancelled, false where it must throw
        // GoogleLoginError.
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("message");
        // A fragment that the final browser page must contain. An empty value skips the check.
        QTest::addColumn<QByteArray>("page");
        const QJsonObject none;
        // The code is the right one, so the forged state alone has to cause the refusal.
        QTest::newRow("state mismatch")
            << QStringLiteral("state=forged&code=the-code") << 200 << QByteArray() << none << false << true
            << QStringLiteral("Login Google cancelado ou recusado.") << QByteArray("Login recusado");
        QTest::newRow("denied consent")
            << QStringLiteral("error=access_denied") << 200 << QByteArray() << none << false << true
            << QStringLiteral("Login Google cancelado ou recusado.") << QByteArray("Login cancelado");
        // Same exception and message as denied consent; only the page shown to the user differs.
        QTest::newRow("other error") << QStringLiteral("error=server_error") << 200 << QByteArray() << none
                                     << false << true << QStringLiteral("Login Google cancelado ou recusado.")
                                     << QByteArray("O Google nao concluiu a autorizacao.");
        QTest::newRow("no code") << QStringLiteral("") << 200 << QByteArray() << none << false << false
                                 << QStringLiteral("O Google nao retornou um codigo de login.")
                                 << QByteArray("O Google nao retornou os dados necessarios");
        QTest::newRow("nonce mismatch") << QStringLiteral("*") << 200 << QByteArray() << none << true << false
                                        << QStringLiteral("Resposta de login recusada por seguranca.")
                                        << QByteArray("Resposta de login recusada por seguranca.");
        QTest::newRow("wrong audience")
            << QStringLiteral("*") << 200 << QByteArray()
            << QJsonObject{{QStringLiteral("aud"), QStringLiteral("someone-else")}} << false << false
            << QStringLiteral("Resposta de login nao pertence a este Studio.")
            << QByteArray("Resposta de login nao pertence a este Studio.");
        // The list holds the right client, yet the token is refused: the audience has to be a
        // plain string.
        QTest::newRow("audience list")
            << QStringLiteral("*") << 200 << QByteArray()
            << QJsonObject{{QStringLiteral("aud"), QJsonArray{CLIENT_ID}}} << false << false
            << QStringLiteral("Resposta de login nao pertence a este Studio.")
            << QByteArray("Login nao concluido");
        QTest::newRow("wrong issuer")
            << QStringLiteral("*") << 200 << QByteArray()
            << QJsonObject{{QStringLiteral("iss"), QStringLiteral("https://evil.example")}} << false << false
            << QStringLiteral("Resposta de login invalida.") << QByteArray("Login nao concluido");
        // Worked out when the table is built. The claim only gets older before its row runs, so it
        // is expired in any case.
        QTest::newRow("expired token")
            << QStringLiteral("*") << 200 << QByteArray()
            << QJsonObject{{QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() - 10}} << false << false
            << QStringLiteral("Sessao de login expirada.") << QByteArray("Sessao de login expirada.");
        // A default QJsonValue is null, so token_answer removes the e-mail claim instead of
        // changing it.
        QTest::newRow("no e-mail") << QStringLiteral("*") << 200 << QByteArray()
                                   << QJsonObject{{QStringLiteral("email"), QJsonValue()}} << false << false
                                   << QStringLiteral("Nao foi possivel obter o e-mail da Conta Google.")
                                   << QByteArray("Nao foi possivel obter o e-mail");
        QTest::newRow("token endpoint error")
            << QStringLiteral("*") << 500 << QByteArray("{\"error\":\"backend\"}") << none << false << false
            << QStringLiteral("Falha ao concluir o login com o Google. HTTP 500.") << QByteArray("HTTP 500.");
        // A 400 that complains about client_secret must give the message about an incomplete
        // setup, not the general HTTP text of the row above.
        QTest::newRow("client secret missing")
            << QStringLiteral("*") << 400
            << QByteArray(
                   "{\"error\":\"invalid_request\",\"error_description\":\"client_secret is missing.\"}")
            << none << false << false << OAUTH_INCOMPLETE_MESSAGE << QByteArray("Login nao concluido");
        // No callback arrives, so there is no page to look at and the last column stays empty.
        QTest::newRow("timeout") << QStringLiteral("-") << 200 << QByteArray() << none << false << true
                                 << QStringLiteral("Tempo de login Google esgotado.") << QByteArray();
    }
    void refusals() {
        QFETCH(QString, callback);
        QFETCH(int, token_status);
        QFETCH(QByteArray, token_body);
        QFETCH(QJsonObject, claims);
        QFETCH(bool, wrong_nonce);
        QFETCH(bool, cancelled);
        QFETCH(QString, message);
        QFETCH(QByteArray, page);
        script_.status = token_status;
        script_.error_body = token_body;
        script_.claim_overrides = claims;
        script_.wrong_nonce = wrong_nonce;
        // The star selects the call without an argument, whose null default means consent. Other
        // texts are handed on as they are.
        auto browser = callback == QStringLiteral("*") ? consenting_browser() : consenting_browser(callback);
        GoogleLoginEnvironment env = environment(browser);
        // Keeps this row short; with the usual limit it would wait ten seconds.
        if (callback == QStringLiteral("-")) env.login_timeout_ms = 200;
        bool was_cancelled = false;
        // Stays empty if the sign-in succeeds by mistake, and the comparison with the expected
        // message then fails.
        QString error;
        try {
            perform_google_login(false, env);
        } catch (const GoogleLoginCancelled& refusal) {
            was_cancelled = true;
            error = refusal.message();
        } catch (const GoogleLoginError& failure) {
            error = failure.message();
        }
        QCOMPARE(error, message);
        QCOMPARE(was_cancelled, cancelled);
        // Passing the page as the message prints it when the fragment is not found.
        if (!page.isEmpty()) QVERIFY2(browser->page().contains(page), browser->page().constData());
    }

    void token_endpoint_unreachable_is_a_network_failure() {
        auto browser = consenting_browser();
        GoogleLoginEnvironment env = environment(browser);
        // Only the token address changes, to a port where no server is expected. The browser step
        // still succeeds, so the failure falls in the code exchange and the waiting page has to
        // report it.
        env.config->token_uri = QStringLiteral("http://127.0.0.1:1/token");
        QVERIFY_THROWS_EXCEPTION(GoogleLoginError, perform_google_login(false, env));
        QVERIFY(browser->page().contains("Falha de rede ao concluir o login com o Google."));
    }

    void no_configuration_opens_no_browser() {
        auto browser = consenting_browser();
        GoogleLoginEnvironment env;
        env.opener = browser;
        env.config = std::nullopt;  // the shipped folder of a test build holds no client file
        // With a client file installed the sign-in would have a configuration to use, and the
        // refusal tested here would not occur.
        if (load_google_client_config()) QSKIP("a client file is installed in the resource folder");
        try {
            perform_google_login(false, env);
            // QFAIL records the failure and returns from the test function; it does not throw, so
            // the catch below never sees it.
            QFAIL("signed in without a client");
        } catch (const GoogleLoginError& error) {
            QCOMPARE(error.message(), LOGIN_NOT_CONFIGURED_MESSAGE);
        }
        // The missing configuration has to be noticed before the browser is used.
        QVERIFY(browser->opened().isEmpty());
    }

    void a_browser_that_cannot_open_fails_the_sign_in() {
        auto browser = consenting_browser();
        // The reply function stays in place but must not matter: the error has to name the
        // browser, not a timeout or a missing code.
        browser->refuse_to_open = true;
        try {
            perform_google_login(false, environment(browser));
            QFAIL("signed in without a browser");
        } catch (const GoogleLoginError& error) {
            QCOMPARE(error.message(), QStringLiteral("Nao foi possivel abrir o navegador."));
        }
    }

    void callback_server_answers_404_elsewhere_and_listens_on_loopback() {
        OAuthCallbackServer server(QStringLiteral("expected"), 100);
        const std::optional<QString> redirect = server.start();
        QVERIFY(redirect);
        QVERIFY(redirect->startsWith(QStringLiteral("http://127.0.0.1:")));
        const QUrl base(*redirect);
        QUrl other = base;
        // Same host and port with another path, so the request reaches the running server and is
        // turned away by path alone.
        other.setPath(QStringLiteral("/favicon.ico"));
        QVERIFY(browser_get(other).startsWith("HTTP/1.1 404"));
        // The stray request must not count as the callback. A wait of zero asks for what has
        // already arrived, which is nothing.
        QVERIFY(!server.wait_for_callback(0));
        server.shutdown();
        QCOMPARE(browser_get(base), QByteArray());
    }

    void client_file_shapes_data() {
        QTest::addColumn<QByteArray>("json");
        // An empty client_id stands for a file that gives no configuration at all; the remaining
        // columns are then not compared.
        QTest::addColumn<QString>("client_id");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("token_uri");
        // The spaces around abc show that the id is trimmed before use.
        QTest::newRow("installed") << QByteArray(
                                          "{\"installed\":{\"client_id\":\" abc "
                                          "\",\"client_secret\":\"s\",\"token_uri\":\"http://t\"}}")
                                   << QStringLiteral("abc") << QStringLiteral("s")
                                   << QStringLiteral("http://t");
        // Once an installed object is present, the id beside it is not used as a fallback, so the
        // file gives no configuration.
        QTest::newRow("installed without id")
            << QByteArray("{\"installed\":{\"client_secret\":\"s\"},\"client_id\":\"top\"}") << QString()
            << QString() << QString();
        // In the flat form only the id counts here: the token address in the file is passed over
        // for the default.
        QTest::newRow("simple") << QByteArray("{\"client_id\":\"top\",\"token_uri\":\"http://ignored\"}")
                                << QStringLiteral("top") << QString() << DEFAULT_GOOGLE_TOKEN_URI;
        // A secret made of spaces counts as no secret.
        QTest::newRow("empty secret")
            << QByteArray("{\"installed\":{\"client_id\":\"abc\",\"client_secret\":\"  \"}}")
            << QStringLiteral("abc") << QString() << DEFAULT_GOOGLE_TOKEN_URI;
        QTest::newRow("not an object") << QByteArray("[1]") << QString() << QString() << QString();
        QTest::newRow("not json") << QByteArray("{") << QString() << QString() << QString();
    }
    void client_file_shapes() {
        QFETCH(QByteArray, json);
        QFETCH(QString, client_id);
        QFETCH(QString, secret);
        QFETCH(QString, token_uri);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("client.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
        // Closing writes out the buffered bytes, so the loader, which opens the file by name, sees
        // the whole content.
        file.close();
        const auto config = load_google_client_config_from(file.fileName());
        QCOMPARE(config.has_value(), !client_id.isEmpty());
        if (!config) return;
        QCOMPARE(config->client_id, client_id);
        // A missing secret is compared as an empty string, which is how the table writes it.
        QCOMPARE(config->client_secret.value_or(QString()), secret);
        QCOMPARE(config->token_uri, token_uri);
        QCOMPARE(config->drive_api_base, DEFAULT_DRIVE_API_BASE);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestGoogleLogin)
#include "test_google_login.moc"
