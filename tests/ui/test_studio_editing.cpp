// Editing panels and buttons from the studio screen, driven through the real widgets (deck grid, tab bar,
// configuration dialog) with scripted answers: every change must reach the store, show in the grid and
// send exactly one sync. The last test puts a real phone on the other end of the link.

#include "deck_test_support.h"
#include "link/link_test_support.h"
#include "link/websocket_server.h"
#include "model/action_types.h"
#include "ui/config/button_config_dialog.h"
#include "ui/deck/deck_button.h"
#include "ui/deck/deck_constants.h"
#include "ui/deck/deck_grid.h"
#include "ui/studio/studio_screen.h"
#include "ui/studio/welcome_dialog.h"
#include "ui/tabs/panel_tab_bar.h"
#include "ui/tabs/panel_tab_button.h"
#include "ui/tabs/panel_tab_constants.h"
#include "windows_test_support.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

namespace {

// Reads the store directly instead of the widgets, so a test sees what was really saved. Each
// action becomes one "type=value" row in the order the store returns them, for example
// "insert_text=Bom dia". A missing value reads "<null>", which keeps it apart from an empty
// string.
QStringList stored_actions(qint64 button_id) {
    QStringList rows;
    for (const model::Action& action : store::get_actions_for_button(button_id))
        rows.append(action.type + u"="_s + action.value.value_or(u"<null>"_s));
    return rows;
}

// Keeps the list order, so comparing two results also catches a wrong order, not just a wrong set
// of buttons.
QList<qint64> ids_of(const QList<model::Button>& buttons) {
    QList<qint64> ids;
    for (const model::Button& button : buttons) ids.append(button.id);
    return ids;
}

// Finds an action by its object name, so the tests don't depend on the translated menu text. A
// null menu or an unknown name gives null.
QAction* menu_action(QMenu* menu, const QString& name) {
    return menu ? menu->findChild<QAction*>(name) : nullptr;
}

// The studio screen with scripted answers to every question and counted syncs.
struct EditingFixture {
    // Declared first and therefore destroyed last: the screen, declared at the end, is gone before
    // the home and the recorders its callbacks write to.
    testing::FreshStudioHome home;
    int broadcasts = 0;
    // Empty unless a test sets it. It runs after the count has gone up, and the phone test uses it
    // to pass the sync on to a real server.
    std::function<void()> also_on_broadcast;
    QList<std::pair<qint64, bool>> executions;
    QStringList favicon_fetches;
    // The fixture never runs these itself. A test calls one when the icon should "arrive", which
    // may be after the dialog or even the screen has gone.
    QList<std::function<void()>> favicon_callbacks;
    // No value means the prompt was cancelled. The prompts read it when they are called, so a test
    // can change it after the screen is built.
    std::optional<QString> answer;  // what every input prompt answers
    // One answer for the system action questions of both the screen and the dialog, and for the
    // dialog's clear question. It starts as a refusal.
    bool confirm_answer = false;
    // Shared with the screen, so a test can still script answers and read counters after the
    // services have been moved away.
    std::shared_ptr<testing::ScriptedDeckQuestions> deck_questions =
        std::make_shared<testing::ScriptedDeckQuestions>();
    std::shared_ptr<testing::ScriptedPanelQuestions> panel_questions =
        std::make_shared<testing::ScriptedPanelQuestions>();
    // Held by pointer so that a test can destroy the screen early while the counters stay
    // readable.
    std::unique_ptr<StudioScreen> screen;

