// The studio screen from the keyboard and as a screen reader sees it in-process: deck tiles and panel
// tabs are named, focusable and pressed with Enter and Space, open their menus with the menu key and
// Shift+F10, the arrows move between them, and Tab walks the screen in reading order.

#include "deck_test_support.h"
#include "ui/deck/deck_button.h"
#include "ui/deck/deck_grid.h"
#include "ui/deck/grid_navigation.h"
#include "ui/i18n/language.h"
#include "ui/studio/studio_screen.h"
#include "ui/studio/welcome_dialog.h"
#include "ui/tabs/panel_tab_bar.h"
#include "ui/tabs/panel_tab_button.h"
#include "windows_test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

// Runs the real studio screen in the test process and drives it with synthetic key events,
// checking where the focus lands, which ids the recorded services received, and what Qt's
// accessibility interfaces report. A test that needs a screen fills the store, calls build(),
// focuses a tile or tab, sends keys and then reads the results from the fixture or the store. Two
// table-driven tests cover the plain functions that turn a key into a GridMove and a GridMove into
// a slot index, and this declaration lets their data tables carry that enum. Tests that read the
// focused widget wait for the window to become active first, because Qt reports no focus widget
// otherwise.
Q_DECLARE_METATYPE(nuvero::ui::GridMove)

namespace {

// The screen with its outside services recorded.
struct KeyboardFixture {
    // Declared first so that it is built before the other members and destroyed after them. The
    // screen comes last and so goes first, while the store home and the two lists its services
    // write to still exist.
    testing::FreshStudioHome home;
    QList<qint64> executions;
    QList<qint64> configs_opened;
    std::unique_ptr<StudioScreen> screen;

    // The home is set up in the initializer list, so the setting lands in the fresh store. It
    // marks the welcome as shown before a screen exists, since a dialog on top would take the
    // focus these tests rely on.
    explicit KeyboardFixture(const QString& language = u"pt-BR"_s) : home(language) {
        store::set_setting(WELCOME_SHOWN_SETTING, u"1"_s);
    }

    // Creates and shows the screen over whatever the store holds at that moment, so panels and
    // buttons that the first layout should show must be stored before the call. The service
    // lambdas capture this, so the fixture has to stay where it is afterwards.
    StudioScreen& build() {
        StudioScreenServices services;
        services.connected_client_count = [] { return 0; };
        services.broadcast_sync = [] {};
        services.execute_button = [this](qint64 id, bool) { executions.append(id); };
        services.confirm_system_action = [](QWidget*, const QString&) { return false; };
        // Records the id and drops the callback it is given, so no dialog opens and the code
        // waiting for the configuration to finish is not run.
        services.open_button_config = [this](QWidget*, const model::Button& button, std::function<void()>) {
            configs_opened.append(button.id);
        };
        services.images = std::make_shared<testing::NoButtonImages>();
        services.pairing.local_ip = [] { return u"10.0.0.7"_s; };
        screen = std::make_unique<StudioScreen>(std::move(services));
        // A fixed size keeps the layout the same from run to run.
        screen->resize(1100, 760);
        screen->show();
        // This only asks for activation, which the window system may grant later. Tests that send
        // keys through the focus follow build() with qWaitForWindowActive.
        screen->activateWindow();
        return *screen;
    }

    DeckGrid* grid() const { return screen->panel_area(); }
    // Looks the tile up on each call, because a reload of the grid replaces its widgets. Don't
    // keep the returned pointer across refresh_buttons().
    DeckButton* tile(int index) const { return grid()->deck_buttons().at(index); }
    PanelTabBar* bar() const { return screen->tab_bar(); }
    // Sends a key to whatever has the focus, then lets the grid hand queued gestures on.
    static void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The target is read at each call, so a chain of keys follows the focus as it moves, just
        // as typing would.
        QWidget* target = QApplication::focusWidget();
        // In a helper, QVERIFY marks the test as failed but returns only from the helper. The
        // calling test goes on to its next line.
        QVERIFY(target != nullptr);
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QCoreApplication::sendPostedEvents();
    }
    // Gives the position in the grid's own list, or -1 when the focus is on something other than a
    // tile or on nothing: the cast then yields null, which the list does not contain.
    int focused_tile() const {
        return static_cast<int>(
            grid()->deck_buttons().indexOf(qobject_cast<DeckButton*>(QApplication::focusWidget())));
    }
    // Searches the whole tree below the screen and gives null when no such menu exists. A menu
    // left from an earlier step would be found too, so close_menus() goes between steps.
    QMenu* menu(const QString& name) const { return screen->findChild<QMenu*>(name); }
};

