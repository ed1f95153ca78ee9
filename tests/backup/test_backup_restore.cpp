// Restoring an archive: the configuration comes back whole, the rest of the store stays, and a failure
// at any step leaves the previous configuration and its pictures exactly as they were.

#include "backup/backup_archive.h"
#include "backup/backup_archive_error.h"
#include "backup/backup_restore.h"
#include "backup_fixture.h"
#include "support/captured_log.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>

#include <csignal>

#include <stdexcept>

using namespace nuvero;
using namespace nuvero::backup;
using namespace nuvero::backup::testing;

namespace {

QString generated(const QString& name) {
    return QDir(shell::generated_assets_folder()).filePath(name);
}

// Every file under the generated-assets folder with a hash of its bytes.
QStringList generated_files() {
    QStringList files;
    // Hidden files and subfolders are included so that a leftover in either shows up. Folders
    // themselves are not listed, so an empty one would go unnoticed.
    QDirIterator it(shell::generated_assets_folder(), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // An entry reads "button_1_icon.png <hash>", with a path relative to the folder. The
        // round-trip test cuts it at the first space to get the name back.
        files.append(
            QDir(shell::generated_assets_folder()).relativeFilePath(path) + u' ' +
            QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex()));
    }
    // The iterator gives files in no fixed order, so two lists can be compared only once sorted.
    files.sort();
    return files;
}

// Describes the configuration by positions and not by ids, because a restore gives new ids to the
// same content. The joins leave out a button whose panel is gone and an action whose button is
// gone.
QStringList configuration_rows() {
    QStringList rows = sql_rows("SELECT 'tab', name, position FROM tabs ORDER BY position");
    rows += sql_rows(
        "SELECT 'button', t.position, b.position, b.name, b.icon, b.is_locked FROM buttons b "
        "JOIN tabs t ON t.id = b.tab_id ORDER BY t.position, b.position");
    rows += sql_rows(
        "SELECT 'action', t.position, b.position, a.type, a.value, a.position FROM actions a "
        "JOIN buttons b ON b.id = a.button_id JOIN tabs t ON t.id = b.tab_id "
        "ORDER BY t.position, b.position, a.position");
    rows += sql_rows("SELECT 'setting', key, value FROM settings ORDER BY key");
    return rows;
}

// Icon values name files by button id; for comparing two stores only the file's role and bytes count.
QStringList comparable(QStringList rows) {
    // The columns of a row are joined with a bar, and [^|]* stops there, so just the icon column
    // changes: "Foto|/x/button_1_custom_icon.png|1" becomes "Foto|<custom_icon>|1". Text icons
    // such as the star do not match and stay as they are.
    static const QRegularExpression picture(QStringLiteral("[^|]*/button_[0-9]+_([a-z_]+)\\.png"));
    for (QString& row : rows) row.replace(picture, QStringLiteral("<\\1>"));
    return rows;
}

// Plain colours that a test can recognise: green proves that the picture was drawn for WEB, gray
// that another icon was asked for.
QImage drawn(const QString& icon_id) {
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(icon_id == QStringLiteral("WEB") ? Qt::green : Qt::gray);
    return image;
}

// Supplies the drawing function and leaves the other member null.
RestorePictures drawing_pictures() {
    return RestorePictures{nullptr, drawn};
}