    // `arrange` prepares the store before the screen reads it.
    explicit EditingFixture(const std::function<void()>& arrange = {}) {
        // Written before the screen is built, so the screen starts with the welcome already marked
        // as shown.
        store::set_setting(WELCOME_SHOWN_SETTING, u"1"_s);
        if (arrange) arrange();
        StudioScreenServices services;
        // Stays 0 even in the phone test, so the syncs counted there don't depend on the screen
        // seeing a client.
        services.connected_client_count = [] { return 0; };
        services.broadcast_sync = [this] {
            ++broadcasts;
            if (also_on_broadcast) also_on_broadcast();
        };
        // Only records the request, so nothing is launched or locked on the machine running the
        // tests. The second value tells whether the run was already confirmed.
        services.execute_button = [this](qint64 id, bool confirmed) { executions.append({id, confirmed}); };
        services.confirm_system_action = [this](QWidget*, const QString&) { return confirm_answer; };
        services.images = std::make_shared<testing::NoButtonImages>();
        services.deck_questions = deck_questions;
        services.panel_questions = panel_questions;
        ButtonConfigServices& config = services.button_config;
        config.pictures = std::make_shared<testing::NoButtonPictures>();
        config.fetch_favicon = [this](qint64 id, const QString& address, std::function<void()> on_saved) {
            // The address goes in last, so a percent sequence inside it, such as %20, isn't taken
            // for a placeholder by a later arg().
            favicon_fetches.append(u"%1 %2"_s.arg(id).arg(address));
            favicon_callbacks.append(std::move(on_saved));
        };
        ConfigPrompts& prompts = config.prompts;
        prompts.choose_path = [this](QWidget*, const FileChoiceRequest&) { return answer; };
        prompts.ask_url = [this](QWidget*) { return answer; };
        prompts.ask_insert_text = [this](QWidget*) { return answer; };
        prompts.ask_system_action = [this](QWidget*) { return answer; };
        prompts.try_insert_text = [](QWidget*, const QString&) {};
        prompts.confirm_system_action = [this](QWidget*, const QString&) { return confirm_answer; };
        prompts.confirm_clear = [this](QWidget*) { return confirm_answer; };
        prompts.show_invalid_icon = [](QWidget*, const QString&) {};
        // The lambdas above hold `this`, so the fixture must stay at the same address for as long
        // as the screen lives.
        screen = std::make_unique<StudioScreen>(std::move(services));
        screen->resize(1100, 760);
        // The tests rely on real geometry and visibility: drags aim at tile centres, and some
        // steps wait until a tile or a menu is visible.
        screen->show();
    }

    DeckGrid* grid() const { return screen->panel_area(); }
    PanelTabBar* bar() const { return screen->tab_bar(); }
    // Fetched anew on every call, because a reload can leave an older pointer behind. Tests should
    // ask again after each change instead of keeping a tile.
    DeckButton* tile(int index) const { return grid()->deck_buttons().at(index); }
    qint64 button_id(int index) const { return grid()->current_buttons().at(index).id; }
    // In the coordinates of the tile's parent, which suits drags sent to the grid. Events sent to
    // a tile itself need rect().center() instead.
    QPoint centre(int index) const { return tile(index)->geometry().center(); }

