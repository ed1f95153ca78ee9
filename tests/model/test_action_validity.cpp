// Validity of actions per type, configured buttons and launch keys.

#include "core_test_support.h"
#include "model/action_types.h"
#include "model/action_validity.h"
#include "model/key_group.h"

#include <QtTest>

using namespace nuvero::model;

namespace {

// Joins count copies of piece, so a count of 0 gives an empty text. The length limits are tested
// with it: 1000 copies of EMOJI are 1000 code points but 2000 QString units.
QString repeated(const QString& piece, int count) {
    QString text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

const QString EMOJI = QString::fromUtf8("\xF0\x9F\x98\x80");  // one code point, two UTF-16 units

}  // namespace

// Qt Test runs the private slots. A slot named like another plus "_data" fills a table, and the
// slot without the suffix then runs once for each row, reading the columns by name. Column names
// and types must therefore match between addColumn and QFETCH, or the row aborts at run time.
class TestActionValidity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row, so nothing stored under the data home by one row is
    // seen by the next.
    void init() { home_ = std::make_unique<core_testing::TemporaryDataHome>(); }
    void cleanup() { home_.reset(); }

    void payload_validity_data();
    void payload_validity();
    void absent_action_is_invalid();
    void valid_actions_keep_their_order();
    void button_configured_data();
    void button_configured();
    void helper_readings();
    void launch_path_data();
    void launch_path();

private:
    // Held by pointer because its life is one row, not that of the test object; it is null between
    // cleanup() and the next init().
    std::unique_ptr<core_testing::TemporaryDataHome> home_;
};

