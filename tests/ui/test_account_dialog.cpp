// The account dialog on the offscreen platform, against a local fake Google: sign-in through the test's
// "browser", Drive backup and restore, sign-out, and the states of failures, cancellations and waits.

#include "backup/backup_archive.h"
#include "backup/fake_drive_api.h"
#include "backup/google_drive.h"
#include "backup/google_fake_servers.h"
#include "backup/google_session.h"
#include "backup/google_test_support.h"
#include "store/panels.h"
#include "ui/account/account_dialog.h"
#include "ui/account/elided_value_label.h"
#include "ui/account/login_result_dialog.h"
#include "ui/studio/studio_screen.h"
#include "windows_test_support.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>

using namespace nuvero;
using namespace nuvero::ui;
using namespace nuvero::backup::testing;

namespace {

// Used twice: config() gives it to the sign-in as the client id, and exchange() writes it into the
// `aud` claim of the id token. Both have to be the same text, or the token would be meant for
// another client.
const QString CLIENT_ID = QStringLiteral("studio-client");

// Script and record for the two callbacks in services(). `restore` is the reply to the restore
// question, `asked` collects the text of each question and `told` each message shown. init()
// clears it, so the sizes the tests compare count from the start of one test.
struct Answers {
    bool restore = true;
    QStringList asked;
    QStringList told;  // "title|message"
};

// Looks up a button by object name and passes over hidden ones, so a null result means "not
// offered now"; the first test relies on that to see that sign-out is missing while signed out.
// AccountRetry is returned even when hidden, because the tests ask about its hidden state through
// this pointer.
QPushButton* button(QDialog& dialog, const char* name) {
    for (auto* each : dialog.findChildren<QPushButton*>(QString::fromLatin1(name))) {
        if (!each->isHidden() || each->objectName() == QStringLiteral("AccountRetry")) return each;
    }
    return nullptr;
}

// Collects the uncut texts, so a comparison does not depend on how wide the labels happen to be.
// Labels hidden inside the dialog are left out, so the list is what the account area shows in its
// current state.
QStringList shown_values(QDialog& dialog) {
    QStringList values;
    for (auto* label : dialog.findChildren<ElidedValueLabel*>()) {
        if (label->isVisibleTo(&dialog)) values.append(label->full_text());
    }
    return values;
}

}  // namespace

