// Configure, clear and panel-template operations: names, pictures, action lists, and that a refused or
// failed save leaves both the store and the button's pictures as they were.

#include "fake_button_pictures.h"
#include "icons/generated_assets.h"
#include "model/panel_templates.h"
#include "model/program_target.h"
#include "store/action_lists.h"
#include "store/button_configuration.h"
#include "store/button_names.h"
#include "store/buttons.h"
#include "store/database.h"
#include "store/panels.h"
#include "store/store_error.h"
#include "store_fixture.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace nuvero;
using namespace nuvero::store;
using namespace nuvero::store::testing;
using namespace Qt::StringLiterals;

namespace {

// A missing or unreadable file yields "<missing>", so comparisons tell an absent picture from an
// empty one and button_state can list paths that have no file.
QByteArray file_content(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes a picture or user file from scratch, replacing earlier content. The QVERIFY returns from
// this helper only: a failed open marks the test as failed, but the calling test function carries
// on with its next statement.
void write_file(const QString& path, const QByteArray& content) {
    shell::prepare_directories();
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Both parts are QVariants so that tables can pass wrong kinds on purpose. action_map("wait", 10)
// carries an integer, action_map("wait", "10") a string, and other rows put a list or a map in the
// value.
QVariantMap action_map(const QVariant& type, const QVariant& value) {
    return QVariantMap{{u"type"_s, type}, {u"value"_s, value}};
}

// Gives one "position|type|value" string per action, for example "2|wait|250". Comparing the whole
// list checks count, order and content at once, and a null value stays distinct from an empty one.
QStringList action_rows(qint64 button_id) {
    QStringList rows;
    for (const model::Action& action : get_actions_for_button(button_id)) {
        rows.append(QString::number(action.position) + u'|' + action.type + u'|' +
                    action.value.value_or(u"<null>"_s));
    }
    return rows;
}

// Everything a configure operation could change about a button: its row, its actions, its pictures.
QStringList button_state(qint64 button_id) {
    // A button that does not exist is reported as "<no button>" rather than dereferenced. Null
    // name and icon show as "<null>", so a change from null to an empty string counts as a
    // difference.
    const std::optional<model::Button> button = get_button(button_id);
    QStringList state{button ? button->name.value_or(u"<null>"_s) + u'|' + button->icon.value_or(u"<null>"_s)
                             : u"<no button>"_s};
    state += action_rows(button_id);
    // Every generated path is listed, even one without a file, as "name=content" or
    // "name=<missing>". A picture that appears, disappears or is rewritten therefore changes the
    // state, although the button row may still hold the same path.
    for (const QString& path : icons::generated_icon_paths_for_button(button_id)) {
        state.append(QFileInfo(path).fileName() + u'=' + QString::fromUtf8(file_content(path)));
    }
    return state;
}

}  // namespace

// Qt Test runs init() before every test function and before every row of its table, so cases share
// neither database nor picture files. A slot ending in _data fills the table for the slot of the
// same name without the suffix.
class TestStoreConfigure : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void insert_text_names_data();
    void insert_text_names();
    void single_action_operations_data();
    void single_action_operations();
    void marker_when_no_picture_is_made_data();
    void marker_when_no_picture_is_made();
    void builder_refusals_change_nothing_data();
    void builder_refusals_change_nothing();
    void unknown_button_stores_nothing_and_leaves_no_picture();
    void failed_save_keeps_the_users_picture();
    void failed_picture_keeps_everything();
    void successful_save_removes_pictures_no_longer_used();
    void web_address_keeps_the_custom_picture();
    void program_target_names_and_pictures();
    void action_list_refusals_data();
    void action_list_refusals();
    void action_list_save();
    void keyboard_macro_save();
    void clear_button_empties_slot_after_saving();
    void failed_clear_keeps_pictures();
    void template_panel_is_created_whole();
    void fixed_templates_fill_their_slots_data();
    void fixed_templates_fill_their_slots();
    void template_refusals_data();
    void template_refusals();
    void failed_template_leaves_no_rows_or_pictures();

private:
    FreshDataHome home_;
    // Stands in for the real picture maker. Its calls list records what was asked for, and the
    // flags official_available, extraction_available and official_throws choose which fallback or
    // failure a test meets.
    FakeButtonPictures pictures_;
    qint64 tab_id_ = 0;
    // The button most tests configure: the second of the three slots of the panel made in init().
    qint64 button_id_ = 0;
};

// The order matters: the data home must point at the new folder before init_database() runs, and
// the panel needs the database. Otherwise a row could meet rows or pictures left by the one before
// it.
void TestStoreConfigure::init() {
    home_.renew();
    // Assigning a new fake drops recorded calls and puts the flags back to their defaults, so a
    // test that switched off official images does not affect the next one.
    pictures_ = FakeButtonPictures();
    init_database();
    tab_id_ = create_tab(u"Painel"_s, 3);
    button_id_ = get_buttons(tab_id_).value(1).id;
}

// The rule these rows pin down: each run of white space becomes one plain space, the ends are
// trimmed, and the result is the button's name if it has at most 18 characters. A blank or longer
// result gives "Inserir texto".
void TestStoreConfigure::insert_text_names_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::newRow("short") << u"Olá"_s << u"Olá"_s;
    QTest::newRow("two lines of 18 characters") << u"Bom dia\nequipe!!!"_s << u"Bom dia equipe!!!"_s;
    // The limit applies after collapsing. The raw text has 8 + 4 + 9 = 21 characters, but the four
    // blanks become one, which makes 8 + 1 + 9 = 18, so the text is still used as the name.
    QTest::newRow("18 exactly after joining lines")
        << u"abcdefgh\r\n\t ijklmnopq"_s << u"abcdefgh ijklmnopq"_s;
    // One character over the limit switches to the generic name; the text is not cut to fit.
    QTest::newRow("19 characters") << u"abcdefghijklmnopqrs"_s << u"Inserir texto"_s;
    // The accented letters take two bytes each in UTF-8, which brings the text well over 18 bytes.
    // It is kept, so the length is not measured in bytes.
    QTest::newRow("18 accented characters") << u"ááááááááááááááááá!"_s << u"ááááááááááááááááá!"_s;
    QTest::newRow("surrounding blanks do not count") << u"   curto \n"_s << u"curto"_s;
    QTest::newRow("blank") << u" \n "_s << u"Inserir texto"_s;
    QTest::newRow("line separator") << u"Bom dia\u2028equipe"_s << u"Bom dia equipe"_s;
    QTest::newRow("paragraph separator") << u"Bom\u2029dia"_s << u"Bom dia"_s;
    QTest::newRow("next line") << u"Bom\u0085dia"_s << u"Bom dia"_s;
    // Four different blanks in a row (two U+00A0, a plain space and U+202F) must end as a single
    // plain space, not as four and not as a no-break space.
    QTest::newRow("no-break spaces in a run") << u"Bom\u00a0\u00a0 \u202fdia"_s << u"Bom dia"_s;
    QTest::newRow("typographic spaces") << u"\u3000Bom\u2003dia\u2009"_s << u"Bom dia"_s;
    QTest::newRow("vertical tab and form feed") << u"Bom\v\fdia"_s << u"Bom dia"_s;
    QTest::newRow("only Unicode blanks") << u"\u2028\u00a0\u0085"_s << u"Inserir texto"_s;
    // The raw text has 8 + 2 + 9 = 19 characters and would be refused as a name; with the two
    // Unicode blanks merged it has exactly 18.
    QTest::newRow("18 after collapsing Unicode runs")
        << u"abcdefgh\u2028\u00a0ijklmnopq"_s << u"abcdefgh ijklmnopq"_s;
    // Unicode does not class U+200B as white space, so it is neither removed nor turned into a
    // space.
    QTest::newRow("zero-width space is not white space") << u"a\u200bb"_s << u"a\u200bb"_s;
    // The emoji is a surrogate pair in a QString, two UTF-16 units, and has to come through
    // unsplit.
    QTest::newRow("emoji counts as one character") << u"\U0001F600 ok"_s << u"\U0001F600 ok"_s;
}

