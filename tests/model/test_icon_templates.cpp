// Built-in icon templates: the table, the action mapping, default markers and names, and the icon id
// sent to the phone.

#include "core_test_support.h"
#include "model/action_types.h"
#include "model/icon_templates.h"

#include <QSet>
#include <QtTest>

using namespace nuvero::model;

// Three table-driven tests follow a template from its id, through the mapping from an action, to
// the id chosen for a whole button. The mapping looks at one type and value without asking whether
// the action is valid, while the choice for a button skips invalid actions first.
class TestIconTemplates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { home_ = std::make_unique<core_testing::TemporaryDataHome>(); }
    void cleanup() { home_.reset(); }

    void table_is_complete();
    void lookup_data();
    void lookup();
    void action_mapping_data();
    void action_mapping();
    void phone_icon_id_data();
    void phone_icon_id();

private:
    // Needed by phone_icon_id(), which creates icon files in it; init() replaces it for each row.
    std::unique_ptr<core_testing::TemporaryDataHome> home_;
};

void TestIconTemplates::table_is_complete() {
    // Fixed on purpose: adding or removing a template must also change this number and the two set
    // sizes below.
    QCOMPARE(NUVERO_ICON_TEMPLATES.size(), 28);
    QSet<QString> ids;
    QSet<QString> markers;
    for (const NuveroIconTemplate& entry : NUVERO_ICON_TEMPLATES) {
        ids.insert(entry.icon_id);
        markers.insert(entry.icon);
        QVERIFY(!entry.default_name.isEmpty());
    }
    // A set drops duplicates, so a size equal to that of the table proves that each id is unique.
    QCOMPARE(ids.size(), 28);
    // Markers, unlike ids, may repeat. One shared pair among 28 entries leaves 27, so a marker
    // cannot be used to find its template again.
    QCOMPARE(markers.size(), 27);  // MEDIA_PLAY and MEDIA_PLAY_PAUSE share "PLAY"
    QCOMPARE(icon_ids::ICON_PDF, QStringLiteral("FILE_PDF"));
    // The marker is stored apart from the id and can be shorter, so neither can be derived from
    // the other. The direct dereference relies on this id being in the table.
    QCOMPARE(get_nuvero_icon_template(icon_ids::ICON_MEDIA_PAUSE)->icon, QStringLiteral("PAUS"));
}

void TestIconTemplates::lookup_data() {
    QTest::addColumn<bool>("is_null");
    QTest::addColumn<QString>("id");
    // An empty text here means that no template is expected.
    QTest::addColumn<QString>("found");
    QTest::newRow("exact") << false << "WEB"
                           << "WEB";
    // Blanks are trimmed and letters raised to capitals before the search, so this finds
    // "OBS_SCENE".
    QTest::newRow("lower case with blanks") << false << "  obs_scene "
                                            << "OBS_SCENE";
    QTest::newRow("unknown") << false << "ROCKET"
                             << "";
    QTest::newRow("empty") << false << ""
                           << "";
    // is_null makes the test pass nullopt, which is a different input from the empty text in the
    // row above, though both find nothing.
    QTest::newRow("null") << true << ""
                          << "";
}

void TestIconTemplates::lookup() {
    QFETCH(bool, is_null);
    QFETCH(QString, id);
    QFETCH(QString, found);
    const auto result = get_nuvero_icon_template(is_null ? std::nullopt : std::optional<QString>(id));
    // Checks presence first; the id is compared only when there is a template to read.
    QCOMPARE(result.has_value(), !found.isEmpty());
    if (result) QCOMPARE(result->icon_id, found);
}