    // Press and release land on the same point, so the gesture can't turn into a drag. The release
    // reports no buttons held, as Qt describes the state after the event.
    void click(int index) const {
        testing::send_mouse(tile(index), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton,
                            QPoint(30, 30));
        testing::send_mouse(tile(index), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton,
                            QPoint(30, 30));
        QCoreApplication::sendPostedEvents();  // the grid hands clicks on from the event loop
    }
    // Same gesture as click() with the right button. The menu is looked up by name under the
    // screen once the posted events have run, and the result is null if none was opened.
    QMenu* right_click(int index) const {
        testing::send_mouse(tile(index), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton,
                            QPoint(30, 30));
        testing::send_mouse(tile(index), QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton,
                            QPoint(30, 30));
        QCoreApplication::sendPostedEvents();
        return screen->findChild<QMenu*>(u"DeckButtonMenu"_s);
    }
    // The open configuration dialog, or null.
    ButtonConfigDialog* dialog() const {
        // Finding the dialog isn't enough: a closed one can remain a child of the screen until the
        // event loop deletes it, so only a visible one counts as open.
        auto* found = screen->findChild<ButtonConfigDialog*>(u"buttonConfigDialog"_s);
        return found != nullptr && found->isVisible() ? found : nullptr;
    }
    // Needs an open dialog, which the tests check beforehand. QVERIFY2 returns from the function
    // it stands in, so this helper has to be void, and a failed check is recorded while the
    // calling test carries on.
    void click_in_dialog(const QString& name) const {
        auto* button = dialog()->findChild<QPushButton*>(name);
        QVERIFY2(button && button->isEnabled(), qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    PanelTabButton* tab(qint64 panel_id) const { return bar()->tab_widget(panel_id); }
};

}  // namespace

// Qt Test runs the private slots one by one and uses the slot ending in _data to feed the one with
// the same name. Each test builds its own fixture, so no state passes from one to the next.
class TestStudioEditing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void configuring_an_empty_button_data();
    void configuring_an_empty_button();
    void a_fetched_favicon_refreshes_the_grid_and_syncs();
    void renaming_testing_and_clearing_through_the_dialog();
    void cancelled_input_changes_nothing_and_sends_nothing();
    void clearing_from_the_button_menu();
    void dragging_a_tile_reorders_and_syncs_once();
    void a_dropped_web_address_configures_the_button();
    void creating_and_switching_panels();
    void renaming_and_deleting_panels();
    void dragging_a_tab_reorders_the_panels();
    void the_twentieth_panel_is_the_last();
    void a_connected_phone_receives_a_sync_after_each_change();
};

// Column names and types must match the QFETCH calls in the test. The rows are built before any
// fixture exists, so "<home>" stands in for a folder whose path isn't known yet.
void TestStudioEditing::configuring_an_empty_button_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("title");
    QTest::newRow("web address") << u"cardOpenUrl"_s << u"exemplo.com/noticias"_s
                                 << QStringList{u"open_url=https://exemplo.com/noticias"_s}
                                 << u"exemplo.com"_s;
    QTest::newRow("text") << u"cardInsertText"_s << u"Bom dia"_s << QStringList{u"insert_text=Bom dia"_s}
                          << u"Bom dia"_s;
    // The title is the label of the action, not the stored value "lock".
    QTest::newRow("lock") << u"cardSystem"_s << u"lock"_s << QStringList{u"system_action=lock"_s}
                          << u"Bloquear PC"_s;
    QTest::newRow("folder") << u"cardOpenFolder"_s << u"<home>/Projetos"_s
                            << QStringList{u"open_folder=<home>/Projetos"_s} << u"Projetos"_s;
    // The title is the file name without its folder or extension: notas.txt shows as "notas". The
    // folder row above likewise keeps only the last part of the path.
    QTest::newRow("file") << u"cardOpenFile"_s << u"<home>/notas.txt"_s
                          << QStringList{u"open_file=<home>/notas.txt"_s} << u"notas"_s;
}

// Runs once per row: a click opens the dialog, a card asks its prompt, the scripted answer is
// stored, and a second click on the same tile executes the button instead of opening the dialog.
void TestStudioEditing::configuring_an_empty_button() {
    QFETCH(QString, card);
    QFETCH(QString, answer);
    QFETCH(QStringList, actions);
    QFETCH(QString, title);
    EditingFixture fixture;
    const QString home = fixture.home.path();
    // The folder and the file are created for real, so the paths given as answers exist. Opening
    // the file for writing is enough to create it empty.
    QVERIFY(QDir(home).mkpath(u"Projetos"_s));
    QFile notes(home + u"/notas.txt"_s);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();
    // Puts the real path into both the answer and the expected rows. Rows without the placeholder
    // stay as they are.
    answer.replace(u"<home>"_s, home);
    actions.replaceInStrings(u"<home>"_s, home);
    fixture.answer = answer;

    // A click on an empty slot opens its configuration; the screen keeps running behind it.
    const qint64 id = fixture.button_id(3);
    fixture.click(3);
    QVERIFY(fixture.dialog());
    QVERIFY(fixture.executions.isEmpty());
    fixture.click_in_dialog(card);

    QCOMPARE(stored_actions(id), actions);
    // A successful choice closes the dialog by itself, unlike a cancelled prompt, which leaves it
    // open.
    QVERIFY(!fixture.dialog());
    QCOMPARE(fixture.broadcasts, 1);
    QCOMPARE(fixture.tile(3)->button_data().id, id);
    QVERIFY(!fixture.tile(3)->is_empty());
    QCOMPARE(fixture.tile(3)->title(), title);
    const bool web = actions.first().startsWith(u"open_url="_s);
    QCOMPARE(fixture.favicon_fetches,
             web ? QStringList{u"%1 %2"_s.arg(id).arg(actions.first().mid(9))} : QStringList());

    // Now configured, a click runs it.
    fixture.click(3);
    QCOMPARE(fixture.executions, (QList<std::pair<qint64, bool>>{{id, false}}));
}

