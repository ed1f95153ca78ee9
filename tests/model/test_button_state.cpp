// Target availability and button normalisation, with a fake of the image and program lookups that shows
// which lookups run and in which order.

#include "core_test_support.h"
#include "model/action_types.h"
#include "model/button_state.h"
#include "model/program_target.h"

#include <QtTest>

using namespace nuvero::model;
using core_testing::FakeButtonImages;

namespace {

// The same text has to appear in the fake's installed_apps and in the action under test, because
// the app is looked up by this identifier.
const QString PACKAGED_ID = QStringLiteral("Vendor.App_pub!App");
// Serves both as the path in an action and as a key in packaged_apps_by_path, so the two spellings
// cannot drift apart.
const QString WINDOWS_APPS_EXE =
    QStringLiteral("/mnt/c/Program Files/WindowsApps/Vendor.App_1.0.0.0_x64__pub/app.exe");

// Makes a button whose name is usable, so whether it counts as configured depends on the actions a
// test passes. Tests that need another name overwrite it afterwards.
Button named_button(qint64 id, const std::optional<QString>& icon) {
    Button button;
    button.id = id;
    button.tab_id = 1;
    button.name = QStringLiteral("Botão");
    button.icon = icon;
    button.position = 3;
    return button;
}

// The value is set even when it is empty or invalid, so actions made here differ only in type and
// text.
Action action(const QString& type, const QString& value) {
    return Action{type, value};
}

}  // namespace

// Each test fills a FakeButtonImages with the answers it should give, passes it to the model
// function, and checks both the result and the log of lookups. The log matters as much as the
// icon: it shows that a lookup was skipped, and not just that its answer went unused.
class TestButtonState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A new data home per row keeps a file made for one case from making the target of another
    // case exist.
    void init() { home_ = std::make_unique<core_testing::TemporaryDataHome>(); }
    void cleanup() { home_.reset(); }

    void target_availability_data();
    void target_availability();
    void lookup_failure_means_unavailable();

    void unconfigured_buttons_look_empty_data();
    void unconfigured_buttons_look_empty();
    void custom_image_is_kept_without_drawing();
    void automatic_image_follows_refreshable_action();
    void automatic_image_of_other_action_is_kept();
    void first_stored_action_decides_refresh_even_when_invalid();
    void first_program_picture_wins_and_only_it_is_tried();
    void unavailable_target_keeps_stored_icon();
    void missing_target_without_stored_icon_gets_official_image();
    void official_images_are_tried_in_action_order();
    void nothing_made_keeps_stored_icon();
    void failing_lookups_never_raise();

private:
    std::unique_ptr<core_testing::TemporaryDataHome> home_;
};

