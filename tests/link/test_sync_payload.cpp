// The sync message built from the real store: limits, member order, icon fields and addresses, the
// primary-action fields and the confirmation flag, and the refresh of automatic images.

#include "link/icon_files.h"
#include "link/icon_sync_metadata.h"
#include "link/sync_payload.h"
#include "link_test_support.h"
#include "model/button_state.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace nuvero;
using namespace nuvero::link;
using namespace nuvero::link::testing;
using namespace Qt::StringLiterals;

namespace {

// Used only as text to compare; the tests open no connection to it.
const QString BASE = u"http://192.0.2.7:8766/icons"_s;

// Parsing back loses the member order, because QJsonObject sorts its keys. Tests about order
// compare the serialized bytes instead.
QJsonObject sync_object(const model::ButtonImages& images) {
    return QJsonDocument::fromJson(build_sync_payload(images, BASE).serialize()).object();
}

// Writes into the generated assets folder and replaces a file of the same name. The bytes need not
// be a real picture, since the tests only look at names and hashes. An empty result means the
// write failed.
QString write_image(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(shell::generated_assets_folder()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
}

// The first 16 hex digits, that is the first 8 bytes of the SHA-256 digest. The tests expect this
// form both in icon_hash and after "?v=" in the address.
QString short_hash(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16));
}

// The first slot of a new one-slot panel.
qint64 single_button() {
    const qint64 tab = store::create_tab(u"Painel"_s, 1);
    return store::get_buttons(tab).first().id;
}

// The synced record of one button, as ordered JSON text.
QByteArray synced(qint64 button_id, const model::ButtonImages& images) {
    // The id must exist in the store, because the optional is dereferenced below without a check.
    // Callers pass ids from single_button().
    const std::optional<model::Button> button = store::get_button(button_id);
    const QList<model::Action> actions = store::get_actions_for_button(button_id);
    const model::Button normalised = model::normalize_button_state(*button, actions, images);
    return apply_icon_sync_metadata(normalised, BASE, actions, images).serialize();
}

// For tests that look up members by name and do not care about their order.
QJsonObject synced_object(qint64 button_id, const model::ButtonImages& images) {
    return QJsonDocument::fromJson(synced(button_id, images)).object();
}

// Answers every action with one picture written as the button's automatic image, and counts calls.
class DrawingImages final : public model::ButtonImages {
public:
    std::optional<QString> official_image_for_action(const model::Action& action, qint64 button_id,
                                                     bool use_favicon) const override {
        ++official_calls;
        favicon_asked = favicon_asked || use_favicon;
        if (action.type == u"wait"_s) return {};
        return write_image(u"button_%1_icon.png"_s.arg(button_id), "drawn " + action.type.toUtf8());
    }
    std::optional<QString> extract_program_image(const model::ProgramTarget&,
                                                 qint64 button_id) const override {
        if (program_fails) throw std::runtime_error("broken shortcut");
        return write_image(u"button_%1_program_icon.png"_s.arg(button_id), "program");
    }
    bool is_automatic_button_image(const QString& icon, qint64 button_id) const override {
        const QString name = safe_icon_file_name(icon);
        return QFileInfo(icon).isFile() && (name == u"button_%1_icon.png"_s.arg(button_id) ||
                                            name == u"button_%1_program_icon.png"_s.arg(button_id));
    }
    bool is_packaged_app_installed(const QString&) const override { return false; }
    std::optional<model::ProgramTarget> packaged_app_for_path(const QString&) const override { return {}; }
    model::ProgramTarget program_target_for_path(const QString&) const override { return {}; }

    mutable int official_calls = 0;
    mutable bool favicon_asked = false;
    // Set by a test to make extraction throw, which stands for a program whose icon cannot be
    // read.
    bool program_fails = false;
};

}  // namespace

class TestSyncPayload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row, so panels made earlier do not add to the
    // counts checked later.
    void init() { home_.renew(); }

    void message_lists_panels_and_slots_in_order();
    void sync_carries_first_twenty_panels();
    void sync_carries_first_twenty_four_slots();
    void empty_slot_has_fixed_members_in_order();
    void image_button_gets_file_hash_and_address();
    void address_follows_image_content();
    void file_name_with_space_is_encoded();
    void icon_kinds_data();
    void icon_kinds();
    void confirmation_flag_data();
    void confirmation_flag();
    void icon_id_follows_first_valid_action_not_custom_image();
    void automatic_image_is_refreshed_without_favicon();
    void custom_image_is_kept();
    void failing_program_extraction_falls_back_to_official_image();