// Configuring the address sends the first sync, and the icon's arrival sends a second one.
void TestStudioEditing::a_fetched_favicon_refreshes_the_grid_and_syncs() {
    EditingFixture fixture;
    fixture.answer = u"https://exemplo.com"_s;
    fixture.click(0);
    fixture.click_in_dialog(u"cardOpenUrl"_s);
    QCOMPARE(fixture.favicon_callbacks.size(), 1);
    QCOMPARE(fixture.broadcasts, 1);
    // The dialog is gone by the time the icon arrives; the screen still reloads and syncs once.
    QTRY_VERIFY(fixture.screen->findChild<ButtonConfigDialog*>() == nullptr);
    // Played by hand, as if the download had just finished, which takes the count from 1 to 2.
    fixture.favicon_callbacks.first()();
    QCOMPARE(fixture.broadcasts, 2);
    QVERIFY(!fixture.tile(0)->is_empty());
    // After the screen went away the callback does nothing.
    fixture.screen.reset();
    // The count lives in the fixture, not in the screen, so it can still be read here and must
    // stay at 2.
    fixture.favicon_callbacks.first()();
    QCOMPARE(fixture.broadcasts, 2);
}

void TestStudioEditing::renaming_testing_and_clearing_through_the_dialog() {
    EditingFixture fixture;
    const qint64 id = fixture.button_id(1);
    // Written straight to the store, behind the screen's back, so the grid shows it only after
    // refresh_buttons().
    store::configure_button_actions(
        id, u"Agenda"_s, std::nullopt,
        QList<model::Action>{{model::ACTION_TYPE_OPEN_URL, u"https://exemplo.com/agenda"_s}});
    fixture.screen->refresh_buttons();
    QCOMPARE(fixture.tile(1)->title(), u"Agenda"_s);
    // Counting starts here, whatever the setup sent. The expected totals are 1 after the rename,
    // still 1 after the test run and the refusal, and 2 after the clear.
    fixture.broadcasts = 0;

    // Rename: the name field and its save button.
    menu_action(fixture.right_click(1), u"DeckButtonMenuEdit"_s)->trigger();
    QVERIFY(fixture.dialog());
    auto* name = fixture.dialog()->findChild<QLineEdit*>(u"buttonNameEdit"_s);
    QVERIFY(name);
    name->setText(u"Oi equipe"_s);
    fixture.click_in_dialog(u"saveNameButton"_s);
    QCOMPARE(store::get_button(id)->name, std::optional<QString>(u"Oi equipe"_s));
    // Renaming touches only the name; the action must survive it.
    QCOMPARE(stored_actions(id), QStringList{u"open_url=https://exemplo.com/agenda"_s});
    QCOMPARE(fixture.broadcasts, 1);
    QCOMPARE(fixture.tile(1)->title(), u"Oi equipe"_s);

    // Test runs the button through the screen's executor and changes nothing.
    QTRY_VERIFY(!fixture.dialog());
    menu_action(fixture.right_click(1), u"DeckButtonMenuEdit"_s)->trigger();
    QVERIFY(fixture.dialog());
    fixture.click_in_dialog(u"testButton"_s);
    QCOMPARE(fixture.executions, (QList<std::pair<qint64, bool>>{{id, false}}));
    QCOMPARE(fixture.broadcasts, 1);

    // Clear asks first; a refusal keeps the button.
    fixture.confirm_answer = false;
    // The same dialog is used for the test run, the refusal and the accepted clear, so neither of
    // the first two may close it.
    fixture.click_in_dialog(u"clearButton"_s);
    QCOMPARE(store::get_button(id)->name, std::optional<QString>(u"Oi equipe"_s));
    QCOMPARE(fixture.broadcasts, 1);
    fixture.confirm_answer = true;
    fixture.click_in_dialog(u"clearButton"_s);
    // A cleared button has no name at all, which is different from an empty one.
    QCOMPARE(store::get_button(id)->name, std::nullopt);
    QVERIFY(stored_actions(id).isEmpty());
    QCOMPARE(fixture.broadcasts, 2);
    QVERIFY(fixture.tile(1)->is_empty());
}

