// The built-in drawings (pixels of a few, the pairs that must match), the automatic image chosen per
// action, and the files: written once, rewritten only when missing or changed.

#include "icons/custom_icons.h"
#include "icons/generated_assets.h"
#include "icons/icon_drawings.h"
#include "icons/official_icons.h"
#include "icons/png_files.h"
#include "icons/site_icons.h"
#include "model/action_types.h"
#include "model/icon_templates.h"
#include "shell/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using namespace nuvero;
using namespace Qt::StringLiterals;

namespace {

QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ino_t inode_of(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

}  // namespace

class TestIconDrawings : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> home_;

private Q_SLOTS:
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        qputenv("NUVERO_STUDIO_DATA_HOME", home_->path().toUtf8());
        // No library picture matches in these tests.
        icons::set_site_icons_folder_for_tests(home_->filePath(u"no_site_icons"_s));
    }

    void cleanup() { icons::set_site_icons_folder_for_tests(std::nullopt); }

    void pixels_data() {
        QTest::addColumn<QString>("icon_id");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QColor>("colour");  // transparent: alpha 0
        const QColor primary = icons::PRIMARY;
        const QColor secondary = icons::SECONDARY;
        const QColor none = QColor(0, 0, 0, 0);
        QTest::newRow("unknown id") << u"NOPE"_s << QPoint(64, 64) << none;
        QTest::newRow("stop, inside") << u"MEDIA_STOP"_s << QPoint(64, 64) << primary;
        QTest::newRow("stop, outside") << u"MEDIA_STOP"_s << QPoint(36, 64) << none;
        QTest::newRow("play, triangle") << u"MEDIA_PLAY"_s << QPoint(60, 64) << primary;
        QTest::newRow("play, past the tip") << u"MEDIA_PLAY"_s << QPoint(98, 64) << none;
        QTest::newRow("app, centre dot") << u"APP"_s << QPoint(64, 64) << primary;
        QTest::newRow("app, between dots") << u"APP"_s << QPoint(55, 55) << none;
        QTest::newRow("app, frame") << u"APP"_s << QPoint(30, 64) << primary;
        QTest::newRow("folder, body") << u"FOLDER"_s << QPoint(64, 70) << primary;
        QTest::newRow("folder, above the tab") << u"FOLDER"_s << QPoint(30, 38) << none;
        QTest::newRow("file, sheet") << u"FILE"_s << QPoint(60, 66) << primary;
        QTest::newRow("file, text line") << u"FILE"_s << QPoint(60, 58) << secondary;
        QTest::newRow("file, folded corner") << u"FILE"_s << QPoint(76, 30) << secondary;
        QTest::newRow("keyboard, first key") << u"KEYBOARD"_s << QPoint(35, 53) << primary;
        QTest::newRow("keyboard, between rows") << u"KEYBOARD"_s << QPoint(35, 61) << none;
        QTest::newRow("lock, keyhole") << u"SYSTEM_LOCK"_s << QPoint(64, 78) << secondary;
        QTest::newRow("lock, body") << u"SYSTEM_LOCK"_s << QPoint(40, 98) << primary;
        QTest::newRow("shutdown, bar") << u"SYSTEM_SHUTDOWN"_s << QPoint(64, 40) << primary;
        QTest::newRow("shutdown, centre") << u"SYSTEM_SHUTDOWN"_s << QPoint(64, 72) << none;
        QTest::newRow("mute, speaker") << u"VOLUME_MUTE"_s << QPoint(30, 64) << primary;
        QTest::newRow("mute, cross") << u"VOLUME_MUTE"_s << QPoint(95, 64) << secondary;
        QTest::newRow("record, dot") << u"OBS_RECORD"_s << QPoint(64, 64) << primary;
        QTest::newRow("record, ring") << u"OBS_RECORD"_s << QPoint(64, 25) << secondary;
        QTest::newRow("source, pupil") << u"OBS_SOURCE"_s << QPoint(64, 64) << secondary;
        QTest::newRow("web, crossing") << u"WEB"_s << QPoint(64, 64) << primary;
        QTest::newRow("logoff, arrow head") << u"SYSTEM_LOGOFF"_s << QPoint(104, 64) << primary;
        QTest::newRow("lower-case id") << u" media_stop "_s << QPoint(64, 64) << primary;
    }

    void pixels() {
        QFETCH(QString, icon_id);
        QFETCH(QPoint, point);
        QFETCH(QColor, colour);
        const QImage image = icons::render_official_icon(icon_id);
        QCOMPARE(image.size(), QSize(128, 128));
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        const QColor found = image.pixelColor(point);
        if (colour.alpha() == 0) {
            QCOMPARE(found.alpha(), 0);
        } else {
            QCOMPARE(found, colour);
        }
    }

    void a_null_id_gives_the_transparent_canvas() {
        const QImage image = icons::render_official_icon(std::nullopt);
        QCOMPARE(image.size(), QSize(128, 128));
        QVERIFY(!icons::opaque_bounds(image).has_value());
    }

    void every_template_is_drawn_and_only_the_named_pairs_match() {
        QHash<QByteArray, QString> seen;
        for (const model::NuveroIconTemplate& entry : model::NUVERO_ICON_TEMPLATES) {
            const QImage image = icons::render_official_icon(entry.icon_id);
            QVERIFY2(icons::opaque_bounds(image).has_value(), qPrintable(entry.icon_id));
            const QByteArray pixels(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
            if (seen.contains(pixels)) {
                const QSet<QString> pair{seen.value(pixels), entry.icon_id};
                QVERIFY2(pair == QSet<QString>({u"VOLUME_UP"_s, u"VOLUME_SET"_s}) ||
                             pair == QSet<QString>({u"VOLUME_MUTE"_s, u"OBS_AUDIO"_s}),
                         qPrintable(entry.icon_id));
            }
            seen.insert(pixels, entry.icon_id);
        }
        QCOMPARE(seen.size(), model::NUVERO_ICON_TEMPLATES.size() - 2);
        QCOMPARE(icons::render_official_icon(u"VOLUME_UP"_s), icons::render_official_icon(u"VOLUME_SET"_s));
        QCOMPARE(icons::render_official_icon(u"VOLUME_MUTE"_s), icons::render_official_icon(u"OBS_AUDIO"_s));
    }

    void drawings_off_the_gui_thread_are_the_same() {
        // The phone link refreshes pictures on its own thread; text drawings included.
        for (const QString& id : {u"OBS"_s, u"TEXT"_s, u"FILE_PDF"_s, u"SYSTEM_LOCK"_s}) {
            QImage elsewhere;
            std::unique_ptr<QThread> thread(
                QThread::create([&] { elsewhere = icons::render_official_icon(id); }));
            thread->start();
            QVERIFY(thread->wait(10000));
            QCOMPARE(elsewhere, icons::render_official_icon(id));
        }
    }

    void image_per_action_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("button_id");
        QTest::addColumn<QString>("file");     // empty: no image
        QTest::addColumn<QString>("drawing");  // template the file holds
        QTest::newRow("program") << model::ACTION_TYPE_OPEN_PROGRAM << u"{}"_s << qint64(5)
                                 << u"button_5_program_icon.png"_s << u"APP"_s;
        QTest::newRow("pdf file") << model::ACTION_TYPE_OPEN_FILE << u"/docs/report.PDF"_s << qint64(5)
                                  << u"button_5_icon.png"_s << u"FILE_PDF"_s;
        QTest::newRow("other file") << model::ACTION_TYPE_OPEN_FILE << u"/docs/notes.txt"_s << qint64(6)
                                    << u"button_6_icon.png"_s << u"FILE"_s;
        QTest::newRow("web address without a library picture")
            << model::ACTION_TYPE_OPEN_URL << u"https://127.0.0.1:1/"_s << qint64(7) << u"button_7_icon.png"_s
            << u"WEB"_s;
        QTest::newRow("media play") << model::ACTION_TYPE_MEDIA_CONTROL << u" play "_s << qint64(8)
                                    << u"button_8_icon.png"_s << u"MEDIA_PLAY"_s;
        QTest::newRow("media pause") << model::ACTION_TYPE_MEDIA_CONTROL << u"pause"_s << qint64(8)
                                     << u"button_8_icon.png"_s << u"MEDIA_PAUSE"_s;
        QTest::newRow("set volume") << model::ACTION_TYPE_MEDIA_CONTROL << u"set_volume:35"_s << qint64(8)
                                    << u"button_8_icon.png"_s << u"VOLUME_SET"_s;
        QTest::newRow("logoff") << model::ACTION_TYPE_SYSTEM_ACTION << u"logoff"_s << qint64(9)
                                << u"button_9_icon.png"_s << u"SYSTEM_LOGOFF"_s;
        QTest::newRow("unknown system action")
            << model::ACTION_TYPE_SYSTEM_ACTION << u"reboot"_s << qint64(9) << QString() << QString();
        QTest::newRow("wait") << model::ACTION_TYPE_WAIT << u"500"_s << qint64(9) << QString() << QString();
        QTest::newRow("no button") << model::ACTION_TYPE_INSERT_TEXT << u"hi"_s << qint64(0) << QString()
                                   << QString();
    }

    void image_per_action() {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(qint64, button_id);
        QFETCH(QString, file);
        QFETCH(QString, drawing);
        const std::optional<QString> path =
            icons::official_icon_path_for_action(type, value, button_id, false);
        if (file.isEmpty()) {
            QCOMPARE(path, std::nullopt);
            QVERIFY(QDir(shell::generated_assets_folder()).entryList({u"button_*"_s}, QDir::Files).isEmpty());
            return;
        }
        QVERIFY(path.has_value());
        QCOMPARE(QFileInfo(*path).fileName(), file);
        QCOMPARE(file_bytes(*path), icons::png_bytes(icons::render_official_icon(drawing)));
    }

    void other_roles_count_as_the_automatic_icon() {
        const auto path = icons::official_template_icon_path(u"TEXT"_s, 3, u"custom_icon"_s);
        QCOMPARE(path, std::optional(icons::generated_automatic_icon_path_for_button(3)));
        QVERIFY(!QFile::exists(icons::generated_custom_icon_path_for_button(3)));
        QCOMPARE(icons::official_template_icon_path(u"  "_s, 3), std::nullopt);
        QCOMPARE(icons::official_template_icon_path(std::nullopt, 3), std::nullopt);
    }

    void files_are_written_only_when_missing_or_different() {
        const QString path =
            *icons::official_icon_path_for_action(model::ACTION_TYPE_INSERT_TEXT, u"a"_s, 4, false);
        const QByteArray drawn = icons::png_bytes(icons::render_official_icon(u"TEXT"_s));
        QCOMPARE(file_bytes(path), drawn);
        const ino_t first = inode_of(path);
        const QDateTime modified = QFileInfo(path).lastModified();

        // Unchanged: the same file stays (every write is a new file renamed into place).
        QCOMPARE(icons::official_icon_path_for_action(model::ACTION_TYPE_INSERT_TEXT, u"b"_s, 4, false),
                 std::optional(path));
        QCOMPARE(inode_of(path), first);
        QCOMPARE(QFileInfo(path).lastModified(), modified);

        // Another picture in its place is replaced.
        QVERIFY(icons::write_file_atomically("not a picture", path));
        icons::official_icon_path_for_action(model::ACTION_TYPE_INSERT_TEXT, u"c"_s, 4, false);
        QCOMPARE(file_bytes(path), drawn);

        // A deleted file comes back; an action with another drawing replaces it.
        QVERIFY(QFile::remove(path));
        icons::official_icon_path_for_action(model::ACTION_TYPE_INSERT_TEXT, u"d"_s, 4, false);
        QCOMPARE(file_bytes(path), drawn);
        icons::official_icon_path_for_action(model::ACTION_TYPE_KEYBOARD_SHORTCUT, u"ctrl+c"_s, 4, false);
        QCOMPARE(file_bytes(path), icons::png_bytes(icons::render_official_icon(u"KEYBOARD"_s)));
        // No temporary file is left beside it.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{u"button_4_icon.png"_s});
    }
};

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    TestIconDrawings test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_icon_drawings.moc"
