// Drive backup against a local fake Drive API: listing, chunked resumable upload, newest-first download,
// size limits, token refresh during a call, retries, and the masking of credentials in logged bodies.

#include "backup/credential_masking.h"
#include "backup/google_drive.h"
#include "backup/google_login.h"
#include "backup/google_session.h"
#include "fake_drive_api.h"
#include "google_test_support.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

using namespace nuvero::backup;
using namespace nuvero::backup::testing;

// Each test stores a session with sign_in, runs an upload or download with environment(), and then
// looks at what the fake server recorded and at the session now stored. Both fixtures are made
// anew for each run, so counts such as refreshes() start from zero.
class TestGoogleDrive : public QObject {
    Q_OBJECT

private:
    // Declared before the server and therefore destroyed after it, the same order that cleanup()
    // follows.
    std::unique_ptr<GoogleDataHome> home_;
    std::unique_ptr<FakeDriveApi> drive_;

    // Reads the addresses of the running fake, so it can be called only after init(). The token
    // address points there too; otherwise a refresh would leave the machine.
    DriveEnvironment environment() const {
        GoogleOAuthClientConfig config;
        config.client_id = QStringLiteral("studio-client");
        config.token_uri = drive_->token_uri();
        config.drive_api_base = drive_->base();
        DriveEnvironment env;
        env.config = config;
        // Retries go on at once, so the tests for failures do not wait.
        env.pause_before_retry = [](int) {};
        return env;
    }

    static void sign_in(const QStringList& scopes, qint64 expires_at,
                        const QString& refresh = QStringLiteral("refresh-1")) {
        GoogleSessionData data;
        data.user_name = QStringLiteral("Maria");
        data.user_email = QStringLiteral("maria@example.com");
        data.google_subject = QStringLiteral("sub-1");
        data.access_token = QStringLiteral("access-1");
        // An empty argument leaves the refresh token unset, which is not the same as storing an
        // empty one.
        if (!refresh.isEmpty()) data.refresh_token = refresh;
        data.token_expires_at = expires_at;
        data.scopes = scopes;
        save_google_session(data);
    }