// Each test builds an AccountDialog from services(), which runs the real sign-in, upload and
// download code against the server in `google_`. A click starts an operation, wait_for() runs the
// event loop until it ends, and the test then reads the dialog, the server's files and `answers_`.
// During a sign-in the browser's reply stores the nonce that exchange() later needs for the token.
class TestAccountDialog : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::FreshStudioHome> home_;
    std::shared_ptr<ReversingProtector> protector_;
    std::unique_ptr<FakeDriveApi> google_;
    std::shared_ptr<FakeBrowser> browser_;
    // Read when the browser replies and when the code is exchanged, not when the dialog is built,
    // so a test has to set it before it clicks.
    QString browser_answer_;  // "consent", "deny", "consent-without-drive"
    // init() does not reset this one: a value set in a test stays for the tests after it. The only
    // test that changes it is declared last.
    QString email_ = QStringLiteral("maria@example.com");
    // Carried from the opened sign-in address to the id token. The browser's reply fills it, so
    // exchange() gives a matching token only after the browser was opened.
    QString nonce_;
    Answers answers_;

    // Reads the addresses of the running server, so it can only be called between init() and
    // cleanup(), while `google_` exists.
    backup::GoogleOAuthClientConfig config() const {
        backup::GoogleOAuthClientConfig config;
        config.client_id = CLIENT_ID;
        config.auth_uri = google_->base() + QStringLiteral("/auth");
        config.token_uri = google_->token_uri();
        config.drive_api_base = google_->base();
        return config;
    }

    // The reply function turns the query of the opened sign-in address into the query of the
    // callback. It captures `this`, and cleanup() lets go of the browser before the fixture's
    // other objects.
    std::shared_ptr<FakeBrowser> new_browser() {
        auto browser = std::make_shared<FakeBrowser>();
        browser->respond = [this](const QUrlQuery& query) {
            nonce_ = query.queryItemValue(QStringLiteral("nonce"));
            const QString state = query.queryItemValue(QStringLiteral("state"));
            // A refusal still returns the state but carries an error in place of a code: for state
            // "abc" the callback query is "state=abc&error=access_denied".
            if (browser_answer_ == QStringLiteral("deny"))
                return QStringLiteral("state=%1&error=access_denied").arg(state);
            // The log test searches the output for exactly this code text, so the two literals
            // have to change together; otherwise that check would pass without proving anything.
            return QStringLiteral("state=%1&code=code-4-secret-9").arg(state);
        };
        return browser;
    }

    // Answers the exchange of the code for tokens without looking at the request. The claims
    // repeat the client id and the nonce of the current sign-in, and `exp` lies ten minutes ahead
    // so the token is still valid when it is checked.
    backup::testing::FakeResponse exchange(const FakeRequest&) {
        const QJsonObject claims{{QStringLiteral("iss"), QStringLiteral("accounts.google.com")},
                                 {QStringLiteral("aud"), CLIENT_ID},
                                 {QStringLiteral("nonce"), nonce_},
                                 {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 600},
                                 {QStringLiteral("sub"), QStringLiteral("sub-1")},
                                 {QStringLiteral("email"), email_},
                                 {QStringLiteral("name"), QStringLiteral("Maria Silva")}};
        // The granted scopes are one text separated by spaces, which is why the second literal
        // ends in a space. The reply without Drive is still a successful sign-in; only the
        // permission is missing.
        const QString scope = browser_answer_ == QStringLiteral("consent-without-drive")
                                  ? QStringLiteral("openid email profile")
                                  : QStringLiteral("openid email profile ") + backup::DRIVE_APPDATA_SCOPE;
        const QJsonObject tokens{{QStringLiteral("access_token"), QStringLiteral("access-1")},
                                 {QStringLiteral("refresh_token"), QStringLiteral("refresh-1")},
                                 {QStringLiteral("expires_in"), 3600},
                                 {QStringLiteral("scope"), scope},
                                 {QStringLiteral("id_token"), unsigned_jwt(claims)}};
        return {200, {{"Content-Type", "application/json"}}, QJsonDocument(tokens).toJson()};
    }

    // The result is a plain copy that a test may alter before it builds its dialog, as the tests
    // do that wrap `upload` or `download` or empty `login`. The callbacks use the fixture, so the
    // dialog must not outlive the test.
    AccountServices services() {
        AccountServices services;
        const backup::GoogleOAuthClientConfig client = config();
        // A new browser for each sign-in, kept in `browser_` so that the test can afterwards read
        // the address that was opened and the page that was shown.
        services.login = [this, client](bool include_drive) {
            browser_ = new_browser();
            backup::GoogleLoginEnvironment environment;
            environment.opener = browser_;
            environment.config = client;
            environment.login_timeout_ms = 10000;
            return backup::perform_google_login(include_drive, environment);
        };
        backup::DriveEnvironment drive;
        drive.config = client;
        // No waiting between attempts, so a test with failing requests runs at full speed.
        drive.pause_before_retry = [](int) {};
        services.upload = [drive](const QString& path) { return backup::upload_backup(path, drive); };
        services.download = [drive](const QString& path, qint64 max) {
            return backup::download_backup(path, max, drive);
        };
        // Replies before it returns, so the dialog has to cope with an answer that arrives inside
        // its own call. A real message box would answer later.
        services.confirm_restore = [this](QWidget*, const QString& detail,
                                          std::function<void(bool)> answered) {
            answers_.asked.append(detail);
            answered(answers_.restore);
        };
        services.tell = [this](QWidget*, const QString& title, const QString& message) {
            answers_.told.append(title + u'|' + message);
        };
        // Kept short because two tests wait for the dialog to close by itself after a sign-in.
        services.close_delay_ms = 50;
        return services;
    }

    // Waits until `operation` is reported as finished. The spy is created here, so a report sent
    // before the call is missed: call it right after the click, before anything else runs the
    // event loop.
    static bool wait_for(AccountDialog& dialog, const QString& operation) {
        QSignalSpy finished(&dialog, &AccountDialog::operation_finished);
        // Other operations may finish first. For a backup started while signed out, a report of
        // "login" does not match "backup" and the loop waits again. Five seconds without any
        // report end the wait with false.
        for (int round = 0; round < 20; ++round) {
            if (!finished.wait(5000)) return false;
            // The spy keeps what it has recorded, and one wait can bring several reports, so the
            // whole list is searched rather than its last entry.
            for (const auto& arguments : finished) {
                if (arguments.value(0).toString() == operation) return true;
            }
        }
        return false;
    }

    // Stores a finished session with the Drive scope and a token valid for an hour, so that a
    // backup or restore starts at once without a sign-in. The tests call it before they construct
    // the dialog.
    void sign_in_with_drive() {
        backup::GoogleSessionData data;
        data.user_name = QStringLiteral("Maria Silva");
        data.user_email = email_;
        data.google_subject = QStringLiteral("sub-1");
        data.access_token = QStringLiteral("access-1");
        data.refresh_token = QStringLiteral("refresh-1");
        data.token_expires_at = QDateTime::currentSecsSinceEpoch() + 3600;
        data.scopes = {QStringLiteral("openid"), backup::DRIVE_APPDATA_SCOPE};
        backup::save_google_session(data);
    }

