// Backing up to a file and restoring from one through the studio screen's backup menu, with scripted
// answers in place of the file choosers and message boxes, and the real archive underneath.

#include "store/panels.h"
#include "ui/backup/backup_file_actions.h"
#include "ui/studio/studio_screen.h"
#include "ui/tabs/panel_tab_bar.h"
#include "windows_test_support.h"

#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

using namespace nuvero;
using namespace nuvero::ui;

namespace {

// Plays the user and records what the user would see. The callbacks from scripted() hold a
// reference to it, so it has to outlive them, and a change made between two runs applies to the
// next one.
struct Script {
    QString export_path;
    QString import_path;
    bool confirm = true;
    QStringList asked;  // created_at of every confirmation
    QStringList told;   // "title|text|success"
};

BackupFileServices scripted(Script& script) {
    BackupFileServices services;
    // An empty path stands for a chooser that was cancelled: `chosen` is then not called at all,
    // rather than called with an empty text.
    services.choose_export_path = [&script](QWidget*, std::function<void(const QString&)> chosen) {
        if (!script.export_path.isEmpty()) chosen(script.export_path);
    };
    services.choose_import_path = [&script](QWidget*, std::function<void(const QString&)> chosen) {
        if (!script.import_path.isEmpty()) chosen(script.import_path);
    };
    // Records the question first and answers inside the same call, so `asked` also counts the
    // questions that are declined.
    services.confirm_restore = [&script](QWidget*, const QString& created_at,
                                         std::function<void(bool)> answered) {
        script.asked.append(created_at);
        answered(script.confirm);
    };
    services.tell = [&script](QWidget*, const QString& title, const QString& text, bool success) {
        // Joined into one text so that a single comparison covers title, text and outcome, for
        // example "Restaurar backup|Backup restaurado.|ok".
        script.told.append(QStringLiteral("%1|%2|%3")
                               .arg(title, text, success ? QStringLiteral("ok") : QStringLiteral("fail")));
    };
    return services;
}

QStringList panel_names() {
    QStringList names;
    for (const model::Panel& panel : store::get_tabs()) names.append(panel.name);
    return names;
}

}  // namespace

// The first test goes through the menu of a whole StudioScreen, the second uses BackupFileActions
// alone. Jobs finish later than the call that starts them, so each step waits for a signal before
// it looks at the store or at the script.
class TestBackupFileActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void export_then_import_through_the_screen() {
        testing::FreshStudioHome home;
        Script script;
        script.export_path = home.file(QStringLiteral("mine.zip"));
        script.import_path = script.export_path;
        StudioScreenServices services;
        services.backup_files = scripted(script);
        int syncs = 0;
        services.broadcast_sync = [&syncs] { ++syncs; };
        // Long enough that the welcome does not appear while the test runs.
        services.welcome_delay_ms = 1000000;
        StudioScreen screen(services);

