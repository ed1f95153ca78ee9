// Builders: stored encodings of user input and their Portuguese messages.

#include "core_test_support.h"
#include "model/action_builders.h"
#include "model/action_types.h"
#include "model/key_group.h"
#include "model/program_target.h"

#include <QJsonArray>
#include <QtTest>

using namespace nuvero::model;
using core_testing::raised;

namespace {
// Full text that raised() returns for this refusal, prefix included. In the simple_values rows it
// also stands in the expected column, where it marks the input as one to be refused.
const QString INVALID = QStringLiteral("ValidationError: Acao invalida");
// Must match the text raised() returns when nothing was thrown. The data-driven tests branch on it
// to decide whether there is a built action to check.
const QString NO_ERROR = QStringLiteral("<no error>");

// Counts pieces, not QChar units: a piece of two units repeated 1000 times gives a string of size
// 2000. A count of zero or less gives an empty string.
QString repeated(const QString& piece, int count) {
    QString text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}
}  // namespace

// Qt Test runs the private slots one by one and calls a slot ending in _data first to get the rows
// for its partner. Each test feeds input to a builder and compares the stored type and value, or
// passes the call through raised() and compares the message. Tests of program actions also hand
// the builder a FakeButtonImages, whose tables decide the lookup answers and whose call list shows
// what was asked.
class TestActionBuilders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row, so files made by one run are not seen by
    // the next.
    void init() { home_ = std::make_unique<core_testing::TemporaryDataHome>(); }
    // Destroying the old home before init() builds the next one matters. Assigning a new home over
    // a live one would set the environment variable first and then run the old destructor, which
    // unsets it.
    void cleanup() { home_.reset(); }

    void open_program_from_path();
    void open_program_from_path_errors();
    void open_program_from_record();
    void open_program_windows_apps_record();
    void open_folder_and_file();
    void open_url_data();
    void open_url();
    void url_button_name_data();
    void url_button_name();
    void insert_text_data();
    void insert_text();
    void keyboard_shortcut_data();
    void keyboard_shortcut();
    void simple_values_data();
    void simple_values();
    void audio_output();
    void obs_control();

private:
    // Held by pointer so that init() and cleanup() can tie the folder and the environment variable
    // to a single run, not to the whole test object.
    std::unique_ptr<core_testing::TemporaryDataHome> home_;
};

// The file has to exist, because a missing path is refused before the lookup. The fake also needs
// chosen_target, since without it program_target_for_path throws.
void TestActionBuilders::open_program_from_path() {
    core_testing::FakeButtonImages images;
    const QString program = home_->make_file(QStringLiteral("bin/tool"));
    images.chosen_target = build_win32_target(program, QStringList{}, QFileInfo(program).path());

    const Action action = build_open_program_action(program, images);
    QCOMPARE(action.type, ACTION_TYPE_OPEN_PROGRAM);
    QCOMPARE(action.value, std::optional<QString>(program_target_to_json(*images.chosen_target)));
    // Comparing the whole list proves there was exactly one lookup, with the path unchanged. An
    // extra query of any kind would fail here.
    QCOMPARE(images.calls, QStringList{QStringLiteral("target_for_path:") + program});
}

void TestActionBuilders::open_program_from_path_errors() {
    core_testing::FakeButtonImages images;
    const QString invalid_path = QStringLiteral("ValidationError: Caminho de programa invalido");
    // Missing and blank paths are refused before anyone is asked.
    QCOMPARE(raised([&] { build_open_program_action(home_->path() + QStringLiteral("/missing"), images); }),
             invalid_path);
    QCOMPARE(raised([&] { build_open_program_action(QStringLiteral("   "), images); }), invalid_path);
    // Has to come before the calls with an existing file, since those do reach the fake and add
    // entries to its list.
    QVERIFY(images.calls.isEmpty());

    // The lookup's own message goes through; an unexpected failure becomes the path message.
    const QString existing = home_->make_file(QStringLiteral("doc.txt"));
    // chosen_target is unset, so the fake itself throws a ValidationError for this existing file.
    QCOMPARE(raised([&] { build_open_program_action(existing, images); }), invalid_path);
    // Now the fake throws std::runtime_error, which raised() does not catch. The builder has to
    // turn it into a ValidationError, or the exception leaves the test function.
    images.throw_everywhere = true;
    QCOMPARE(raised([&] { build_open_program_action(existing, images); }), invalid_path);
}