void TestStoreConfigure::insert_text_names() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QCOMPARE(summarize_insert_text_name(text), name);
}

// Each row names an operation, its raw input and one optional extra text, then the name, action
// type and stored value expected. Raw input is often padded with blanks to show which operations
// trim it and which keep it.
void TestStoreConfigure::single_action_operations_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("extra");  // display name, custom name or button name
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");

    // Name and value part ways here: the name is trimmed and joined to one line, while the stored
    // value keeps the leading and trailing blanks and the line break, because that is the text to
    // be inserted.
    QTest::newRow("insert text keeps the text as typed")
        << u"insert_text"_s << u"  Olá\nmundo "_s << QString() << u"Olá mundo"_s << u"insert_text"_s
        << u"  Olá\nmundo "_s;
    QTest::newRow("system lock") << u"system"_s << u" lock "_s << QString() << u"Bloquear PC"_s
                                 << u"system_action"_s << u"lock"_s;
    QTest::newRow("system logoff") << u"system"_s << u"logoff"_s << QString() << u"Encerrar sessão"_s
                                   << u"system_action"_s << u"logoff"_s;
    QTest::newRow("system shutdown") << u"system"_s << u"shutdown"_s << QString() << u"Desligar PC"_s
                                     << u"system_action"_s << u"shutdown"_s;
    // The caller offers "Meu nome", yet the button is called "Play/Pause": for a known media
    // action the built-in name takes precedence. The OBS, web, folder and file operations do the
    // reverse and let a given name win.
    QTest::newRow("media default name wins") << u"media"_s << u"play_pause"_s << u"Meu nome"_s
                                             << u"Play/Pause"_s << u"media_control"_s << u"play_pause"_s;
    // The number in the value reaches the name: "set_volume:35" becomes "Vol 35%".
    QTest::newRow("media volume") << u"media"_s << u"set_volume:35"_s << QString() << u"Vol 35%"_s
                                  << u"media_control"_s << u"set_volume:35"_s;
    // Device id and display name are both trimmed before they go into the JSON. The value is
    // compared as text, so key order and the space after each colon and comma are part of what is
    // checked.
    QTest::newRow("audio output with a name")
        << u"audio"_s << u" speakers-1 "_s << u"  Fones USB "_s << u"Saída: Fones USB"_s
        << u"set_audio_output"_s << u"{\"device_id\": \"speakers-1\", \"display_name\": \"Fones USB\"}"_s;
    // A display name of blanks counts as none: the button gets the generic name, but the JSON
    // still carries the display_name key with an empty string.
    QTest::newRow("audio output without a name")
        << u"audio"_s << u"speakers-1"_s << u"   "_s << u"Saída de áudio"_s << u"set_audio_output"_s
        << u"{\"device_id\": \"speakers-1\", \"display_name\": \"\"}"_s;
    QTest::newRow("web address named after its host")
        << u"url"_s << u" example.com/docs/x "_s << QString() << u"example.com"_s << u"open_url"_s
        << u"https://example.com/docs/x"_s;
    // A scheme that was typed is not upgraded to https, and the port stays in the name because it
    // is part of the address's authority.
    QTest::newRow("web address with http kept")
        << u"url"_s << u"http://intranet:8080/a"_s << QString() << u"intranet:8080"_s << u"open_url"_s
        << u"http://intranet:8080/a"_s;
    QTest::newRow("web address with a custom name") << u"url"_s << u"example.com"_s << u"Docs"_s << u"Docs"_s
                                                    << u"open_url"_s << u"https://example.com"_s;
    QTest::newRow("web address with a blank custom name")
        << u"url"_s << u"example.com"_s << u"  "_s << u"example.com"_s << u"open_url"_s
        << u"https://example.com"_s;
    QTest::newRow("obs default name")
        << u"obs"_s << u"toggle_stream"_s << QString() << u"Iniciar/Parar transmissão"_s << u"obs_control"_s
        << u"{\"obs_action\": \"toggle_stream\"}"_s;
    QTest::newRow("obs given name") << u"obs"_s << u"toggle_record"_s << u"Gravar"_s << u"Gravar"_s
                                    << u"obs_control"_s << u"{\"obs_action\": \"toggle_record\"}"_s;
    // "<home>" is a placeholder because the table is filled once, whereas init() moves to a new
    // temporary folder before each row; the real path is known only inside the test. The trailing
    // slash is ignored for the name but kept in the value.
    QTest::newRow("folder named after its last component")
        << u"folder"_s << u"<home>/Projetos/"_s << QString() << u"Projetos"_s << u"open_folder"_s
        << u"<home>/Projetos/"_s;
    QTest::newRow("folder with a custom name") << u"folder"_s << u"<home>/Projetos"_s << u"Trabalho"_s
                                               << u"Trabalho"_s << u"open_folder"_s << u"<home>/Projetos"_s;
    // Only the last extension is dropped: "relatorio.final.pdf" gives "relatorio.final", not
    // "relatorio".
    QTest::newRow("file named without its extension")
        << u"file"_s << u"<home>/Projetos/relatorio.final.pdf"_s << QString() << u"relatorio.final"_s
        << u"open_file"_s << u"<home>/Projetos/relatorio.final.pdf"_s;
    // Dropping the extension from ".env" would leave an empty name, so the whole file name is
    // used.
    QTest::newRow("file whose name is only an extension")
        << u"file"_s << u"<home>/Projetos/.env"_s << QString() << u".env"_s << u"open_file"_s
        << u"<home>/Projetos/.env"_s;
}