private Q_SLOTS:
    // The fresh home comes first, so that whatever the later steps and the test store lands in it.
    // The server has to exist before services() is called, because config() asks it for its
    // addresses.
    void init() {
        home_ = std::make_unique<testing::FreshStudioHome>();
        protector_ = std::make_shared<ReversingProtector>();
        backup::install_google_token_protector(protector_);
        google_ = std::make_unique<FakeDriveApi>();
        google_->code_exchange = [this](const FakeRequest& request) { return exchange(request); };
        browser_answer_ = QStringLiteral("consent");
        answers_ = {};
    }
    // Takes things down in the opposite order of init(). The protector is installed globally and
    // is removed here so that it does not stay in force after the test.
    void cleanup() {
        browser_.reset();
        google_.reset();
        backup::install_google_token_protector(nullptr);
        home_.reset();
    }

    void backup_restore_and_sign_out_from_signed_out() {
        AccountDialog dialog(services());
        dialog.show();
        QCOMPARE(shown_values(dialog), (QStringList{QStringLiteral("Não entrou")}));
        QVERIFY(button(dialog, "AccountSignIn"));
        QVERIFY(!button(dialog, "AccountSignOut"));
        QCOMPARE(dialog.status_text(), QString());
        // Watched from before the first sign-in to the end: the sign-in makes it 1, the restore
        // must leave it there, and the sign-out makes it 2.
        QSignalSpy changed(&dialog, &AccountDialog::account_changed);

        // Backup while signed out: a sign-in with Drive first, then the backup by itself.
        button(dialog, "AccountBackup")->click();
        // Checked right after the click, before the event loop runs again: the backup is only
        // remembered while the sign-in is under way, and the dialog takes no further input.
        QCOMPARE(dialog.pending_operation(), QStringLiteral("backup"));
        QVERIFY(!dialog.isEnabled());
        QVERIFY(wait_for(dialog, QStringLiteral("backup")));
        QCOMPARE(changed.count(), 1);
        // Fully decoded, because the scope is itself an address and its special characters may be
        // percent-encoded in the query.
        QVERIFY(QUrlQuery(browser_->opened())
                    .queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded)
                    .contains(backup::DRIVE_APPDATA_SCOPE));
        QVERIFY(browser_->page().contains("Login conclu&iacute;do"));
        QVERIFY2(dialog.status_text().startsWith(QStringLiteral("Backup concluído em ")),
                 qPrintable(dialog.status_text()));
        QVERIFY(dialog.isEnabled() && button(dialog, "AccountClose")->isEnabled());
        QCOMPARE(google_->files().size(), size_t(1));
        QTRY_COMPARE(shown_values(dialog), (QStringList{QStringLiteral("Maria Silva"), email_}));
        QVERIFY(button(dialog, "AccountSignOut"));

        // Restore: the configuration comes back as it was saved.
        const qint64 tab = store::get_tabs().first().id;
        // Read after the backup and before the rename, so this is the name the archive holds. The
        // rename makes the stored state differ from it, without which a restore that did nothing
        // would pass too.
        const QString saved_name = store::get_tabs().first().name;
        store::rename_tab(tab, QStringLiteral("Mudado"));
        QSignalSpy restored(&dialog, &AccountDialog::backup_restored);
        button(dialog, "AccountRestore")->click();
        QVERIFY(wait_for(dialog, QStringLiteral("restore")));
        QCOMPARE(restored.count(), 1);
        QCOMPARE(answers_.asked.size(), 1);
        QVERIFY(answers_.asked.first().startsWith(
            QStringLiteral("Os painéis e botões atuais serão substituídos pelas configurações salvas em ")));
        QCOMPARE(dialog.status_text(), QStringLiteral("Backup restaurado."));
        QCOMPARE(store::get_tabs().first().name, saved_name);

        button(dialog, "AccountSignOut")->click();
        // Compared without waiting: the sign-out has to be complete by the time the click returns.
        QCOMPARE(changed.count(), 2);
        QVERIFY(!backup::get_google_session().is_logged_in);
        QTRY_COMPARE(shown_values(dialog), (QStringList{QStringLiteral("Não entrou")}));
    }

    void sign_in_without_a_pending_operation_closes_the_dialog() {
        AccountDialog dialog(services());
        dialog.show();
        QSignalSpy closed(&dialog, &QDialog::finished);
        button(dialog, "AccountSignIn")->click();
        QVERIFY(closed.wait(10000));
        QVERIFY(backup::get_google_session().is_logged_in);
        // The dialog is a local object and still exists after it has closed, so its last state can
        // be read here. The buttons stay disabled, which means nothing could be started between
        // the sign-in and the closing.
        QCOMPARE(dialog.status_text(), QStringLiteral("Login concluido."));
        for (QPushButton* each : dialog.findChildren<QPushButton*>()) QVERIFY(!each->isEnabled());
    }

    // The sign-in itself succeeds, but the scopes that come back lack Drive. The remembered backup
    // has to be dropped then: no file reaches the server, and the dialog closes as after a plain
    // sign-in instead of asking again.
    void backup_without_the_drive_scope_granted_closes_without_a_backup() {
        browser_answer_ = QStringLiteral("consent-without-drive");
        AccountDialog dialog(services());
        dialog.show();
        QSignalSpy closed(&dialog, &QDialog::finished);
        button(dialog, "AccountBackup")->click();
        QVERIFY(closed.wait(10000));
        QVERIFY(google_->files().empty());
        QCOMPARE(dialog.pending_operation(), QString());
    }

    void cancelled_sign_in_drops_the_pending_operation() {
        browser_answer_ = QStringLiteral("deny");
        AccountDialog dialog(services());
        dialog.show();
        button(dialog, "AccountRestore")->click();
        // Waits for "login" although the restore was clicked: the refusal ends the sign-in, so the
        // restore never begins and would never report.
        QVERIFY(wait_for(dialog, QStringLiteral("login")));
        QTRY_VERIFY(dialog.isEnabled());
        QCOMPARE(dialog.pending_operation(), QString());
        QCOMPARE(dialog.status_text(), QStringLiteral("Login Google nao concluido."));
        QCOMPARE(
            answers_.told,
            (QStringList{QStringLiteral(
                "Login cancelado|Nenhuma alteração foi feita. Você pode tentar novamente quando quiser.")}));
        // A cancelled sign-in is not treated as a failure, so there is nothing to retry.
        QVERIFY(button(dialog, "AccountRetry")->isHidden());
        QVERIFY(browser_->page().contains("Login cancelado"));
    }

    void missing_client_file_names_its_path() {
        // With a client file in place the Studio's own sign-in would find its configuration, and
        // the message checked here would not appear.
        if (backup::load_google_client_config()) QSKIP("a client file is installed in the resource folder");
        AccountServices scripted = services();
        scripted.login = {};  // the Studio's own sign-in, which reads the client file
        AccountDialog dialog(scripted);
        dialog.show();
        button(dialog, "AccountSignIn")->click();
        QVERIFY(wait_for(dialog, QStringLiteral("login")));
        QCOMPARE(answers_.told.size(), 1);
        QCOMPARE(answers_.told.first(),
                 QStringLiteral("Login Google|Login Google ainda precisa ser configurado no "
                                "Studio.\n\nConfigure o client_id em:\n") +
                     backup::google_client_config_path());
    }

    void the_login_message_has_room_for_every_line_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("missing client")
            << QStringLiteral("Login Google ainda precisa ser configurado no Studio.");
        QTest::newRow("incomplete client") << backup::OAUTH_INCOMPLETE_MESSAGE;
    }

    void the_login_message_has_room_for_every_line() {
        QFETCH(QString, message);
        LoginResultDialog dialog(QStringLiteral("Login Google"), login_failure_text(message));
        dialog.show();
        // The layout has its final sizes only once the window is up; before that the heights
        // compared below would mean nothing.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const auto* text = dialog.findChild<QLabel*>(QStringLiteral("LoginResultMessage"));
        QVERIFY(text);
        // The last line names the client file: it must not be cut off.
        QVERIFY2(text->height() >= text->heightForWidth(text->width()),
                 qPrintable(
                     QStringLiteral("%1 < %2").arg(text->height()).arg(text->heightForWidth(text->width()))));
    }

    void incomplete_client_text_says_where_to_save_it() {
        const QString text = login_failure_text(backup::OAUTH_INCOMPLETE_MESSAGE);
        QVERIFY(text.startsWith(backup::OAUTH_INCOMPLETE_MESSAGE +
                                QStringLiteral("\n\nNo Google Cloud, acesse:\n")));
        QVERIFY(
            text.endsWith(QStringLiteral("Salve o arquivo como:\n") + backup::google_client_config_path()));
        // Messages without special instructions come back unchanged.
        QCOMPARE(login_failure_text(QStringLiteral("Outro.")), QStringLiteral("Outro."));
    }

    // The session is valid but nothing was put on the server, so the restore ends before the
    // question. Trying again would find nothing either, which is why no retry is offered, unlike
    // after a failed restore.
    void no_backup_in_drive_shows_no_retry() {
        sign_in_with_drive();
        AccountDialog dialog(services());
        dialog.show();
        button(dialog, "AccountRestore")->click();
        QVERIFY(wait_for(dialog, QStringLiteral("restore")));
        QCOMPARE(dialog.status_text(), QStringLiteral("Nenhum backup foi encontrado para esta conta."));
        QVERIFY(button(dialog, "AccountRetry")->isHidden());
        QVERIFY(answers_.asked.isEmpty());
    }

    void a_foreign_archive_fails_the_restore_and_offers_a_retry() {
        sign_in_with_drive();
        // An archive of another account in this account's folder.
        const QString foreign = home_->file(QStringLiteral("foreign.zip"));
        backup::create_backup_archive(QStringLiteral("joao@example.com"), foreign);
        QFile file(foreign);
        QVERIFY(file.open(QIODevice::ReadOnly));
        google_->add({QStringLiteral("f"), backup::BACKUP_FILE_NAME, backup::BACKUP_MIME_TYPE,
                      QStringLiteral("2026-01-01T00:00:00Z"), file.readAll(), -1});
        const QString before = store::get_tabs().first().name;
        AccountDialog dialog(services());
        dialog.show();
        button(dialog, "AccountRestore")->click();
        QVERIFY(wait_for(dialog, QStringLiteral("restore")));
        QCOMPARE(dialog.status_text(), QStringLiteral("Não foi possível restaurar o backup."));
        QVERIFY(!button(dialog, "AccountRetry")->isHidden());
        // The operation stays remembered after the failure, so that the retry button knows what to
        // repeat. The archive on the server is unchanged, so the second attempt ends the same way.
        QCOMPARE(dialog.pending_operation(), QStringLiteral("restore"));
        QCOMPARE(store::get_tabs().first().name, before);

        button(dialog, "AccountRetry")->click();
        QVERIFY(wait_for(dialog, QStringLiteral("restore")));
        QCOMPARE(dialog.status_text(), QStringLiteral("Não foi possível restaurar o backup."));
    }

    void declining_the_restore_deletes_the_download() {
        sign_in_with_drive();
        const QString archive = home_->file(QStringLiteral("mine.zip"));
        backup::create_backup_archive(email_, archive);
        QFile file(archive);
        QVERIFY(file.open(QIODevice::ReadOnly));
        google_->add({QStringLiteral("m"), backup::BACKUP_FILE_NAME, backup::BACKUP_MIME_TYPE,
                      QStringLiteral("2026-01-01T00:00:00Z"), file.readAll(), -1});
        answers_.restore = false;
        QString downloaded;
        AccountServices scripted = services();
        const auto download = scripted.download;
        // Wraps the normal download to learn which path the dialog chose for it. `downloaded` is
        // captured by reference and declared before the dialog, so it outlives every use.
        scripted.download = [download, &downloaded](const QString& path, qint64 max) {
            downloaded = path;
            return download(path, max);
        };
        AccountDialog dialog(scripted);
        dialog.show();
        QSignalSpy restored(&dialog, &AccountDialog::backup_restored);
        button(dialog, "AccountRestore")->click();
        QVERIFY(wait_for(dialog, QStringLiteral("restore")));
        QCOMPARE(answers_.asked.size(), 1);
        // The first half shows that a download took place; without it, a file that never existed
        // would count as deleted.
        QVERIFY(!downloaded.isEmpty() && !QFile::exists(downloaded));
        QCOMPARE(restored.count(), 0);
        // Declining is the user's choice and not an error, so no status text is left behind.
        QCOMPARE(dialog.status_text(), QString());
        QVERIFY(dialog.active_operation().isEmpty());
    }

    void closing_during_a_backup_does_nothing() {
        sign_in_with_drive();
        // Starts with nothing to acquire, so the upload stands still until the test releases it.
        // That holds the backup open for as long as the checks on the busy dialog need, and works
        // only because the upload does not run on the test's own thread.
        QSemaphore release;
        AccountServices scripted = services();
        const auto upload = scripted.upload;
        scripted.upload = [upload, &release](const QString& path) {
            release.acquire();
            return upload(path);
        };
        AccountDialog dialog(scripted);
        dialog.show();
        button(dialog, "AccountBackup")->click();
        QCOMPARE(dialog.active_operation(), QStringLiteral("backup"));
        QVERIFY(!button(dialog, "AccountClose")->isEnabled());
        QVERIFY(!button(dialog, "AccountSignOut")->isEnabled());
        // Both ways out are tried, reject() as the Escape key uses it and close() as the window
        // frame does, and neither may hide the dialog.
        dialog.reject();
        dialog.close();
        QVERIFY(dialog.isVisible());
        // Has to come before the wait, or the upload would never go on and the wait would run into
        // its limit.
        release.release();
        QVERIFY(wait_for(dialog, QStringLiteral("backup")));
        QVERIFY(button(dialog, "AccountClose")->isEnabled());
        dialog.close();
        QVERIFY(!dialog.isVisible());
    }

    void a_failed_backup_offers_a_retry() {
        sign_in_with_drive();
        // The first backup uses up all three failures, its own further attempts included, so the
        // click on retry meets a server that answers normally again.
        google_->fail_next(3, 500);
        AccountDialog dialog(services());
        dialog.show();
        button(dialog, "AccountBackup")->click();
        QVERIFY(wait_for(dialog, QStringLiteral("backup")));
        QCOMPARE(dialog.status_text(), QStringLiteral("Não foi possível concluir o backup."));
        QVERIFY(!button(dialog, "AccountRetry")->isHidden());
        button(dialog, "AccountRetry")->click();
        QVERIFY(wait_for(dialog, QStringLiteral("backup")));
        QVERIFY(dialog.status_text().startsWith(QStringLiteral("Backup concluído em ")));
        QVERIFY(button(dialog, "AccountRetry")->isHidden());
    }

    void the_log_holds_no_callback_query_and_no_credentials() {
        // Replaces the exchange set in init() with a refusal whose body contains texts that look
        // like credentials. The log may report the status but must not repeat the body.
        google_->code_exchange = [](const FakeRequest&) {
            return FakeResponse{400,
                                {},
                                "{\"error\": \"invalid_grant\", \"access_token\": \"ya29 leaked value\", "
                                "\"note\": \"Authorization: Bearer ya29.other\"}"};
        };
        QString state;
        AccountDialog dialog(services());
        dialog.show();
        // Starts before the click so that the whole sign-in is captured, and is finished before
        // the output is searched.
        testing::StdoutCapture capture;
        button(dialog, "AccountSignIn")->click();
        QVERIFY(wait_for(dialog, QStringLiteral("login")));
        state = QUrlQuery(browser_->opened()).queryItemValue(QStringLiteral("state"));
        const QString log = capture.finish();
        // These two lines have to be there: they show that the callback and the failed exchange
        // were logged at all. With an empty log the checks for absent texts would pass without
        // meaning.
        QVERIFY(log.contains(QStringLiteral("CALLBACK_REQUEST: path=/oauth2callback\n")));
        QVERIFY(log.contains(QStringLiteral("TOKEN_HTTP_ERROR: status=400")));
        QVERIFY(!state.isEmpty());
        for (const QString& secret : {QStringLiteral("code-4-secret-9"), state,
                                      QStringLiteral("leaked value"), QStringLiteral("ya29.other")})
            QVERIFY2(!log.contains(secret), qPrintable(secret));
        QCOMPARE(
            answers_.told,
            (QStringList{QStringLiteral("Login Google|Falha ao concluir o login com o Google. HTTP 400.")}));
    }

    void the_studio_header_opens_the_account_dialog() {
        StudioScreenServices screen_services;
        screen_services.account = services();
        screen_services.check_for_updates = false;
        // Far longer than the test runs, so the welcome does not come up in the middle of it.
        screen_services.welcome_delay_ms = 1000000;
        StudioScreen screen(screen_services);
        screen.show();
        auto* account = screen.findChild<QPushButton*>(QStringLiteral("AccountButton"));
        QVERIFY(account);
        QCOMPARE(account->text(), QStringLiteral("Conta"));
        QCOMPARE(account->accessibleName(), QStringLiteral("Conta"));
        // The file backup entries stay where they were.
        QVERIFY(screen.findChild<QPushButton*>(QStringLiteral("BackupMenuButton")));
        account->click();
        auto* dialog = screen.findChild<AccountDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Conta"));
        // Opened without a nested loop: the click returned while the dialog is up.
        account->click();
        // The second click has to come back to the dialog that is already open instead of adding
        // another.
        QCOMPARE(screen.findChildren<AccountDialog*>().size(), 1);
        dialog->close();
    }

    void a_long_e_mail_is_cut_with_its_whole_text_as_tooltip() {
        email_ = QStringLiteral(
            "a.very.long.local.part.that.does.not.fit@an-equally-long-domain-name.example.com");
        sign_in_with_drive();
        AccountDialog dialog(services());
        dialog.resize(500, 360);
        dialog.show();
        ElidedValueLabel* shown = nullptr;
        for (auto* label : dialog.findChildren<ElidedValueLabel*>()) {
            // Found by its full text, since the text on display may already be cut at this size.
            if (label->full_text() == email_) shown = label;
        }
        QVERIFY(shown);
        // 120 pixels are too few for this address, so the label has to shorten it. The shown text
        // must then end in the ellipsis character, while the tooltip keeps the whole address.
        shown->resize(120, shown->height());
        QVERIFY(shown->text().endsWith(QChar(0x2026)));
        QCOMPARE(shown->toolTip(), email_);
    }
};

QTEST_MAIN(TestAccountDialog)
#include "test_account_dialog.moc"
