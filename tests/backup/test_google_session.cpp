// The stored Google session: protected tokens, the signature, the merge rules and the masking of e-mails.

#include "backup/canonical_json.h"
#include "backup/google_session.h"
#include "google_test_support.h"
#include "platform/backends.h"
#include "shell/identity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QTest>

using namespace nuvero;
using namespace nuvero::backup;
using namespace nuvero::backup::testing;

namespace {

// Saves, reads, updates and clears the one stored session inside a data home that is rebuilt for
// each test. Many tests save this sample account first and then either read it back through
// get_google_session or open the file itself with read_json and write_json. The payload is signed
// with a key taken from the installation's identity, so a changed payload or a changed identity
// has to read as signed out. A file written by hand that should be accepted must therefore be
// signed by the test. The sample has spaces around its subject and capitals in its e-mail to
// exercise trimming and comparison.
GoogleSessionData maria() {
    GoogleSessionData data;
    data.user_name = QStringLiteral("Maria");
    data.user_email = QStringLiteral("Maria@Example.com");
    data.google_subject = QStringLiteral(" sub-1 ");
    data.access_token = QStringLiteral("access-1");
    data.refresh_token = QStringLiteral("refresh-1");
    data.id_token = QStringLiteral("id-1");
    data.token_expires_at = 1800000000;
    data.scopes = {QStringLiteral("openid"), QStringLiteral("email")};
    return data;
}

// A file that is missing or not a JSON object comes back as an empty object, not as an error.
QJsonObject read_json(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Replaces the whole file and does not sign anything: the signature on disk is whatever the object
// carries.
void write_json(const QString& path, const QJsonObject& object) {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QJsonDocument(object).toJson());
}

}  // namespace

class TestGoogleSession : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<GoogleDataHome> home_;