// Runs the one operation the row names, then checks the row, the action and the files together.
// All operations share these checks because a successful save should leave the same shape: one
// action at position 1 and one picture in use.
void TestStoreConfigure::single_action_operations() {
    QFETCH(QString, operation);
    QFETCH(QString, input);
    QFETCH(QString, extra);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, value);
    input.replace(u"<home>"_s, home_.path());
    value.replace(u"<home>"_s, home_.path());
    // The folder and both files have to exist before the operation runs, since a path that is
    // missing or of the wrong kind is refused. They are made for every row, though only the folder
    // and file rows use them.
    QVERIFY(QDir().mkpath(home_.path() + u"/Projetos"_s));
    write_file(home_.path() + u"/Projetos/relatorio.final.pdf"_s, "pdf");
    write_file(home_.path() + u"/Projetos/.env"_s, "x");

    if (operation == u"insert_text") configure_button_insert_text(pictures_, button_id_, input);
    if (operation == u"system") configure_button_system_action(pictures_, button_id_, input);
    if (operation == u"media") configure_button_media_control(pictures_, button_id_, extra, u"ICON"_s, input);
    if (operation == u"audio") configure_button_set_audio_output(pictures_, button_id_, input, extra);
    if (operation == u"url") configure_button_open_url(pictures_, button_id_, input, extra);
    if (operation == u"obs") configure_button_obs_control(pictures_, button_id_, input, extra);
    if (operation == u"folder") configure_button_open_folder(pictures_, button_id_, input, extra);
    if (operation == u"file") configure_button_open_file(pictures_, button_id_, input, extra);

    const std::optional<model::Button> button = get_button(button_id_);
    QCOMPARE(button->name, std::optional<QString>(name));
    // Comparing with a one-element list also proves that exactly one action was stored and that
    // positions start at 1.
    QCOMPARE(action_rows(button_id_), QStringList{u"1|"_s + type + u'|' + value});

    // The picture: extracted for folders and files, the official image (no favicon) otherwise.
    const QString automatic = icons::generated_automatic_icon_path_for_button(button_id_);
    QCOMPARE(button->icon, std::optional<QString>(automatic));
    // The fake writes its source into the file, which makes the origin of a picture readable:
    // "official system_action" for a lock button, "extracted <path>" for a folder. The input goes
    // in as passed, including a trailing slash.
    const QByteArray expected_picture = (operation == u"folder" || operation == u"file")
                                            ? "extracted " + input.toUtf8()
                                            : "official " + type.toUtf8();
    QCOMPARE(file_content(automatic), expected_picture);
    // Configuring a single button must not ask for a favicon, not even for a web address. Template
    // panels do ask for one, as template_panel_is_created_whole checks.
    for (const QString& call : pictures_.calls) {
        if (call.startsWith(u"official"_s)) QVERIFY2(call.endsWith(u"favicon=no"_s), qPrintable(call));
    }
    // Only the picture in use is left.
    QVERIFY(!QFileInfo::exists(icons::generated_program_icon_path_for_button(button_id_)));
    QVERIFY(!QFileInfo::exists(icons::generated_custom_icon_path_for_button(button_id_)));
}

// With no picture to be had, the icon column holds a short text marker instead of a path. The
// marker can depend on the value as well as on the type: lock gives "LOCK" and shutdown "POWER",
// though both are system actions.
void TestStoreConfigure::marker_when_no_picture_is_made_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("marker");
    QTest::newRow("text") << u"insert_text"_s << u"oi"_s << u"TEXT"_s;
    QTest::newRow("lock") << u"system"_s << u"lock"_s << u"LOCK"_s;
    QTest::newRow("shutdown") << u"system"_s << u"shutdown"_s << u"POWER"_s;
    QTest::newRow("volume") << u"media"_s << u"set_volume:10"_s << u"VOL"_s;
    QTest::newRow("play/pause") << u"media"_s << u"play_pause"_s << u"PLAY"_s;
    QTest::newRow("audio output") << u"audio"_s << u"dev"_s << u"AUDIO"_s;
    QTest::newRow("web") << u"url"_s << u"example.com"_s << u"WEB"_s;
    QTest::newRow("obs scene") << u"obs"_s << u"switch_scene"_s << u"OBS_SCENE"_s;
    QTest::newRow("folder") << u"folder"_s << u"<home>"_s << u"FOLDER"_s;
}

void TestStoreConfigure::marker_when_no_picture_is_made() {
    QFETCH(QString, operation);
    QFETCH(QString, input);
    QFETCH(QString, marker);
    input.replace(u"<home>"_s, home_.path());
    // Both sources are switched off, so folder rows cannot fall back from extraction to the
    // official image and every row has to reach its marker.
    pictures_.official_available = false;
    pictures_.extraction_available = false;
    // Plants a picture from an earlier configuration, so that the check at the end can show it
    // being removed rather than merely never created.
    write_file(icons::generated_automatic_icon_path_for_button(button_id_), "old automatic");

    if (operation == u"insert_text") configure_button_insert_text(pictures_, button_id_, input);
    if (operation == u"system") configure_button_system_action(pictures_, button_id_, input);
    if (operation == u"media")
        configure_button_media_control(pictures_, button_id_, QString(), u"ICON"_s, input);
    if (operation == u"audio") configure_button_set_audio_output(pictures_, button_id_, input);
    if (operation == u"url") configure_button_open_url(pictures_, button_id_, input);
    // switch_scene is refused without a scene, so the extra parameters must name one; the refusal
    // table has the same input without them.
    if (operation == u"obs") {
        configure_button_obs_control(pictures_, button_id_, input, QString(),
                                     {{u"scene_name"_s, u"Cena 1"_s}});
    }
    if (operation == u"folder") configure_button_open_folder(pictures_, button_id_, input);

    QCOMPARE(get_button(button_id_)->icon, std::optional<QString>(marker));
    // A text marker uses no file: the stale picture is gone.
    QVERIFY(!QFileInfo::exists(icons::generated_automatic_icon_path_for_button(button_id_)));
}