// Qt keeps the interface in its own cache and owns it, so callers must not delete it.
QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// An object with no interface yields an empty name, so a name check fails with a readable message
// instead of crashing.
QString accessible_name(QObject* object) {
    QAccessibleInterface* iface = accessible(object);
    return iface != nullptr ? iface->text(QAccessible::Name) : QString();
}

void close_menus(QWidget* root) {
    for (QMenu* menu : root->findChildren<QMenu*>()) menu->close();
    // A menu that deletes itself on closing only posts that deletion. Outside an event loop a
    // plain sendPostedEvents() leaves such events queued, so the type is named here; otherwise a
    // later search by name could still find the closed menu.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class TestKeyboardAccess : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name ending in _data, calls that first and
    // then runs the test once per row.
    void grid_moves_stop_at_the_edges_data();
    void grid_moves_stop_at_the_edges();
    void keys_ask_for_moves_data();
    void keys_ask_for_moves();

    void tiles_are_named_focusable_buttons_data();
    void tiles_are_named_focusable_buttons();
    void enter_and_space_press_the_focused_tile_data();
    void enter_and_space_press_the_focused_tile();
    void menu_key_opens_the_button_menu_once_data();
    void menu_key_opens_the_button_menu_once();
    void organize_mode_keeps_keys_from_pressing();
    void accessible_actions_press_and_open_the_menu();
    void organize_mode_moves_buttons_with_ctrl_and_the_arrows();
    void arrows_move_between_slots_and_only_one_is_a_tab_stop();
    void focus_stays_on_its_slot_when_the_grid_reloads();

    void tabs_are_named_page_tabs_with_the_active_one_selected();
    void tab_arrows_move_the_focus_and_enter_or_space_select();
    void tab_arrows_page_to_tabs_off_the_page();
    void menu_key_opens_the_tab_menu();

    void tab_walks_the_screen_in_reading_order();
    void every_tab_stop_has_an_accessible_name_in_the_language();
};

// Each row gives a start index, the number of slots, the slots per row, a move and the index it
// should end on. A move that would leave the grid keeps the index, and -1 is kept for a start
// index that is not in the grid.
void TestKeyboardAccess::grid_moves_stop_at_the_edges_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("columns");
    QTest::addColumn<GridMove>("move");
    QTest::addColumn<int>("expected");
    QTest::newRow("right") << 0 << 24 << 6 << GridMove::right << 1;
    QTest::newRow("right stops at the row end") << 5 << 24 << 6 << GridMove::right << 5;
    QTest::newRow("left stops at the row start") << 6 << 24 << 6 << GridMove::left << 6;
    QTest::newRow("left") << 7 << 24 << 6 << GridMove::left << 6;
    QTest::newRow("down") << 2 << 24 << 6 << GridMove::down << 8;
    // 20 + 6 = 26 is past the last index 23, so the index stays 20 rather than wrapping or jumping
    // to the end.
    QTest::newRow("down stops in the last row") << 20 << 24 << 6 << GridMove::down << 20;
    QTest::newRow("up") << 8 << 24 << 6 << GridMove::up << 2;
    QTest::newRow("up stops in the first row") << 3 << 24 << 6 << GridMove::up << 3;
    // With 8 slots in rows of 6 the second row holds only 6 and 7. Below 4 would be 10, which does
    // not exist, so the move is refused instead of landing on the nearest slot.
    QTest::newRow("down into a short last row") << 4 << 8 << 6 << GridMove::down << 4;
    // A full second row would end at 11, but there are only 8 slots, so the end is capped at 7.
    QTest::newRow("row end of a short row") << 6 << 8 << 6 << GridMove::row_end << 7;
    // The row of index 10 begins at 10 - 10 % 6 = 6.
    QTest::newRow("row start") << 10 << 24 << 6 << GridMove::row_start << 6;
    QTest::newRow("first") << 17 << 24 << 6 << GridMove::first << 0;
    QTest::newRow("last") << 3 << 24 << 6 << GridMove::last << 23;
    // When the columns equal the count everything lies in one row, which is how a strip of tabs
    // fits the same function.
    QTest::newRow("one row of tabs") << 2 << 7 << 7 << GridMove::right << 3;
    // Valid indexes run from 0 to 23, so 24 is already outside.
    QTest::newRow("outside the grid") << 24 << 24 << 6 << GridMove::left << -1;
    QTest::newRow("empty grid") << 0 << 0 << 6 << GridMove::right << -1;
}