    QString archive(const QByteArray& content) const {
        const QString path = home_->dir.filePath(QStringLiteral("upload.zip"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(content);
        return path;
    }

    // The second term makes the pattern drift: byte 0 is 0, byte 256 is 1, and byte 262144, the
    // first of the second upload chunk, is 20. Chunks that were swapped, repeated or lost would
    // therefore not compare equal, as they might with a plain repeating pattern.
    static QByteArray pattern(qsizetype size) {
        QByteArray bytes(size, '\0');
        for (qsizetype index = 0; index < size; ++index)
            bytes[index] = char((index * 7 + index / 251) & 0xff);
        return bytes;
    }

    static QStringList drive_scopes() {
        return {QStringLiteral("openid"), QStringLiteral("email"), DRIVE_APPDATA_SCOPE};
    }
    static qint64 in_an_hour() { return QDateTime::currentSecsSinceEpoch() + 3600; }

private Q_SLOTS:
    // Qt Test runs this before each test function and also before each data row, so files and
    // requests from one row do not reach the next.
    void init() {
        home_ = std::make_unique<GoogleDataHome>();
        drive_ = std::make_unique<FakeDriveApi>();
    }
    // The server goes first, while the data folder still exists.
    void cleanup() {
        drive_.reset();
        home_.reset();
    }

    void first_upload_creates_the_file_in_chunks() {
        sign_in(drive_scopes(), in_an_hour());
        const QByteArray content = pattern(600000);
        const QJsonObject stored = upload_backup(archive(content), environment());
        const auto files = drive_->files();
        QCOMPARE(files.size(), size_t(1));
        const DriveEntry& entry = files.begin()->second;
        QCOMPARE(entry.name, BACKUP_FILE_NAME);
        QCOMPARE(entry.content, content);
        QCOMPARE(stored.value(QStringLiteral("id")).toString(), entry.id);
        // Drive sends sizes as strings in its JSON, hence the comparison with text.
        QCOMPARE(stored.value(QStringLiteral("size")).toString(), QStringLiteral("600000"));
        // 262144 bytes are 256 KiB, the unit in which Drive takes resumable chunks. 600000 bytes
        // make two full ones and a last one of 75712, which alone may be shorter.
        QCOMPARE(drive_->chunk_sizes, (QList<qint64>{262144, 262144, 600000 - 2 * 262144}));
    }

    void later_upload_updates_the_newest_and_deletes_the_others() {
        sign_in(drive_scopes(), in_an_hour());
        // The last field is the size the fake declares. -1 is used wherever the test does not need
        // a false one.
        drive_->add({QStringLiteral("old"), BACKUP_FILE_NAME, BACKUP_MIME_TYPE,
                     QStringLiteral("2026-01-01T00:00:00Z"), "old", -1});
        drive_->add({QStringLiteral("new"), BACKUP_FILE_NAME, BACKUP_MIME_TYPE,
                     QStringLiteral("2026-06-01T00:00:00Z"), "new", -1});
        const QJsonObject stored = upload_backup(archive("fresh content"), environment());
        // The newest file keeps its id and gets the new content, and the older one is gone
        // afterwards. The account ends up with a single backup.
        QCOMPARE(stored.value(QStringLiteral("id")).toString(), QStringLiteral("new"));
        const auto files = drive_->files();
        QCOMPARE(files.size(), size_t(1));
        QCOMPARE(files.at(QStringLiteral("new")).content, QByteArray("fresh content"));
    }

    void download_takes_the_newest() {
        sign_in(drive_scopes(), in_an_hour());
        const QByteArray newest = pattern(300000);
        drive_->add({QStringLiteral("a"), BACKUP_FILE_NAME, BACKUP_MIME_TYPE,
                     QStringLiteral("2026-01-01T00:00:00Z"), "older", -1});
        drive_->add({QStringLiteral("b"), BACKUP_FILE_NAME, BACKUP_MIME_TYPE,
                     QStringLiteral("2026-03-01T00:00:00Z"), newest, -1});
        const QString destination = home_->dir.filePath(QStringLiteral("down.zip"));
        // 26214400 bytes are 25 MiB, far above the 300000 of the content, so the limit plays no
        // part here.
        const QJsonObject metadata = download_backup(destination, 26214400, environment());
        QCOMPARE(metadata.value(QStringLiteral("id")).toString(), QStringLiteral("b"));
        QFile file(destination);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), newest);
    }

    void size_limits_data() {
        QTest::addColumn<qint64>("declared");
        QTest::addColumn<qsizetype>("actual");
        QTest::addColumn<bool>("media_requested");
        // The limit is 1000. A declared 2000 is refused from the metadata, with no content
        // requested. A declared 100 passes that check, so the 300000 bytes that then arrive have
        // to be stopped during the download.
        QTest::newRow("declared too large") << qint64(2000) << qsizetype(10) << false;
        QTest::newRow("grows while downloading") << qint64(100) << qsizetype(300000) << true;
    }
    void size_limits() {
        QFETCH(qint64, declared);
        QFETCH(qsizetype, actual);
        QFETCH(bool, media_requested);
        sign_in(drive_scopes(), in_an_hour());
        drive_->add({QStringLiteral("big"), BACKUP_FILE_NAME, BACKUP_MIME_TYPE,
                     QStringLiteral("2026-01-01T00:00:00Z"), pattern(actual), declared});
        const QString destination = home_->dir.filePath(QStringLiteral("down.zip"));
        try {
            download_backup(destination, 1000, environment());
            QFAIL("an oversized backup was accepted");
        } catch (const GoogleDriveBackupError& error) {
            QCOMPARE(error.message(), QStringLiteral("Backup remoto excede o limite permitido."));
        }
        // A refused download must not leave part of a backup that could later be taken for a whole
        // one.
        QVERIFY(!QFile::exists(destination));
        // Drive returns the content of a file only for alt=media, so this shows whether the
        // download was started at all.
        bool asked_for_media = false;
        for (const FakeRequest& request : drive_->requests())
            asked_for_media |= request.url.query().contains(QStringLiteral("alt=media"));
        QCOMPARE(asked_for_media, media_requested);
    }