// Messages are compared word for word, spelled without accents as the store raises them. Each
// input is wrong in one respect, so the message shows which check refused it.
void TestStoreConfigure::builder_refusals_change_nothing_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank address") << u"url"_s << u"   "_s << u"URL nao pode ser vazia"_s;
    QTest::newRow("empty text") << u"insert_text"_s << u""_s << u"Texto nao pode ser vazio"_s;
    QTest::newRow("blank text") << u"insert_text"_s << u" \n\t"_s << u"Texto nao pode ser vazio"_s;
    // One character over the limit of 1000. Each "é" is one character but two bytes in UTF-8.
    QTest::newRow("1001 characters") << u"insert_text"_s << QString(1001, u'é')
                                     << u"Texto deve ter no maximo 1000 caracteres"_s;
    // A text of five million characters must end in the same plain refusal as one of 1001.
    QTest::newRow("huge text") << u"insert_text"_s << QString(5'000'000, u'x')
                               << u"Texto deve ter no maximo 1000 caracteres"_s;
    QTest::newRow("missing folder") << u"folder"_s << u"<home>/nao-existe"_s
                                    << u"Caminho de pasta invalido"_s;
    // The path does exist, because the test creates arquivo.txt. It is refused for being the wrong
    // kind of entry, which plain existence would not catch.
    QTest::newRow("a file is not a folder")
        << u"folder"_s << u"<home>/arquivo.txt"_s << u"Caminho de pasta invalido"_s;
    QTest::newRow("missing file") << u"file"_s << u"<home>/nao-existe.txt"_s
                                  << u"Caminho de arquivo invalido"_s;
    QTest::newRow("unknown system action") << u"system"_s << u"reboot"_s << u"Acao invalida"_s;
    // Action names are matched with their case: "Volume_Up" is not taken for a known action.
    QTest::newRow("media name in capitals") << u"media"_s << u"Volume_Up"_s << u"Acao invalida"_s;
    QTest::newRow("volume above 100") << u"media"_s << u"set_volume:101"_s << u"Acao invalida"_s;
    QTest::newRow("blank audio device") << u"audio"_s << u"   "_s << u"Acao invalida"_s;
    QTest::newRow("unknown obs operation") << u"obs"_s << u"explode"_s << u"Acao invalida"_s;
    QTest::newRow("scene switch without a scene") << u"obs"_s << u"switch_scene"_s << u"Acao invalida"_s;
}

void TestStoreConfigure::builder_refusals_change_nothing() {
    QFETCH(QString, operation);
    QFETCH(QString, input);
    QFETCH(QString, message);
    input.replace(u"<home>"_s, home_.path());
    write_file(home_.path() + u"/arquivo.txt"_s, "x");
    // A configured button with its own picture.
    configure_button_insert_text(pictures_, button_id_, u"antes"_s);
    // Gives the button a custom picture that is in use, next to the automatic one from the
    // insert_text save. A refused operation that removed or redrew either would show up in
    // button_state.
    write_file(icons::generated_custom_icon_path_for_button(button_id_), "custom");
    update_button_icon(button_id_, icons::generated_custom_icon_path_for_button(button_id_));
    const QStringList before = button_state(button_id_);
    // Forgets the picture made during the setup; without this the final check for no calls would
    // fail on that one.
    pictures_.calls.clear();

    // Only a ValidationError is turned into a message here. A StoreError would escape the lambda
    // and fail the test, so this also checks that the input is refused before the database objects
    // to it.
    QCOMPARE(validation_message([&] {
                 if (operation == u"url") configure_button_open_url(pictures_, button_id_, input);
                 if (operation == u"insert_text") configure_button_insert_text(pictures_, button_id_, input);
                 if (operation == u"folder") configure_button_open_folder(pictures_, button_id_, input);
                 if (operation == u"file") configure_button_open_file(pictures_, button_id_, input);
                 if (operation == u"system") configure_button_system_action(pictures_, button_id_, input);
                 if (operation == u"media") {
                     configure_button_media_control(pictures_, button_id_, u"x"_s, std::nullopt, input);
                 }
                 if (operation == u"audio") configure_button_set_audio_output(pictures_, button_id_, input);
                 if (operation == u"obs") configure_button_obs_control(pictures_, button_id_, input);
             }),
             message);
    QCOMPARE(button_state(button_id_), before);
    // An unchanged state alone could also come from making a picture and putting the old one back.
    // An empty call list proves that the input was checked before picture work began.
    QVERIFY2(pictures_.calls.isEmpty(), qPrintable(pictures_.calls.join(u", "_s)));
}

// Two kinds of refusal meet here. The insert_text operation learns of the unknown button from the
// database's foreign key, while the two action list operations report a validation error with a
// message of their own.
void TestStoreConfigure::unknown_button_stores_nothing_and_leaves_no_picture() {
    const qint64 unknown = 4242;
    // A plain try block is used because the SQLite code has to be checked too, not just the
    // exception type. It must be the extended foreign key code, which tells this failure from
    // other constraint errors.
    try {
        configure_button_insert_text(pictures_, unknown, u"texto"_s);
        QFAIL("configuring an unknown button must fail");
    } catch (const StoreError& error) {
        QCOMPARE(error.sqlite_code(), SQLITE_CONSTRAINT_FOREIGNKEY);
    }
    QCOMPARE(sql_int("SELECT COUNT(*) FROM actions"), 0);
    // The picture may have been made before the save failed, so the files of id 4242 are checked
    // as well: one left behind would be picked up by a later button with that id.
    for (const QString& path : icons::generated_icon_paths_for_button(unknown))
        QVERIFY(!QFileInfo::exists(path));

    QCOMPARE(validation_message([&] {
                 configure_button_actions(unknown, u"x"_s, std::nullopt,
                                          QVariantList{action_map(u"wait"_s, 10)});
             }),
             u"Botao nao encontrado"_s);
    QCOMPARE(validation_message([&] {
                 configure_button_keyboard_macro(pictures_, unknown,
                                                 QVariantList{action_map(u"wait"_s, u"10"_s)});
             }),
             u"Botao nao encontrado"_s);
    QCOMPARE(sql_int("SELECT COUNT(*) FROM actions"), 0);
    for (const QString& path : icons::generated_icon_paths_for_button(unknown))
        QVERIFY(!QFileInfo::exists(path));
}

// The store fails half-way through the save: the button keeps its actions, its custom picture and the
// exact content of its automatic picture.
void TestStoreConfigure::failed_save_keeps_the_users_picture() {
    // Sets up an existing action and two pictures whose contents differ from anything the fake
    // writes. If "old automatic" were replaced by "official insert_text", the comparison would
    // show it even though the path is the same.
    configure_button_open_url(pictures_, button_id_, u"example.com"_s);
    write_file(icons::generated_automatic_icon_path_for_button(button_id_), "old automatic");
    write_file(icons::generated_custom_icon_path_for_button(button_id_), "custom");
    update_button_icon(button_id_, icons::generated_custom_icon_path_for_button(button_id_));
    const QStringList before = button_state(button_id_);
    // The trigger is stored in the database schema, so it also acts on the connections the store
    // opens itself. RAISE(ABORT) undoes only the failing statement; whatever the save changed
    // earlier must be undone by rolling back its transaction.
    sql_exec(
        "CREATE TRIGGER fault BEFORE INSERT ON actions BEGIN SELECT RAISE(ABORT, 'injected fault'); END");

    QVERIFY_THROWS_EXCEPTION(StoreError, configure_button_insert_text(pictures_, button_id_, u"novo"_s));
    QVERIFY_THROWS_EXCEPTION(StoreError, configure_button_system_action(pictures_, button_id_, u"lock"_s));
    QVERIFY_THROWS_EXCEPTION(StoreError, configure_button_keyboard_macro(
                                             pictures_, button_id_, QVariantList{action_map(u"wait"_s, 5)}));
    // Compared once after all three failures, so damage done by any one of them would show here.
    QCOMPARE(button_state(button_id_), before);
    QVERIFY(pictures_.calls.size() >= 3);  // new pictures were made, then put back
}