void TestKeyboardAccess::grid_moves_stop_at_the_edges() {
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(int, columns);
    QFETCH(GridMove, move);
    QFETCH(int, expected);
    QCOMPARE(grid_move_target(index, count, columns, move), expected);
}

// Moves are held as int so that -1 can mean no move. In each row at most one of the two results is
// a move, so the same key press cannot both shift the focus and carry a button.
void TestKeyboardAccess::keys_ask_for_moves_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expected");  // -1: no move
    QTest::addColumn<int>("reorder");   // the move in organize mode, -1: none
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("left") << int(Qt::Key_Left) << 0 << int(GridMove::left) << -1;
    // Arrows on the number pad arrive with KeypadModifier set, which must not count as a held
    // modifier.
    QTest::newRow("keypad up") << int(Qt::Key_Up) << int(Qt::KeypadModifier) << int(GridMove::up) << -1;
    QTest::newRow("home") << int(Qt::Key_Home) << 0 << int(GridMove::row_start) << -1;
    // Ctrl with End is a plain focus move to the last slot. Only the reorder function treats Ctrl
    // with an arrow as a request, so this row gives none there.
    QTest::newRow("ctrl+end") << int(Qt::Key_End) << ctrl << int(GridMove::last) << -1;
    QTest::newRow("shift+right") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << -1 << -1;
    QTest::newRow("ctrl+left") << int(Qt::Key_Left) << ctrl << -1 << int(GridMove::left);
    QTest::newRow("ctrl+down") << int(Qt::Key_Down) << ctrl << -1 << int(GridMove::down);
    QTest::newRow("ctrl+shift+up") << int(Qt::Key_Up) << (ctrl | int(Qt::ShiftModifier)) << -1 << -1;
    QTest::newRow("a letter") << int(Qt::Key_A) << 0 << -1 << -1;
}

void TestKeyboardAccess::keys_ask_for_moves() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expected);
    QFETCH(int, reorder);
    // Both functions get the same key and modifiers, and an empty optional is turned into -1 to
    // match the table.
    const std::optional<GridMove> move = grid_move_for_key(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(move.has_value() ? int(*move) : -1, expected);
    const std::optional<GridMove> carry = grid_reorder_move_for_key(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(carry.has_value() ? int(*carry) : -1, reorder);
}

void TestKeyboardAccess::tiles_are_named_focusable_buttons_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("empty_name");
    // The placeholder takes the slot number counted from 1, so index 0 is read as number 1.
    QTest::newRow("pt-BR") << u"pt-BR"_s << u"Botão vazio %1"_s;
    QTest::newRow("en") << u"en"_s << u"Empty button %1"_s;
}

void TestKeyboardAccess::tiles_are_named_focusable_buttons() {
    QFETCH(QString, language);
    QFETCH(QString, empty_name);
    KeyboardFixture fixture(language);
    const QList<model::Button> slots = testing::first_panel_buttons();
    // Slot 1 gets a text of its own before the screen is built, so one tile shows that a
    // configured button is named by its text while the others use the numbered name.
    testing::configure_text_button(slots[1].id, u"Abrir planilha"_s);
    fixture.build();
    QCOMPARE(fixture.grid()->deck_buttons().size(), 24);

    for (int index = 0; index < 24; ++index) {
        QAccessibleInterface* iface = accessible(fixture.tile(index));
        QVERIFY(iface != nullptr);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name),
                 index == 1 ? u"Abrir planilha"_s : empty_name.arg(index + 1));
        QVERIFY(iface->state().focusable);
        QVERIFY(!iface->state().invisible);
        QAccessibleActionInterface* actions = iface->actionInterface();
        QVERIFY(actions != nullptr);
        const QStringList names = actions->actionNames();
        // Guards the two lookups below. The order matters as well: press has to come first and the
        // menu second.
        QVERIFY(names.size() >= 2);
        QCOMPARE(names[0], QAccessibleActionInterface::pressAction());
        QCOMPARE(names[1], QAccessibleActionInterface::showMenuAction());
    }
    QCOMPARE(accessible_name(fixture.grid()),
             language == u"en"_s ? u"Panel buttons"_s : u"Botões do painel"_s);
}