// The configuration used by most tests: two panels, a custom picture, a program's automatic picture,
// a web button whose picture is drawn again, a text icon and settings that must not all travel.
void fill_original_store() {
    sql(QStringLiteral("INSERT INTO settings (key, value) VALUES ('theme', 'dark'), ('language', 'en')"));
    sql(QStringLiteral("INSERT INTO paired_devices (auth_token, device_name) VALUES ('tok', 'Phone')"));
    sql(QStringLiteral("INSERT INTO tabs (id, name, position) VALUES (1, 'Seis', 1), (2, 'Cheio', 2)"));
    // Panel 1 gets buttons 1 to 6 and stays partly filled.
    for (int position = 1; position <= 6; ++position) {
        sql(QStringLiteral("INSERT INTO buttons (id, tab_id, position) VALUES (%1, 1, %2)")
                .arg(position)
                .arg(position));
    }
    // Panel 2 gets ids 101 to 124, all 24 slots. 124 is the highest id in the store, a number the
    // tests below rely on.
    for (int position = 1; position <= 24; ++position) {
        sql(QStringLiteral("INSERT INTO buttons (id, tab_id, position) VALUES (%1, 2, %2)")
                .arg(100 + position)
                .arg(position));
    }
    const QString custom =
        write_file(generated(QStringLiteral("button_1_custom_icon.png")), png_bytes(8, 8, Qt::blue));
    const QString program =
        write_file(generated(QStringLiteral("button_2_icon.png")), png_bytes(8, 8, Qt::yellow));
    // Written in cyan, so a restored picture that is green can only have been drawn again, not
    // copied.
    write_file(generated(QStringLiteral("button_3_icon.png")), png_bytes(8, 8, Qt::cyan));
    sql(QStringLiteral("UPDATE buttons SET name = 'Foto', icon = '%1', is_locked = 1 WHERE id = 1")
            .arg(custom));
    sql(QStringLiteral("UPDATE buttons SET name = 'Editor', icon = '%1' WHERE id = 2").arg(program));
    // An automatic picture on a button that opens a web address: the archive leaves the file out,
    // and the restore has to make it anew.
    sql(QStringLiteral("UPDATE buttons SET name = 'Site', icon = '%1' WHERE id = 3")
            .arg(generated(QStringLiteral("button_3_icon.png"))));
    // Id 124 is position 24, the last slot of the full panel, so losing the final slot would show.
    sql(QStringLiteral("UPDATE buttons SET name = 'Estrela', icon = '★' WHERE id = 124"));
    // Button 1 has two actions of different types, so a restore that mixed up their order would be
    // noticed.
    sql(
        QStringLiteral("INSERT INTO actions (button_id, type, value, position) VALUES "
                       "(1, 'wait', '100', 1), (1, 'insert_text', 'olá', 2), "
                       "(2, 'open_program', '/usr/bin/true', 1), "
                       "(3, 'open_url', 'https://a.example', 1), (124, 'wait', '5', 1)"));
}

// Turns the outcome of an operation into text, so a test can compare messages whatever exception
// was thrown. An archive error gives its own message, other standard exceptions give what(), and
// success gives the marker "<no error>". Anything not derived from either type passes through.
QString message_of(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const BackupArchiveError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("<no error>");
}

// SQLite keeps the highest id handed out by an AUTOINCREMENT table in sqlite_sequence, and
// deleting rows does not lower it. After fill_original_store() that is 124, so the next button
// gets 125. Without an entry for the table the result is 1.
qint64 next_button_id() {
    return sql_rows("SELECT seq FROM sqlite_sequence WHERE name = 'buttons'").value(0).toLongLong() + 1;
}

}  // namespace

class TestBackupRestore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void round_trip_gives_back_the_configuration() {
        FreshStore store;
        fill_original_store();
        QTemporaryDir out;
        const QString archive = create_backup_archive(QString(), out.filePath(QStringLiteral("b.zip"))).path;
        // Taken before the store is changed below, in the form without button ids, since the
        // restored icons will have other file names.
        const QStringList before = comparable(configuration_rows());

        // Something else entirely in the meantime.
        sql(QStringLiteral("DELETE FROM actions; DELETE FROM buttons; DELETE FROM tabs;"));
        sql(QStringLiteral("INSERT INTO tabs (name, position) VALUES ('Outro', 1)"));
        // Theme and language both change, but just the theme should return to its old value.
        sql(QStringLiteral("UPDATE settings SET value = 'light' WHERE key = 'theme'"));
        sql(QStringLiteral("UPDATE settings SET value = 'pt-BR' WHERE key = 'language'"));
        // A picture of a button that exists in neither configuration: the restore has to remove it
        // as an orphan.
        write_file(generated(QStringLiteral("button_999_icon.png")), png_bytes());
        // Lies in the same folder but belongs to no button, so the cleaning must leave it alone.
        write_file(generated(QStringLiteral("pairing_qr.png")), png_bytes());

        nuvero::testing::CapturedLog log;
        const QJsonObject manifest = apply_backup_archive(archive, QString(), drawing_pictures());
        QCOMPARE(manifest.value(QLatin1String("panel_count")).toInt(), 2);

        QStringList expected = before;
        // The language is not portable: it keeps what this PC had.
        expected.replaceInStrings(QStringLiteral("setting|language|en"),
                                  QStringLiteral("setting|language|pt-BR"));
        QCOMPARE(comparable(configuration_rows()), expected);
        // Pairings are not part of a backup. Losing them in a restore would force the user to pair
        // the phone again.
        QCOMPARE(sql_rows("SELECT auth_token, device_name FROM paired_devices"),
                 QStringList{QStringLiteral("tok|Phone")});
        // Empty slots are restored too: 6 and 24 buttons, though just four of them carry anything.
        QCOMPARE(sql_rows("SELECT COUNT(*) FROM buttons b JOIN tabs t ON t.id = b.tab_id GROUP BY t.position "
                          "ORDER BY t.position"),
                 (QStringList{QStringLiteral("6"), QStringLiteral("24")}));