    void no_backup_is_not_found_and_leaves_no_file() {
        sign_in(drive_scopes(), in_an_hour());
        const QString destination = home_->dir.filePath(QStringLiteral("down.zip"));
        // Puts an old file in place first. It must be gone afterwards, or a caller could take it
        // for the backup just downloaded.
        QFile(destination).open(QIODevice::WriteOnly);
        // The type matters here: callers can tell "there is no backup yet" from a failure without
        // reading the message.
        QVERIFY_THROWS_EXCEPTION(GoogleDriveBackupNotFound,
                                 download_backup(destination, 1000, environment()));
        QVERIFY(!QFile::exists(destination));
    }

    void wrong_mime_type_is_refused() {
        sign_in(drive_scopes(), in_an_hour());
        // Name, date and size are all acceptable; only the type is wrong.
        drive_->add({QStringLiteral("x"), BACKUP_FILE_NAME, QStringLiteral("text/plain"),
                     QStringLiteral("2026-01-01T00:00:00Z"), "x", -1});
        try {
            download_backup(home_->dir.filePath(QStringLiteral("down.zip")), 1000, environment());
            QFAIL("accepted");
        } catch (const GoogleDriveBackupError& error) {
            QCOMPARE(error.message(), QStringLiteral("Tipo de arquivo de backup inválido."));
        }
    }

    void expired_token_is_refreshed_and_stored() {
        sign_in(drive_scopes(), QDateTime::currentSecsSinceEpoch() - 10);
        upload_backup(archive("content"), environment());
        // One refresh serves the whole upload.
        QCOMPARE(drive_->refreshes(), 1);
        const GoogleSession session = get_google_session();
        QCOMPARE(session.access_token, QStringLiteral("fresh-1"));
        QCOMPARE(session.refresh_token, QStringLiteral("refresh-1"));
        // The new expiry must be stored with the new token. The bound is somewhat under an hour,
        // which leaves room for a slow run.
        QVERIFY(session.token_expires_at > QDateTime::currentSecsSinceEpoch() + 3000);
        QCOMPARE(session.scopes, drive_scopes());
    }

    void refused_token_is_refreshed_during_the_call() {
        sign_in(drive_scopes(), in_an_hour());
        // By its stored expiry the token is still good for an hour, so only the server's refusal
        // can start the refresh. The request is then repeated with the new token, and the bearers
        // below show the old one first and the new one last.
        drive_->set_valid_access_token(QStringLiteral("revoked-elsewhere"));
        drive_->add({QStringLiteral("b"), BACKUP_FILE_NAME, BACKUP_MIME_TYPE,
                     QStringLiteral("2026-03-01T00:00:00Z"), "zip", -1});
        download_backup(home_->dir.filePath(QStringLiteral("down.zip")), 1000, environment());
        QCOMPARE(drive_->refreshes(), 1);
        QCOMPARE(drive_->bearers().first(), QStringLiteral("Bearer access-1"));
        QCOMPARE(drive_->bearers().last(), QStringLiteral("Bearer fresh-1"));
        QCOMPARE(get_google_session().access_token, QStringLiteral("fresh-1"));
    }

    void transient_failures_are_retried_twice() {
        sign_in(drive_scopes(), in_an_hour());
        // Two failures and then a success: the third attempt is the last one allowed.
        drive_->fail_next(2);
        upload_backup(archive("content"), environment());
        QCOMPARE(drive_->files().size(), size_t(1));

        // Three failures use up all attempts, so the error has to reach the caller.
        drive_->fail_next(3);
        try {
            upload_backup(archive("content"), environment());
            QFAIL("a third failure was not reported");
        } catch (const GoogleDriveBackupError& error) {
            QCOMPARE(error.message(), QStringLiteral("HttpError"));
        }
    }

