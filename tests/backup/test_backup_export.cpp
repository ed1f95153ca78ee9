// Exporting the store into an archive: the references chosen for each button's icon, the trim of
// oversized panels, the archive's members and manifest.

#include "backup/backup_archive.h"
#include "backup/backup_archive_error.h"
#include "backup/portable_configuration.h"
#include "backup/zip_members.h"
#include "backup_fixture.h"
#include "support/captured_log.h"

#include <QJsonDocument>

using namespace nuvero;
using namespace nuvero::backup;
using namespace nuvero::backup::testing;

namespace {

QString generated(const QString& name) {
    return QDir(shell::generated_assets_folder()).filePath(name);
}

// Fixes the button id at 7, which is why the expected archive paths read icons/button-7.png and
// the test's generated files are named button_7_*. The scan adds to counters and sources, so the
// caller passes fresh ones for each row.
QJsonObject reference(const std::optional<QString>& icon, const std::optional<QString>& type,
                      const std::optional<QString>& value, IconScanCounters& counters,
                      QList<IconSource>& sources) {
    return icon_reference_for_button(7, icon, type, value, counters, sources);
}

// Goes through the canonical form so that a whole object can be compared as one line of text.
QString compact(const QJsonObject& object) {
    return QString::fromUtf8(canonical_json_bytes(object));
}

}  // namespace

class TestBackupExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void icon_reference_data() {
        // The names with @ are placeholders because Qt runs this data function before the test
        // body, when the row's store and temporary folders do not exist yet; icon_reference()
        // swaps them for real paths.
        QTest::addColumn<QString>("icon");  // "@custom", "@automatic", "@outside" name real files
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // Five numbers joined by spaces and compared as one string, so a mismatch shows all the
        // counters together.
        QTest::addColumn<QString>("counters");  // included reconstructed text missing skipped