// Each row is one action and the verdict expected for it. has_value keeps an absent value apart
// from an empty text, which a plain QString column could not show.
void TestActionValidity::payload_validity_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("has_value");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("expected");

    // Built with the model's own writer instead of being spelled out, so the row that uses it
    // checks that validation accepts what the writer produces.
    const QString ctrl_c = canonical_key_group_text(QJsonValue(QStringLiteral("ctrl+c")));

    // General rules.
    QTest::newRow("unknown type") << "macro" << true << "x" << false;
    QTest::newRow("empty type") << "" << true << "x" << false;
    QTest::newRow("type in capitals") << "OPEN_URL" << true << "https://a.b" << false;
    // The empty text in the value column is not used here: has_value is false, so
    // payload_validity() passes nullopt.
    QTest::newRow("absent value") << "open_folder" << false << "" << false;
    // The value is present but holds only spaces and a tab, which counts as having none.
    QTest::newRow("blank value") << "open_folder" << true << " \t " << false;

    // Paths and addresses need not exist.
    QTest::newRow("missing folder") << "open_folder" << true << "/no/such/folder" << true;
    QTest::newRow("windows file path") << "open_file" << true << "C:\\docs\\a.txt" << true;
    QTest::newRow("bare host") << "open_url" << true << "example.com" << true;

    // Insert text: visible character, at most 1000 code points.
    QTest::newRow("text 1000 accented")
        << "insert_text" << true << repeated(QStringLiteral("é"), 1000) << true;
    QTest::newRow("text 1001 accented")
        << "insert_text" << true << repeated(QStringLiteral("é"), 1001) << false;
    // Pins the unit of the limit. These 1000 code points take 2000 UTF-16 units, so a check on
    // QString::size() would wrongly refuse them.
    QTest::newRow("text 1000 emoji") << "insert_text" << true << repeated(EMOJI, 1000) << true;
    QTest::newRow("text 1001 emoji") << "insert_text" << true << repeated(EMOJI, 1001) << false;
    QTest::newRow("text only blanks and breaks") << "insert_text" << true << "  \n\t \r\n" << false;
    QTest::newRow("text with line break") << "insert_text" << true << " hello\nworld " << true;

    // Media keys: exact names, set_volume 0..100.
    for (const QString& name : VALID_MEDIA_ACTIONS) {
        // One row per name in the model's own list, so a name added there is covered without
        // touching this table. addRow formats the row title in printf style, hence qPrintable.
        QTest::addRow("media %s", qPrintable(name)) << "media_control" << true << name << true;
    }
    QTest::newRow("media wrong case") << "media_control" << true << "Volume_Up" << false;
    // Plain media names are compared as they stand, so one leading space is enough to refuse them.
    // The number after "set_volume:" is treated more loosely, as the spaced row below shows.
    QTest::newRow("media not trimmed") << "media_control" << true << " mute" << false;
    QTest::newRow("media play alone") << "media_control" << true << "play" << false;
    QTest::newRow("volume 0") << "media_control" << true << "set_volume:0" << true;
    QTest::newRow("volume 100") << "media_control" << true << "set_volume:100" << true;
    QTest::newRow("volume 101") << "media_control" << true << "set_volume:101" << false;
    QTest::newRow("volume negative") << "media_control" << true << "set_volume:-1" << false;
    QTest::newRow("volume bare prefix") << "media_control" << true << "set_volume:" << false;
    QTest::newRow("volume letters") << "media_control" << true << "set_volume:abc" << false;
    QTest::newRow("volume fraction") << "media_control" << true << "set_volume:5.5" << false;
    // Blanks around the number are dropped before it is read, giving 50.
    QTest::newRow("volume spaced") << "media_control" << true << "set_volume: 50 " << true;
    // An explicit plus sign is part of a readable whole number, so this is volume 7.
    QTest::newRow("volume plus sign") << "media_control" << true << "set_volume:+7" << true;
    QTest::newRow("volume prefix in capitals") << "media_control" << true << "SET_VOLUME:5" << false;
    // The digits do not fit even a 64-bit integer. The conversion has to fail, not wrap or clip to
    // something inside 0..100.
    QTest::newRow("volume overflowing number")
        << "media_control" << true << "set_volume:99999999999999999999999999" << false;

    // Audio output: a JSON object with a non-blank device_id.
    QTest::newRow("audio full") << "set_audio_output" << true
                                << R"({"device_id": "{0.0.0}.{abc}", "display_name": "Fones"})" << true;
    // display_name may be left out, but when it is present it must be text, as the numeric name
    // row checks.
    QTest::newRow("audio without display name")
        << "set_audio_output" << true << R"({"device_id": "x"})" << true;
    QTest::newRow("audio blank device") << "set_audio_output" << true << R"({"device_id": "   "})" << false;
    // A JSON number is not turned into the text "5"; the identifier has to be a JSON string.
    QTest::newRow("audio numeric device") << "set_audio_output" << true << R"({"device_id": 5})" << false;
    QTest::newRow("audio numeric name")
        << "set_audio_output" << true << R"({"device_id": "x", "display_name": 3})" << false;
    QTest::newRow("audio not json") << "set_audio_output" << true << "speakers" << false;
    QTest::newRow("audio json list") << "set_audio_output" << true << R"(["x"])" << false;

    // System actions: trimmed, exact.
    QTest::newRow("system lock") << "system_action" << true << "lock" << true;
    // Blanks around the word are forgiven but letter case is not, so " logoff " passes while
    // "LOCK" fails.
    QTest::newRow("system logoff spaced") << "system_action" << true << " logoff " << true;
    QTest::newRow("system shutdown") << "system_action" << true << "shutdown" << true;
    QTest::newRow("system capitals") << "system_action" << true << "LOCK" << false;
    QTest::newRow("system reboot") << "system_action" << true << "reboot" << false;

    // Wait: 1..60000 milliseconds.
    QTest::newRow("wait 0") << "wait" << true << "0" << false;
    QTest::newRow("wait 1") << "wait" << true << "1" << true;
    QTest::newRow("wait 60000") << "wait" << true << "60000" << true;
    QTest::newRow("wait 60001") << "wait" << true << "60001" << false;
    QTest::newRow("wait spaced 500") << "wait" << true << "  500 " << true;
    // Equal to 5 as a number, yet refused, because only whole-number notation is read.
    QTest::newRow("wait fraction") << "wait" << true << "5.0" << false;
    QTest::newRow("wait words") << "wait" << true << "half a second" << false;

    // Keyboard shortcuts: whatever the key-group reader accepts.
    QTest::newRow("shortcut canonical") << "keyboard_shortcut" << true << ctrl_c << true;
    QTest::newRow("shortcut legacy text") << "keyboard_shortcut" << true << "ctrl+shift+s" << true;
    // Keys are compared without regard to case, so "Ctrl" and "ctrl" are the same key given twice.
    QTest::newRow("shortcut duplicate key") << "keyboard_shortcut" << true << "Ctrl+ctrl" << false;
    QTest::newRow("shortcut six keys") << "keyboard_shortcut" << true << "a+b+c+d+e+f" << false;
    // Text that starts as a JSON object but breaks off is refused; it does not fall back to being
    // read as legacy "a+b" text.
    QTest::newRow("shortcut broken json") << "keyboard_shortcut" << true << "{\"type\":" << false;

    // Programs: a readable target with an identifier, link or path.
    QTest::newRow("program legacy path") << "open_program" << true << "/usr/bin/app" << true;
    QTest::newRow("program packaged")
        << "open_program" << true
        << R"({"target_kind": "packaged_app", "app_user_model_id": "Vendor.App_x!App"})" << true;
    // Differs from the row above in lacking the "!" part, which the identifier needs to be
    // accepted.
    QTest::newRow("program packaged without bang")
        << "open_program" << true << R"({"target_kind": "packaged_app", "app_user_model_id": "Vendor.App"})"
        << false;
    QTest::newRow("program launcher")
        << "open_program" << true << "{\"target_kind\": \"launcher_uri\", \"uri\": \"steam://run/1\"}"
        << true;
    // The record has the same shape as the launcher row above, so the refusal comes from the
    // scheme of the link.
    QTest::newRow("program blocked scheme")
        << "open_program" << true << R"({"target_kind": "launcher_uri", "uri": "javascript:void"})" << false;
    QTest::newRow("program object without path") << "open_program" << true << R"({"args": ["-x"]})" << false;

    // OBS.
    QTest::newRow("obs stream") << "obs_control" << true << R"({"obs_action": "toggle_stream"})" << true;
    QTest::newRow("obs spaced name") << "obs_control" << true << R"({"obs_action": " toggle_record "})"
                                     << true;
    QTest::newRow("obs scene without name")
        << "obs_control" << true << R"({"obs_action": "switch_scene"})" << false;
    QTest::newRow("obs scene") << "obs_control" << true
                               << R"({"obs_action": "switch_scene", "scene_name": "Intro"})" << true;
    QTest::newRow("obs mute blank input")
        << "obs_control" << true << R"({"obs_action": "toggle_input_mute", "input_name": "  "})" << false;
    // This operation needs both a scene and a source; naming the scene alone is not enough.
    QTest::newRow("obs visibility without source")
        << "obs_control" << true << R"({"obs_action": "toggle_source_visibility", "scene_name": "Main"})"
        << false;
    QTest::newRow("obs unknown operation")
        << "obs_control" << true << R"({"obs_action": "explode"})" << false;
    // The operation name is right, but it must sit in a JSON object under obs_action.
    QTest::newRow("obs not json") << "obs_control" << true << "toggle_stream" << false;
}