    // In both rows the access token is valid for another hour. The missing scope or refresh token
    // has to be noticed from the stored session alone.
    void session_problems_stop_before_any_traffic_data() {
        QTest::addColumn<QStringList>("scopes");
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<QString>("message");
        QTest::newRow("no drive scope")
            << QStringList{QStringLiteral("openid")} << QStringLiteral("refresh-1")
            << QStringLiteral("Acesso ao Google Drive não autorizado.");
        QTest::newRow("no refresh token")
            << drive_scopes() << QString()
            << QStringLiteral("Sessão Google precisa ser autorizada novamente.");
    }
    void session_problems_stop_before_any_traffic() {
        QFETCH(QStringList, scopes);
        QFETCH(QString, refresh);
        QFETCH(QString, message);
        sign_in(scopes, in_an_hour(), refresh);
        try {
            upload_backup(archive("content"), environment());
            QFAIL("uploaded without a usable session");
        } catch (const GoogleDriveBackupError& error) {
            QCOMPARE(error.message(), message);
        }
        // Not even a listing or a refresh may have been sent.
        QVERIFY(drive_->requests().isEmpty());
    }

    void unprotectable_tokens_ask_for_a_new_authorisation() {
        sign_in(drive_scopes(), in_an_hour());
        // Another user's protector: the tokens no longer open, the session stays signed in.
        struct Foreign final : nuvero::platform::SecretProtector {
            std::optional<QByteArray> protect(const QByteArray&) override { return std::nullopt; }
            std::optional<QByteArray> unprotect(const QByteArray&) override { return std::nullopt; }
        };
        // The session was saved under the earlier protector, so its tokens can no longer be
        // opened. This must lead to a request for new authorisation, while the user still counts
        // as signed in.
        install_google_token_protector(std::make_shared<Foreign>());
        QVERIFY(get_google_session().is_logged_in);
        try {
            download_backup(home_->dir.filePath(QStringLiteral("down.zip")), 1000, environment());
            QFAIL("downloaded without tokens");
        } catch (const GoogleDriveBackupError& error) {
            QCOMPARE(error.message(), QStringLiteral("Sessão Google precisa ser autorizada novamente."));
        }
    }

    // Most of these secrets are taken from the far side of a character at which a simple pattern
    // would stop: a blank, an escaped quote, a comma or a dot. If masking ended there, the rest of
    // the token would remain in the log.
    void credentials_in_bodies_are_masked_whole_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("secret");
        QTest::newRow("json with blanks")
            << QStringLiteral("{\"access_token\": \"ya29 with blanks\", \"x\":1}")
            << QStringLiteral("with blanks");
        QTest::newRow("json escaped quote")
            << QStringLiteral("{\"refresh_token\":\"1//ab\\\"cd,ef\"}") << QStringLiteral("cd,ef");
        QTest::newRow("form") << QStringLiteral("id_token=eyJhbGc.eyJzdWIi.sig&x=1")
                              << QStringLiteral("eyJzdWIi");
        QTest::newRow("authorization header")
            << QStringLiteral("Authorization: Bearer ya29.secret") << QStringLiteral("ya29.secret");
        // Lower case and in the middle of a sentence, with no header name in front.
        QTest::newRow("bare bearer") << QStringLiteral("sent bearer ya29.other to")
                                     << QStringLiteral("ya29.other");
        QTest::newRow("client secret")
            << QStringLiteral("{\"client_secret\" : \"GOCSPX-abc\"}") << QStringLiteral("GOCSPX");
    }
    void credentials_in_bodies_are_masked_whole() {
        QFETCH(QString, body);
        QFETCH(QString, secret);
        const QString masked = masked_error_body(body.toUtf8());
        QVERIFY2(!masked.contains(secret), qPrintable(masked));
        // The marker must be there as well, so that dropping the whole body does not pass for
        // masking.
        QVERIFY2(masked.contains(QStringLiteral("<redacted>")), qPrintable(masked));
        // Long bodies are cut to 1000 characters, which keeps a large error page from filling the
        // log.
        QCOMPARE(masked_error_body(QByteArray(5000, 'x')).size(), 1000);
    }
};

// Runs on QCoreApplication, which gives the network code its event loop without needing a display.
QTEST_GUILESS_MAIN(TestGoogleDrive)
#include "test_google_drive.moc"