        // An emoji marker is no file, so the reference names the official icon of the action
        // instead. It counts twice, as reconstructed and as skipped, because no picture goes into
        // the archive.
        QTest::newRow("emoji marker of a web button") << "🌐"
                                                      << "open_url"
                                                      << "https://a.example"
                                                      << R"({"icon_id":"WEB","kind":"official"})"
                                                      << "0 1 0 0 1";
        // A glyph that is not replaced by an official icon is kept as text. It too counts as
        // skipped beside its own counter.
        QTest::newRow("star glyph with a wait") << "★"
                                                << "wait"
                                                << "100"
                                                << R"({"kind":"text","value":"★"})"
                                                << "0 0 1 0 1";
        // The user's own picture travels even on a web button, unlike the automatic picture in the
        // next row.
        QTest::newRow("custom picture of a web button")
            << "@custom"
            << "open_url"
            << "https://a.example"
            << R"({"kind":"asset","path":"icons/button-7.png","role":"custom"})"
            << "1 0 0 0 0";
        QTest::newRow("automatic picture of a web button is drawn again")
            << "@automatic"
            << "open_url"
            << "https://a.example"
            << R"({"icon_id":"WEB","kind":"official"})"
            << "0 1 0 0 1";
        // Same file as in the row above, but the action type differs: a program's picture is
        // packed with the role "automatic", while a web button's is left out and rebuilt from its
        // icon id.
        QTest::newRow("automatic picture of a program travels")
            << "@automatic"
            << "open_program"
            << "/usr/bin/true"
            << R"({"kind":"asset","path":"icons/button-7.png","role":"automatic"})"
            << "1 0 0 0 0";
        // The file exists, so it counts as skipped but not as missing; being outside the generated
        // folder is enough to leave it out.
        QTest::newRow("picture outside the generated folder") << "@outside"
                                                              << "wait"
                                                              << "100"
                                                              << R"({"kind":"none"})"
                                                              << "0 0 0 0 1";
        // A path that leads to no file raises both missing and skipped, and the button ends up
        // without an icon.
        QTest::newRow("missing picture") << "/nowhere/gone.png"
                                         << "wait"
                                         << "100"
                                         << R"({"kind":"none"})"
                                         << "0 0 0 1 1";
        // Empty cells become absent values in the test body. A button without an icon raises no
        // counter, not even skipped.
        QTest::newRow("nothing at all") << ""
                                        << ""
                                        << ""
                                        << R"({"kind":"none"})"
                                        << "0 0 0 0 0";
        // The icon id follows the action's value: play_pause gives MEDIA_PLAY_PAUSE.
        QTest::newRow("marker of a media key") << "PLAY"
                                               << "media_control"
                                               << "play_pause"
                                               << R"({"icon_id":"MEDIA_PLAY_PAUSE","kind":"official"})"
                                               << "0 1 0 0 1";
    }
    // Runs one row: turns the placeholder into a real file, asks for the reference, then checks
    // the JSON, the counters and the number of sources to pack.
    void icon_reference() {
        QFETCH(QString, icon);
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QFETCH(QString, counters);
        FreshStore store;
        // Lives until the end of the test, so the "@outside" picture still exists while the scan
        // looks at it.
        QTemporaryDir elsewhere;
        // The file name carries the role: button_7_custom_icon.png is a picture the user chose,
        // button_7_icon.png an automatic one. Both hold the same bytes, so the name and the action
        // are what tell these rows apart.
        if (icon == QStringLiteral("@custom"))
            icon = write_file(generated(QStringLiteral("button_7_custom_icon.png")), png_bytes());
        if (icon == QStringLiteral("@automatic"))
            icon = write_file(generated(QStringLiteral("button_7_icon.png")), png_bytes());
        if (icon == QStringLiteral("@outside"))
            icon = write_file(elsewhere.filePath(QStringLiteral("mine.png")), png_bytes());

        IconScanCounters scan;
        QList<IconSource> sources;
        // The value depends on the type here: a row with an empty type passes neither, so a value
        // without a type is not covered.
        const QJsonObject result =
            reference(icon.isEmpty() ? std::nullopt : std::optional<QString>(icon),
                      type.isEmpty() ? std::nullopt : std::optional<QString>(type),
                      type.isEmpty() ? std::nullopt : std::optional<QString>(value), scan, sources);
        QCOMPARE(compact(result), expected);
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(scan.included)
                     .arg(scan.reconstructed)
                     .arg(scan.text)
                     .arg(scan.missing)
                     .arg(scan.skipped),
                 counters);
        // A source is queued for an included picture and for nothing else; a mismatch would mean a
        // reference without its file, or a file without a reference.
        QCOMPARE(sources.size(), scan.included);
    }

    // A panel may hold more rows in the store than an archive accepts. Blank ones past the limit
    // are dropped, while one that carries a configuration stops the export.
    void blank_rows_beyond_the_limit_are_left_out() {
        FreshStore store;
        sql(QStringLiteral("INSERT INTO tabs (id, name, position) VALUES (1, 'Grande', 1)"));
        // 30 blank rows against a limit of 24, so positions 25 to 30 are the ones to leave out.
        for (int position = 1; position <= 30; ++position) {
            sql(QStringLiteral("INSERT INTO buttons (tab_id, name, icon, position, is_locked) VALUES (1, "
                               "NULL, '', %1, 0)")
                    .arg(position));
        }
        const PortableConfiguration exported = export_portable_configuration();
        QCOMPARE(exported.button_count, 24);
        // The total and the list are checked apart, since the count could be right while the
        // surplus rows were still written.
        QCOMPARE(exported.configuration.value(QLatin1String("panels"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QLatin1String("buttons"))
                     .toArray()
                     .size(),
                 24);

        // Position 27 lies past 24, and a name alone makes the slot count as configured. Leaving
        // it out would lose the user's data, so the export has to throw and name the panel's
        // position.
        sql(QStringLiteral("UPDATE buttons SET name = 'Escondido' WHERE position = 27"));
        try {
            (void)export_portable_configuration();
            QFAIL("a configured slot beyond the limit was dropped silently");
        } catch (const BackupArchiveError& error) {
            QCOMPARE(error.message(),
                     QStringLiteral("Painel na posição 1 possui botão configurado além do limite atual."));
        }
        // The store is never changed by an export.
        QCOMPARE(sql_rows("SELECT COUNT(*) FROM buttons"), QStringList{QStringLiteral("30")});
    }

    void archive_holds_manifest_configuration_and_icons_in_order() {
        FreshStore store;
        // Two settings of which one is portable: the check near the end expects theme alone in the
        // archive.
        sql(QStringLiteral("INSERT INTO settings (key, value) VALUES ('theme', 'dark'), ('language', 'en')"));
        sql(QStringLiteral("INSERT INTO tabs (id, name, position) VALUES (1, 'Um', 1), (2, 'Dois', 2)"));
        const QString custom =
            write_file(generated(QStringLiteral("button_11_custom_icon.png")), png_bytes(8, 8, Qt::blue));
        // One button for each outcome: 10 has an emoji on a web action and is reconstructed, 11
        // has a custom picture and is included, 12 has no icon and is not counted. That gives the
        // included=1 reconstructed=1 skipped=1 of the log line below.
        sql(QStringLiteral(
                "INSERT INTO buttons (id, tab_id, name, icon, position, is_locked) VALUES "
                "(10, 1, 'Site', '🌐', 1, 0), (11, 1, 'Foto', '%1', 2, 1), (12, 2, NULL, NULL, 1, 0)")
                .arg(custom));
        sql(QStringLiteral(
            "INSERT INTO actions (button_id, type, value, position) VALUES "
            "(10, 'open_url', 'https://a.example', 1), (11, 'wait', '50', 1), (11, 'wait', '60', 2)"));

        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("backup.zip"));
        nuvero::testing::CapturedLog log;
        // The address has capitals here and none in the manifest check below, so both spellings
        // must give the same hash.
        const BackupArchive archive = create_backup_archive(QStringLiteral("Ana@Example.com"), path);
        QCOMPARE(archive.path, path);
        // The log is read on another thread, so this check polls. The two after it look once and
        // count on their lines having been read by then.
        QTRY_VERIFY(log.out_lines().contains(QStringLiteral("[BACKUP] VALIDATION_OK")));
        QVERIFY(log.out_lines().contains(QStringLiteral("[BACKUP] EXPORT_CONFIG_OK panels=2 buttons=3")));
        QVERIFY(log.out_lines().contains(
            QStringLiteral("[BACKUP] ICON_SCAN_OK included=1 reconstructed=1 text=0 missing=0 skipped=1")));
        // The mask keeps just the read bits of group and others, and the result must be empty: the
        // archive holds the user's configuration and is readable by its owner alone.
        QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());

        ZipArchiveReader reader(path);
        QStringList names;
        for (const ZipEntry& entry : reader.entries()) names.append(entry.name);
        // The order is part of the check, and the reads below rely on it: entry 0 is the manifest,
        // 1 the configuration, 2 the picture.
        QCOMPARE(names, (QStringList{QStringLiteral("manifest.json"), QStringLiteral("configuration.json"),
                                     QStringLiteral("icons/button-11.png")}));

        const QByteArray configuration = reader.read(1, MAX_CONFIGURATION_BYTES, {});
        // Parsing the member and writing it again gives the same bytes, which shows that it was
        // stored in canonical form.
        QCOMPARE(canonical_json_bytes(QJsonDocument::fromJson(configuration).object()), configuration);
        const QJsonObject manifest =
            QJsonDocument::fromJson(reader.read(0, MAX_CONFIGURATION_BYTES, {})).object();
        // The hash covers the member's bytes as stored, so it is taken from what the reader
        // returned and not from a rebuilt object.
        QCOMPARE(manifest.value(QLatin1String("configuration_sha256")).toString(), sha256_hex(configuration));
        QCOMPARE(manifest.value(QLatin1String("user_email_hash")).toString(),
                 hash_email(QStringLiteral("ana@example.com")));
        QCOMPARE(manifest.value(QLatin1String("panel_count")).toInt(), 2);
        QCOMPARE(manifest.value(QLatin1String("button_count")).toInt(), 3);
        QCOMPARE(manifest.value(QLatin1String("app_version")).toString(), QStringLiteral("1.0.4"));
        // The time is written in UTC with a numeric offset, not with a final Z.
        QVERIFY(manifest.value(QLatin1String("created_at")).toString().endsWith(QStringLiteral("+00:00")));
        // The picture goes in unchanged, byte for byte, without being encoded again.
        QCOMPARE(reader.read(2, MAX_ICON_BYTES, {}), png_bytes(8, 8, Qt::blue));

        const QJsonObject parsed = QJsonDocument::fromJson(configuration).object();
        QCOMPARE(compact(parsed.value(QLatin1String("settings")).toObject()),
                 QStringLiteral(R"({"theme":"dark"})"));
        // The first panel's second button is the one with id 11: the lists follow position, and it
        // sits at position 2 of panel 1.
        const QJsonObject photo = parsed.value(QLatin1String("panels"))
                                      .toArray()
                                      .at(0)
                                      .toObject()
                                      .value(QLatin1String("buttons"))
                                      .toArray()
                                      .at(1)
                                      .toObject();
        QCOMPARE(photo.value(QLatin1String("is_locked")).toBool(), true);
        QCOMPARE(photo.value(QLatin1String("source_button_id")).toInt(), 11);
        // Both waits of button 11 have to be there, though they share a type.
        QCOMPARE(photo.value(QLatin1String("actions")).toArray().size(), 2);
    }

    void failed_creation_leaves_no_file_and_logs_its_stage() {
        FreshStore store;
        sql(QStringLiteral("INSERT INTO tabs (id, name, position) VALUES (1, 'Um', 1)"));
        // A text marker longer than an archive allows makes the archive fail its own validation.
        sql(QStringLiteral("INSERT INTO buttons (tab_id, name, icon, position) VALUES (1, 'X', '%1', 1)")
                .arg(QString(40, u'x')));
        // The folder holds nothing but what the archive creation puts there, so finding it empty
        // at the end also rules out a partial file under another name.
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("backup.zip"));
        nuvero::testing::CapturedLog log;
        try {
            (void)create_backup_archive(QString(), path);
            QFAIL("an archive that fails validation was kept");
        } catch (const BackupArchiveError& error) {
            // The 40-character marker is refused as an icon text, and that message must reach the
            // caller unchanged.
            QCOMPARE(error.message(), QStringLiteral("Ícone textual inválido."));
        }
        // The capture reads the pipe on a thread of its own: wait until it has read every line printed.
        FLUSH_CAPTURED_LOG(log);
        // The log names the stage, the type and the message, and the message is the same text the
        // caller got in the exception.
        QVERIFY(log.out_lines().contains(QStringLiteral("[BACKUP] ERROR_STAGE=archive_validation")));
        QVERIFY(log.out_lines().contains(QStringLiteral("[BACKUP] ERROR_TYPE=BackupArchiveError")));
        QVERIFY(log.out_lines().contains(QStringLiteral("[BACKUP] ERROR_MESSAGE=Ícone textual inválido.")));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(QDir(out.path()).isEmpty());
    }

    void temporary_zip_path_is_new_and_private() {
        const QString first = temporary_zip_path();
        const QString second = temporary_zip_path();
        // Two calls in a row must not share a path, or one backup could overwrite another.
        QVERIFY(first != second);
        QVERIFY(QFileInfo(first).fileName().startsWith(QStringLiteral("nuvero-backup-")));
        QCOMPARE(QFileInfo(first).size(), 0);
        QCOMPARE(QFileInfo(first).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        // Nothing else in the test cleans up these two paths, so it removes them itself.
        QFile::remove(first);
        QFile::remove(second);
    }
};

// Runs with a QCoreApplication, so no display is needed. The pictures must therefore stay with
// QImage, since QPixmap needs a GUI application.
QTEST_GUILESS_MAIN(TestBackupExport)
#include "test_backup_export.moc"