// Paths are written with a marker in place of the data home because this slot runs before init(),
// when home_ is still null.
void TestButtonState::target_availability_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");  // "{home}" stands for the data home
    QTest::addColumn<bool>("expected");

    // A wait of 0 is out of range, and an invalid action counts as unavailable whatever its type.
    QTest::newRow("invalid action") << "wait"
                                    << "0" << false;
    QTest::newRow("existing folder") << "open_folder"
                                     << "{home}/docs" << true;
    QTest::newRow("deleted folder") << "open_folder"
                                    << "{home}/gone" << false;
    // Existence is not enough: the path is there but is a file, and open_folder needs a folder.
    // The "folder is no file" row is the reverse case.
    QTest::newRow("file is no folder") << "open_folder"
                                       << "{home}/docs/a.txt" << false;
    QTest::newRow("existing file") << "open_file"
                                   << "{home}/docs/a.txt" << true;
    QTest::newRow("missing file") << "open_file"
                                  << "{home}/docs/b.txt" << false;
    QTest::newRow("folder is no file") << "open_file"
                                       << "{home}/docs" << false;
    QTest::newRow("program that exists") << "open_program"
                                         << "{home}/bin/tool" << true;
    QTest::newRow("program that is gone") << "open_program"
                                          << "{home}/bin/old" << false;
    QTest::newRow("installed packaged app")
        << "open_program"
        << QStringLiteral("{\"target_kind\": \"packaged_app\", \"app_user_model_id\": \"%1\"}")
               .arg(PACKAGED_ID)
        << true;
    QTest::newRow("uninstalled packaged app")
        << "open_program"
        << "{\"target_kind\": \"packaged_app\", \"app_user_model_id\": \"Other.App_pub!App\"}" << false;
    // Nothing is registered in the fake for this link, so a launcher address counts as available
    // without proof that the launcher is installed.
    QTest::newRow("launcher link") << "open_program"
                                   << "{\"target_kind\": \"launcher_uri\", \"uri\": \"steam://run/1\"}"
                                   << true;
    // The test does not create this executable. The answer comes from the fake, which maps the
    // path to a packaged app that is in its installed set.
    QTest::newRow("WindowsApps program with its app")
        << "open_program" << QStringLiteral("{\"path\": \"%1\"}").arg(WINDOWS_APPS_EXE) << true;
    // The path has the same form as the one above, but the fake knows no app for it, so the
    // program counts as gone.
    QTest::newRow("WindowsApps program without app")
        << "open_program"
        << "{\"path\": \"/mnt/c/Program Files/WindowsApps/Gone_1.0_x64__pub/gone.exe\"}" << false;
    // An address has no local target that could be missing, so a valid action is enough; the same
    // goes for the media key below.
    QTest::newRow("web address always") << "open_url"
                                        << "https://example.com" << true;
    QTest::newRow("media key always") << "media_control"
                                      << "mute" << true;
}

void TestButtonState::target_availability() {
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(bool, expected);
    // Creating this one file also gives the rows their existing folder, "docs".
    home_->make_file(QStringLiteral("docs/a.txt"));
    home_->make_file(QStringLiteral("bin/tool"));
    FakeButtonImages images;
    images.installed_apps.insert(PACKAGED_ID);
    // Both entries are needed for the WindowsApps row: this one leads from the path to the app,
    // and installed_apps then confirms that the app is present.
    images.packaged_apps_by_path.insert(WINDOWS_APPS_EXE, build_packaged_app_target(PACKAGED_ID));

    // Only now is the real path known. Rows without the marker pass through unchanged.
    value.replace(QStringLiteral("{home}"), home_->path());
    QCOMPARE(is_action_target_available(action(type, value), images), expected);
}

void TestButtonState::lookup_failure_means_unavailable() {
    FakeButtonImages images;
    // The app is registered as installed, so without the exception the answer would be true. The
    // false result therefore comes from the failing lookup, which must not escape to the caller.
    images.installed_apps.insert(PACKAGED_ID);
    images.throw_everywhere = true;
    const Action packaged =
        action(ACTION_TYPE_OPEN_PROGRAM,
               QStringLiteral("{\"target_kind\": \"packaged_app\", \"app_user_model_id\": \"%1\"}")
                   .arg(PACKAGED_ID));
    QVERIFY(!is_action_target_available(packaged, images));
}

void TestButtonState::unconfigured_buttons_look_empty_data() {
    QTest::addColumn<bool>("has_name");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<Action>>("actions");
    QTest::newRow("empty slot") << false << "" << QList<Action>{};
    QTest::newRow("name without any action") << true << "Play" << QList<Action>{};
    // There are two actions but none is valid: "Play" is not a media name and 0 is below the
    // shortest wait. The button is then treated like one without actions.
    QTest::newRow("name with only invalid actions")
        << true << "Play"
        << QList<Action>{action(ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("Play")),
                         action(ACTION_TYPE_WAIT, QStringLiteral("0"))};
    // The reverse case: the action is fine, but a name of blanks counts as no name.
    QTest::newRow("valid action but blank name")
        << true << "   " << QList<Action>{action(ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("mute"))};
}