void TestStoreConfigure::failed_picture_keeps_everything() {
    configure_button_insert_text(pictures_, button_id_, u"antes"_s);
    const QStringList before = button_state(button_id_);
    // This failure comes from making the picture, not from the database. The exception must reach
    // the caller, and the button must keep its old action and picture.
    pictures_.official_throws = true;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             configure_button_system_action(pictures_, button_id_, u"lock"_s));
    QCOMPARE(button_state(button_id_), before);
}

// Starts with a custom picture in use and a leftover program picture. After a successful
// insert_text save the button owns a single file, the automatic one; unlike a web address, this
// operation does not keep the custom picture.
void TestStoreConfigure::successful_save_removes_pictures_no_longer_used() {
    write_file(icons::generated_custom_icon_path_for_button(button_id_), "custom");
    write_file(icons::generated_program_icon_path_for_button(button_id_), "old program");
    update_button_icon(button_id_, icons::generated_custom_icon_path_for_button(button_id_));

    configure_button_insert_text(pictures_, button_id_, u"novo"_s);

    QCOMPARE(get_button(button_id_)->icon,
             std::optional<QString>(icons::generated_automatic_icon_path_for_button(button_id_)));
    QCOMPARE(file_content(icons::generated_automatic_icon_path_for_button(button_id_)),
             "official insert_text");
    QVERIFY(!QFileInfo::exists(icons::generated_custom_icon_path_for_button(button_id_)));
    QVERIFY(!QFileInfo::exists(icons::generated_program_icon_path_for_button(button_id_)));
}

// A web address keeps the button's custom picture under two conditions: the icon column holds this
// button's own custom path, and the file exists. The three steps below meet both, then break each
// one in turn.
void TestStoreConfigure::web_address_keeps_the_custom_picture() {
    const QString custom = icons::generated_custom_icon_path_for_button(button_id_);
    write_file(custom, "custom");
    write_file(icons::generated_automatic_icon_path_for_button(button_id_), "old automatic");
    update_button_icon(button_id_, custom);

    configure_button_open_url(pictures_, button_id_, u"example.com"_s);
    QCOMPARE(get_button(button_id_)->icon, std::optional<QString>(custom));
    QCOMPARE(file_content(custom), "custom");
    // With the custom picture kept, the automatic one is not in use and is removed like any other
    // leftover.
    QVERIFY(!QFileInfo::exists(icons::generated_automatic_icon_path_for_button(button_id_)));

    // A custom picture whose file is gone is not kept: the official image replaces it.
    QVERIFY(QFile::remove(custom));
    configure_button_open_url(pictures_, button_id_, u"example.org"_s);
    QCOMPARE(get_button(button_id_)->icon,
             std::optional<QString>(icons::generated_automatic_icon_path_for_button(button_id_)));

    // Another button's custom picture is not this button's own.
    const QString foreign = icons::generated_custom_icon_path_for_button(button_id_ + 1);
    // The file exists this time, so only the path, which belongs to the next id, can rule it out.
    write_file(foreign, "foreign");
    update_button_icon(button_id_, foreign);
    configure_button_open_url(pictures_, button_id_, u"example.net"_s);
    QCOMPARE(get_button(button_id_)->icon,
             std::optional<QString>(icons::generated_automatic_icon_path_for_button(button_id_)));
    // Clean-up after a save may remove this button's files only; the other button's picture must
    // survive although this button's icon pointed at it.
    QCOMPARE(file_content(foreign), "foreign");
}

void TestStoreConfigure::program_target_names_and_pictures() {
    // The program is never created on disk, so the target is accepted without the file existing,
    // unlike the folder and file operations.
    const QString program_path = home_.path() + u"/bin/editor.exe"_s;
    const model::ProgramTarget target = model::build_win32_target(program_path, QStringList{u"--new"_s});

    configure_button_open_program_target(pictures_, button_id_, target);
    std::optional<model::Button> button = get_button(button_id_);
    QCOMPARE(button->name, std::optional<QString>(u"editor"_s));
    QCOMPARE(button->icon, std::optional<QString>(icons::generated_program_icon_path_for_button(button_id_)));
    // The fake notes "program <path> <id>", which shows that the picture was asked for from the
    // target itself. value(0) gives an empty string when nothing was recorded, so a missing call
    // fails the comparison instead of reading past the end.
    QCOMPARE(pictures_.calls.value(0), u"program "_s + program_path + u' ' + QString::number(button_id_));
    const QList<model::Action> actions = get_actions_for_button(button_id_);
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions[0].type, u"open_program"_s);
    // The stored text is parsed back and compared as a target. That checks path and arguments
    // without tying the test to the exact JSON layout.
    QCOMPARE(model::try_parse_program_target(actions[0].value.value_or(QString())), std::optional(target));

    // A given name and icon source win; the picture is extracted from that source.
    pictures_.calls.clear();
    // Here the target is passed in its object form, which must be accepted just like the
    // ProgramTarget used before.
    configure_button_open_program_target(pictures_, button_id_, model::program_target_to_object(target),
                                         u"Editor"_s, u"/icons/editor.ico"_s);
    button = get_button(button_id_);
    QCOMPARE(button->name, std::optional<QString>(u"Editor"_s));
    QCOMPARE(pictures_.calls.value(0),
             u"extract /icons/editor.ico "_s + QString::number(button_id_) + u" program_icon"_s);
    QCOMPARE(file_content(*button->icon), "extracted /icons/editor.ico");

    // Without any extracted picture: the official drawing; without that: the marker.
    pictures_.extraction_available = false;
    configure_button_open_program_target(pictures_, button_id_, target);
    QCOMPARE(file_content(*get_button(button_id_)->icon), "official open_program");
    // The last step of the chain: no extraction and no official drawing leaves the marker "APP",
    // and the program picture of the earlier saves must go because no file is in use.
    pictures_.official_available = false;
    configure_button_open_program_target(pictures_, button_id_, target);
    QCOMPARE(get_button(button_id_)->icon, std::optional<QString>(u"APP"_s));
    QVERIFY(!QFileInfo::exists(icons::generated_program_icon_path_for_button(button_id_)));

    QCOMPARE(
        validation_message([&] {
            // An object with arguments but no path is refused as an invalid program path.
            configure_button_open_program_target(pictures_, button_id_, QJsonObject{{u"args"_s, u"x"_s}});
        }),
        u"Caminho de programa invalido"_s);
}