void TestStudioEditing::cancelled_input_changes_nothing_and_sends_nothing() {
    EditingFixture fixture;
    const qint64 id = fixture.button_id(0);
    // An empty answer is what a cancelled prompt returns.
    fixture.answer.reset();
    fixture.click(0);
    // Each card is clicked in the same dialog, so every cancelled prompt must leave it open for
    // the next one.
    for (const QString& card : {u"cardOpenUrl"_s, u"cardInsertText"_s, u"cardSystem"_s, u"cardOpenFile"_s}) {
        fixture.click_in_dialog(card);
        QVERIFY2(fixture.dialog(), qPrintable(card));
    }
    QVERIFY(stored_actions(id).isEmpty());
    QCOMPARE(fixture.broadcasts, 0);
    // A second click while the dialog is open raises the same one.
    ButtonConfigDialog* open = fixture.dialog();
    QCOMPARE(fixture.screen->open_button_config(fixture.grid()->current_buttons().first()), open);
    open->reject();
    QVERIFY(!fixture.dialog());
    QCOMPARE(fixture.broadcasts, 0);
}

// confirm_answer is still false here, so clearing from the menu must not depend on the dialog's
// own clear question.
void TestStudioEditing::clearing_from_the_button_menu() {
    EditingFixture fixture;
    const qint64 id = fixture.button_id(2);
    testing::configure_text_button(id, u"Texto"_s);
    fixture.screen->refresh_buttons();
    fixture.broadcasts = 0;
    QMenu* menu = fixture.right_click(2);
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    menu_action(menu, u"DeckButtonMenuClear"_s)->trigger();
    QVERIFY(stored_actions(id).isEmpty());
    QCOMPARE(fixture.broadcasts, 1);
    QVERIFY(fixture.tile(2)->is_empty());
}

