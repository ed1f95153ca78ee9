// The update banner's states, the mandatory update dialog and release notes, with a scripted check and
// download; and one whole run against a local update backend, where a package changed after its
// download is never opened.

#include "../updates/update_test_server.h"
#include "shell/paths.h"
#include "support/captured_log.h"
#include "ui/updates/update_banner.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace nuvero;
using namespace nuvero::ui;
using nuvero::updates::UpdateCheckResult;
using nuvero::updates::UpdateDownloadResult;

namespace {

// The notes text mixes a blank line, a double hyphen and a trailing space on purpose, so each test
// that shows it also exercises the clean-up into "• Primeira" and "• Segunda". The version strings
// feed titles such as "v1.1.0".
UpdateCheckResult available(bool with_download = true) {
    UpdateCheckResult result;
    result.status = updates::STATUS_UPDATE_AVAILABLE;
    result.current_version = QStringLiteral("1.0.4");
    result.latest_version = QStringLiteral("1.1.0");
    result.release_notes = QStringLiteral("- Primeira\n\n-- Segunda ");
    // With false, the address and the hash both keep their default values, which is the case where
    // the banner has nothing to download.
    if (with_download) {
        result.download_url = QStringLiteral("https://example.test/a.deb");
        // Sixty-four hex characters, the length of a SHA-256 digest in hex. No real file has to
        // match it, because the scripted verify answers from a flag.
        result.sha256 = QString(64, u'a');
    }
    return result;
}

// A download the test finishes by hand.
struct ScriptedDownloads {
    // Counts every start, so a retry after one download brings it to 2, and a request the banner
    // ignores leaves it unchanged.
    int started = 0;
    int cancelled = 0;
    // Both callbacks belong to the latest start, which overwrites the earlier pair. They are empty
    // until the banner has started a download, and calling an empty std::function throws.
    std::function<void(int)> progress;
    std::function<void(const UpdateDownloadResult&)> finished;
    QStringList opened;
    // Read at the moment verify is called, not when services() is built, so a test can flip it
    // between the end of the download and the press on the button.
    bool verified = true;