// Three entry points are held to the same verdict, so a rule changed in one of them but not in the
// others fails here.
void TestActionValidity::payload_validity() {
    QFETCH(QString, type);
    QFETCH(bool, has_value);
    QFETCH(QString, value);
    QFETCH(bool, expected);
    // The explicit optional gives both branches of the conditional a common type. The remaining
    // fields of Action keep their defaults.
    const Action action{type, has_value ? std::optional<QString>(value) : std::nullopt};
    QCOMPARE(is_action_payload_valid(action), expected);
    QCOMPARE(is_valid_action(action), expected);
    QCOMPARE(has_configured_action(action), expected);
}

// The second check passes a valid action through the same optional type, which shows that the
// first refusal is due to the missing action.
void TestActionValidity::absent_action_is_invalid() {
    QVERIFY(!is_action_payload_valid(std::optional<Action>()));
    QVERIFY(is_action_payload_valid(std::optional<Action>(Action{ACTION_TYPE_WAIT, QStringLiteral("10")})));
}

void TestActionValidity::valid_actions_keep_their_order() {
    // Invalid entries stand at positions 0 and 2: a wait of 0 is below the minimum and "macro" is
    // no known type. Positions 1 and 3 must come back in that order, unchanged.
    const QList<Action> actions = {
        {ACTION_TYPE_WAIT, QStringLiteral("0")},
        {ACTION_TYPE_OPEN_URL, QStringLiteral("https://b.example"), 11, 2},
        {QStringLiteral("macro"), QStringLiteral("x")},
        {ACTION_TYPE_SYSTEM_ACTION, QStringLiteral("lock"), 13, 4},
    };
    const QList<Action> expected = {actions.at(1), actions.at(3)};
    QCOMPARE(get_valid_actions(actions), expected);
    QCOMPARE(get_configured_actions(actions), expected);
    QVERIFY(get_valid_actions({}).isEmpty());
}