void TestButtonState::unconfigured_buttons_look_empty() {
    QFETCH(bool, has_name);
    QFETCH(QString, name);
    QFETCH(QList<Action>, actions);
    FakeButtonImages images;
    // A drawing is on offer on purpose. If it were missing, an empty icon would not show whether
    // the code had asked for one.
    images.official_images.insert(ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("/drawn.png"));
    // The button starts with an icon and with is_configured set, so the checks below prove that
    // normalising clears both.
    Button button = named_button(4, QStringLiteral("MUTE"));
    button.name = has_name ? std::optional<QString>(name) : std::nullopt;
    button.is_configured = true;

    const Button normalized = normalize_button_state(button, actions, images);
    QCOMPARE(normalized.is_configured, false);
    QCOMPARE(normalized.name, std::nullopt);
    QCOMPARE(normalized.icon, std::nullopt);
    // Everything else is the record as it was.
    QCOMPARE(normalized.id, button.id);
    QCOMPARE(normalized.position, button.position);
    QCOMPARE(normalized.tab_id, button.tab_id);
    // An unconfigured button is settled before any image or program lookup, so empty slots cost
    // none.
    QVERIFY(images.calls.isEmpty());
    // The input record is left alone.
    QCOMPARE(button.icon, std::optional<QString>(QStringLiteral("MUTE")));
}

void TestButtonState::custom_image_is_kept_without_drawing() {
    // The file really exists, and it is not entered in automatic_images, so the fake will answer
    // that it is not an automatic picture.
    const QString custom = home_->make_file(QStringLiteral("img/button_4_custom_icon.png"));
    FakeButtonImages images;
    images.official_images.insert(ACTION_TYPE_INSERT_TEXT, QStringLiteral("/drawn.png"));
    const Button normalized = normalize_button_state(
        named_button(4, custom), {action(ACTION_TYPE_INSERT_TEXT, QStringLiteral("oi"))}, images);
    QVERIFY(normalized.is_configured);
    QCOMPARE(normalized.name, std::optional<QString>(QStringLiteral("Botão")));
    QCOMPARE(normalized.icon, std::optional<QString>(custom));
    // One question is asked, whether the stored file is automatic. The answer no ends the search,
    // and the drawing registered above is not requested.
    QCOMPARE(images.call_kinds(), QStringList{QStringLiteral("automatic")});
}

void TestButtonState::automatic_image_follows_refreshable_action() {
    const QString automatic = home_->make_file(QStringLiteral("img/button_4_icon.png"));
    FakeButtonImages images;
    // Marks the stored file as one the program made itself, which allows it to be replaced by a
    // new drawing.
    images.automatic_images.insert(automatic);
    images.official_images.insert(ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("/drawn/mute.png"));
    const Button normalized = normalize_button_state(
        named_button(4, automatic), {action(ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("mute"))}, images);
    QCOMPARE(normalized.icon, std::optional<QString>(QStringLiteral("/drawn/mute.png")));
    // The order counts: the stored picture is first identified as automatic for button 4, and only
    // then is a new one drawn for the media action.
    QCOMPARE(images.calls, (QStringList{QStringLiteral("automatic:4"),
                                        QStringLiteral("official:media_control:4:no_favicon")}));
}

void TestButtonState::automatic_image_of_other_action_is_kept() {
    // A web address's automatic picture (a site icon or favicon) is not redrawn.
    const QString automatic = home_->make_file(QStringLiteral("img/button_4_icon.png"));
    FakeButtonImages images;
    images.automatic_images.insert(automatic);
    images.official_images.insert(ACTION_TYPE_OPEN_URL, QStringLiteral("/drawn/web.png"));
    const Button normalized =
        normalize_button_state(named_button(4, automatic),
                               {action(ACTION_TYPE_OPEN_URL, QStringLiteral("https://example.com"))}, images);
    QCOMPARE(normalized.icon, std::optional<QString>(automatic));
    // The stored file is automatic, as in the test before, and a drawing is available. Only the
    // action type differs, so open_url is what keeps the picture from being replaced.
    QVERIFY(!images.call_kinds().contains(QStringLiteral("official")));
}