    // No check is set here: tests using this hand a result straight to handle_update_check_result,
    // which keeps the update check out of them.
    UpdateBannerServices services() {
        UpdateBannerServices services;
        services.start_download = [this](const UpdateCheckResult&, std::function<void(int)> on_progress,
                                         std::function<void(const UpdateDownloadResult&)> on_finished) {
            ++started;
            progress = std::move(on_progress);
            finished = std::move(on_finished);
            // Cancelling only raises the counter and does not call finished. The test can
            // therefore look at the banner between the request to cancel and the end of the
            // download. The counter comes in as a pointer because a local struct cannot use what
            // the lambda captured.
            struct Running final : RunningDownload {
                explicit Running(int* counter) : counter_(counter) {}
                void cancel() override { ++*counter_; }
                int* counter_;
            };
            // The conversion is spelled out so that the lambda's deduced return type is a pointer
            // to the interface and not to the local struct.
            return std::unique_ptr<RunningDownload>(std::make_unique<Running>(&cancelled));
        };
        services.verify = [this](const QString&, const UpdateCheckResult&) { return verified; };
        services.open_installer = [this](const QString& path) { opened.append(path); };
        return services;
    }
};

// The initialiser is positional: success flag, path, error code, message. A failure carries no
// path, and a success in these tests carries a path with no code or message.
UpdateDownloadResult failed(const QString& code, const QString& message) {
    return UpdateDownloadResult{false, std::nullopt, code, message};
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Most banner states are driven by hand through ScriptedDownloads; the last
// slot replaces only the check and the opening of the installer, and lets real files and a local
// server do the rest.
class TestUpdateBanner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nothing_shows_for_up_to_date_or_errors() {
        ScriptedDownloads downloads;
        UpdateBanner banner(downloads.services());
        UpdateCheckResult up_to_date;
        up_to_date.status = updates::STATUS_UP_TO_DATE;
        banner.handle_update_check_result(up_to_date);
        QVERIFY(banner.isHidden());
        // The capture begins before the error result is handed over, so the line which that result
        // causes falls within it.
        nuvero::testing::CapturedLog log;
        UpdateCheckResult error;
        error.status = updates::STATUS_ERROR;
        error.error_message = QStringLiteral("Servidor retornou HTTP 404.");
        banner.handle_update_check_result(error);
        QVERIFY(banner.isHidden());
        QTRY_VERIFY(log.out_lines().contains(
            QStringLiteral("[UPDATE_CHECKER] UI_IGNORED_ERROR Servidor retornou HTTP 404.")));
    }

    // The banner still announces the version when there is no address, but its main button is
    // disabled. Putting it off hides the banner and must not start anything.
    void available_update_without_a_download_address() {
        ScriptedDownloads downloads;
        UpdateBanner banner(downloads.services());
        banner.handle_update_check_result(available(false));
        QVERIFY(!banner.isHidden());
        QCOMPARE(banner.title_text(), QStringLiteral("Nova versão disponível: v1.1.0"));
        QCOMPARE(banner.notes_text(), QStringLiteral("Novidades:\n• Primeira\n• Segunda"));
        QCOMPARE(banner.primary_button()->text(), QStringLiteral("Baixar atualização"));
        QVERIFY(!banner.primary_button()->isEnabled());
        QCOMPARE(banner.secondary_button()->text(), QStringLiteral("Lembrar depois"));
        banner.secondary_button()->click();
        QVERIFY(banner.isHidden());
        QCOMPARE(downloads.started, 0);
    }

    // One primary button plays three parts in turn: it starts the download, cancels it while it
    // runs, and opens the package at the end. The texts are checked at each stage because they are
    // what tells the user which part is active.
    void download_then_open_the_verified_package() {
        ScriptedDownloads downloads;
        UpdateBanner banner(downloads.services());
        banner.handle_update_check_result(available());
        QVERIFY(banner.primary_button()->isEnabled());
        banner.primary_button()->click();
        QCOMPARE(downloads.started, 1);
        QCOMPARE(banner.title_text(), QStringLiteral("Baixando atualização..."));
        QCOMPARE(banner.notes_text(), QStringLiteral("Progresso: 0%"));
        QCOMPARE(banner.primary_button()->text(), QStringLiteral("Cancelar"));
        QVERIFY(banner.secondary_button()->isHidden());
        // A second request while one runs is ignored.
        banner.start_update_download();
        QCOMPARE(downloads.started, 1);

        // The callback is called directly, yet the check polls with the event loop running, so the
        // banner may apply progress either at once or through a queued event.
        downloads.progress(42);
        QTRY_COMPARE(banner.notes_text(), QStringLiteral("Progresso: 42%"));
        downloads.finished(
            UpdateDownloadResult{true, QStringLiteral("/tmp/x.deb"), std::nullopt, std::nullopt});
        QTRY_COMPARE(banner.title_text(), QStringLiteral("Atualização pronta para instalar."));
        QCOMPARE(banner.notes_text(), QString());
        QCOMPARE(banner.primary_button()->text(), QStringLiteral("Abrir instalador"));
        QCOMPARE(banner.secondary_button()->text(), QStringLiteral("Fechar"));
        banner.primary_button()->click();
        // Comparing the whole list proves both the path and that the installer was opened exactly
        // once.
        QCOMPARE(downloads.opened, QStringList{QStringLiteral("/tmp/x.deb")});
    }

    void package_changed_since_its_download_is_not_opened() {
        ScriptedDownloads downloads;
        UpdateBanner banner(downloads.services());
        banner.handle_update_check_result(available());
        banner.primary_button()->click();
        downloads.finished(
            UpdateDownloadResult{true, QStringLiteral("/tmp/x.deb"), std::nullopt, std::nullopt});
        // The press below must wait for this action. While the banner still counts as downloading,
        // the same button would cancel instead of opening.
        QTRY_COMPARE(banner.primary_action(), QStringLiteral("open_installer"));
        // Flipped only after the banner is ready, so the refusal comes from the check made at the
        // press and not from the end of the download.
        downloads.verified = false;
        banner.primary_button()->click();
        QCOMPARE(downloads.opened, QStringList());
        QCOMPARE(banner.title_text(), QStringLiteral("A atualização baixada não pôde ser validada."));
        QCOMPARE(banner.primary_action(), QStringLiteral("retry"));
    }

    void cancel_then_retry_from_the_same_result() {
        ScriptedDownloads downloads;
        UpdateBanner banner(downloads.services());
        banner.handle_update_check_result(available());
        banner.primary_button()->click();
        banner.primary_button()->click();  // "Cancelar"
        // The scripted download has not finished yet, so the banner stays in this in-between state
        // with its button disabled, and a further press cannot send a second cancel.
        QCOMPARE(downloads.cancelled, 1);
        QCOMPARE(banner.title_text(), QStringLiteral("Cancelando download..."));
        QVERIFY(!banner.primary_button()->isEnabled());
        QVERIFY(banner.secondary_button()->isHidden());
        // A cancelled download ends through the same finished callback as any other; only the
        // error code gives it its own title instead of the general failure text.
        downloads.finished(failed(updates::ERROR_CANCELLED, QStringLiteral("Download cancelado.")));
        QTRY_COMPARE(banner.title_text(), QStringLiteral("Download cancelado."));
        QCOMPARE(banner.primary_button()->text(), QStringLiteral("Tentar novamente"));
        QVERIFY(banner.primary_button()->isEnabled());
        // No new check result is handed over before this press, so the second start shows that the
        // banner kept the first result.
        banner.primary_button()->click();
        QCOMPARE(downloads.started, 2);
        QCOMPARE(banner.title_text(), QStringLiteral("Baixando atualização..."));
    }

    void failures_have_their_own_texts_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("notes");
        // For this code the banner uses its own accented title and drops the message, so the notes
        // stay empty.
        QTest::newRow("hash") << "hash_mismatch"
                              << "A atualizacao baixada nao pode ser validada."
                              << "A atualização baixada não pôde ser validada."
                              << "";
        // For other failures the title is general and the message moves into the notes.
        QTest::newRow("network") << "network"
                                 << "Limite de redirecionamentos excedido."
                                 << "Não foi possível baixar a atualização."
                                 << "Limite de redirecionamentos excedido.";
        // The message here is an empty string inside a filled optional, not a missing one, and it
        // must leave the notes empty too.
        QTest::newRow("no message") << "timeout"
                                    << ""
                                    << "Não foi possível baixar a atualização."
                                    << "";
    }
    void failures_have_their_own_texts() {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, notes);
        ScriptedDownloads downloads;
        UpdateBanner banner(downloads.services());
        banner.handle_update_check_result(available());
        banner.primary_button()->click();
        downloads.finished(failed(code, message));
        QTRY_COMPARE(banner.title_text(), title);
        QCOMPARE(banner.notes_text(), notes);
        QCOMPARE(banner.primary_button()->text(), QStringLiteral("Tentar novamente"));
        QCOMPARE(banner.secondary_button()->text(), QStringLiteral("Fechar"));
        // A failure leaves no path behind, so there is no package that a later press could open.
        QVERIFY(banner.downloaded_update_path().isEmpty());
    }

    void mandatory_update_asks_first_data() {
        QTest::addColumn<bool>("update");
        QTest::newRow("Atualizar") << true;
        QTest::newRow("Fechar") << false;
    }
    void mandatory_update_asks_first() {
        QFETCH(bool, update);
        ScriptedDownloads downloads;
        QWidget screen;
        // The parent owns the banner and deletes it, hence the plain new. The dialog is looked up
        // under the same parent.
        auto* banner = new UpdateBanner(downloads.services(), &screen);
        UpdateCheckResult result = available();
        result.status = updates::STATUS_MANDATORY_UPDATE;
        result.mandatory = true;
        banner->handle_update_check_result(result);
        // The lookup works only because the call above returns while the dialog is still open; a
        // dialog that blocked there would never let the test reach its buttons.
        auto* dialog = screen.findChild<QDialog*>(QStringLiteral("MandatoryUpdateDialog"));
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Atualização obrigatória"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("MandatoryUpdateNotes"))->text(),
                 QStringLiteral("Novidades:\n• Primeira\n• Segunda"));
        QVERIFY(banner->isHidden());
        dialog
            ->findChild<QPushButton*>(update ? QStringLiteral("MandatoryUpdateButton")
                                             : QStringLiteral("MandatoryCloseButton"))
            ->click();
        // Waits until the dialog has left the object tree, not merely been hidden, which allows
        // for deletion on a later turn of the event loop.
        QTRY_VERIFY(screen.findChild<QDialog*>(QStringLiteral("MandatoryUpdateDialog")) == nullptr);
        // Accepting starts the download at once, with no second press on the banner. Closing
        // starts nothing and leaves the banner hidden.
        QCOMPARE(downloads.started, update ? 1 : 0);
        QCOMPARE(banner->isHidden(), !update);
        if (update) QCOMPARE(banner->title_text(), QStringLiteral("Baixando atualização..."));
    }

    void release_notes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("formatted");
        // The blank middle line disappears, and "-- two " loses both hyphens and its outer spaces
        // before it gets a bullet.
        QTest::newRow("three lines") << "- one\n\n-- two "
                                     << "Novidades:\n• one\n• two";
        // When no line has text left, the heading is dropped as well and the result is empty.
        QTest::newRow("blank") << "  \n \n"
                               << "";
        // Lines made only of hyphens are empty once those are stripped, so they count as blank.
        QTest::newRow("only hyphens") << "---\n -"
                                      << "";
        QTest::newRow("plain") << "Melhorias"
                               << "Novidades:\n• Melhorias";
    }
    void release_notes() {
        QFETCH(QString, text);
        QFETCH(QString, formatted);
        QCOMPARE(format_release_notes(text), formatted);
    }

    void whole_run_against_a_local_backend() {
        QTemporaryDir home;
        qputenv(shell::DATA_HOME_ENV_VAR, home.path().toUtf8());
        qputenv(updates::UPDATE_DEV_ENV_VAR, "0");
        // The hash, the size and the served body all come from this one array, so the manifest and
        // the package agree.
        QByteArray package(200000, 'p');
        const QString sha =
            QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex());
        updates::testing::UpdateTestServer server;
        server.start_serving();
        // The package goes through plain HTTP here, which only development mode allows; the manifest is
        // read from the backend all the same by pointing the check at the server directly.
        server.route(QStringLiteral("/updates/latest"),
                     updates::testing::Route{
                         200,
                         QStringLiteral(R"({"version":"9.0.0","minimum_version":"1.0.0","sha256":"%1",
                                                 "file_size":%2,"download_url":"%3","release_notes":"- Nova"})")
                             .arg(sha)
                             .arg(package.size())
                             .arg(server.url(QStringLiteral("/pkg.deb")))
                             .toUtf8(),
                         {},
                         -1,
                         -1,
                         0});
        server.route(QStringLiteral("/pkg.deb"), updates::testing::Route{200, package, {}, -1, -1, 0});
        qputenv(updates::UPDATE_SERVER_ENV_VAR, server.url(QString()).toUtf8());
        qputenv(updates::UPDATE_DEV_ENV_VAR, "");
        QStringList opened;
        // start_download and verify stay unset, so the banner's own download and verification run
        // here.
        UpdateBannerServices services;
        services.open_installer = [&opened](const QString& path) { opened.append(path); };
        services.check = [] {
            // The check runs while the variable is still empty. Setting it to "1" before this call
            // would put the check itself in development mode.
            UpdateCheckResult result = updates::check_for_updates();
            // Plain HTTP for the package from here on.
            qputenv(updates::UPDATE_DEV_ENV_VAR, "1");
            return result;
        };
        UpdateBanner banner(services);
        banner.start_update_check();
        QTRY_COMPARE_WITH_TIMEOUT(banner.title_text(), QStringLiteral("Nova versão disponível: v9.0.0"),
                                  10000);
        banner.primary_button()->click();
        QTRY_COMPARE_WITH_TIMEOUT(banner.title_text(), QStringLiteral("Atualização pronta para instalar."),
                                  20000);
        const QString path = banner.downloaded_update_path();
        QVERIFY(QFileInfo(path).isFile());

        // Changed on disk after the download: never opened.
        QFile file(path);
        // ReadWrite keeps the existing content, whereas opening with WriteOnly alone would
        // truncate the file.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // One byte at offset 10 turns from p to X and the length stays 200000, so comparing sizes
        // would not notice the change but hashing does.
        file.seek(10);
        file.write("X");
        // Closing flushes the buffered byte to disk before the press makes the banner read the
        // file again.
        file.close();
        banner.primary_button()->click();
        QCOMPARE(opened, QStringList());
        QCOMPARE(banner.title_text(), QStringLiteral("A atualização baixada não pôde ser validada."));

        // Downloaded again, it opens.
        banner.primary_button()->click();
        // The server still serves the untouched array, so the new download matches the manifest
        // again.
        QTRY_COMPARE_WITH_TIMEOUT(banner.title_text(), QStringLiteral("Atualização pronta para instalar."),
                                  20000);
        banner.primary_button()->click();
        // A single entry shows that the refused press opened nothing, and that the second download
        // ended at the same path as the first.
        QCOMPARE(opened, QStringList{path});
        qunsetenv(updates::UPDATE_DEV_ENV_VAR);
        qunsetenv(updates::UPDATE_SERVER_ENV_VAR);
    }
};

// Creates the QApplication that widgets need before the slots run. The moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestUpdateBanner)
#include "test_update_banner.moc"