// Organize mode is switched on with its real button, then one tile is dragged from position 0 to
// position 4. The new order must match in the store and in the grid.
void TestStudioEditing::dragging_a_tile_reorders_and_syncs_once() {
    EditingFixture fixture;
    const qint64 tab = fixture.screen->active_tab_id().value();
    testing::configure_text_button(fixture.button_id(0), u"Primeiro"_s);
    fixture.screen->refresh_buttons();
    fixture.broadcasts = 0;
    // Taken before the drag, because the expected order is worked out from it.
    const QList<qint64> before = testing::button_ids(tab);

    QTest::mouseClick(fixture.screen->findChild<QPushButton*>(u"OrganizeButton"_s), Qt::LeftButton);
    QCOMPARE(fixture.broadcasts, 0);
    // The reloaded tiles are shown and laid out from the event loop.
    QTRY_VERIFY(fixture.tile(4)->isVisible() && fixture.centre(0) != fixture.centre(4));
    // Carries the button id as decimal text. The events get a plain pointer, so the data has to
    // outlive the enter, the move and the drop.
    const std::unique_ptr<QMimeData> payload(
        testing::id_mime(BUTTON_ID_MIME_TYPE, QByteArray::number(fixture.button_id(0))));
    QVERIFY(testing::send_drag_enter(fixture.grid(), fixture.centre(0), payload.get()));
    QVERIFY(testing::send_drag_move(fixture.grid(), fixture.centre(4), payload.get()));
    QVERIFY(testing::send_drop(fixture.grid(), fixture.centre(4), payload.get()));
    QCoreApplication::sendPostedEvents();

    QList<qint64> expected = before;
    // The dragged button takes index 4 and the four after it move up one place: a, b, c, d, e
    // becomes b, c, d, e, a.
    expected.move(0, 4);
    QCOMPARE(testing::button_ids(tab), expected);
    QCOMPARE(ids_of(fixture.grid()->current_buttons()), expected);
    QCOMPARE(fixture.broadcasts, 1);
    QCOMPARE(fixture.tile(4)->title(), u"Primeiro"_s);
    // The reloaded tiles are still in organize mode.
    for (DeckButton* tile : fixture.grid()->deck_buttons()) QVERIFY(tile->organize_mode());
}

// The drop goes to the tile itself, outside organize mode, so it configures the button instead of
// moving it.
void TestStudioEditing::a_dropped_web_address_configures_the_button() {
    EditingFixture fixture;
    const qint64 id = fixture.button_id(5);
    QMimeData data;
    data.setUrls({QUrl(u"https://exemplo.com/agenda"_s)});
    // In the tile's own coordinates, because the events are sent to the tile and not to the grid.
    const QPoint inside = fixture.tile(5)->rect().center();
    QVERIFY(testing::send_drag_enter(fixture.tile(5), inside, &data));
    QVERIFY(testing::send_drop(fixture.tile(5), inside, &data));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(stored_actions(id), QStringList{u"open_url=https://exemplo.com/agenda"_s});
    // A dropped address asks for its icon just as one typed in the dialog does.
    QCOMPARE(fixture.favicon_fetches, QStringList{u"%1 https://exemplo.com/agenda"_s.arg(id)});
    QCOMPARE(fixture.broadcasts, 1);
    QVERIFY(!fixture.tile(5)->is_empty());
    // An empty slot is configured without a question.
    QCOMPARE(fixture.deck_questions->replace_asks, 0);
}

void TestStudioEditing::creating_and_switching_panels() {
    EditingFixture fixture;
    const qint64 first = testing::first_panel_id();
    QTest::mouseClick(fixture.bar()->add_panel_button(), Qt::LeftButton);
    auto* menu = fixture.bar()->findChild<QMenu*>(u"AddPanelMenu"_s);
    QVERIFY(menu);
    menu_action(menu, u"AddPanelMenuEmpty"_s)->trigger();

    const QList<qint64> panels = testing::panel_ids();
    QCOMPARE(panels.size(), 2);
    // A new panel goes to the end of the list, so the last id is the one just created.
    const qint64 created = panels.last();
    QCOMPARE(fixture.broadcasts, 1);
    QCOMPARE(fixture.screen->active_tab_id(), std::optional<qint64>(created));
    QCOMPARE(fixture.grid()->current_tab_id(), std::optional<qint64>(created));
    QCOMPARE(fixture.grid()->deck_buttons().size(), 24);
    QVERIFY(fixture.tab(created));

    // Switching panels shows the other panel and keeps organize mode; it sends nothing.
    fixture.screen->toggle_organize_mode();
    QTest::mouseClick(fixture.tab(first), Qt::LeftButton);
    QCOMPARE(fixture.grid()->current_tab_id(), std::optional<qint64>(first));
    QCOMPARE(ids_of(fixture.grid()->current_buttons()), testing::button_ids(first));
    QVERIFY(fixture.tile(0)->organize_mode());
    QCOMPARE(fixture.broadcasts, 1);
    // The screen's own selection goes through the bar as well.
    fixture.screen->select_tab(created);
    QCOMPARE(fixture.bar()->active_tab_id(), std::optional<qint64>(created));
    QCOMPARE(fixture.grid()->current_tab_id(), std::optional<qint64>(created));
}