        auto* button = screen.findChild<QPushButton*>(QStringLiteral("BackupMenuButton"));
        QVERIFY(button != nullptr);
        QCOMPARE(button->accessibleName(), QStringLiteral("Backup"));
        QVERIFY(button->menu() != nullptr);
        const QList<QAction*> entries = button->menu()->actions();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0)->text(), QStringLiteral("Exportar backup..."));
        QCOMPARE(entries.at(1)->text(), QStringLiteral("Importar backup..."));

        QSignalSpy finished(screen.backup_files(), &BackupFileActions::job_finished);
        entries.at(0)->trigger();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.takeFirst().at(0).toString(), QString());
        QCOMPARE(script.told.size(), 1);
        QVERIFY2(script.told.first().startsWith(QStringLiteral("Exportar backup...|Backup concluído em ")),
                 qPrintable(script.told.first()));
        QVERIFY(QFileInfo::exists(script.export_path));

        // Changes the name after the export, so the archive and the store differ and the restore
        // has something to bring back.
        store::rename_tab(store::get_tabs().first().id, QStringLiteral("Depois"));
        screen.tab_bar()->reload_tabs();
        // Taken after the rename and the reload, so that only the syncs caused by the import are
        // counted.
        const int syncs_before = syncs;

        QSignalSpy restored(screen.backup_files(), &BackupFileActions::backup_restored);
        entries.at(1)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(restored.size(), 1, 10000);
        QCOMPARE(script.asked.size(), 1);
        // The creation time is handed over in UTC; turning it into local time is left to the
        // display.
        QVERIFY(script.asked.first().endsWith(QStringLiteral("+00:00")));
        // Polled, because the message may follow the signal that was waited for above.
        QTRY_COMPARE(script.told.size(), 2);
        QCOMPARE(script.told.last(), QStringLiteral("Restaurar backup|Backup restaurado.|ok"));
        QCOMPARE(panel_names(), QStringList{QStringLiteral("Meu painel")});
        // The screen shows the restored panel and the phones were synced once for it.
        QCOMPARE(screen.visible_tabs().first().name, QStringLiteral("Meu painel"));
        QCOMPARE(syncs - syncs_before, 1);
    }

    void declined_or_broken_restore_changes_nothing() {
        testing::FreshStudioHome home;
        Script script;
        script.export_path = home.file(QStringLiteral("mine.zip"));
        BackupFileActions actions(scripted(script));
        QSignalSpy finished(&actions, &BackupFileActions::job_finished);
        actions.start_export(nullptr);
        QVERIFY(finished.wait(10000));
        // Marks the current state: if either import below went through, the name from the archive
        // would replace "Depois".
        store::rename_tab(store::get_tabs().first().id, QStringLiteral("Depois"));

        QSignalSpy restored(&actions, &BackupFileActions::backup_restored);
        script.import_path = script.export_path;
        script.confirm = false;
        actions.start_import(nullptr);
        // wait() looks for a new signal, so the one from the export does not count. A declined
        // restore therefore also has to report the end of its job.
        QVERIFY(finished.wait(10000));
        QCOMPARE(script.asked.size(), 1);
        QCOMPARE(restored.size(), 0);
        QCOMPARE(panel_names(), QStringList{QStringLiteral("Depois")});

        QFile broken(home.file(QStringLiteral("broken.zip")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("nope");
        // Closed before the import starts, so that the four bytes are really in the file when it
        // is read.
        broken.close();
        script.import_path = broken.fileName();
        actions.start_import(nullptr);
        QVERIFY(finished.wait(10000));
        // A file that cannot be restored is refused before any question.
        QCOMPARE(script.asked.size(), 1);
        QCOMPARE(
            script.told.last(),
            QStringLiteral(
                "Restaurar backup|Não foi possível restaurar o backup.\n\nArquivo ZIP corrompido.|fail"));
        QCOMPARE(panel_names(), QStringList{QStringLiteral("Depois")});
    }

    // Covers the forms a creation time may take: with an offset, with a fraction of a second and
    // with "Z". The readable rows name the same minute and share one expected text, as the display
    // stops at minutes.
    void backup_dates_are_local_and_readable_data() {
        QTest::addColumn<QString>("created_at");
        QTest::addColumn<bool>("readable");
        QTest::newRow("offset") << "2026-12-31T23:30:00+00:00" << true;
        QTest::newRow("microseconds") << "2026-12-31T23:30:00.123456+00:00" << true;
        QTest::newRow("zulu") << "2026-12-31T23:30:00Z" << true;
        QTest::newRow("garbage") << "yesterday" << false;
        QTest::newRow("empty") << "" << false;
    }
    void backup_dates_are_local_and_readable() {
        QFETCH(QString, created_at);
        QFETCH(bool, readable);
        const QString text = backup_date_text(created_at);
        if (!readable) {
            // Text that is no date gives a fixed wording, so there is no time to compare and the
            // test ends here.
            QCOMPARE(text, QStringLiteral("data desconhecida"));
            return;
        }
        // Worked out with the machine's own time zone, since the day can change too: 23:30 UTC on
        // 31/12/2026 is 20:30 on the same day three hours west, but 00:30 on 01/01/2027 one hour
        // east.
        const QDateTime local = QDateTime(QDate(2026, 12, 31), QTime(23, 30), Qt::UTC).toLocalTime();
        QCOMPARE(text, local.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm")));
    }
};

QTEST_MAIN(TestBackupFileActions)
#include "test_backup_file_actions.moc"