private:
    FreshDataHome home_;
};

void TestSyncPayload::message_lists_panels_and_slots_in_order() {
    const qint64 first = store::create_tab(u"Primeiro"_s, 2);
    const qint64 second = store::create_tab(u"Segundo"_s, 3);
    store::reorder_tabs(QList<qint64>{second, first});

    const QByteArray text = build_sync_payload(NoImages(), BASE).serialize();
    QVERIFY(text.startsWith(R"({"type":"sync","tabs":[{"id":)" + QByteArray::number(second) +
                            R"(,"name":"Segundo","position":1},)"));
    const QJsonObject sync = QJsonDocument::fromJson(text).object();
    QCOMPARE(sync.value(u"tabs"_s).toArray().size(), 2);
    const QJsonObject by_tab = sync.value(u"buttons_by_tab"_s).toObject();
    QCOMPARE(by_tab.keys(), (QStringList{QString::number(first), QString::number(second)}));
    const QJsonArray slots = by_tab.value(QString::number(second)).toArray();
    QCOMPARE(slots.size(), 3);
    for (int index = 0; index < slots.size(); ++index)
        QCOMPARE(slots.at(index).toObject().value(u"position"_s).toInt(), index + 1);
}

// Of the panels P1 to P25, P21 to P25 are left out. The slots must be cut in step with the panels,
// or the phone would get buttons for a panel it was never told about.
void TestSyncPayload::sync_carries_first_twenty_panels() {
    for (int index = 1; index <= 25; ++index) store::create_tab(u"P%1"_s.arg(index), 1);
    const QJsonObject sync = sync_object(NoImages());
    const QJsonArray tabs = sync.value(u"tabs"_s).toArray();
    QCOMPARE(tabs.size(), 20);
    QCOMPARE(tabs.first().toObject().value(u"name"_s).toString(), u"P1"_s);
    QCOMPARE(tabs.last().toObject().value(u"name"_s).toString(), u"P20"_s);
    QCOMPARE(sync.value(u"buttons_by_tab"_s).toObject().size(), 20);
}

void TestSyncPayload::sync_carries_first_twenty_four_slots() {
    const qint64 tab = store::create_tab(u"Grande"_s, 24);
    {
        // The Studio never makes more than 24 slots, but an older or restored store may hold them.
        store::Connection connection = store::connect();
        for (int position = 25; position <= 30; ++position) {
            connection
                .prepare(
                    "INSERT INTO buttons (tab_id, name, icon, position, is_locked) VALUES (?, NULL, NULL, ?, "
                    "0)")
                .bind_int(1, tab)
                .bind_int(2, position)
                .run();
        }
    }
    QCOMPARE(store::get_buttons(tab).size(), 30);
    const QJsonArray slots =
        sync_object(NoImages()).value(u"buttons_by_tab"_s).toObject().value(QString::number(tab)).toArray();
    QCOMPARE(slots.size(), 24);
    QCOMPARE(slots.last().toObject().value(u"position"_s).toInt(), 24);
}

void TestSyncPayload::empty_slot_has_fixed_members_in_order() {
    const qint64 id = single_button();
    QCOMPARE(
        synced(id, NoImages()),
        R"({"id":)" + QByteArray::number(id) +
            R"(,"name":null,"icon":null,"position":1,"is_locked":false,"is_configured":false,"icon_kind":"none"})");
}

void TestSyncPayload::image_button_gets_file_hash_and_address() {
    const qint64 id = single_button();
    const QString path = write_image(u"button_%1_custom_icon.png"_s.arg(id), "custom picture");
    configure_button(id, u"Site"_s, path, {action(u"open_url"_s, u"https://example.com"_s)});

    const QString hash = short_hash("custom picture");
    const QByteArray expected =
        R"({"id":)" + QByteArray::number(id) + R"(,"name":"Site","icon":)" +
        shell::json_string_literal(path) +
        R"(,"position":1,"is_locked":false,"is_configured":true,"icon_kind":"image","icon_file":"button_)" +
        QByteArray::number(id) + R"(_custom_icon.png","icon_hash":")" + hash.toLatin1() +
        R"(","icon_url":")" + BASE.toLatin1() + "/button_" + QByteArray::number(id) +
        "_custom_icon.png?v=" + hash.toLatin1() +
        R"(","primary_action_type":"open_url","primary_action_value":"https://example.com"})";
    QCOMPARE(synced(id, NoImages()), expected);
}