// A record takes another route than a plain path: /opt/app/run is never created here, yet the
// action is built.
void TestActionBuilders::open_program_from_record() {
    core_testing::FakeButtonImages images;
    // No target_kind is given, and the result is still a win32 target. The path loses its outer
    // blanks, while the args array becomes the argument list.
    const QJsonObject legacy{{QStringLiteral("path"), QStringLiteral(" /opt/app/run ")},
                             {QStringLiteral("args"), QJsonArray{QStringLiteral("-v")}}};
    const Action action = build_open_program_action(legacy, images);
    QCOMPARE(action.value, std::optional<QString>(program_target_to_json(build_win32_target(
                               QStringLiteral("/opt/app/run"), QStringList{QStringLiteral("-v")}))));

    // A ready ProgramTarget is accepted as it is and stored as its JSON text.
    const ProgramTarget packaged = build_packaged_app_target(QStringLiteral("Vendor.App_pub!App"));
    QCOMPARE(build_open_program_action(packaged, images).value,
             std::optional<QString>(program_target_to_json(packaged)));

    const QString invalid_path = QStringLiteral("ValidationError: Caminho de programa invalido");
    QCOMPARE(raised([&] { build_open_program_action(QJsonObject{}, images); }), invalid_path);
    // The kind is known but the id has no "!" part, unlike Vendor.App_pub!App above. The user gets
    // the general path message for it.
    const QJsonObject bad_packaged{{QStringLiteral("target_kind"), QStringLiteral("packaged_app")},
                                   {QStringLiteral("app_user_model_id"), QStringLiteral("no-bang")}};
    QCOMPARE(raised([&] { build_open_program_action(bad_packaged, images); }), invalid_path);
}

// A path inside WindowsApps is not stored as a plain executable. The builder needs the packaged
// app that belongs to it and refuses the record when the lookup finds none.
void TestActionBuilders::open_program_windows_apps_record() {
    core_testing::FakeButtonImages images;
    const QString inside =
        QStringLiteral("/mnt/c/Program Files/WindowsApps/Vendor.Tool_1.2.3.0_x64__pub/tool.exe");
    const QJsonObject record{{QStringLiteral("path"), inside}};

    // packaged_apps_by_path is still empty, so the fake answers nullopt and the more specific
    // message appears.
    QCOMPARE(raised([&] { build_open_program_action(record, images); }),
             QStringLiteral(
                 "ValidationError: Nao foi possivel identificar este aplicativo instalado do Windows."));

    const ProgramTarget packaged = build_packaged_app_target(QStringLiteral("Vendor.Tool_pub!App"));
    // The key must equal the record's path character for character, because the fake does an exact
    // hash lookup. The same record now yields the packaged target instead of an error.
    images.packaged_apps_by_path.insert(inside, packaged);
    QCOMPARE(build_open_program_action(record, images).value,
             std::optional<QString>(program_target_to_json(packaged)));
}