// name and marker are the defaults offered for the action. In rows where icon_id is empty they are
// not compared, because both defaults must then be absent.
void TestIconTemplates::action_mapping_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("icon_id");  // "" when no template
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("marker");

    // The name is built from the value: 35 becomes "Vol 35%". The icon id and marker are the same
    // for any percentage.
    QTest::newRow("set volume") << "media_control"
                                << "set_volume:35"
                                << "VOLUME_SET"
                                << "Vol 35%"
                                << "VOL";
    QTest::newRow("set volume 100") << "media_control"
                                    << "set_volume:100"
                                    << "VOLUME_SET"
                                    << "Vol 100%"
                                    << "VOL";
    // Not a valid action, yet it still has an icon: the prefix selects the template, and without a
    // readable number the name falls back to plain "Volume".
    QTest::newRow("set volume letters") << "media_control"
                                        << "set_volume:abc"
                                        << "VOLUME_SET"
                                        << "Volume"
                                        << "VOL";
    QTest::newRow("play pause") << "media_control"
                                << "play_pause"
                                << "MEDIA_PLAY_PAUSE"
                                << "Play/Pause"
                                << "PLAY";
    // Blanks are trimmed for the mapping, although validation refuses a media name with a blank in
    // front. A template found here does not mean that the action can run.
    QTest::newRow("mute trimmed") << "media_control"
                                  << " mute "
                                  << "VOLUME_MUTE"
                                  << "Mudo"
                                  << "MUTE";
    QTest::newRow("next") << "media_control"
                          << "next_track"
                          << "MEDIA_NEXT"
                          << "Proxima"
                          << "NEXT";
    QTest::newRow("play alone") << "media_control"
                                << "play"
                                << ""
                                << ""
                                << "";
    // The object names no device, which shows that the type alone selects this template.
    QTest::newRow("audio output") << "set_audio_output"
                                  << "{}"
                                  << "AUDIO_OUTPUT"
                                  << "Saída de áudio"
                                  << "AUDIO";
    QTest::newRow("web") << "open_url"
                         << "https://a.b"
                         << "WEB"
                         << "Site"
                         << "WEB";
    QTest::newRow("text") << "insert_text"
                          << "oi"
                          << "TEXT"
                          << "Inserir texto"
                          << "TEXT";
    QTest::newRow("keyboard") << "keyboard_shortcut"
                              << "ctrl+c"
                              << "KEYBOARD"
                              << "Atalho / Macro"
                              << "KEY";
    QTest::newRow("folder") << "open_folder"
                            << "/x"
                            << "FOLDER"
                            << "Pasta"
                            << "FOLDER";
    QTest::newRow("program") << "open_program"
                             << "/x"
                             << "APP"
                             << "Programa"
                             << "APP";
    // The extension is compared without regard to case, and a path with Windows separators works
    // too.
    QTest::newRow("pdf in capitals") << "open_file"
                                     << "C:\\docs\\Report.PDF"
                                     << "FILE_PDF"
                                     << "PDF"
                                     << "PDF";
    QTest::newRow("other file") << "open_file"
                                << "/docs/notes.txt"
                                << "FILE"
                                << "Arquivo"
                                << "FILE";
    // The ".pdf" belongs to a folder. Only the ending of the last path part decides, so this is an
    // ordinary file.
    QTest::newRow("pdf folder is no pdf") << "open_file"
                                          << "/docs.pdf/notes"
                                          << "FILE"
                                          << "Arquivo"
                                          << "FILE";
    QTest::newRow("lock") << "system_action"
                          << "lock"
                          << "SYSTEM_LOCK"
                          << "Bloquear PC"
                          << "LOCK";
    QTest::newRow("logoff trimmed") << "system_action"
                                    << " logoff "
                                    << "SYSTEM_LOGOFF"
                                    << "Encerrar sessão"
                                    << "LOGOFF";
    QTest::newRow("shutdown") << "system_action"
                              << "shutdown"
                              << "SYSTEM_SHUTDOWN"
                              << "Desligar PC"
                              << "POWER";
    // There is no general template for system actions; an unknown value gives nothing. An
    // unreadable OBS value is handled differently further down.
    QTest::newRow("unknown system value") << "system_action"
                                          << "reboot"
                                          << ""
                                          << ""
                                          << "";
    QTest::newRow("obs stream") << "obs_control"
                                << "{\"obs_action\": \"toggle_stream\"}"
                                << "OBS_STREAM"
                                << "Iniciar/Parar transmissão"
                                << "OBS_STREAM";
    QTest::newRow("obs record") << "obs_control"
                                << "{\"obs_action\": \"toggle_record\"}"
                                << "OBS_RECORD"
                                << "Iniciar/Parar gravação"
                                << "OBS_REC";
    QTest::newRow("obs pause") << "obs_control"
                               << "{\"obs_action\": \"toggle_record_pause\"}"
                               << "OBS_RECORD_PAUSE"
                               << "Pausar/Retomar gravação"
                               << "OBS_PAUSE";
    // The default name takes in the scene, so two scene buttons can be told apart without the user
    // naming them.
    QTest::newRow("obs scene") << "obs_control"
                               << "{\"obs_action\": \"switch_scene\", \"scene_name\": \"Intro\"}"
                               << "OBS_SCENE"
                               << "Cena: Intro"
                               << "OBS_SCENE";
    QTest::newRow("obs mute") << "obs_control"
                              << "{\"obs_action\": \"toggle_input_mute\", \"input_name\": \"Mic\"}"
                              << "OBS_AUDIO"
                              << "Áudio: Mic"
                              << "OBS_AUDIO";
    // Both a scene and a source are given, and the name is made from the source.
    QTest::newRow("obs source") << "obs_control"
                                << "{\"obs_action\": \"toggle_source_visibility\", \"scene_name\": \"Main\", "
                                   "\"source_name\": \"Camera\"}"
                                << "OBS_SOURCE"
                                << "Fonte: Camera"
                                << "OBS_SOURCE";
    // A value that is not JSON still gets the general OBS template, because the type is known even
    // if the operation is not.
    QTest::newRow("obs not json") << "obs_control"
                                  << "stream please"
                                  << "OBS"
                                  << "OBS / Stream"
                                  << "OBS";
    // A valid action, but one without a template of its own; callers must expect nullopt for valid
    // actions as well.
    QTest::newRow("wait") << "wait"
                          << "500"
                          << ""
                          << ""
                          << "";
    QTest::newRow("unknown type") << "macro"
                                  << "x"
                                  << ""
                                  << ""
                                  << "";
}