        // New ids, so old pictures never collide with new ones; only the new buttons' files remain.
        const qint64 first = sql_rows("SELECT MIN(id) FROM buttons").value(0).toLongLong();
        // The old ids went up to 124, and they are not used again although the rows were deleted.
        QVERIFY(first > 124);
        QStringList names;
        for (const QString& entry : generated_files()) names.append(entry.section(u' ', 0, 0));
        // Ids follow panel and position, so the first three buttons get consecutive ones: with 125
        // as the first, the files are 125 custom, 126 and 127. The old button_1, button_2,
        // button_3 and button_999 files are gone.
        QCOMPARE(names, (QStringList{QStringLiteral("button_%1_custom_icon.png").arg(first),
                                     QStringLiteral("button_%1_icon.png").arg(first + 1),
                                     QStringLiteral("button_%1_icon.png").arg(first + 2),
                                     QStringLiteral("pairing_qr.png")}));
        QFile custom(generated(QStringLiteral("button_%1_custom_icon.png").arg(first)));
        QVERIFY(custom.open(QIODevice::ReadOnly));
        QCOMPARE(custom.readAll(), png_bytes(8, 8, Qt::blue));
        // The third button is the web one. Its picture was cyan and never entered the archive, so
        // green shows that the drawing function made it.
        const QImage web(generated(QStringLiteral("button_%1_icon.png").arg(first + 2)));
        QCOMPARE(web.pixelColor(5, 5), QColor(Qt::green));