// Qt has separate key codes for the main Return key and the keypad's Enter, so each gets a row.
void TestKeyboardAccess::enter_and_space_press_the_focused_tile_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("keypad enter") << int(Qt::Key_Enter);
    QTest::newRow("space") << int(Qt::Key_Space);
}

void TestKeyboardAccess::enter_and_space_press_the_focused_tile() {
    QFETCH(int, key);
    KeyboardFixture fixture;
    const QList<model::Button> slots = testing::first_panel_buttons();
    testing::configure_text_button(slots[2].id, u"Saudação"_s);
    fixture.build();
    QVERIFY(QTest::qWaitForWindowActive(fixture.screen.get()));

    // An empty slot opens its configuration; a configured one runs.
    fixture.tile(0)->setFocus(Qt::TabFocusReason);
    KeyboardFixture::key(key);
    // Comparing the whole list also catches a key that acts twice, since a second entry would make
    // it differ.
    QCOMPARE(fixture.configs_opened, QList<qint64>{slots[0].id});
    QVERIFY(fixture.executions.isEmpty());

    fixture.tile(2)->setFocus(Qt::TabFocusReason);
    KeyboardFixture::key(key);
    QCOMPARE(fixture.executions, QList<qint64>{slots[2].id});
    // The count is still the one from tile 0, so running the configured button did not open its
    // configuration too.
    QCOMPARE(fixture.configs_opened.size(), 1);
}