void TestButtonState::first_stored_action_decides_refresh_even_when_invalid() {
    const QString automatic = home_->make_file(QStringLiteral("img/button_4_icon.png"));
    FakeButtonImages images;
    images.automatic_images.insert(automatic);
    images.official_images.insert(ACTION_TYPE_OPEN_URL, QStringLiteral("/drawn/web.png"));
    // The type of the first stored action permits the refresh, although its value "broken" makes
    // it invalid. The drawing itself comes from the valid actions, hence the web picture. With
    // open_url alone the stored picture would have stayed, as the test above shows.
    const QList<Action> actions = {action(ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("broken")),
                                   action(ACTION_TYPE_OPEN_URL, QStringLiteral("https://example.com"))};
    QCOMPARE(normalized_icon_value(named_button(4, automatic), actions, images),
             std::optional<QString>(QStringLiteral("/drawn/web.png")));
}

void TestButtonState::first_program_picture_wins_and_only_it_is_tried() {
    FakeButtonImages images;
    images.program_image = QStringLiteral("/generated/button_9_program_icon.png");
    images.official_images.insert(ACTION_TYPE_WAIT, QStringLiteral("/never.png"));
    // The wait comes first and has a drawing registered, yet the picture of a program takes
    // priority over drawings regardless of position.
    const QList<Action> actions = {action(ACTION_TYPE_WAIT, QStringLiteral("100")),
                                   action(ACTION_TYPE_OPEN_PROGRAM, QStringLiteral("/opt/first/run")),
                                   action(ACTION_TYPE_OPEN_PROGRAM, QStringLiteral("/opt/second/run"))};
    QCOMPARE(normalized_icon_value(named_button(9, QStringLiteral("APP")), actions, images),
             images.program_image);
    // The log holds a single entry: the first program, for button 9. The text marker "APP" causes
    // no automatic lookup, and neither the second program nor the wait is asked.
    QCOMPARE(images.calls, QStringList{QStringLiteral("program:/opt/first/run:9")});

    // Without a picture from the first program, the second is not asked.
    images.program_image.reset();
    // The fake keeps adding to its log, so it is emptied to leave only the calls of the second
    // run.
    images.calls.clear();
    normalized_icon_value(named_button(9, QStringLiteral("APP")), actions, images);
    // Filtered by prefix because other lookups may follow once the program gives no picture; here
    // it matters only that the second program is absent.
    QCOMPARE(images.calls.filter(QStringLiteral("program:")),
             QStringList{QStringLiteral("program:/opt/first/run:9")});
}

void TestButtonState::unavailable_target_keeps_stored_icon() {
    const QString kept = home_->make_file(QStringLiteral("img/button_5_icon.png"));
    FakeButtonImages images;
    images.automatic_images.insert(kept);
    images.official_images.insert(ACTION_TYPE_OPEN_FOLDER, QStringLiteral("/drawn/folder.png"));
    // The folder was deleted: the action stays valid, the picture it had stays too.
    const QList<Action> actions = {
        action(ACTION_TYPE_OPEN_FOLDER, home_->path() + QStringLiteral("/deleted"))};
    // A drawing for folders is on offer, but a stored icon is not replaced while the target is
    // missing.
    QCOMPARE(normalized_icon_value(named_button(5, QStringLiteral("FOLDER")), actions, images),
             std::optional<QString>(QStringLiteral("FOLDER")));
    // A program that is gone keeps its refreshable automatic picture.
    const QList<Action> program = {
        action(ACTION_TYPE_OPEN_PROGRAM, home_->path() + QStringLiteral("/bin/gone"))};
    QCOMPARE(normalized_icon_value(named_button(5, kept), program, images), std::optional<QString>(kept));
    // The log covers both calls above, so in neither case was a drawing requested.
    QVERIFY(!images.call_kinds().contains(QStringLiteral("official")));
}

void TestButtonState::missing_target_without_stored_icon_gets_official_image() {
    FakeButtonImages images;
    images.official_images.insert(ACTION_TYPE_OPEN_FOLDER, QStringLiteral("/drawn/folder.png"));
    const QList<Action> actions = {
        action(ACTION_TYPE_OPEN_FOLDER, home_->path() + QStringLiteral("/deleted"))};
    // Without a stored icon there is nothing to keep, so the drawing is used even though the
    // folder is gone. The next check shows that an icon of blanks counts as none.
    QCOMPARE(normalized_icon_value(named_button(5, std::nullopt), actions, images),
             std::optional<QString>(QStringLiteral("/drawn/folder.png")));
    QCOMPARE(normalized_icon_value(named_button(5, QStringLiteral("  ")), actions, images),
             std::optional<QString>(QStringLiteral("/drawn/folder.png")));
}