// The rename and the deletion both act on the panel on show, the middle one of three, so the
// screen and the grid have to follow each change.
void TestStudioEditing::renaming_and_deleting_panels() {
    qint64 second = 0;
    qint64 third = 0;
    // The lambda fills in both ids while the constructor runs, so the variables must be declared
    // before the fixture.
    EditingFixture fixture([&] {
        second = store::create_tab(u"Jogos"_s, 24);
        third = store::create_tab(u"Música"_s, 24);
    });
    const qint64 first = testing::first_panel_id();
    fixture.screen->select_tab(second);

    fixture.panel_questions->name_answer = u"Trabalho"_s;
    QMenu* menu = fixture.bar()->open_tab_context_menu(second, QPoint(10, 10));
    menu_action(menu, u"PanelTabMenuRename"_s)->trigger();
    QCOMPARE(testing::panel_names(), (QStringList{u"Meu painel"_s, u"Trabalho"_s, u"Música"_s}));
    QCOMPARE(fixture.tab(second)->text(), u"Trabalho"_s);
    QCOMPARE(fixture.broadcasts, 1);
    QCOMPARE(fixture.grid()->current_tab_id(), std::optional<qint64>(second));

    // Deleting the panel on show moves the grid to the panel that takes its place.
    fixture.panel_questions->delete_answer = true;
    menu = fixture.bar()->open_tab_context_menu(second, QPoint(10, 10));
    menu_action(menu, u"PanelTabMenuDelete"_s)->trigger();
    QCOMPARE(testing::panel_ids(), (QList<qint64>{first, third}));
    // The deleted panel's buttons go with it.
    QVERIFY(store::get_buttons(second).isEmpty());
    QCOMPARE(fixture.broadcasts, 2);
    QCOMPARE(fixture.screen->active_tab_id(), std::optional<qint64>(third));
    QCOMPARE(fixture.grid()->current_tab_id(), std::optional<qint64>(third));
}

// Hovering already moves the tab within the bar, and the drop completes the gesture. Together they
// must produce a single sync.
void TestStudioEditing::dragging_a_tab_reorders_the_panels() {
    qint64 second = 0;
    qint64 third = 0;
    EditingFixture fixture([&] {
        second = store::create_tab(u"B"_s, 24);
        third = store::create_tab(u"C"_s, 24);
    });
    const qint64 first = testing::first_panel_id();
    const std::unique_ptr<QMimeData> data(
        testing::id_mime(PANEL_TAB_ID_MIME_TYPE, QByteArray::number(first)));
    PanelTabButton* target = fixture.tab(third);
    QVERIFY(testing::send_drag_enter(target, target->rect().center(), data.get()));
    QVERIFY(testing::send_drag_move(target, target->rect().center(), data.get()));
    // The dragged tab now sits where the pointer is.
    PanelTabButton* under = fixture.tab(first);
    const QPoint pointer = under->rect().center();
    QVERIFY(testing::send_drag_enter(under, pointer, data.get()));
    QVERIFY(testing::send_drop(under, pointer, data.get()));
    // The first panel ends up last: first, second, third becomes second, third, first.
    QCOMPARE(testing::panel_ids(), (QList<qint64>{second, third, first}));
    QCOMPARE(fixture.broadcasts, 1);
    // The grid still shows the panel it showed.
    QCOMPARE(fixture.grid()->current_tab_id(), std::optional<qint64>(first));
}