void TestSyncPayload::address_follows_image_content() {
    const qint64 id = single_button();
    const QString path = write_image(u"button_%1_custom_icon.png"_s.arg(id), "first");
    configure_button(id, u"Pasta"_s, path, {action(u"open_folder"_s, home_.path())});

    const QString first = synced_object(id, NoImages()).value(u"icon_url"_s).toString();
    // Unchanged content must give the same address twice, otherwise a phone would fetch the
    // picture again after each sync.
    QCOMPARE(synced_object(id, NoImages()).value(u"icon_url"_s).toString(), first);
    // Same name, new bytes: only the hash part of the address can change. Without it, a client
    // that caches by address would go on showing the old picture.
    write_image(u"button_%1_custom_icon.png"_s.arg(id), "second");
    const QJsonObject changed = synced_object(id, NoImages());
    QCOMPARE(changed.value(u"icon_hash"_s).toString(), short_hash("second"));
    QVERIFY(changed.value(u"icon_url"_s).toString() != first);
}

// The space becomes %20 in the address only. icon_file keeps the real name, so the two members
// cannot be swapped for one another.
void TestSyncPayload::file_name_with_space_is_encoded() {
    const qint64 id = single_button();
    const QString path = write_image(u"my icon.png"_s, "x");
    configure_button(id, u"Nome"_s, path, {action(u"open_url"_s, u"https://a.b"_s)});
    const QJsonObject record = synced_object(id, NoImages());
    QCOMPARE(record.value(u"icon_file"_s).toString(), u"my icon.png"_s);
    QCOMPARE(record.value(u"icon_url"_s).toString(), BASE + u"/my%20icon.png?v="_s + short_hash("x"));
}

// Short markers and emoji are text. A path to a picture that does not exist is "none" and not
// text, so the phone does not show a path as a label; an icon of blanks is "none" too.
void TestSyncPayload::icon_kinds_data() {
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("kind");
    QTest::newRow("text marker") << u"KEY"_s << u"text"_s;
    QTest::newRow("glyph") << u"🌐"_s << u"text"_s;
    QTest::newRow("missing image path") << u"/nowhere/gone.png"_s << u"none"_s;
    QTest::newRow("blank") << u"   "_s << u"none"_s;
}

void TestSyncPayload::icon_kinds() {
    QFETCH(QString, icon);
    QFETCH(QString, kind);
    const qint64 id = single_button();
    configure_button(id, u"Atalho"_s, icon, {action(u"open_url"_s, u"https://a.b"_s)});
    const QJsonObject record = synced_object(id, NoImages());
    QCOMPARE(record.value(u"icon_kind"_s).toString(), kind);
    // The three file members belong to the "image" kind alone; for the others they are absent, not
    // null.
    QVERIFY(!record.contains(u"icon_file"_s));
    QVERIFY(!record.contains(u"icon_hash"_s));
    QVERIFY(!record.contains(u"icon_url"_s));
    // The metadata built from the icon alone, without a button or actions, must agree with the
    // full record and hold nothing but the kind.
    QCOMPARE(build_icon_sync_metadata(icon, BASE).serialize(), R"({"icon_kind":")" + kind.toUtf8() + "\"}");
}

void TestSyncPayload::confirmation_flag_data() {
    QTest::addColumn<QList<model::Action>>("actions");
    QTest::addColumn<QString>("flag");  // "absent", "true" or "false"
    const model::Action program = action(u"open_url"_s, u"https://a.b"_s);
    QTest::newRow("shutdown first") << QList<model::Action>{action(u"system_action"_s, u"shutdown"_s)}
                                    << u"true"_s;
    QTest::newRow("logoff with spaces")
        << QList<model::Action>{action(u"system_action"_s, u" logoff "_s)} << u"true"_s;
    QTest::newRow("lock") << QList<model::Action>{action(u"system_action"_s, u"lock"_s)} << u"false"_s;
    QTest::newRow("invalid system value")
        << QList<model::Action>{action(u"system_action"_s, u"reboot"_s)} << u"false"_s;
    QTest::newRow("media") << QList<model::Action>{action(u"media_control"_s, u"mute"_s)} << u"absent"_s;
    QTest::newRow("shutdown after a site")
        << QList<model::Action>{program, action(u"system_action"_s, u"shutdown"_s)} << u"true"_s;
    QTest::newRow("lock then logoff") << QList<model::Action>{action(u"system_action"_s, u"lock"_s),
                                                              action(u"system_action"_s, u"logoff"_s)}
                                      << u"true"_s;
}