private Q_SLOTS:
    // A new home for each test and each data row, so no session is left over from the one before.
    void init() { home_ = std::make_unique<GoogleDataHome>(); }
    void cleanup() { home_.reset(); }

    void round_trip_with_protected_tokens_in_a_private_file() {
        save_google_session(maria());
        const GoogleSession session = get_google_session();
        QVERIFY(session.is_logged_in);
        QCOMPARE(session.source, QStringLiteral("google"));
        // Saved as " sub-1 ", so the spaces are trimmed on the way.
        QCOMPARE(session.google_subject, QStringLiteral("sub-1"));
        QCOMPARE(session.access_token, QStringLiteral("access-1"));
        QCOMPARE(session.refresh_token, QStringLiteral("refresh-1"));
        QCOMPARE(session.id_token, QStringLiteral("id-1"));
        QCOMPARE(session.token_expires_at, qint64(1800000000));
        QCOMPARE(session.scopes, maria().scopes);
        QVERIFY(has_google_scope(QStringLiteral("email")));
        // Scope names are compared with their case, unlike the e-mails in the merge test below.
        QVERIFY(!has_google_scope(QStringLiteral("Email")));

        QFile file(google_session_path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Searches the raw bytes, so a token in clear under an unexpected key is found too. The
        // quote before id-1 limits that search to a JSON string beginning with it, not a chance
        // match inside other text.
        QVERIFY(!text.contains("access-1") && !text.contains("refresh-1") && !text.contains("\"id-1"));
        // Four spaces of indentation: the file is stored in readable form, not compact.
        QVERIFY(text.contains("\n    \"payload\""));
        const QJsonObject payload =
            QJsonDocument::fromJson(text).object().value(QStringLiteral("payload")).toObject();
        QVERIFY(payload.value(QStringLiteral("access_token_protected")).isString());
        QVERIFY(!payload.contains(QStringLiteral("access_token")));
        // An HMAC-SHA256 has 32 bytes, which give 44 base64 characters with padding.
        QCOMPARE(QJsonDocument::fromJson(text).object().value(QStringLiteral("signature")).toString().size(),
                 44);
        // Removes the read and write bits of the owner and expects nothing to remain, so a group,
        // other or execute bit fails the test. Qt reports the owner and the current user
        // separately, hence both pairs.
        QCOMPARE(QFileInfo(google_session_path()).permissions() &
                     ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
                 QFileDevice::Permissions());
    }

    void edited_or_foreign_files_are_signed_out_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("e-mail edited") << QStringLiteral("email");
        QTest::newRow("scope added") << QStringLiteral("scope");
        QTest::newRow("signature removed") << QStringLiteral("signature");
        QTest::newRow("another installation") << QStringLiteral("identity");
        QTest::newRow("not json") << QStringLiteral("garbage");
    }
    void edited_or_foreign_files_are_signed_out() {
        QFETCH(QString, change);
        save_google_session(maria());
        QJsonObject file = read_json(google_session_path());
        QJsonObject payload = file.value(QStringLiteral("payload")).toObject();
        // The payload changes while the old signature stays, so the two no longer match.
        if (change == QStringLiteral("email"))
            payload.insert(QStringLiteral("user_email"), QStringLiteral("eve@example.com"));
        if (change == QStringLiteral("scope"))
            payload.insert(QStringLiteral("scopes"),
                           QJsonArray{QStringLiteral("openid"),
                                      QStringLiteral("https://www.googleapis.com/auth/drive.appdata")});
        // In the rows that leave the payload alone this puts the same content back. Those rows
        // then differ from a valid file only in the step that follows.
        file.insert(QStringLiteral("payload"), payload);
        if (change == QStringLiteral("signature")) file.remove(QStringLiteral("signature"));
        write_json(google_session_path(), file);
        // The file itself stays valid, but a new identity brings another key, so the signature
        // made with the old one no longer fits. This is the case of a session file copied from
        // another installation.
        if (change == QStringLiteral("identity")) {
            QFile::remove(shell::identity_path());
            shell::load_or_create_identity();
        }
        // Has to come after write_json, which would otherwise replace the broken text with valid
        // JSON.
        if (change == QStringLiteral("garbage")) {
            QFile out(google_session_path());
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            out.write("{not json");
        }
        QVERIFY(!get_google_session().is_logged_in);
        // Each payload written here contains openid, so a false answer comes from the refused
        // session and not from a missing scope.
        QVERIFY(!has_google_scope(QStringLiteral("openid")));
    }

    void earlier_versions_files_data() {
        QTest::addColumn<bool>("with_subject");
        QTest::newRow("plain tokens") << true;
        QTest::newRow("no subject") << false;
    }
    void earlier_versions_files() {
        QFETCH(bool, with_subject);
        // A payload the way an earlier version wrote it, signed with this installation's key.
        QJsonObject payload{{QStringLiteral("is_logged_in"), true},
                            {QStringLiteral("user_name"), QStringLiteral("Maria")},
                            {QStringLiteral("user_email"), QStringLiteral("maria@example.com")},
                            {QStringLiteral("source"), QStringLiteral("google")},
                            {QStringLiteral("access_token"), QStringLiteral("plain-access")},
                            {QStringLiteral("refresh_token"), QStringLiteral("plain-refresh")},
                            {QStringLiteral("scopes"), QJsonArray{QStringLiteral("openid")}}};
        // Added before the signature is made, so both rows carry a valid one. The row without a
        // subject is then refused for the missing subject alone.
        if (with_subject) payload.insert(QStringLiteral("google_subject"), QStringLiteral("sub-1"));
        const QJsonObject identity = shell::load_or_create_identity();
        // The key is the secret and the device id joined by a colon, as UTF-8: secret s and device
        // d give s:d. It must match the key the session code uses, or the file would be refused in
        // both rows.
        const QByteArray key = (identity.value(QStringLiteral("secret_key")).toString() + u':' +
                                identity.value(QStringLiteral("device_id")).toString())
                                   .toUtf8();
        // Signs the canonical bytes of the payload, not the text of the file, so the indentation
        // that write_json adds has no effect on the check.
        const QByteArray digest =
            QMessageAuthenticationCode::hash(canonical_json_bytes(payload), key, QCryptographicHash::Sha256);
        write_json(google_session_path(),
                   {{QStringLiteral("payload"), payload},
                    {QStringLiteral("signature"),
                     QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding))}});
        const GoogleSession session = get_google_session();
        QCOMPARE(session.is_logged_in, with_subject);
        if (!with_subject) return;
        QCOMPARE(session.access_token, QStringLiteral("plain-access"));
        QCOMPARE(session.refresh_token, QStringLiteral("plain-refresh"));
        // The old payload has no ID token, and that must read as absent, not as a failure.
        QVERIFY(!session.id_token);
        // The next save writes the protected form only.
        update_google_session_tokens(QStringLiteral("new-access"), std::nullopt, std::nullopt, {});
        const QJsonObject rewritten =
            read_json(google_session_path()).value(QStringLiteral("payload")).toObject();
        // The refresh token was not passed to the update, yet its plain form must disappear as
        // well: the whole payload is rewritten, not just the new token.
        QVERIFY(!rewritten.contains(QStringLiteral("access_token")) &&
                !rewritten.contains(QStringLiteral("refresh_token")));
        // The old value has survived the change to the protected form.
        QCOMPARE(get_google_session().refresh_token, QStringLiteral("plain-refresh"));
    }

    void signing_out_removes_the_file() {
        save_google_session(maria());
        clear_google_session();
        QVERIFY(!QFile::exists(google_session_path()));
        clear_google_session();  // no file: still fine
        QVERIFY(!get_google_session().is_logged_in);
    }

    void same_account_keeps_what_the_new_sign_in_lacks() {
        save_google_session(maria());
        // Brings no subject, refresh token, scopes or expiry. The e-mail differs from the stored
        // one only in case, which still counts as the same account, so these gaps are filled from
        // the stored session.
        GoogleSessionData again;
        again.user_email = QStringLiteral("maria@example.COM");
        again.access_token = QStringLiteral("access-2");
        const GoogleSession merged = save_google_session(again);
        QCOMPARE(merged.google_subject, QStringLiteral("sub-1"));
        QCOMPARE(merged.refresh_token, QStringLiteral("refresh-1"));
        QCOMPARE(merged.access_token, QStringLiteral("access-2"));
        QCOMPARE(merged.scopes, maria().scopes);
        // The expiry is carried over too, although the access token is new, because the new
        // sign-in gave none.
        QCOMPARE(merged.token_expires_at, qint64(1800000000));
        // Reads the file again to show that the merged values were stored and not just returned.
        QCOMPARE(get_google_session().refresh_token, QStringLiteral("refresh-1"));

        // Scopes that are given replace the stored ones and are not joined to them: the result is
        // profile alone, without openid and email.
        GoogleSessionData scoped = again;
        scoped.scopes = {QStringLiteral("profile")};
        QCOMPARE(save_google_session(scoped).scopes, QStringList{QStringLiteral("profile")});
    }

    void another_account_keeps_nothing() {
        save_google_session(maria());
        // Neither the e-mail nor the subject matches, so the tokens, expiry and scopes of the
        // first account must not pass to this one.
        GoogleSessionData other;
        other.user_email = QStringLiteral("joao@example.com");
        other.google_subject = QStringLiteral("sub-2");
        const GoogleSession session = save_google_session(other);
        QVERIFY(!session.refresh_token && !session.access_token && !session.id_token &&
                !session.token_expires_at);
        QVERIFY(session.scopes.isEmpty());
    }

    void save_refusals_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("message");
        // A single space counts as no e-mail, so the value is trimmed before the check.
        QTest::newRow("no e-mail") << QStringLiteral(" ") << QStringLiteral("s")
                                   << QStringLiteral("E-mail Google ausente.");
        // No session is stored in this test, so there is no earlier subject to fill the gap,
        // unlike in the same-account merge.
        QTest::newRow("no subject") << QStringLiteral("new@example.com") << QStringLiteral("  ")
                                    << QStringLiteral("Identidade Google sem subject.");
    }
    void save_refusals() {
        QFETCH(QString, email);
        QFETCH(QString, subject);
        QFETCH(QString, message);
        GoogleSessionData data;
        data.user_email = email;
        data.google_subject = subject;
        try {
            save_google_session(data);
            QFAIL("saved");
        } catch (const GoogleSessionError& error) {
            QCOMPARE(error.message(), message);
        }
    }

    void a_token_that_cannot_be_protected_keeps_the_previous_file() {
        save_google_session(maria());
        const QJsonObject before = read_json(google_session_path());
        // Switched on after the first save, so there is an earlier file that the failing save
        // could damage.
        home_->protector->refuse = true;
        try {
            save_google_session(maria());
            QFAIL("saved unprotected");
        } catch (const GoogleSessionError& error) {
            QCOMPARE(error.message(), QStringLiteral("Não foi possível proteger a sessão Google."));
        }
        // The refusal has to come before the file is touched, which leaves the user signed in with
        // the earlier session.
        QCOMPARE(read_json(google_session_path()), before);
    }

    void refreshed_tokens_need_a_signed_in_account() {
        // Runs before the first save: an update has no account to attach the tokens to and must
        // throw instead of creating a session.
        QVERIFY_THROWS_EXCEPTION(
            GoogleSessionError,
            update_google_session_tokens(QStringLiteral("a"), std::nullopt, std::nullopt, {}));
        save_google_session(maria());
        // A nullopt keeps the stored value, so the refresh and ID tokens stay while the access
        // token and the expiry change.
        const GoogleSession session =
            update_google_session_tokens(QStringLiteral("a-2"), std::nullopt, 1900000000, {});
        QCOMPARE(session.access_token, QStringLiteral("a-2"));
        QCOMPARE(session.refresh_token, QStringLiteral("refresh-1"));
        QCOMPARE(session.id_token, QStringLiteral("id-1"));
        QCOMPARE(session.token_expires_at, qint64(1900000000));
    }

    void the_platform_protector_keeps_its_key_private() {
        // Null takes out the protector that came with the test's data home and leaves the
        // platform's own in use. It has to happen before the save, so that writing and reading use
        // the same one.
        install_google_token_protector(nullptr);
        save_google_session(maria());
        QCOMPARE(get_google_session().refresh_token, QStringLiteral("refresh-1"));
        const QFileDevice::Permissions others =
            QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        QCOMPARE(QFileInfo(google_session_path()).permissions() & others, QFileDevice::Permissions());
        // Without a keyring the key lives in a file beside the data; it is the user's alone.
        for (const QFileInfo& entry : QDir(shell::data_folder()).entryInfoList(QDir::Files))
            QVERIFY2((entry.permissions() & others) == QFileDevice::Permissions(),
                     qPrintable(entry.fileName()));
    }

    void masking_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("masked");
        // Trimmed first, then the first two letters and the last one are kept: maria becomes
        // ma***a. The domain stays readable.
        QTest::newRow("long") << QStringLiteral(" maria@example.com ")
                              << QStringLiteral("ma***a@example.com");
        // With two letters that pattern would show the whole name, so just the first is kept.
        QTest::newRow("short") << QStringLiteral("ab@x.org") << QStringLiteral("a***@x.org");
        // There is no letter to show, but the domain is still given.
        QTest::newRow("empty local") << QStringLiteral("@x.org") << QStringLiteral("***@x.org");
        // Without an at sign there is no domain to split off, so a fixed text is returned and
        // nothing of the input reaches the log.
        QTest::newRow("no at") << QStringLiteral("maria") << QStringLiteral("<email_indisponivel>");
        QTest::newRow("empty") << QString() << QStringLiteral("<email_indisponivel>");
    }
    void masking() {
        QFETCH(QString, email);
        QFETCH(QString, masked);
        QCOMPARE(mask_email_for_log(email), masked);
    }
};

// Needs no display, since the tests run under a QCoreApplication. The generated moc code has to be
// included below because the test class lives in this .cpp file.
QTEST_GUILESS_MAIN(TestGoogleSession)
#include "test_google_session.moc"