void TestActionBuilders::open_folder_and_file() {
    // The folder name ends in a blank on purpose. A builder that trimmed the path would look for
    // another folder and would not store this exact text.
    const QString file = home_->make_file(QStringLiteral("folder with space /report.pdf"));
    const QString folder = QFileInfo(file).path();

    const Action folder_action = build_open_folder_action(folder);
    QCOMPARE(folder_action.type, ACTION_TYPE_OPEN_FOLDER);
    QCOMPARE(folder_action.value, std::optional<QString>(folder));
    const Action file_action = build_open_file_action(file);
    QCOMPARE(file_action.type, ACTION_TYPE_OPEN_FILE);
    QCOMPARE(file_action.value, std::optional<QString>(file));

    const QString bad_folder = QStringLiteral("ValidationError: Caminho de pasta invalido");
    // Existing is not enough: a file is refused as a folder, and a folder is refused as a file
    // further down.
    QCOMPARE(raised([&] { build_open_folder_action(file); }), bad_folder);
    QCOMPARE(raised([&] { build_open_folder_action(folder + QStringLiteral("/gone")); }), bad_folder);
    QCOMPARE(raised([&] { build_open_folder_action(QString()); }), bad_folder);
    const QString bad_file = QStringLiteral("ValidationError: Caminho de arquivo invalido");
    QCOMPARE(raised([&] { build_open_file_action(folder); }), bad_file);
    QCOMPARE(raised([&] { build_open_file_action(file + QStringLiteral(".old")); }), bad_file);
}

void TestActionBuilders::open_url_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("error");
    QTest::newRow("bare host gets https") << "  example.com/a "
                                          << "https://example.com/a" << NO_ERROR;
    QTest::newRow("http kept") << "http://a.example/x"
                               << "http://a.example/x" << NO_ERROR;
    QTest::newRow("https kept") << "https://a.example"
                                << "https://a.example" << NO_ERROR;
    QTest::newRow("scheme in capitals kept as typed") << "HTTPS://example.com"
                                                      << "HTTPS://example.com" << NO_ERROR;
    QTest::newRow("mixed case http kept") << "Http://example.com"
                                          << "Http://example.com" << NO_ERROR;
    QTest::newRow("empty refused") << ""
                                   << ""
                                   << "ValidationError: URL nao pode ser vazia";
    QTest::newRow("blank refused") << " \t"
                                   << ""
                                   << "ValidationError: URL nao pode ser vazia";
}

void TestActionBuilders::open_url() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(QString, error);
    QCOMPARE(raised([&] { build_open_url_action(input); }), error);
    // Refused rows stop here, because a second build would throw outside raised(). Their empty
    // expected column is never compared.
    if (error == NO_ERROR) {
        const Action action = build_open_url_action(input);
        QCOMPARE(action.type, ACTION_TYPE_OPEN_URL);
        QCOMPARE(action.value, std::optional<QString>(expected));
    }
}

void TestActionBuilders::url_button_name_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");
    QTest::newRow("host of https address") << "https://www.example.com/path?q=1"
                                           << "www.example.com";
    QTest::newRow("host and port of http address") << "http://host:8080/x"
                                                   << "host:8080";
    // Only the scheme match ignores case; the host keeps its capitals.
    QTest::newRow("scheme in capitals removed") << "HTTPS://Example.com/a"
                                                << "Example.com";
    QTest::newRow("every scheme removed") << "https://http://x.y/z"
                                          << "x.y";
    // Without the scheme the name would be empty, so the whole address is used instead.
    QTest::newRow("nothing left keeps the address") << "https://"
                                                    << "https://";
}

void TestActionBuilders::url_button_name() {
    QFETCH(QString, url);
    QFETCH(QString, expected);
    QCOMPARE(default_url_button_name(url), expected);
}

void TestActionBuilders::insert_text_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("error");
    // Unlike the URL and program builders, this one stores outer blanks and line breaks untouched,
    // since they are part of the text to insert.
    QTest::newRow("kept exactly") << "  Olá,\nmundo  " << NO_ERROR;
    // Each piece is one code point but two QChar units, so the string has size 2000. Accepting it
    // shows that the limit counts code points, not QString::size().
    QTest::newRow("1000 code points") << repeated(QString::fromUtf8("\xF0\x9F\x98\x80"), 1000) << NO_ERROR;
    QTest::newRow("empty") << ""
                           << "ValidationError: Texto nao pode ser vazio";
    // Blanks are ignored only when deciding whether there is any text.
    QTest::newRow("only blanks") << " \n\t "
                                 << "ValidationError: Texto nao pode ser vazio";
    QTest::newRow("1001 characters") << repeated(QStringLiteral("a"), 1001)
                                     << "ValidationError: Texto deve ter no maximo 1000 caracteres";
}