// has_name_result and configured are separate columns because a button can have a usable name and
// still not be configured, as in the "reboot" row.
void TestActionValidity::button_configured_data() {
    QTest::addColumn<bool>("has_name");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("action_value");
    QTest::addColumn<bool>("has_name_result");
    QTest::addColumn<bool>("configured");

    QTest::newRow("name and valid action") << true << "Lock"
                                           << "lock" << true << true;
    QTest::newRow("name and only an invalid action") << true << "Lock"
                                                     << "reboot" << true << false;
    QTest::newRow("blank name and valid action") << true << "  "
                                                 << "lock" << false << false;
    QTest::newRow("no name and valid action") << false << ""
                                              << "lock" << false << false;
}

void TestActionValidity::button_configured() {
    QFETCH(bool, has_name);
    QFETCH(QString, name);
    QFETCH(QString, action_value);
    QFETCH(bool, has_name_result);
    QFETCH(bool, configured);
    Button button;
    button.id = 3;
    if (has_name) button.name = name;
    // The first action is invalid in every row, since "abc" is no number. A configured button thus
    // shows that one valid action anywhere in the list is enough.
    const QList<Action> actions = {{QStringLiteral("wait"), QStringLiteral("abc")},
                                   {ACTION_TYPE_SYSTEM_ACTION, action_value}};
    QCOMPARE(has_button_name(button), has_name_result);
    QCOMPARE(is_button_configured(button, actions), configured);
    // Without actions a button is not configured, however good its name is.
    QVERIFY(!is_button_configured(button, {}));
}

void TestActionValidity::helper_readings() {
    // The text after the prefix is " +35 "; trimmed and read with its sign it gives 35.
    QCOMPARE(set_volume_percent(QStringLiteral("set_volume: +35 ")), std::optional<int>(35));
    QCOMPARE(set_volume_percent(QStringLiteral("mute")), std::nullopt);
    QCOMPARE(wait_milliseconds(QStringLiteral(" 250 ")), std::optional<int>(250));
    // A value outside the range and an unreadable one both give nullopt, so callers cannot tell
    // them apart from this result.
    QCOMPARE(wait_milliseconds(QStringLiteral("-5")), std::nullopt);
    // The emoji counts once and the two letters once each, which makes 3, while QString::size()
    // would say 4.
    QCOMPARE(code_point_count(EMOJI + QStringLiteral("ab")), 3);
}

void TestActionValidity::launch_path_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("has_result");
    QTest::addColumn<QString>("expected");

    QTest::newRow("packaged app gives its identifier")
        << R"({"target_kind": "packaged_app", "app_user_model_id": "Vendor.App_x!App"})" << true
        << "Vendor.App_x!App";
    QTest::newRow("launcher gives its link")
        << "{\"target_kind\": \"launcher_uri\", \"uri\": \"steam://rungameid/10\"}" << true
        << "steam://rungameid/10";
    QTest::newRow("program gives its path")
        << R"({"target_kind": "win32_path", "path": "/opt/tool/run", "args": ["-v"]})" << true
        << "/opt/tool/run";
    QTest::newRow("legacy bare path is trimmed") << "  /usr/bin/editor  " << true << "/usr/bin/editor";
    QTest::newRow("blank gives nothing") << "   " << false << "";
    // The identifier has no "!", so the record is not a readable packaged app. Its path field is
    // then used, trimmed from " /opt/x " to "/opt/x".
    QTest::newRow("unreadable record falls back to its path")
        << R"({"target_kind": "packaged_app", "app_user_model_id": "no-bang", "path": " /opt/x "})" << true
        << "/opt/x";
    // The link is not accepted as a launcher address and there is no path to fall back on, so
    // nothing can be launched.
    QTest::newRow("unreadable record without path")
        << "{\"target_kind\": \"launcher_uri\", \"uri\": \"file:///etc\"}" << false << "";
}

void TestActionValidity::launch_path() {
    QFETCH(QString, value);
    QFETCH(bool, has_result);
    QFETCH(QString, expected);
    const std::optional<QString> result = get_launch_path(value);
    QCOMPARE(result.has_value(), has_result);
    // The value is read only when one is expected, and the check above has already ended the row
    // if it is missing; dereferencing an empty optional would be undefined.
    if (has_result) QCOMPARE(*result, expected);
}

// Starts the tests with a QCoreApplication, so no display is needed. The .moc include after it
// supplies the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestActionValidity)
#include "test_action_validity.moc"