// Both action list operations run on every row and must give the same message, so the table covers
// the checks they have in common.
void TestStoreConfigure::action_list_refusals_data() {
    QTest::addColumn<QVariantList>("actions");
    QTest::addColumn<QString>("message");
    const QVariantMap wait = action_map(u"wait"_s, u"100"_s);
    QVariantList thirteen;
    // Thirteen is one more than the limit; action_list_save stores twelve. Each entry is valid by
    // itself, so only the count can be at fault.
    for (int index = 0; index < 13; ++index) thirteen.append(wait);
    QVariantList thirteen_invalid;
    // Thirteen entries that are not even maps must still report the limit, which shows that the
    // count is checked before any entry is looked at.
    for (int index = 0; index < 13; ++index) thirteen_invalid.append(u"not a map"_s);

    QTest::newRow("empty") << QVariantList{} << u"A lista de acoes nao pode estar vazia"_s;
    QTest::newRow("13 actions") << thirteen << u"Limite de acoes do botao atingido"_s;
    QTest::newRow("13 entries counted before anything else")
        << thirteen_invalid << u"Limite de acoes do botao atingido"_s;
    QTest::newRow("entry that is not a map") << QVariantList{wait, u"wait"_s} << u"Acao invalida"_s;
    QTest::newRow("list inside the list") << QVariantList{QVariantList{wait}} << u"Acao invalida"_s;
    // A macro inside a list gets a message of its own instead of the general "Acao invalida", and
    // a valid first entry does not hide it.
    QTest::newRow("nested macro") << QVariantList{wait, action_map(u"macro"_s, u"[]"_s)}
                                  << u"Macro nao pode conter outra macro"_s;
    QTest::newRow("unknown type") << QVariantList{action_map(u"launch_rocket"_s, u"1"_s)}
                                  << u"Acao invalida"_s;
    QTest::newRow("missing type") << QVariantList{QVariantMap{{u"value"_s, u"1"_s}}} << u"Acao invalida"_s;
    QTest::newRow("missing value") << QVariantList{QVariantMap{{u"type"_s, u"wait"_s}}} << u"Acao invalida"_s;
    // Zero is below the range of a wait; action_list_save stores a wait of 1.
    QTest::newRow("wait of zero") << QVariantList{action_map(u"wait"_s, 0)} << u"Acao invalida"_s;
    QTest::newRow("wait too long") << QVariantList{action_map(u"wait"_s, u"60001"_s)} << u"Acao invalida"_s;
    QTest::newRow("value that is a list")
        << QVariantList{action_map(u"wait"_s, QVariantList{5})} << u"Acao invalida"_s;
    QTest::newRow("value that is a map")
        << QVariantList{action_map(u"open_url"_s, QVariantMap{{u"a"_s, 1}})} << u"Acao invalida"_s;
    // A shortcut may also be plain text such as "ctrl+c", which keyboard_macro_save stores. A
    // value that starts like JSON but is cut short must not pass as such plain text.
    QTest::newRow("malformed shortcut JSON")
        << QVariantList{action_map(u"keyboard_shortcut"_s, u"{\"keys\": [\"ctrl\""_s)} << u"Acao invalida"_s;
    QTest::newRow("malformed audio JSON")
        << QVariantList{action_map(u"set_audio_output"_s, u"{device_id:"_s)} << u"Acao invalida"_s;
    QTest::newRow("malformed OBS JSON")
        << QVariantList{action_map(u"obs_control"_s, u"[1,2"_s)} << u"Acao invalida"_s;
    // The same limit of 1000 characters applies within a list, but the message is the general one,
    // not the specific one that configure_button_insert_text gives.
    QTest::newRow("text too long") << QVariantList{action_map(u"insert_text"_s, QString(1001, u'a'))}
                                   << u"Acao invalida"_s;
}

void TestStoreConfigure::action_list_refusals() {
    QFETCH(QVariantList, actions);
    QFETCH(QString, message);
    // The existing action matters: replacing a list means dropping the old one, so a refusal that
    // came too late would lose the "antes" row.
    configure_button_insert_text(pictures_, button_id_, u"antes"_s);
    const QStringList before = button_state(button_id_);

    QCOMPARE(validation_message([&] { configure_button_actions(button_id_, u"Nome"_s, u"KEY"_s, actions); }),
             message);
    QCOMPARE(validation_message([&] { configure_button_keyboard_macro(pictures_, button_id_, actions); }),
             message);
    QCOMPARE(button_state(button_id_), before);
}

void TestStoreConfigure::action_list_save() {
    configure_button_insert_text(pictures_, button_id_, u"antes"_s);
    const QVariantList actions{
        action_map(u"open_url"_s, u"  https://example.com  "_s),
        QJsonObject{{u"type"_s, u"wait"_s}, {u"value"_s, 250}},
        QVariantHash{{u"type"_s, u"media_control"_s}, {u"value"_s, u"mute"_s}},
    };
    QCOMPARE(
        validation_message([&] { configure_button_actions(button_id_, u"  "_s, std::nullopt, actions); }),
        u"Nome do botao nao pode ser vazio"_s);

    // The name is trimmed, while the icon text is stored as given. This operation takes no picture
    // maker, so the caller decides the icon.
    configure_button_actions(button_id_, u"  Várias  "_s, u"WEB"_s, actions);
    QCOMPARE(get_button(button_id_)->name, std::optional<QString>(u"Várias"_s));
    QCOMPARE(get_button(button_id_)->icon, std::optional<QString>(u"WEB"_s));
    QCOMPARE(action_rows(button_id_),
             (QStringList{u"1|open_url|https://example.com"_s, u"2|wait|250"_s, u"3|media_control|mute"_s}));

    QVariantList twelve;
    // Waits of 1 to 12 make every action different, so the last row "12|wait|12" shows that
    // position and list order agree.
    for (int index = 1; index <= 12; ++index) twelve.append(action_map(u"wait"_s, index));
    // Twelve is the largest list accepted. Passing no icon clears the column, so the "WEB" of the
    // previous save must not remain.
    configure_button_actions(button_id_, u"Doze"_s, std::nullopt, twelve);
    QCOMPARE(action_rows(button_id_).size(), 12);
    QCOMPARE(action_rows(button_id_).last(), u"12|wait|12"_s);
    QCOMPARE(get_button(button_id_)->icon, std::nullopt);
}