void TestIconTemplates::action_mapping() {
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, icon_id);
    QFETCH(QString, name);
    QFETCH(QString, marker);
    const auto found = template_for_action(type, value);
    QCOMPARE(found.has_value(), !icon_id.isEmpty());
    // Without a template both defaults must be absent too. The early return keeps the code below
    // from reading an empty optional.
    if (!found) {
        QCOMPARE(default_icon_for_action(type, value), std::nullopt);
        QCOMPARE(default_name_for_action(type, value), std::nullopt);
        return;
    }
    QCOMPARE(found->icon_id, icon_id);
    QCOMPARE(default_icon_for_action(type, value), std::optional<QString>(marker));
    QCOMPARE(default_name_for_action(type, value), std::optional<QString>(name));
}

void TestIconTemplates::phone_icon_id_data() {
    QTest::addColumn<qint64>("button_id");
    QTest::addColumn<QString>("icon_file");  // created in the data home; "" for a text icon
    QTest::addColumn<QList<Action>>("actions");
    QTest::addColumn<QString>("expected");  // "" for none

    // An address of blanks is invalid, which makes this the action that has to be skipped.
    const Action bad_url{ACTION_TYPE_OPEN_URL, QStringLiteral("  ")};
    const Action url{ACTION_TYPE_OPEN_URL, QStringLiteral("https://example.com")};
    const Action wait{ACTION_TYPE_WAIT, QStringLiteral("100")};
    // The invalid address comes first but is passed over, and the next action gives "WEB".
    QTest::newRow("first valid action decides") << qint64(1) << "" << QList<Action>{bad_url, url} << "WEB";
    // The wait is valid, so it decides, and it has no template. The search does not go on to the
    // address behind it.
    QTest::newRow("wait first gives nothing") << qint64(1) << "" << QList<Action>{wait, url} << "";
    QTest::newRow("no valid action") << qint64(1) << "" << QList<Action>{bad_url} << "";
    // The file is named for button 7 while the button is 8, so it does not count as this button's
    // own image and the template id is still sent.
    QTest::newRow("another button's custom icon")
        << qint64(8) << "button_7_custom_icon.png" << QList<Action>{url} << "WEB";
    // With the user's own image on the button no template id is given, even though the address
    // would map to "WEB".
    QTest::newRow("own custom icon") << qint64(8) << "button_8_custom_icon.png" << QList<Action>{url} << "";
    // An automatic picture, unlike a custom one, does not hold back the template id.
    QTest::newRow("own automatic icon") << qint64(8) << "button_8_icon.png" << QList<Action>{url} << "WEB";
}

void TestIconTemplates::phone_icon_id() {
    QFETCH(qint64, button_id);
    QFETCH(QString, icon_file);
    QFETCH(QList<Action>, actions);
    QFETCH(QString, expected);
    Button button;
    button.id = button_id;
    button.name = QStringLiteral("B");
    // Either a text marker or the path of a file that really exists. The folder "any" is
    // arbitrary: the rows differ by file name.
    button.icon =
        icon_file.isEmpty() ? QStringLiteral("WEB") : home_->make_file(QStringLiteral("any/") + icon_file);

    const auto result = build_button_icon_id(button, actions);
    // value_or() turns a missing id into the empty text that the table uses for none, so this
    // comparison treats both alike.
    QCOMPARE(result.value_or(QString()), expected);
    // The expected answer is worked out from the row: for button 8 only "button_8_custom_icon.png"
    // counts as custom. Text icons have an empty icon_file and so expect false.
    QCOMPARE(is_user_custom_icon(button),
             icon_file == QStringLiteral("button_%1_custom_icon.png").arg(button_id));
}

// Building icon ids draws nothing, so the tests run without a graphical application object.
QTEST_GUILESS_MAIN(TestIconTemplates)
#include "test_icon_templates.moc"