void TestActionBuilders::insert_text() {
    QFETCH(QString, input);
    QFETCH(QString, error);
    QCOMPARE(raised([&] { build_insert_text_action(input); }), error);
    if (error == NO_ERROR) QCOMPARE(build_insert_text_action(input).value, std::optional<QString>(input));
}

void TestActionBuilders::keyboard_shortcut_data() {
    QTest::addColumn<QJsonValue>("input");
    QTest::addColumn<QString>("error");
    const QString empty = QStringLiteral("ValidationError: Atalho nao pode ser vazio");
    // Both accepted rows give the keys as shift, ctrl, s and must end up as the same group, Ctrl,
    // Shift, S, so order and capitals are normalised.
    QTest::newRow("list of names") << QJsonValue(QJsonArray{QStringLiteral("shift"), QStringLiteral("ctrl"),
                                                            QStringLiteral("s")})
                                   << NO_ERROR;
    QTest::newRow("plus text") << QJsonValue(QStringLiteral(" shift + ctrl + s ")) << NO_ERROR;
    QTest::newRow("nothing") << QJsonValue() << empty;
    QTest::newRow("blank text") << QJsonValue(QStringLiteral("  ")) << empty;
    // The two names differ only in case and count as the same key.
    QTest::newRow("duplicate key") << QJsonValue(QStringLiteral("Ctrl+ctrl"))
                                   << "ValidationError: duplicate key";
    // An empty list gets the key group's own message, not the one for missing or blank text.
    QTest::newRow("empty list") << QJsonValue(QJsonArray{}) << "ValidationError: empty key group";
}

void TestActionBuilders::keyboard_shortcut() {
    QFETCH(QJsonValue, input);
    QFETCH(QString, error);
    QCOMPARE(raised([&] { build_keyboard_shortcut_action(input); }), error);
    if (error == NO_ERROR) {
        const Action action = build_keyboard_shortcut_action(input);
        QCOMPARE(action.type, ACTION_TYPE_KEYBOARD_SHORTCUT);
        QCOMPARE(action.value, std::optional<QString>(serialize_key_group(
                                   {QStringLiteral("Ctrl"), QStringLiteral("Shift"), QStringLiteral("S")})));
    }
}

void TestActionBuilders::simple_values_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("media trimmed") << "media_control"
                                   << " mute "
                                   << "mute";
    // Only the ends are trimmed; the blank after the colon stays in the stored value.
    QTest::newRow("media set volume") << "media_control"
                                      << "set_volume: 50"
                                      << "set_volume: 50";
    QTest::newRow("media wrong case") << "media_control"
                                      << "Volume_Up" << INVALID;
    QTest::newRow("media volume too high") << "media_control"
                                           << "set_volume:101" << INVALID;
    QTest::newRow("media empty") << "media_control"
                                 << "" << INVALID;
    QTest::newRow("system trimmed") << "system_action"
                                    << " lock\n"
                                    << "lock";
    QTest::newRow("system unknown") << "system_action"
                                    << "reboot" << INVALID;
    QTest::newRow("wait text trimmed") << "wait"
                                       << " 250 "
                                       << "250";
    QTest::newRow("wait zero") << "wait"
                               << "0" << INVALID;
    QTest::newRow("wait too long") << "wait"
                                   << "60001" << INVALID;
    QTest::newRow("wait words") << "wait"
                                << "soon" << INVALID;
}