void TestKeyboardAccess::menu_key_opens_the_button_menu_once_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("menu key") << int(Qt::Key_Menu) << 0;
    QTest::newRow("shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

// Plays both events a menu key can cause and expects one menu in total. The context menu event
// alone must open nothing, even after queued events are delivered, and the key press that follows
// opens the menu.
void TestKeyboardAccess::menu_key_opens_the_button_menu_once() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    KeyboardFixture fixture;
    const QList<model::Button> slots = testing::first_panel_buttons();
    testing::configure_text_button(slots[0].id, u"Saudação"_s);
    fixture.build();
    QVERIFY(QTest::qWaitForWindowActive(fixture.screen.get()));

    // The X11 platform sends a keyboard context menu event just before the menu key.
    DeckButton* tile = fixture.tile(0);
    tile->setFocus(Qt::TabFocusReason);
    if (key == Qt::Key_Menu) {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), tile->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(tile, &event);
        QCoreApplication::sendPostedEvents();
        QVERIFY(fixture.menu(u"DeckButtonMenu"_s) == nullptr);
    }
    QTest::keyClick(tile, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCoreApplication::sendPostedEvents();
    const QList<QMenu*> menus = fixture.screen->findChildren<QMenu*>(u"DeckButtonMenu"_s);
    QCOMPARE(menus.size(), 1);
    QVERIFY(menus[0]->findChild<QAction*>(u"DeckButtonMenuEdit"_s) != nullptr);
    // It opens over the tile, not wherever the mouse is.
    QVERIFY(tile->rect().contains(tile->mapFromGlobal(menus[0]->pos())));
    // The first menu has to be gone before the next part, or the search by name could return it
    // instead of the one for the empty slot.
    close_menus(fixture.screen.get());

    // An empty slot offers its configuration.
    fixture.tile(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(fixture.tile(1), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCoreApplication::sendPostedEvents();
    QMenu* menu = fixture.menu(u"DeckButtonMenu"_s);
    QVERIFY(menu != nullptr);
    QVERIFY(menu->findChild<QAction*>(u"DeckButtonMenuConfigure"_s) != nullptr);
    close_menus(fixture.screen.get());
}

// Return and Space would open the configuration of the empty tile 0 in the normal mode, and the
// menu key its menu. The recorded list and the menu search show that none of them got through,
// while plain arrows still work.
void TestKeyboardAccess::organize_mode_keeps_keys_from_pressing() {
    KeyboardFixture fixture;
    fixture.build();
    QVERIFY(QTest::qWaitForWindowActive(fixture.screen.get()));
    fixture.screen->toggle_organize_mode();
    fixture.tile(0)->setFocus(Qt::TabFocusReason);
    KeyboardFixture::key(Qt::Key_Return);
    KeyboardFixture::key(Qt::Key_Space);
    KeyboardFixture::key(Qt::Key_Menu);
    QVERIFY(fixture.configs_opened.isEmpty());
    QVERIFY(fixture.menu(u"DeckButtonMenu"_s) == nullptr);
    // The arrows still move.
    KeyboardFixture::key(Qt::Key_Right);
    QCOMPARE(fixture.focused_tile(), 1);
}

// Checks the stored order, the focus and the grid's own list after each group of moves, since the
// three have to agree once a button has been carried.
void TestKeyboardAccess::organize_mode_moves_buttons_with_ctrl_and_the_arrows() {
    KeyboardFixture fixture;
    testing::configure_text_button(testing::first_panel_buttons().first().id, u"Saudação"_s);
    fixture.build();
    const QList<qint64> before = testing::button_ids(testing::first_panel_id());
    QCOMPARE(before.size(), 24);
    QVERIFY(QTest::qWaitForWindowActive(fixture.screen.get()));
    fixture.tile(0)->setFocus(Qt::TabFocusReason);

    // Outside organize mode Ctrl with an arrow moves nothing.
    KeyboardFixture::key(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(testing::button_ids(testing::first_panel_id()), before);
    QCOMPARE(fixture.focused_tile(), 0);

    fixture.screen->toggle_organize_mode();
    QCOMPARE(accessible(fixture.tile(0))->text(QAccessible::Description),
             u"Ctrl e as setas levam o botão para outra posição."_s);
    fixture.tile(0)->setFocus(Qt::TabFocusReason);
    KeyboardFixture::key(Qt::Key_Right, Qt::ControlModifier);
    KeyboardFixture::key(Qt::Key_Down, Qt::ControlModifier);
    // A move, not a swap: slots 2 to 8 shift one place to the left.
    QList<qint64> expected = before;
    // Right carries the button from 0 to 1 and Down from 1 to 1 + 6 = 7. Taking it out and putting
    // it back twice gives the same order as one move from 0 to 7.
    expected.move(0, 7);
    QCOMPARE(testing::button_ids(testing::first_panel_id()), expected);
    QCOMPARE(fixture.focused_tile(), 7);
    QCOMPARE(fixture.grid()->current_buttons().at(7).id, before[0]);
    // The name of an empty slot follows its position, not its button: the button that was second
    // now sits at index 0 and is read as number 1.
    QCOMPARE(accessible_name(fixture.tile(0)), u"Botão vazio 1"_s);
    QVERIFY(fixture.grid()->organize_mode());
    // At an edge nothing is stored.
    KeyboardFixture::key(Qt::Key_Left, Qt::ControlModifier);
    KeyboardFixture::key(Qt::Key_Left, Qt::ControlModifier);
    // Slot 6 starts the second row, so the first Left goes from 7 to 6 and the second is refused.
    // One move is expected for two key presses.
    expected.move(7, 6);
    QCOMPARE(testing::button_ids(testing::first_panel_id()), expected);
    QCOMPARE(fixture.focused_tile(), 6);
}

// Calls the actions as assistive technology would, without keys or focus, so the window need not
// be active. Posted events are delivered after each action because the grid passes its gestures on
// through the queue.
void TestKeyboardAccess::accessible_actions_press_and_open_the_menu() {
    KeyboardFixture fixture;
    const QList<model::Button> slots = testing::first_panel_buttons();
    fixture.build();
    QAccessibleActionInterface* actions = accessible(fixture.tile(3))->actionInterface();
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(fixture.configs_opened, QList<qint64>{slots[3].id});
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    QCoreApplication::sendPostedEvents();
    QVERIFY(fixture.menu(u"DeckButtonMenu"_s) != nullptr);
    close_menus(fixture.screen.get());
}

void TestKeyboardAccess::arrows_move_between_slots_and_only_one_is_a_tab_stop() {
    KeyboardFixture fixture;
    fixture.build();
    QVERIFY(QTest::qWaitForWindowActive(fixture.screen.get()));
    fixture.tile(0)->setFocus(Qt::TabFocusReason);
    // The pairs form one walk from slot 0 over 4 rows of 6, each starting where the last ended. It
    // tries the edges on the way: Up in the first row stays at 1, Left at a row start stays at 6,
    // and Down and Right in the last corner stay at 23.
    const QList<std::pair<int, int>> steps = {
        {Qt::Key_Right, 1}, {Qt::Key_Up, 1},     {Qt::Key_Down, 7},  {Qt::Key_Left, 6},
        {Qt::Key_Left, 6},  {Qt::Key_End, 11},   {Qt::Key_Down, 17}, {Qt::Key_Down, 23},
        {Qt::Key_Down, 23}, {Qt::Key_Right, 23}, {Qt::Key_Home, 18}, {Qt::Key_Up, 12},
    };
    for (const auto& [key, expected] : steps) {
        KeyboardFixture::key(key);
        QCOMPARE(fixture.focused_tile(), expected);
        // The grid's remembered index must match the widget that really has the focus, since the
        // Tab stop goes by it.
        QCOMPARE(fixture.grid()->focus_index(), expected);
    }
    KeyboardFixture::key(Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(fixture.focused_tile(), 0);
    KeyboardFixture::key(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(fixture.focused_tile(), 23);

    // Just one tile may take part in Tab, or leaving the grid would need up to 24 presses. The
    // policies are bit flags, so a tile can drop TabFocus and still be focusable by click.
    int tab_stops = 0;
    for (DeckButton* tile : fixture.grid()->deck_buttons()) {
        QVERIFY(tile->focusPolicy() & Qt::ClickFocus);
        if (tile->focusPolicy() & Qt::TabFocus) ++tab_stops;
    }
    QCOMPARE(tab_stops, 1);
    QVERIFY(fixture.tile(23)->focusPolicy() & Qt::TabFocus);
    // A click moves the Tab stop as well.
    fixture.tile(4)->setFocus(Qt::MouseFocusReason);
    QCOMPARE(fixture.grid()->focus_index(), 4);
}

void TestKeyboardAccess::focus_stays_on_its_slot_when_the_grid_reloads() {
    KeyboardFixture fixture;
    fixture.build();
    QVERIFY(QTest::qWaitForWindowActive(fixture.screen.get()));
    fixture.tile(0)->setFocus(Qt::TabFocusReason);
    KeyboardFixture::key(Qt::Key_Down);
    KeyboardFixture::key(Qt::Key_Right);
    // Down and then Right lead from 0 over 6 to 7. The pointer is kept only to compare addresses
    // after the reload and must not be dereferenced then.
    DeckButton* before = fixture.tile(7);
    QCOMPARE(QApplication::focusWidget(), before);

    fixture.screen->refresh_buttons();
    QVERIFY(fixture.tile(7) != before);
    QCOMPARE(fixture.focused_tile(), 7);
    // The focus never left the grid on the way.
    KeyboardFixture::key(Qt::Key_Right);
    QCOMPARE(fixture.focused_tile(), 8);
}

void TestKeyboardAccess::tabs_are_named_page_tabs_with_the_active_one_selected() {
    KeyboardFixture fixture;
    const QString long_name = u"Transmissões ao vivo"_s;
    store::create_tab(long_name, 24);
    fixture.build();
    const QList<PanelTabEntry>& entries = fixture.bar()->tab_buttons();
    QCOMPARE(entries.size(), 2);

    QAccessibleInterface* first = accessible(entries[0].widget);
    QAccessibleInterface* second = accessible(entries[1].widget);
    QCOMPARE(first->role(), QAccessible::PageTab);
    QCOMPARE(first->text(QAccessible::Name), u"Meu painel"_s);
    // The whole name, though the tab shows it cut.
    QVERIFY(entries[1].widget->text() != long_name);
    QCOMPARE(second->text(QAccessible::Name), long_name);
    QVERIFY(first->state().focusable && first->state().selectable && first->state().selected);
    QVERIFY(!second->state().selected);
    QCOMPARE(first->actionInterface()->actionNames().value(0), QAccessibleActionInterface::pressAction());

    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(fixture.screen->active_tab_id(), std::optional<qint64>(entries[1].panel_id));
    // Looks the tabs up again by panel id instead of using the interfaces fetched above, so the
    // check does not depend on the widgets surviving the selection.
    QVERIFY(accessible(fixture.bar()->tab_widget(entries[1].panel_id))->state().selected);
    QVERIFY(!accessible(fixture.bar()->tab_widget(entries[0].panel_id))->state().selected);
}

// Unlike in the grid, where the Tab stop goes along with the focus, here it belongs to the active
// tab. Arrows only look around, and Enter or Space commits.
void TestKeyboardAccess::tab_arrows_move_the_focus_and_enter_or_space_select() {
    KeyboardFixture fixture;
    const qint64 second = store::create_tab(u"Jogos"_s, 24);
    const qint64 third = store::create_tab(u"Música"_s, 24);
    fixture.build();
    QVERIFY(QTest::qWaitForWindowActive(fixture.screen.get()));
    const qint64 first = testing::first_panel_id();
    fixture.bar()->tab_widget(first)->setFocus(Qt::TabFocusReason);

    // The first tab has nothing to its left, so the focus stays instead of wrapping to the last
    // tab.
    KeyboardFixture::key(Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), fixture.bar()->tab_widget(first));
    KeyboardFixture::key(Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), fixture.bar()->tab_widget(second));
    // Moving is not selecting.
    QCOMPARE(fixture.screen->active_tab_id(), std::optional<qint64>(first));
    KeyboardFixture::key(Qt::Key_Return);
    QCOMPARE(fixture.screen->active_tab_id(), std::optional<qint64>(second));
    QCOMPARE(fixture.grid()->current_tab_id(), std::optional<qint64>(second));
    QCOMPARE(QApplication::focusWidget(), fixture.bar()->tab_widget(second));

    KeyboardFixture::key(Qt::Key_Right);
    // The first Right reaches the third tab and this one finds the end of the strip, so the focus
    // is still there for Space.
    KeyboardFixture::key(Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), fixture.bar()->tab_widget(third));
    KeyboardFixture::key(Qt::Key_Space);
    QCOMPARE(fixture.screen->active_tab_id(), std::optional<qint64>(third));
    // Home takes the focus to the first tab while the third stays active, which leaves the focus
    // and the Tab stop on different tabs for the checks below.
    KeyboardFixture::key(Qt::Key_Home);
    QCOMPARE(QApplication::focusWidget(), fixture.bar()->tab_widget(first));
    // The active tab is the bar's one Tab stop.
    QVERIFY(fixture.bar()->tab_widget(third)->focusPolicy() & Qt::TabFocus);
    QVERIFY(!(fixture.bar()->tab_widget(first)->focusPolicy() & Qt::TabFocus));
}

// Seven panels exist but the bar holds five tabs at a time, so the focus has to pull the page
// along.
void TestKeyboardAccess::tab_arrows_page_to_tabs_off_the_page() {
    KeyboardFixture fixture;
    QList<qint64> ids{testing::first_panel_id()};
    for (int n = 2; n <= 7; ++n) ids << store::create_tab(u"Painel %1"_s.arg(n), 24);
    fixture.build();
    QVERIFY(QTest::qWaitForWindowActive(fixture.screen.get()));
    QCOMPARE(fixture.bar()->tab_buttons().size(), 5);
    fixture.bar()->tab_widget(ids[0])->setFocus(Qt::TabFocusReason);

    KeyboardFixture::key(Qt::Key_End);
    QCOMPARE(QApplication::focusWidget(), fixture.bar()->tab_widget(ids[6]));
    // The last page starts at 7 - 5 = 2 and shows indexes 2 to 6.
    QCOMPARE(fixture.bar()->tab_page_start(), 2);
    KeyboardFixture::key(Qt::Key_Left);
    KeyboardFixture::key(Qt::Key_Left);
    KeyboardFixture::key(Qt::Key_Left);
    KeyboardFixture::key(Qt::Key_Left);
    // Four presses go from 6 to 2, the first tab on the page. This fifth one needs index 1, so the
    // page shifts by a single tab and starts at 1.
    KeyboardFixture::key(Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), fixture.bar()->tab_widget(ids[1]));
    QCOMPARE(fixture.bar()->tab_page_start(), 1);
    KeyboardFixture::key(Qt::Key_Return);
    QCOMPARE(fixture.screen->active_tab_id(), std::optional<qint64>(ids[1]));
}

void TestKeyboardAccess::menu_key_opens_the_tab_menu() {
    KeyboardFixture fixture;
    store::create_tab(u"Jogos"_s, 24);
    fixture.build();
    QVERIFY(QTest::qWaitForWindowActive(fixture.screen.get()));
    PanelTabButton* tab = fixture.bar()->tab_widget(testing::first_panel_id());
    tab->setFocus(Qt::TabFocusReason);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), tab->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(tab, &event);
    // The keyboard's context menu event must not open the menu by itself, or the key press after
    // it would make a second one and the count below would be 2.
    QVERIFY(fixture.menu(u"PanelTabMenu"_s) == nullptr);
    KeyboardFixture::key(Qt::Key_Menu);
    QCOMPARE(fixture.screen->findChildren<QMenu*>(u"PanelTabMenu"_s).size(), 1);
    close_menus(fixture.screen.get());

    // This goes to whatever has the focus, so it also relies on the tab having it back once the
    // first menu is closed.
    KeyboardFixture::key(Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(fixture.menu(u"PanelTabMenu"_s) != nullptr);
    close_menus(fixture.screen.get());
}

void TestKeyboardAccess::tab_walks_the_screen_in_reading_order() {
    KeyboardFixture fixture;
    QList<qint64> ids{testing::first_panel_id()};
    for (int n = 2; n <= 7; ++n) ids << store::create_tab(u"Painel %1"_s.arg(n), 24);
    fixture.build();
    QVERIFY(QTest::qWaitForWindowActive(fixture.screen.get()));
    // Tabs and tiles built after the first layout still take their place in the order.
    fixture.screen->select_tab(ids[1]);
    fixture.screen->refresh_buttons();
    QCoreApplication::sendPostedEvents();  // the layout shows the new widgets
    fixture.tile(0)->setFocus(Qt::TabFocusReason);
    // Moves the grid's Tab stop to tile 1, so the walk must enter the grid at the remembered slot
    // rather than at the first.
    KeyboardFixture::key(Qt::Key_Right);

    QPushButton* organize = fixture.screen->findChild<QPushButton*>(u"OrganizeButton"_s);
    QPushButton* qr = fixture.screen->findChild<QPushButton*>(u"QrCodeButton"_s);
    QPushButton* settings = fixture.screen->findChild<QPushButton*>(u"SettingsButton"_s);
    // With seven panels and the bar on its first page the button for the next page is a stop,
    // while the one for previous panels is not expected. The bar and the grid add one tab and one
    // tile, whatever their number.
    const QList<QWidget*> expected = {organize,
                                      settings,
                                      qr,
                                      fixture.bar()->tab_widget(ids[1]),
                                      fixture.bar()->next_page_button(),
                                      fixture.bar()->add_panel_button(),
                                      fixture.tile(1)};
    organize->setFocus(Qt::TabFocusReason);
    // Begins at 1 because the focus is already on the first entry.
    for (qsizetype index = 1; index < expected.size(); ++index) {
        KeyboardFixture::key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected[index]);
    }
    // The forward walk ended on the last entry, so the way back starts one before it, at 7 - 2 =
    // 5, and ends on the first. Shift is sent along because Backtab is what Shift with Tab
    // produces.
    for (qsizetype index = expected.size() - 2; index >= 0; --index) {
        KeyboardFixture::key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), expected[index]);
    }
}