void TestSyncPayload::confirmation_flag() {
    QFETCH(QList<model::Action>, actions);
    QFETCH(QString, flag);
    const qint64 id = single_button();
    configure_button(id, u"Botao"_s, u"X"_s, actions);
    const QJsonObject record = synced_object(id, NoImages());
    QCOMPARE(record.value(u"primary_action_type"_s).toString(), actions.first().type);
    // The dereference needs a first action with a value, which each row provides.
    QCOMPARE(record.value(u"primary_action_value"_s).toString(), *actions.first().value);
    // toBool() also gives false for a missing member, so absence has to be tested with contains().
    if (flag == u"absent"_s) {
        QVERIFY(!record.contains(u"requires_confirmation"_s));
    } else {
        QCOMPARE(record.value(u"requires_confirmation"_s).toBool(), flag == u"true"_s);
    }
}

void TestSyncPayload::icon_id_follows_first_valid_action_not_custom_image() {
    const qint64 id = single_button();
    configure_button(id, u"Web"_s, u"WEB"_s,
                     {action(u"wait"_s, u"0"_s), action(u"open_url"_s, u"https://a.b"_s)});
    QCOMPARE(synced_object(id, NoImages()).value(u"icon_id"_s).toString(), u"WEB"_s);
    // The first stored action is reported even when it is invalid.
    QCOMPARE(synced_object(id, NoImages()).value(u"primary_action_type"_s).toString(), u"wait"_s);

    const QString custom = write_image(u"button_%1_custom_icon.png"_s.arg(id), "mine");
    configure_button(id, u"Web"_s, custom, {action(u"open_url"_s, u"https://a.b"_s)});
    QVERIFY(!synced_object(id, NoImages()).contains(u"icon_id"_s));
}

void TestSyncPayload::automatic_image_is_refreshed_without_favicon() {
    const qint64 id = single_button();
    // The stored icon is the text MUTE. The record below still becomes an image, because the
    // picture source can draw one for this action.
    configure_button(id, u"Mudo"_s, u"MUTE"_s, {action(u"media_control"_s, u"mute"_s)});
    DrawingImages images;
    const QJsonObject record = synced_object(id, images);
    QCOMPARE(record.value(u"icon_kind"_s).toString(), u"image"_s);
    QCOMPARE(record.value(u"icon_file"_s).toString(), u"button_%1_icon.png"_s.arg(id));
    // The hash of these bytes proves that the picture was drawn for the media action.
    QCOMPARE(record.value(u"icon_hash"_s).toString(), short_hash("drawn media_control"));
    QVERIFY(!images.favicon_asked);

    // An unconfigured slot with stored actions stays empty but may get a picture.
    configure_button(id, std::nullopt, std::nullopt, {action(u"media_control"_s, u"mute"_s)});
    const QJsonObject blank = synced_object(id, images);
    // The default of true makes a missing member fail the check instead of passing as false.
    QCOMPARE(blank.value(u"is_configured"_s).toBool(true), false);
    QVERIFY(blank.value(u"name"_s).isNull());
    QCOMPARE(blank.value(u"icon_kind"_s).toString(), u"image"_s);
}

// DrawingImages would draw a picture for this action too. The file is kept because its name is not
// one of the two automatic names.
void TestSyncPayload::custom_image_is_kept() {
    const qint64 id = single_button();
    const QString custom = write_image(u"button_%1_custom_icon.png"_s.arg(id), "mine");
    configure_button(id, u"Mudo"_s, custom, {action(u"media_control"_s, u"mute"_s)});
    DrawingImages images;
    const QJsonObject record = synced_object(id, images);
    QCOMPARE(record.value(u"icon"_s).toString(), custom);
    QCOMPARE(record.value(u"icon_hash"_s).toString(), short_hash("mine"));
}

void TestSyncPayload::failing_program_extraction_falls_back_to_official_image() {
    const qint64 id = single_button();
    configure_button(id, u"Programa"_s, u"APP"_s, {action(u"open_program"_s, u"/usr/bin/env"_s)});
    DrawingImages images;
    images.program_fails = true;
    const QJsonObject record = synced_object(id, images);
    QCOMPARE(record.value(u"icon_file"_s).toString(), u"button_%1_icon.png"_s.arg(id));
    QCOMPARE(record.value(u"primary_action_type"_s).toString(), u"open_program"_s);

    images.program_fails = false;
    QCOMPARE(synced_object(id, images).value(u"icon_file"_s).toString(),
             u"button_%1_program_icon.png"_s.arg(id));
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSyncPayload)
#include "test_sync_payload.moc"