void TestStoreConfigure::keyboard_macro_save() {
    const QString shortcut = u"ctrl+c"_s;
    // The steps come as model::Action objects with zeros in their last two fields. The stored
    // positions 1 and 2 follow from the order in the list, and " 300 " is trimmed to "300".
    const QList<model::Action> steps{{u"keyboard_shortcut"_s, shortcut, 0, 0}, {u"wait"_s, u" 300 "_s, 0, 0}};
    configure_button_keyboard_macro(pictures_, button_id_, steps);
    std::optional<model::Button> button = get_button(button_id_);
    QCOMPARE(button->name, std::optional<QString>(u"Atalho / Macro"_s));
    QCOMPARE(button->icon,
             std::optional<QString>(icons::generated_automatic_icon_path_for_button(button_id_)));
    QCOMPARE(file_content(*button->icon), "official keyboard_shortcut");
    QVERIFY(pictures_.calls.value(0).endsWith(u"favicon=no"_s));
    const QStringList rows = action_rows(button_id_);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0], u"1|keyboard_shortcut|ctrl+c"_s);
    QCOMPARE(rows[1], u"2|wait|300"_s);

    pictures_.official_available = false;
    // This macro has no shortcut, only a wait, yet its marker is still "KEY": the icon belongs to
    // the macro operation, not to its steps. The given name is trimmed and replaces the default
    // "Atalho / Macro".
    configure_button_keyboard_macro(pictures_, button_id_, QVariantList{action_map(u"wait"_s, 5)},
                                    u"  Copiar "_s);
    button = get_button(button_id_);
    QCOMPARE(button->name, std::optional<QString>(u"Copiar"_s));
    QCOMPARE(button->icon, std::optional<QString>(u"KEY"_s));
    QVERIFY(!QFileInfo::exists(icons::generated_automatic_icon_path_for_button(button_id_)));
}

void TestStoreConfigure::clear_button_empties_slot_after_saving() {
    configure_button_insert_text(pictures_, button_id_, u"texto"_s);
    write_file(icons::generated_custom_icon_path_for_button(button_id_), "custom");
    write_file(icons::generated_program_icon_path_for_button(button_id_), "program");
    // Locks the buttons directly in the database, to show that clearing works on a locked button
    // and leaves the lock in place.
    sql_exec("UPDATE buttons SET is_locked = 1");
    const int position = get_button(button_id_)->position;

    // Clearing empties the slot but does not delete it: name, icon, actions and all generated
    // pictures go, while the row, its position and its lock stay, and the panel still has three
    // buttons.
    clear_button(button_id_);
    const std::optional<model::Button> button = get_button(button_id_);
    QVERIFY(button.has_value());
    QCOMPARE(button->name, std::nullopt);
    QCOMPARE(button->icon, std::nullopt);
    QCOMPARE(button->position, position);
    QVERIFY(button->is_locked);
    QVERIFY(get_actions_for_button(button_id_).isEmpty());
    for (const QString& path : icons::generated_icon_paths_for_button(button_id_))
        QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(get_buttons(tab_id_).size(), 3);
}

void TestStoreConfigure::failed_clear_keeps_pictures() {
    configure_button_insert_text(pictures_, button_id_, u"texto"_s);
    write_file(icons::generated_custom_icon_path_for_button(button_id_), "custom");
    update_button_icon(button_id_, icons::generated_custom_icon_path_for_button(button_id_));
    const QStringList before = button_state(button_id_);
    // The trigger has to come after update_button_icon, which changes the buttons table itself and
    // would otherwise fail during the setup.
    sql_exec(
        "CREATE TRIGGER fault BEFORE UPDATE ON buttons BEGIN SELECT RAISE(ABORT, 'injected fault'); END");

    QVERIFY_THROWS_EXCEPTION(StoreError, clear_button(button_id_));
    // The pictures must still be there, since a button whose clearing failed goes on pointing at
    // them.
    QCOMPARE(button_state(button_id_), before);
}

void TestStoreConfigure::template_panel_is_created_whole() {
    // Template rows use the keys name, action_type and action_value, not the type and value of
    // action lists. Maps and JSON objects may be mixed, as the third row shows.
    const QVariantList rows{
        QVariantMap{{u"name"_s, u"Bloquear PC"_s},
                    {u"action_type"_s, u"system_action"_s},
                    {u"action_value"_s, u"lock"_s}},
        QVariantMap{{u"name"_s, u" Próxima "_s},
                    {u"action_type"_s, u"media_control"_s},
                    {u"action_value"_s, u"next_track"_s}},
        QJsonObject{{u"name"_s, u"Site"_s},
                    {u"action_type"_s, u"open_url"_s},
                    {u"action_value"_s, u"https://a.example"_s}},
    };
    pictures_.official_available = true;
    const qint64 new_tab = create_tab_from_template(pictures_, u"  Sistema  "_s, 24, rows);

    const QList<model::Panel> panels = get_tabs();
    QCOMPARE(panels.last().id, new_tab);
    QCOMPARE(panels.last().name, u"Sistema"_s);
    // The new panel goes to the end, after the one made in init().
    QCOMPARE(panels.last().position, 2);
    const QList<model::Button> slots = get_buttons(new_tab);
    QCOMPARE(slots.size(), 24);
    QCOMPARE(slots[0].name, std::optional<QString>(u"Bloquear PC"_s));
    QCOMPARE(slots[1].name, std::optional<QString>(u"Próxima"_s));
    QCOMPARE(slots[2].name, std::optional<QString>(u"Site"_s));
    QCOMPARE(slots[0].icon,
             std::optional<QString>(icons::generated_automatic_icon_path_for_button(slots[0].id)));
    QCOMPARE(action_rows(slots[1].id), QStringList{u"1|media_control|next_track"_s});
    // Three rows fill slots 0 to 2 of 24; the other 21 must exist but have no name and no action.
    for (int index = 3; index < slots.size(); ++index) {
        QVERIFY(!slots[index].name.has_value());
        QVERIFY(get_actions_for_button(slots[index].id).isEmpty());
    }
    // Favicons are allowed for template images.
    QCOMPARE(pictures_.calls.size(), 3);
    for (const QString& call : pictures_.calls) QVERIFY2(call.endsWith(u"favicon=yes"_s), qPrintable(call));

    pictures_.official_available = false;
    // Two rows for two slots is the tightest fit and is accepted. Without official images the
    // template buttons get markers too.
    const qint64 markers_tab = create_tab_from_template(pictures_, u"Outro"_s, 2, rows.mid(0, 2));
    QCOMPARE(get_buttons(markers_tab).value(0).icon, std::optional<QString>(u"LOCK"_s));
    QCOMPARE(get_buttons(markers_tab).value(1).icon, std::optional<QString>(u"NEXT"_s));
}