void TestKeyboardAccess::every_tab_stop_has_an_accessible_name_in_the_language() {
    KeyboardFixture fixture;
    for (int n = 2; n <= 7; ++n) store::create_tab(u"Painel %1"_s.arg(n), 24);
    fixture.build();
    fixture.bar()->show_next_tab_page();   // "<" shows
    QCoreApplication::sendPostedEvents();  // the layout shows the new widgets

    int checked = 0;
    // Goes through every widget below the screen instead of a fixed list, so a newly added control
    // without a name fails here. Hidden widgets and those outside the Tab order are skipped, and
    // the class name in the message tells which one failed.
    for (QWidget* widget : fixture.screen->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !(widget->focusPolicy() & Qt::TabFocus)) continue;
        QVERIFY2(!accessible_name(widget).trimmed().isEmpty(), widget->metaObject()->className());
        ++checked;
    }
    // Without a minimum the loop would also pass if it had found no Tab stop at all.
    QVERIFY(checked >= 6);
    QCOMPARE(accessible_name(fixture.bar()->previous_page_button()), u"Painéis anteriores"_s);
    QCOMPARE(accessible_name(fixture.bar()->next_page_button()), u"Próximos painéis"_s);
    QCOMPARE(accessible_name(fixture.bar()->add_panel_button()), u"Adicionar painel"_s);
    QCOMPARE(accessible_name(fixture.tile(0)), u"Botão vazio 1"_s);

    // The preference has to be set before the reload that reads it. The same screen object is
    // kept, so the checks below show that names already given out in Portuguese are replaced.
    set_language_preference(u"en"_s);
    fixture.screen->reload_language();
    QCOMPARE(accessible_name(fixture.bar()->previous_page_button()), u"Previous panels"_s);
    QCOMPARE(accessible_name(fixture.bar()->add_panel_button()), u"Add panel"_s);
    QCOMPARE(accessible_name(fixture.grid()), u"Panel buttons"_s);
    QCOMPARE(accessible_name(fixture.tile(0)), u"Empty button 1"_s);
    QCOMPARE(accessible_name(fixture.screen->findChild<QPushButton*>(u"OrganizeButton"_s)), u"Organize"_s);
}

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestKeyboardAccess)
#include "test_keyboard_access.moc"