void TestButtonState::official_images_are_tried_in_action_order() {
    FakeButtonImages images;
    images.official_images.insert(ACTION_TYPE_SYSTEM_ACTION, QStringLiteral("/drawn/lock.png"));
    images.official_images.insert(ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("/drawn/mute.png"));
    // An answer with an empty path made nothing.
    images.official_images.insert(ACTION_TYPE_INSERT_TEXT, QString());
    // Traced in order: "abc" is invalid and skipped, the wait of 10 has no drawing, insert_text
    // answers with an empty path, and the lock gives the picture. The mute action is not reached.
    const QList<Action> actions = {action(ACTION_TYPE_WAIT, QStringLiteral("abc")),
                                   action(ACTION_TYPE_WAIT, QStringLiteral("10")),
                                   action(ACTION_TYPE_INSERT_TEXT, QStringLiteral("oi")),
                                   action(ACTION_TYPE_SYSTEM_ACTION, QStringLiteral("lock")),
                                   action(ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("mute"))};
    QCOMPARE(normalized_icon_value(named_button(6, QStringLiteral("TEXT")), actions, images),
             std::optional<QString>(QStringLiteral("/drawn/lock.png")));
    // Three requests for five actions: the invalid wait leaves no entry, and neither does the
    // action after the first success.
    QCOMPARE(images.calls, (QStringList{QStringLiteral("official:wait:6:no_favicon"),
                                        QStringLiteral("official:insert_text:6:no_favicon"),
                                        QStringLiteral("official:system_action:6:no_favicon")}));
}

void TestButtonState::nothing_made_keeps_stored_icon() {
    FakeButtonImages images;
    const QList<Action> actions = {action(ACTION_TYPE_SYSTEM_ACTION, QStringLiteral("lock"))};
    // The fake has no images at all, so the stored marker is the last resort. Without one, as in
    // the next check, the result is nullopt and not an empty text.
    QCOMPARE(normalized_icon_value(named_button(7, QStringLiteral("LOCK")), actions, images),
             std::optional<QString>(QStringLiteral("LOCK")));
    QCOMPARE(normalized_icon_value(named_button(7, std::nullopt), actions, images), std::nullopt);
}

void TestButtonState::failing_lookups_never_raise() {
    const QString automatic = home_->make_file(QStringLiteral("img/button_8_icon.png"));
    FakeButtonImages images;
    // From here each lookup throws, including the one that tells whether a stored file is
    // automatic. The stored icon has to survive all of them.
    images.throw_everywhere = true;
    const QList<Action> actions = {action(ACTION_TYPE_OPEN_PROGRAM, QStringLiteral("/opt/app")),
                                   action(ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("mute"))};
    const Button normalized = normalize_button_state(named_button(8, automatic), actions, images);
    // Being configured depends on the name and the actions, so failing image lookups do not change
    // it.
    QVERIFY(normalized.is_configured);
    QCOMPARE(normalized.icon, std::optional<QString>(automatic));
    const Button text_icon = normalize_button_state(named_button(8, QStringLiteral("APP")), actions, images);
    QCOMPARE(text_icon.icon, std::optional<QString>(QStringLiteral("APP")));
    // A failing drawing leaves the stored marker.
    const QList<Action> media = {action(ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("mute"))};
    QCOMPARE(normalized_icon_value(named_button(8, QStringLiteral("MUTE")), media, images),
             std::optional<QString>(QStringLiteral("MUTE")));
    // The log includes a drawing request, so the path on which drawing throws was really taken.
    QVERIFY(images.call_kinds().contains(QStringLiteral("official")));
}

// No widgets or windows are used, so a QCoreApplication is enough to run these tests.
QTEST_GUILESS_MAIN(TestButtonState)
#include "test_button_state.moc"