// Lists the names each built-in template must give, in slot order: three for "system" and six for
// "multimedia".
void TestStoreConfigure::fixed_templates_fill_their_slots_data() {
    QTest::addColumn<QString>("template_id");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("system") << u"system"_s
                            << QStringList{u"Bloquear PC"_s, u"Encerrar sessão"_s, u"Desligar PC"_s};
    QTest::newRow("multimedia") << u"multimedia"_s
                                << QStringList{u"Anterior"_s, u"Play/Pause"_s, u"Próxima"_s,
                                               u"Volume -"_s, u"Mudo"_s,       u"Volume +"_s};
}

void TestStoreConfigure::fixed_templates_fill_their_slots() {
    QFETCH(QString, template_id);
    QFETCH(QStringList, names);
    const std::optional<model::PanelTemplate> panel_template = model::get_panel_template(template_id);
    QVERIFY(panel_template.has_value());
    // Feeds the template's own payloads through the same creation path as any other rows, so a
    // built-in template with a row the store refuses would fail here.
    const qint64 new_tab = create_tab_from_template(pictures_, panel_template->name, 24,
                                                    model::panel_template_button_payloads(*panel_template));
    const QList<model::Button> slots = get_buttons(new_tab);
    QCOMPARE(slots.size(), 24);
    for (int index = 0; index < slots.size(); ++index) {
        // The index test comes first in the conditional, so names is never read past its end;
        // slots beyond the template must have no name at all.
        QCOMPARE(slots[index].name,
                 index < names.size() ? std::optional<QString>(names[index]) : std::nullopt);
        QCOMPARE(get_actions_for_button(slots[index].id).size(), index < names.size() ? 1 : 0);
    }
}

void TestStoreConfigure::template_refusals_data() {
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("message");
    const QVariantMap lock{
        {u"name"_s, u"Bloquear"_s}, {u"action_type"_s, u"system_action"_s}, {u"action_value"_s, u"lock"_s}};
    // Each variant is a copy of the valid lock row with a single field changed or removed, so only
    // that field can cause the refusal.
    QVariantMap unnamed = lock;
    unnamed[u"name"_s] = u"   "_s;
    QVariantMap invalid = lock;
    invalid[u"action_value"_s] = u"reboot"_s;
    QVariantMap macro = lock;
    macro[u"action_type"_s] = u"macro"_s;
    QVariantMap nameless = lock;
    nameless.remove(u"name"_s);

    QTest::newRow("no buttons") << QVariantList{} << 24 << u"Quantidade de botoes do modelo invalida"_s;
    QTest::newRow("more buttons than slots")
        << QVariantList{lock, lock, lock} << 2 << u"Quantidade de botoes do modelo invalida"_s;
    QTest::newRow("blank name") << QVariantList{lock, unnamed} << 24 << u"Nome de botao do modelo invalido"_s;
    QTest::newRow("no name") << QVariantList{nameless} << 24 << u"Nome de botao do modelo invalido"_s;
    QTest::newRow("invalid action before its name")
        << QVariantList{lock, invalid} << 24 << u"Acao invalida"_s;
    QTest::newRow("macro") << QVariantList{macro} << 24 << u"Macro nao pode conter outra macro"_s;
    // A number in place of a map is reported as an invalid action, not as an invalid name.
    QTest::newRow("entry that is not a map") << QVariantList{lock, 7} << 24 << u"Acao invalida"_s;
    // One button for 0 slots would also be too many buttons, but the message is about the slot
    // count: that check comes first.
    QTest::newRow("bad slot count") << QVariantList{lock} << 0 << u"O painel deve ter pelo menos um botao"_s;
    // Panels of 24 slots are created elsewhere in these tests, so 25 is the first count refused.
    QTest::newRow("too many slots") << QVariantList{lock} << 25 << u"Limite de botoes do painel atingido"_s;
}

void TestStoreConfigure::template_refusals() {
    QFETCH(QVariantList, rows);
    QFETCH(int, count);
    QFETCH(QString, message);
    // The ids are part of the snapshot, so a panel that was added, removed or replaced by one of
    // the same name would be noticed.
    const QStringList before = sql_rows("SELECT id, name, position FROM tabs");
    QCOMPARE(validation_message([&] { create_tab_from_template(pictures_, u"Modelo"_s, count, rows); }),
             message);
    QCOMPARE(sql_rows("SELECT id, name, position FROM tabs"), before);
    // No call may be recorded at all: every row is checked before the first picture is made.
    QVERIFY(pictures_.calls.isEmpty());
}

void TestStoreConfigure::failed_template_leaves_no_rows_or_pictures() {
    const QVariantMap lock{
        {u"name"_s, u"Bloquear"_s}, {u"action_type"_s, u"system_action"_s}, {u"action_value"_s, u"lock"_s}};
    // The third action row fails, after two slots already got their pictures.
    sql_exec(
        "CREATE TRIGGER fault BEFORE INSERT ON actions WHEN (SELECT COUNT(*) FROM actions) >= 2 "
        "BEGIN SELECT RAISE(ABORT, 'injected fault'); END");
    // The letters 't' and 'b' keep panel ids and button ids apart; otherwise panel 3 and button 3
    // would give the same text.
    const QStringList before = sql_rows("SELECT 't', id FROM tabs UNION ALL SELECT 'b', id FROM buttons");

    // Actions one and two go in while the table holds 0 and 1 rows; the third insert finds 2 and
    // is aborted. The fourth row is there to show that work stops at the failure.
    QVERIFY_THROWS_EXCEPTION(StoreError, create_tab_from_template(pictures_, u"Modelo"_s, 24,
                                                                  QVariantList{lock, lock, lock, lock}));
    QCOMPARE(sql_rows("SELECT 't', id FROM tabs UNION ALL SELECT 'b', id FROM buttons"), before);
    // Three pictures, not two: the third slot's picture was made before its action was inserted,
    // and the fourth slot was never reached.
    QCOMPARE(pictures_.calls.size(), 3);
    // All three files must be gone, those of the two completed slots as well, since their buttons
    // were rolled back with the panel.
    QCOMPARE(QDir(shell::generated_assets_folder()).entryList(QDir::Files), QStringList{});

    // The identifiers handed out again belong to a clean panel.
    sql_exec("DROP TRIGGER fault");
    const qint64 tab_id = create_tab(u"Depois"_s, 24);
    // Picture paths are derived from the button id. If an id is used again, a file left by the
    // failed template would turn up on an empty new button.
    for (const model::Button& slot : get_buttons(tab_id)) {
        for (const QString& path : icons::generated_icon_paths_for_button(slot.id))
            QVERIFY(!QFileInfo::exists(path));
    }
}

QTEST_GUILESS_MAIN(TestStoreConfigure)
#include "test_store_configure.moc"