void TestActionBuilders::simple_values() {
    QFETCH(QString, type);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // The last return serves every type other than the first two, so a row for a new type needs
    // its own branch here or it is built as a wait.
    const auto build = [&] {
        if (type == ACTION_TYPE_MEDIA_CONTROL) return build_media_control_action(input);
        if (type == ACTION_TYPE_SYSTEM_ACTION) return build_system_action(input);
        return build_wait_action(input);
    };
    // The marker text never reaches the value comparison below; refused rows end at this return.
    if (expected == INVALID) {
        QCOMPARE(raised(build), INVALID);
        return;
    }
    const Action action = build();
    QCOMPARE(action.type, type);
    QCOMPARE(action.value, std::optional<QString>(expected));
    // The number form is checked only on the accepted wait row, since refused rows have already
    // returned. 500 is stored as the text "500", just as typed input would be.
    if (type == ACTION_TYPE_WAIT) {
        QCOMPARE(build_wait_action(qint64(500)).value, std::optional<QString>(QStringLiteral("500")));
        QCOMPARE(raised([] { build_wait_action(qint64(60001)); }), INVALID);
    }
}

void TestActionBuilders::audio_output() {
    const Action action = build_set_audio_output_action(QStringLiteral("  {0.0.0}.{a\"b}  "),
                                                        QStringLiteral(" Alto-falantes (Áudio Realtek®) "));
    QCOMPARE(action.type, ACTION_TYPE_SET_AUDIO_OUTPUT);
    QCOMPARE(
        action.value,
        std::optional<QString>(QStringLiteral(
            "{\"device_id\": \"{0.0.0}.{a\\\"b}\", \"display_name\": \"Alto-falantes (Áudio Realtek®)\"}")));
    // With no name given, display_name is still written, as an empty string.
    QCOMPARE(build_set_audio_output_action(QStringLiteral("dev")).value,
             std::optional<QString>(QStringLiteral("{\"device_id\": \"dev\", \"display_name\": \"\"}")));
    // The device id is required, and a display name does not make up for a blank one.
    QCOMPARE(raised([] { build_set_audio_output_action(QStringLiteral("   "), QStringLiteral("Fones")); }),
             INVALID);
}

void TestActionBuilders::obs_control() {
    // The action name and the field value are both trimmed before they are stored.
    const Action scene = build_obs_control_action(
        QStringLiteral(" switch_scene "), {{QStringLiteral("scene_name"), QStringLiteral(" Cena Ação ")}});
    QCOMPARE(scene.type, ACTION_TYPE_OBS_CONTROL);
    QCOMPARE(scene.value, std::optional<QString>(QStringLiteral(
                              "{\"obs_action\": \"switch_scene\", \"scene_name\": \"Cena Ação\"}")));

    // source_name is passed first, but scene_name comes first in the stored text. The blank
    // input_name is left out altogether, not written as an empty string.
    const Action visibility =
        build_obs_control_action(QStringLiteral("toggle_source_visibility"),
                                 {{QStringLiteral("source_name"), QStringLiteral("Camera")},
                                  {QStringLiteral("scene_name"), QStringLiteral("Main")},
                                  {QStringLiteral("input_name"), QStringLiteral("  ")}});
    QCOMPARE(visibility.value, std::optional<QString>(QStringLiteral(
                                   "{\"obs_action\": \"toggle_source_visibility\", \"scene_name\": \"Main\", "
                                   "\"source_name\": \"Camera\"}")));

    QCOMPARE(build_obs_control_action(QStringLiteral("toggle_stream")).value,
             std::optional<QString>(QStringLiteral("{\"obs_action\": \"toggle_stream\"}")));
    // switch_scene needs a scene_name, whereas toggle_stream above is accepted without any field.
    QCOMPARE(raised([] { build_obs_control_action(QStringLiteral("switch_scene")); }), INVALID);
    QCOMPARE(raised([] { build_obs_control_action(QStringLiteral("explode")); }), INVALID);
}

// Generates a main() with a QCoreApplication, so the tests run without a display. The .moc include
// after it is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestActionBuilders)
#include "test_action_builders.moc"
