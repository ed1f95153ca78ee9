// The Studio's pictures end to end: configure operations store drawn and site pictures, the sync names
// them with their hash and address, and the refresh before a sync brings back a picture that was deleted.

#include "icons/generated_assets.h"
#include "icons/official_icons.h"
#include "icons/site_icons.h"
#include "link/sync_payload.h"
#include "model/icon_templates.h"
#include "programs/studio_button_images.h"
#include "store/button_configuration.h"
#include "store/buttons.h"
#include "store/database.h"
#include "store/panels.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace nuvero;
using namespace Qt::StringLiterals;

namespace {

// Each test configures one slot of a new tab through the store, then builds a sync payload and
// compares the button's JSON and the bytes of its generated file with the official drawings. The
// same images_ object serves both steps, since building the payload can also rewrite a picture on
// disk. That makes the order of calls matter: a test that looks at a refreshed file has to call
// synced() first. A file that cannot be opened reads as an empty array, so a missing picture shows
// up as a failed comparison.
QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestStudioPictures : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> home_;
    programs::StudioButtonImages images_;
    qint64 tab_ = 0;

    // The index must exist in the tab, as QList::at() does not tolerate one out of range; the
    // tests use 0 to 3, a different one each.
    qint64 slot(int index) const { return store::get_buttons(tab_).at(index).id; }

    // Buttons are grouped by tab under the tab id written as a decimal string. A button that is
    // not in the payload gives an empty object, whose fields read as empty strings, so the
    // comparisons that follow fail instead of crashing.
    QJsonObject synced(qint64 button_id) const {
        const QJsonObject sync =
            link::build_sync_payload(images_, u"http://127.0.0.1:8766/icons"_s).to_json_value().toObject();
        for (const QJsonValue& button :
             sync.value(u"buttons_by_tab"_s).toObject().value(QString::number(tab_)).toArray()) {
            if (button.toObject().value(u"id"_s).toInteger() == button_id) return button.toObject();
        }
        return {};
    }

private Q_SLOTS:
    void init() {
        // Assigning the new folder deletes the one of the previous test, so the environment
        // variable must be set again before the store is opened.
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        qputenv("NUVERO_STUDIO_DATA_HOME", home_->path().toUtf8());
        icons::set_site_icons_folder_for_tests(QStringLiteral(NUVERO_SOURCE_DIR "/assets/site_icons"));
        store::init_database();
        tab_ = store::create_tab(u"Teste"_s, 4);
    }

    // QtTest runs this after a failed test too, so the folder set in init() does not carry over.
    void cleanup() { icons::set_site_icons_folder_for_tests(std::nullopt); }

    void a_configured_button_stores_its_drawing_and_the_sync_names_it() {
        const qint64 id = slot(0);
        store::configure_button_system_action(images_, id, u"lock"_s);
        const QString automatic = icons::generated_automatic_icon_path_for_button(id);
        QCOMPARE(store::get_button(id)->icon, std::optional(automatic));
        QCOMPARE(file_bytes(automatic), icons::official_icon_png(model::icon_ids::ICON_SYSTEM_LOCK));

        const QJsonObject button = synced(id);
        QCOMPARE(button.value(u"icon_kind"_s).toString(), u"image"_s);
        const QString file = u"button_%1_icon.png"_s.arg(id);
        QCOMPARE(button.value(u"icon_file"_s).toString(), file);
        const QString hash = button.value(u"icon_hash"_s).toString();
        // The test pins the length of the hash, not its value, and then requires the address to
        // carry the same one: for id 5 it ends in button_5_icon.png?v= and those 16 characters.
        QCOMPARE(hash.size(), 16);
        QCOMPARE(button.value(u"icon_url"_s).toString(),
                 u"http://127.0.0.1:8766/icons/"_s + file + u"?v="_s + hash);
        // The button is sent as an image, yet the id of its drawing still travels with it.
        QCOMPARE(button.value(u"icon_id"_s).toString(), model::icon_ids::ICON_SYSTEM_LOCK);
    }

    void a_deleted_drawing_comes_back_before_the_sync() {
        const qint64 id = slot(1);
        store::configure_button_media_control(images_, id, QString(), std::nullopt, u"mute"_s);
        const QString automatic = icons::generated_automatic_icon_path_for_button(id);
        // Taken from a first sync, while the file still exists, so that the second sync can be
        // held to the same hash.
        const QString hash = synced(id).value(u"icon_hash"_s).toString();
        // Without a real deletion the second sync would prove nothing about redrawing.
        QVERIFY(QFile::remove(automatic));
        const QJsonObject button = synced(id);
        QCOMPARE(button.value(u"icon_kind"_s).toString(), u"image"_s);
        QCOMPARE(button.value(u"icon_hash"_s).toString(), hash);
        QCOMPARE(file_bytes(automatic), icons::official_icon_png(model::icon_ids::ICON_VOLUME_MUTE));
    }

    void a_changed_action_changes_the_picture_and_its_address() {
        const qint64 id = slot(2);
        store::configure_button_system_action(images_, id, u"lock"_s);
        const QString before = synced(id).value(u"icon_url"_s).toString();
        // The stored icon stays the automatic file; the sync follows the new action.
        store::configure_button_actions(id, u"Outro"_s, store::get_button(id)->icon,
                                        QList<model::Action>{{u"system_action"_s, u"shutdown"_s, 0, 0}});
        const QJsonObject button = synced(id);
        // The file name depends on the button's id and stays the same, so the difference must come
        // from the hash in the query.
        QVERIFY(button.value(u"icon_url"_s).toString() != before);
        // This has to follow synced(): configure_button_actions() is given no image interface, and
        // the sync is what redraws the file.
        QCOMPARE(file_bytes(icons::generated_automatic_icon_path_for_button(id)),
                 icons::official_icon_png(model::icon_ids::ICON_SYSTEM_SHUTDOWN));
    }

    void a_web_button_shows_its_sites_picture() {
        const qint64 id = slot(3);
        store::configure_button_open_url(images_, id, u"https://www.youtube.com/watch?v=1"_s);
        const QString automatic = icons::generated_automatic_icon_path_for_button(id);
        QCOMPARE(store::get_button(id)->icon, std::optional(automatic));
        // Being equal to the general web drawing would mean that the site had not been recognised.
        QVERIFY(file_bytes(automatic) != icons::official_icon_png(model::icon_ids::ICON_WEB));
        QCOMPARE(synced(id).value(u"icon_kind"_s).toString(), u"image"_s);
    }
};

int main(int argc, char** argv) {
    // QtGui needs its application object before pictures are drawn; QTEST_GUILESS_MAIN would
    // create only a QCoreApplication.
    QGuiApplication application(argc, argv);
    TestStudioPictures test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_studio_pictures.moc"