void TestStudioEditing::the_twentieth_panel_is_the_last() {
    EditingFixture fixture([] {
        // Numbers 2 to 20 add nineteen panels to the one that already exists, which makes exactly
        // twenty.
        for (int number = 2; number <= 20; ++number) store::create_tab(u"P%1"_s.arg(number), 6);
    });
    QTest::mouseClick(fixture.bar()->add_panel_button(), Qt::LeftButton);
    auto* menu = fixture.bar()->findChild<QMenu*>(u"AddPanelMenu"_s);
    QVERIFY(menu);
    QVERIFY(!menu_action(menu, u"AddPanelMenuEmpty"_s)->isEnabled());
    // Called directly to go around the disabled menu entry: the limit must hold here too, with no
    // panel added and no sync sent.
    fixture.bar()->create_panel();
    QCOMPARE(testing::panel_ids().size(), 20);
    QCOMPARE(fixture.broadcasts, 0);
}

// Every change the screen makes is forwarded to a real server, and the phone's received messages
// are checked one after another against it.
void TestStudioEditing::a_connected_phone_receives_a_sync_after_each_change() {
    EditingFixture fixture;
    link::WebSocketServerOptions options;
    options.host = u"127.0.0.1"_s;
    // Port 0 lets the system pick a free port, so parallel runs don't collide. The phone reads the
    // real one from server.port().
    options.port = 0;
    options.images = std::make_shared<link::testing::NoImages>();
    link::WebSocketServer server(std::move(options));
    server.start();
    // The server becomes available some time after start() returns, so the test waits before
    // pairing.
    QTRY_VERIFY(server.is_available());
    fixture.also_on_broadcast = [&server] { server.broadcast_sync(); };

    link::testing::TestPhone phone;
    QVERIFY(!phone.pair(server.port(), server.get_pair_code()).isEmpty());
    QCOMPARE(phone.types(), (QStringList{u"connected"_s, u"sync"_s}));
    // Pairing already delivered message 0, "connected", and message 1, "sync", so the first change
    // is expected at index 2.
    int next = 2;
    // Reads the messages strictly in order and moves on by one at each call. A message of another
    // type gives an empty object, so the comparison that follows fails.
    const auto next_sync = [&]() {
        const QJsonObject message = phone.message(next++);
        return message.value(u"type"_s).toString() == u"sync"_s ? message : QJsonObject();
    };

    // A button configured through the dialog.
    fixture.answer = u"Olá"_s;
    fixture.click(0);
    fixture.click_in_dialog(u"cardInsertText"_s);
    // JSON object keys are text, so the panel id is converted. The key is taken while the first
    // panel is active and is used again for the clear at the end.
    const QString panel_key = QString::number(fixture.screen->active_tab_id().value());
    QJsonObject sync = next_sync();
    QCOMPARE(sync.value(u"buttons_by_tab"_s)[panel_key][0][u"name"_s].toString(), u"Olá"_s);

    // A panel renamed from its tab.
    fixture.panel_questions->name_answer = u"Escritório"_s;
    menu_action(fixture.bar()->open_tab_context_menu(testing::first_panel_id(), QPoint(5, 5)),
                u"PanelTabMenuRename"_s)
        ->trigger();
    sync = next_sync();
    QCOMPARE(sync.value(u"tabs"_s)[0][u"name"_s].toString(), u"Escritório"_s);

    // A panel created.
    fixture.bar()->create_panel();
    sync = next_sync();
    QCOMPARE(sync.value(u"tabs"_s).toArray().size(), 2);

    // A button cleared from its menu (on the first panel again).
    fixture.screen->select_tab(testing::first_panel_id());
    menu_action(fixture.right_click(0), u"DeckButtonMenuClear"_s)->trigger();
    sync = next_sync();
    // The name must be present and null: a missing key would read as undefined, and isNull() would
    // be false.
    QVERIFY(sync.value(u"buttons_by_tab"_s)[panel_key][0][u"name"_s].isNull());
    // Configure, rename, create and clear: one sync each.
    QCOMPARE(fixture.broadcasts, 4);
    server.stop();
}

// Creates the application object the widgets need and runs the slots. The moc file is included
// below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestStudioEditing)
#include "test_studio_editing.moc"