        QTRY_VERIFY(log.out_lines().contains(QStringLiteral("[RESTORE_ICONS] START archive_assets=2")));
        // The numbers add up from the store above: 30 buttons are 2 copied, 1 drawn again, 26
        // empty and 1 text icon, which has no counter here. The 4 orphans are the three old
        // pictures and button_999, and the 3 valid files are those of the first three buttons.
        QTRY_VERIFY(log.out_lines().contains(QStringLiteral(
            "[RESTORE_ICONS] SUMMARY mapped=30 copied=2 regenerated=1 empty=26 missing=0 removed_orphans=4 "
            "final_valid_assets=3")));
        // Nothing of the restore is left behind.
        QCOMPARE(QDir(shell::cache_folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    // Without a function to draw with, a web button still must not point to a picture that does
    // not exist: its icon becomes the text marker WEB.
    void web_button_without_a_drawing_gets_its_marker() {
        FreshStore store;
        fill_original_store();
        QTemporaryDir out;
        const QString archive = create_backup_archive(QString(), out.filePath(QStringLiteral("b.zip"))).path;
        (void)apply_backup_archive(archive, QString(), RestorePictures{});
        QCOMPARE(sql_rows("SELECT icon FROM buttons WHERE name = 'Site'"),
                 QStringList{QStringLiteral("WEB")});
    }

    // One row for each place where a restore can stop: before anything is touched, while the
    // database is being changed, and while the pictures are moved into place.
    void failure_at_each_step_puts_everything_back_data() {
        QTest::addColumn<QString>("step");
        QTest::newRow("drawing fails inside the transaction") << "draw";
        QTest::newRow("staged picture cannot be installed") << "install";
        QTest::newRow("archive fails validation") << "validation";
    }
    void failure_at_each_step_puts_everything_back() {
        QFETCH(QString, step);
        FreshStore store;
        fill_original_store();
        QTemporaryDir out;
        const QString archive = create_backup_archive(QString(), out.filePath(QStringLiteral("b.zip"))).path;
        // Works out the path before the restore starts: button 1 is the first to be restored and
        // has a custom picture, so with 125 as the next id its file will be
        // button_125_custom_icon.png.
        const QString blocker = generated(QStringLiteral("button_%1_custom_icon.png").arg(next_button_id()));
        if (step == QStringLiteral("install")) {
            // A folder with content where the first restored button's picture must go: rename cannot
            // replace it.
            QDir().mkpath(blocker);
            write_file(blocker + QStringLiteral("/inside.txt"), "x");
        }
        QString corrupt_archive = archive;
        if (step == QStringLiteral("validation")) {
            corrupt_archive = out.filePath(QStringLiteral("broken.zip"));
            write_file(corrupt_archive, "not a zip");
        }
        // Recorded after the obstacle is set up, so inside.txt is among the files that must still
        // be there after the failure.
        const QStringList rows = configuration_rows();
        const QStringList files = generated_files();

        RestorePictures pictures = drawing_pictures();
        if (step == QStringLiteral("draw")) {
            // Throws a plain runtime_error and not an archive error, so a foreign exception also
            // has to trigger the rollback and arrive with its text intact.
            pictures.render_official_icon = [](const QString&) -> QImage {
                throw std::runtime_error("drawing failed");
            };
        }
        nuvero::testing::CapturedLog log;
        const QString message =
            message_of([&] { (void)apply_backup_archive(corrupt_archive, QString(), pictures); });
        const QString expected = step == QStringLiteral("draw") ? QStringLiteral("drawing failed")
                                 : step == QStringLiteral("install")
                                     ? QStringLiteral("Asset restaurado não foi instalado.")
                                     : QStringLiteral("Arquivo ZIP corrompido.");
        QCOMPARE(message, expected);
        // Compared as they are, without comparable(): after a failure the icons must name the very
        // same files as before, not just equivalent ones.
        QCOMPARE(configuration_rows(), rows);
        QCOMPARE(generated_files(), files);
        // A broken archive is refused before the store is touched, so the rollback lines are
        // expected from the other two steps alone.
        if (step != QStringLiteral("validation")) {
            QTRY_VERIFY(log.out_lines().contains(QStringLiteral("[RESTORE] ROLLBACK_SUCCESS")));
            QVERIFY(log.out_lines().contains(QStringLiteral("[RESTORE_ICONS] ERROR=%1").arg(expected)));
        }
        // The working folder has to go after a failure as well, as long as the rollback succeeded.
        QCOMPARE(QDir(shell::cache_folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    // Kills a separate process in the middle of a restore and reads what is left in the store. A
    // process is needed because SIGKILL lets no destructor or handler run, so nothing but the
    // database itself can protect the configuration.
    void killed_restore_leaves_the_old_or_the_new_configuration() {
        FreshStore store;
        // A new configuration of 20 full panels of web buttons, each picture drawn again on restore.
        sql(QStringLiteral("DELETE FROM tabs"));
        for (int panel = 1; panel <= 20; ++panel) {
            sql(QStringLiteral("INSERT INTO tabs (id, name, position) VALUES (%1, 'Novo %1', %1)")
                    .arg(panel));
            for (int slot = 1; slot <= 24; ++slot) {
                // The panel number times 100 plus the slot keeps ids unique: panel 2 uses 201 to
                // 224 and panel 20 uses 2001 to 2024.
                const int id = panel * 100 + slot;
                sql(QStringLiteral(
                        "INSERT INTO buttons (id, tab_id, name, position) VALUES (%1, %2, 'B', %3);"
                        "INSERT INTO actions (button_id, type, value, position) VALUES "
                        "(%1, 'open_url', 'https://a.example', 1)")
                        .arg(id)
                        .arg(panel)
                        .arg(slot));
            }
        }
        QTemporaryDir out;
        const QString archive =
            create_backup_archive(QString(), out.filePath(QStringLiteral("new.zip"))).path;
        const QString database = store::db_path();
        const QString old_store = out.filePath(QStringLiteral("old.db"));

        // The old configuration is one panel with one button, so it cannot be confused with the 20
        // panels of the new one.
        sql(
            QStringLiteral("DELETE FROM actions; DELETE FROM buttons; DELETE FROM tabs;"
                           "INSERT INTO tabs (id, name, position) VALUES (9000, 'Velho', 1);"
                           "INSERT INTO buttons (tab_id, name, position) VALUES (9000, 'V', 1)"));
        // This copy of the database file is the starting point put back before each run.
        QVERIFY(QFile::copy(database, old_store));
        const QStringList old_rows = configuration_rows();

        // How long one whole restore takes here sets the moments of the kills.
        QFile::remove(database);
        QVERIFY(QFile::copy(old_store, database));
        QDir(shell::generated_assets_folder()).removeRecursively();
        QElapsedTimer whole;
        // The measure includes the start of the process, so it is somewhat longer than the restore
        // itself.
        whole.start();
        QProcess complete;
        complete.start(QStringLiteral(BACKUP_RESTORE_PROBE), {archive});
        QVERIFY(complete.waitForFinished(60000));
        QCOMPARE(complete.exitCode(), 0);
        const qint64 duration = whole.elapsed();

        QStringList outcomes;
        for (int round = 0; round < 8; ++round) {
            QFile::remove(database);
            // A killed run can leave its journal behind. SQLite would then apply it to the fresh
            // copy on the next opening and spoil the round.
            QFile::remove(database + QStringLiteral("-journal"));
            QVERIFY(QFile::copy(old_store, database));
            QDir(shell::generated_assets_folder()).removeRecursively();
            QProcess probe;
            probe.start(QStringLiteral(BACKUP_RESTORE_PROBE), {archive});
            QVERIFY(probe.waitForStarted());
            // Waits for the probe's first output, so the delay below counts from a running program
            // and not from the launch.
            QVERIFY(probe.waitForReadyRead(10000));
            // Killed at a different moment each round, from the start to past the end of the transaction.
            QTest::qSleep(int(duration * round / 5));
            ::kill(pid_t(probe.processId()), SIGKILL);
            // The process must be gone before the store is read, or its locks and writes could
            // still get in the way.
            QVERIFY(probe.waitForFinished(10000));

            // If the kill fell inside the transaction, SQLite undoes the unfinished part when this
            // first read finds the journal.
            const QStringList rows = configuration_rows();
            const QStringList names = sql_rows("SELECT name FROM tabs ORDER BY position");
            // Either the rows equal the old ones exactly, or the new set must be complete: 20
            // panels, and 20 times 24 = 480 buttons with one action each. A mixture fails one of
            // these counts.
            if (rows == old_rows) {
                outcomes.append(QStringLiteral("old"));
            } else {
                QCOMPARE(names.size(), 20);
                QCOMPARE(sql_rows("SELECT COUNT(*) FROM buttons"), QStringList{QStringLiteral("480")});
                QCOMPARE(sql_rows("SELECT COUNT(*) FROM actions"), QStringList{QStringLiteral("480")});
                outcomes.append(QStringLiteral("new"));
            }
        }
        // Which rounds end as old or new depends on the speed of the machine, so the outcomes are
        // printed and not checked.
        qInfo() << "restore took" << duration << "ms; outcomes" << outcomes;
    }

    // When the rollback itself fails, the snapshot is the last copy of the old state, so it must
    // stay on disk and its place must be logged.
    void snapshot_is_kept_when_it_cannot_be_put_back() {
        FreshStore store;
        fill_original_store();
        QTemporaryDir out;
        const QString archive = create_backup_archive(QString(), out.filePath(QStringLiteral("b.zip"))).path;
        RestorePictures pictures = drawing_pictures();
        // The drawing fails, and by then the snapshot's database copy has been damaged as well.
        pictures.render_official_icon = [](const QString&) -> QImage {
            // Runs in the middle of the restore, when the snapshot already lies in the cache
            // folder. It finds the database copy by name at any depth and overwrites it.
            QDirIterator it(shell::cache_folder(), {QStringLiteral("remotecontrol.db")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) write_file(it.next(), "damaged");
            throw std::runtime_error("drawing failed");
        };
        nuvero::testing::CapturedLog log;
        // Just asks for a failure: the exact message is left open, since the drawing and the
        // rollback both go wrong.
        QVERIFY(message_of([&] { (void)apply_backup_archive(archive, QString(), pictures); }) !=
                QStringLiteral("<no error>"));
        const QStringList kept =
            QDir(shell::cache_folder()).entryList({QStringLiteral("nuvero-restore-*")}, QDir::Dirs);
        QCOMPARE(kept.size(), 1);
        // The full path goes to the error output, so the user can find the folder.
        QTRY_VERIFY(log.err_lines().contains(QStringLiteral("[RESTORE] SNAPSHOT_KEPT=%1")
                                                 .arg(QDir(shell::cache_folder()).filePath(kept.first()))));
        QVERIFY(!log.out_lines().contains(QStringLiteral("[RESTORE] ROLLBACK_SUCCESS")));
        // The copy is still there for the user, and the damaged file never replaced the store.
        QVERIFY(QFileInfo(QDir(shell::cache_folder()).filePath(kept.first() + QStringLiteral("/generated")))
                    .isDir());
        // Two panels are still readable in the store, which would not be so had the damaged copy
        // been put in its place.
        QCOMPARE(sql_rows("SELECT COUNT(*) FROM tabs"), QStringList{QStringLiteral("2")});
    }
};

QTEST_GUILESS_MAIN(TestBackupRestore)
#include "test_backup_restore.moc"
