// The panel tab bar on the offscreen platform: paging, selection, adding, renaming, deleting and
// reordering panels by dragging tabs, checked against the store and the number of syncs sent.

#include "deck_test_support.h"

#include "store/settings.h"
#include "ui/deck/drag_id_payload.h"
#include "ui/i18n/language.h"
#include "ui/tabs/panel_names.h"
#include "ui/tabs/panel_tab_bar.h"
#include "ui/tabs/panel_tab_button.h"
#include "ui/tabs/panel_tab_constants.h"
#include "ui/tabs/panel_tab_order.h"
#include "ui/tabs/panel_tab_paging.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

using namespace nuvero;
using namespace nuvero::ui;
using namespace nuvero::ui::testing;
using namespace Qt::StringLiterals;

namespace {

// Builds a tab bar whose outside world is scripted and lets the tests drive it through clicks,
// menus and drag events or direct calls. Each sync the bar sends raises a counter, and name and
// delete questions are answered from the scripted object, so no dialog blocks. Tests fill the
// store before constructing the fixture, then compare what the bar shows with what the store
// holds. The hooks capture the fixture's address, so a fixture must stay where it was constructed.
struct BarFixture {
    std::shared_ptr<ScriptedPanelQuestions> questions = std::make_shared<ScriptedPanelQuestions>();
    int broadcasts = 0;
    // Read through a hook each time the bar asks, so a test can change it after construction and
    // the capacity follows. The default fits five tabs, the page size most paging tests count
    // with.
    int content_width = DEFAULT_CONTENT_WIDTH;
    QStringList lines;
    // Declared last so it is destroyed first: the hooks inside the bar point at the counter, width
    // and lines above, which must outlive it.
    std::unique_ptr<PanelTabBar> bar;

    // The runner stands in for the blocking drag loop. Tests that start no drag leave it empty.
    explicit BarFixture(DragRunner runner = {}) {
        PanelTabBarHooks hooks;
        hooks.broadcast = [this] { ++broadcasts; };
        hooks.questions = questions;
        hooks.content_width = [this] { return content_width; };
        hooks.run_drag = std::move(runner);
        hooks.log = [this](const QString& line) { lines << line; };
        bar = std::make_unique<PanelTabBar>(std::move(hooks));
        // The bar is narrower than the content area by 56, the same 2 * 28 that the resize test
        // subtracts by hand.
        bar->resize(content_width - 56, 40);
        bar->show();
    }
    // Ids of the tabs that have a button now, that is the current page only. With seven panels and
    // room for five it returns five ids.
    QList<qint64> page_ids() const {
        QList<qint64> ids;
        for (const PanelTabEntry& entry : bar->tab_buttons()) ids << entry.panel_id;
        return ids;
    }
    // Ids of the panels the bar knows, across all its pages and in the order shown. During a drag
    // this already holds the previewed order, while the store keeps the old one, so comparing the
    // two tells a preview from a saved move.
    QList<qint64> visible_ids() const {
        QList<qint64> ids;
        for (const model::Panel& panel : bar->visible_tabs()) ids << panel.id;
        return ids;
    }
    PanelTabButton* tab(qint64 id) const { return bar->tab_widget(id); }
    // The menu of a tab, opened by a real right click.
    QMenu* tab_menu(qint64 id) const {
        // The panel must have a button on the current page, since the widget is used right away to
        // place the event.
        PanelTabButton* widget = tab(id);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                                widget->mapToGlobal(QPoint(10, 10)));
        // sendEvent delivers synchronously, so the menu can be looked up by object name straight
        // afterwards without running the event loop.
        QCoreApplication::sendEvent(widget, &event);
        return bar->findChild<QMenu*>(u"PanelTabMenu"_s);
    }
    // The tab drawn at a screen point: after a previewed move another tab may sit under the pointer.
    PanelTabButton* tab_at(const QPoint& global_position) const {
        // Each tab tests the point in its own coordinates, which stays right after tabs have
        // moved. A point in a gap or outside the bar gives nullptr.
        for (const PanelTabEntry& entry : bar->tab_buttons()) {
            if (entry.widget->rect().contains(entry.widget->mapFromGlobal(global_position)))
                return entry.widget;
        }
        return nullptr;
    }
    QMenu* add_menu() const {
        // click() runs the connected slots before it returns, so the menu exists when it is looked
        // up on the next line.
        bar->add_panel_button()->click();
        return bar->findChild<QMenu*>(u"AddPanelMenu"_s);
    }
};

// Adds panels until there are `count`, named "P2", "P3", ...
QList<qint64> make_panels(int count) {
    // The fresh store already holds one panel, so the first one created sees a size of 1 and is
    // named "P2". This writes to the store directly and so passes the bar's own limit, which lets
    // tests make 22 panels. The result lists all ids in store order, the first panel included.
    while (store::get_tabs().size() < count) {
        store::create_tab(u"P%1"_s.arg(store::get_tabs().size() + 1), 6);
    }
    return panel_ids();
}

// A menu is a popup window, so it appears among the top-level widgets even when the bar is its
// parent. Other windows are left alone by the cast.
void close_menus() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu*>(widget) != nullptr) widget->close();
    }
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data supplies the rows for
// the slot of the same name. init and cleanup surround every row, so no row sees panels or
// language settings stored by another.
class TestPanelTabBar : public QObject {
    Q_OBJECT
    std::unique_ptr<FreshStudioStore> store_;

private Q_SLOTS:
    void init() { store_ = std::make_unique<FreshStudioStore>(); }
    void cleanup() {
        close_menus();
        // Releasing the store here means the old one is gone before init builds the next.
        // Assignment in init alone would construct the new store while the old one was still
        // alive.
        store_.reset();
    }

    // The rows sit on both sides of each step. A second tab fits from 548 and every further one
    // needs 141 more: 548 + 4 * 141 = 1112 gives six, 1112 + 141 = 1253 gives seven. Width 0 means
    // no layout yet and falls back to five, while a tiny but real width still gives one.
    void capacity_follows_the_content_width_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("capacity");
        QTest::newRow("not laid out") << 0 << 5;
        QTest::newRow("tiny") << 100 << 1;
        QTest::newRow("547") << 547 << 1;
        QTest::newRow("548") << 548 << 2;
        QTest::newRow("1100") << 1100 << 5;
        QTest::newRow("1111") << 1111 << 5;
        QTest::newRow("1112") << 1112 << 6;
        QTest::newRow("1252") << 1252 << 6;
        QTest::newRow("1253") << 1253 << 7;
    }

    void capacity_follows_the_content_width() {
        QFETCH(int, width);
        QFETCH(int, capacity);
        QCOMPARE(panel_tab_capacity(width), capacity);
        BarFixture fixture;
        // Set after the bar exists, so this also shows that the bar asks the hook again and does
        // not keep the width it was built with.
        fixture.content_width = width;
        QCOMPARE(fixture.bar->visible_tab_capacity(), capacity);
    }

    void seven_panels_page_by_whole_pages() {
        const QList<qint64> ids = make_panels(7);
        BarFixture fixture;
        QCOMPARE(fixture.page_ids(), ids.mid(0, 5));
        QVERIFY(fixture.bar->previous_page_button()->isHidden());
        QVERIFY(!fixture.bar->next_page_button()->isHidden());

        QTest::mouseClick(fixture.bar->next_page_button(), Qt::LeftButton);
        // The last page stays full and does not shrink to the two panels left over: the start is
        // limited to 7 - 5 = 2, so ids 2 to 6 are shown and three of them were on the first page
        // too.
        QCOMPARE(fixture.page_ids(), ids.mid(2, 5));
        QVERIFY(!fixture.bar->previous_page_button()->isHidden());
        QVERIFY(fixture.bar->next_page_button()->isHidden());

        QTest::mouseClick(fixture.bar->previous_page_button(), Qt::LeftButton);
        QCOMPARE(fixture.page_ids(), ids.mid(0, 5));
        // Paging is local to this window and must not send a sync.
        QCOMPARE(fixture.broadcasts, 0);
    }

    void selecting_a_tab_off_the_page_brings_it_into_view() {
        const QList<qint64> ids = make_panels(8);
        BarFixture fixture;
        QSignalSpy selected(fixture.bar.get(), &PanelTabBar::panel_selected);
        // The page moves only as far as needed. Index 6 lies past the page starting at 0, so the
        // new start is 6 - 5 + 1 = 2. Index 1 then lies before that start and becomes the start
        // itself.
        fixture.bar->select_tab(ids[6]);
        QCOMPARE(fixture.page_ids(), ids.mid(2, 5));  // the tab is the last one shown
        QCOMPARE(fixture.bar->active_tab_id(), std::optional<qint64>(ids[6]));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toLongLong(), ids[6]);
        fixture.bar->select_tab(ids[1]);
        QCOMPARE(fixture.page_ids(), ids.mid(1, 5));  // the tab is the first one shown
        for (const PanelTabEntry& entry : fixture.bar->tab_buttons())
            QCOMPARE(entry.active, entry.panel_id == ids[1]);
        // A panel that is not shown is ignored.
        fixture.bar->select_tab(999999);
        QCOMPARE(fixture.bar->active_tab_id(), std::optional<qint64>(ids[1]));
        // Still two signals, one for each valid selection: the unknown id neither moves the active
        // tab nor emits.
        QCOMPARE(selected.count(), 2);
    }

    void clicking_a_tab_selects_its_panel() {
        const QList<qint64> ids = make_panels(3);
        BarFixture fixture;
        QSignalSpy selected(fixture.bar.get(), &PanelTabBar::panel_selected);
        // A press and release without movement in between must select and not begin a drag.
        QTest::mouseClick(fixture.tab(ids[2]), Qt::LeftButton);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toLongLong(), ids[2]);
        QCOMPARE(fixture.bar->active_tab_id(), std::optional<qint64>(ids[2]));
    }

    void a_resize_changes_the_page() {
        const QList<qint64> ids = make_panels(7);
        // The content width hook is left unset here, so the capacity has to come from the bar's
        // own width. The fixture always sets that hook and could not test this.
        PanelTabBarHooks hooks;
        int broadcasts = 0;
        hooks.broadcast = [&] { ++broadcasts; };
        PanelTabBar bar(hooks);
        bar.resize(1100 - 2 * 28, 40);
        bar.show();
        // The retrying compare runs the event loop, giving a page rebuild that follows the resize
        // time to happen.
        QTRY_COMPARE(bar.tab_buttons().size(), 5);
        bar.select_tab(ids[6]);
        bar.resize(548 - 2 * 28, 40);
        QTRY_COMPARE(bar.tab_buttons().size(), 2);
        // The page held ids 2 to 6 before the bar shrank. Keeping start 2 with room for two would
        // show ids 2 and 3 and lose the active tab, so the page moves to start 5 and shows ids 5
        // and 6.
        QCOMPARE(bar.tab_buttons().last().panel_id, ids[6]);
        QCOMPARE(bar.current_tab_capacity(), std::optional<int>(2));
        QCOMPARE(broadcasts, 0);
    }

    void long_names_are_cut_without_ellipsis_and_shown_whole_in_the_tooltip() {
        const QString name = u"Um nome bem comprido aq"_s;
        store::rename_tab(first_panel_id(), name);
        BarFixture fixture;
        PanelTabButton* tab = fixture.tab(first_panel_id());
        QCOMPARE(tab->toolTip(), name);
        QVERIFY(tab->text().size() < name.size());
        QVERIFY(name.startsWith(tab->text()));
        // A cut that lands just after a space drops the space too. That is why the last check also
        // accepts a space as the next character: there one more character might fit, but it would
        // be trimmed again.
        QVERIFY(!tab->text().endsWith(u' '));
        QVERIFY(!tab->text().contains(u'…'));
        // Measured in the font the active tab draws its name in: the bold one of its style.
        QVERIFY(tab->font().bold());
        const QFontMetrics metrics(tab->font());
        QVERIFY(metrics.horizontalAdvance(tab->text()) <= PANEL_TAB_NAME_WIDTH);
        // One more character would not fit.
        QVERIFY(metrics.horizontalAdvance(name.left(tab->text().size() + 1)) > PANEL_TAB_NAME_WIDTH ||
                name.at(tab->text().size()).isSpace());
    }

    void a_name_is_cut_in_the_font_of_its_tab_state() {
        // Fits 100 pixels in the normal tab font, not in the bold one.
        const QFont normal = panel_tab_font(QApplication::font());
        QString name = u"Mmmmmmmmmmmmmmmmmmmm"_s;
        while (QFontMetrics(normal).horizontalAdvance(name) > PANEL_TAB_NAME_WIDTH) name.chop(1);
        // Checks the premise of the test: if the bold font were no wider on this platform, the
        // name would fit in both states and the rest would prove nothing.
        QVERIFY(QFontMetrics(panel_tab_text_font(QApplication::font(), true)).horizontalAdvance(name) >
                PANEL_TAB_NAME_WIDTH);
        store::rename_tab(first_panel_id(), name);
        const qint64 second = store::create_tab(u"Outro"_s, 6);
        BarFixture fixture;
        // The same button is used through all selections below. Both tabs are on one page, so
        // choosing another panel restyles the existing buttons and recalculates their text.
        PanelTabButton* tab = fixture.tab(first_panel_id());
        // Reads font and text at each call, so it measures the tab in whichever state it is in at
        // that moment.
        const auto drawn_width = [tab] { return QFontMetrics(tab->font()).horizontalAdvance(tab->text()); };
        // Active: bold, so shorter than the stored name, and it fits the tab's text area.
        QVERIFY(tab->font().bold());
        QVERIFY(tab->text().size() < name.size());
        QVERIFY(drawn_width() <= PANEL_TAB_NAME_WIDTH);
        // Another panel chosen: the tab is drawn normally again and shows the whole name.
        fixture.bar->select_tab(second);
        QVERIFY(!tab->font().bold());
        // The whole name comes back, so the cut has to start from the stored name and not from the
        // shortened text the button last drew.
        QCOMPARE(tab->text(), name);
        QVERIFY(drawn_width() <= PANEL_TAB_NAME_WIDTH);
        fixture.bar->select_tab(first_panel_id());
        QVERIFY(tab->font().bold());
        QVERIFY(drawn_width() <= PANEL_TAB_NAME_WIDTH);
    }

    void adding_an_empty_panel_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("empty_text");
        QTest::addColumn<QString>("templates_text");
        QTest::newRow("pt-BR") << u"pt-BR"_s << u"Painel vazio"_s << u"Modelos de painéis"_s;
        QTest::newRow("en") << u"en"_s << u"Empty panel"_s << u"Panel templates"_s;
    }

    void adding_an_empty_panel() {
        QFETCH(QString, language);
        QFETCH(QString, empty_text);
        QFETCH(QString, templates_text);
        set_language_preference(language);
        BarFixture fixture;
        QSignalSpy selected(fixture.bar.get(), &PanelTabBar::panel_selected);
        // The button label is the same in both language rows, unlike the menu entries checked
        // below.
        QCOMPARE(fixture.bar->add_panel_button()->text(), u"+ Painel"_s);
        QMenu* menu = fixture.add_menu();
        QVERIFY(menu != nullptr);
        QAction* empty = menu->findChild<QAction*>(u"AddPanelMenuEmpty"_s);
        QAction* templates = menu->findChild<QAction*>(u"AddPanelMenuTemplates"_s);
        QCOMPARE(empty->text(), empty_text);
        QCOMPARE(templates->text(), templates_text);
        QVERIFY(templates->isEnabled());
        empty->trigger();

        // The generated name is "Painel 2" in the English row as well: it is stored data and does
        // not follow the language.
        QCOMPARE(panel_names(), (QStringList{u"Meu painel"_s, u"Painel 2"_s}));
        const qint64 created = panel_ids().last();
        QCOMPARE(store::get_buttons(created).size(), NEW_PANEL_SLOT_COUNT);
        QCOMPARE(fixture.bar->active_tab_id(), std::optional<qint64>(created));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toLongLong(), created);
        // One panel added means one sync, although the bar also changes its selection and rebuilds
        // its tabs.
        QCOMPARE(fixture.broadcasts, 1);

        // Calling the method directly behaves like the menu entry: it finds the next free number
        // and sends its own sync.
        fixture.bar->create_panel();
        QCOMPARE(panel_names().last(), u"Painel 3"_s);
        QCOMPARE(fixture.broadcasts, 2);
    }

    void twenty_panels_are_the_limit() {
        make_panels(MAX_PANELS);
        BarFixture fixture;
        QMenu* menu = fixture.add_menu();
        QVERIFY(!menu->findChild<QAction*>(u"AddPanelMenuEmpty"_s)->isEnabled());
        // The disabled entry alone would not protect this direct call, so create_panel has to
        // check the limit itself and leave without storing or syncing.
        fixture.bar->create_panel();
        QCOMPARE(store::get_tabs().size(), MAX_PANELS);
        QCOMPARE(fixture.broadcasts, 0);
    }

    void panels_beyond_twenty_are_not_shown() {
        const QList<qint64> ids = make_panels(22);
        BarFixture fixture;
        QCOMPARE(fixture.visible_ids(), ids.mid(0, MAX_PANELS));
        // The panel exists in the store but lies past the first twenty, so selecting it is ignored
        // like an unknown id and the first panel stays active.
        fixture.bar->select_tab(ids[21]);
        QCOMPARE(fixture.bar->active_tab_id(), std::optional<qint64>(ids[0]));
    }

    // Only a changed name may be stored and synced. Spaces alone trim to an empty name, which
    // counts as no change, and a cancelled question keeps the old name.
    void renaming_a_panel_data() {
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("broadcasts");
        QTest::newRow("trimmed") << false << u"  Trabalho  "_s << u"Trabalho"_s << 1;
        QTest::newRow("spaces only") << false << u"   "_s << u"Meu painel"_s << 0;
        QTest::newRow("cancelled") << true << u"Outro"_s << u"Meu painel"_s << 0;
    }

    void renaming_a_panel() {
        QFETCH(bool, cancelled);
        QFETCH(QString, answer);
        QFETCH(QString, stored);
        QFETCH(int, broadcasts);
        BarFixture fixture;
        // For the cancelled row the scripted answer stays at its default, which the bar receives
        // as a cancelled question. The "Outro" of that row is never handed over.
        if (!cancelled) fixture.questions->name_answer = answer;
        QMenu* menu = fixture.tab_menu(first_panel_id());
        QVERIFY(menu != nullptr);
        menu->findChild<QAction*>(u"PanelTabMenuRename"_s)->trigger();
        QCOMPARE(fixture.questions->name_asks, 1);
        QCOMPARE(fixture.questions->asked_name, u"Meu painel"_s);
        QCOMPARE(fixture.questions->asked_max_length, fixture.bar->panel_name_character_limit());
        QCOMPARE(panel_names(), QStringList{stored});
        QCOMPARE(fixture.broadcasts, broadcasts);
        // The tab has to show the new name at once, without the test reselecting it or rebuilding
        // the bar.
        QCOMPARE(fixture.tab(first_panel_id())->toolTip(), stored);
    }

    void a_long_new_name_is_cut_to_the_tab_width() {
        BarFixture fixture;
        // The scripted question does not limit its text as the real dialog does, so this shows
        // that rename_panel cuts the name itself before storing it.
        fixture.questions->name_answer = QString(40, u'W');
        fixture.bar->rename_panel(first_panel_id());
        const QString stored = panel_names().first();
        QVERIFY(!stored.isEmpty());
        QVERIFY(stored.size() < 40);
        QCOMPARE(stored, fixture.bar->clamp_panel_name_to_tab_width(QString(40, u'W')));
    }

    void disabled_menu_entries_look_disabled_and_say_why() {
        // The language is fixed because the tooltips below are compared word for word.
        set_language_preference(LANGUAGE_PT_BR);
        BarFixture fixture;
        QMenu* menu = fixture.add_menu();
        QVERIFY(menu != nullptr);
        // QMenu hides action tooltips by default, so without this setting the reason on a disabled
        // entry would never be seen.
        QVERIFY(menu->toolTipsVisible());
        QVERIFY(menu->findChild<QAction*>(u"AddPanelMenuEmpty"_s)->isEnabled());
        QAction* templates = menu->findChild<QAction*>(u"AddPanelMenuTemplates"_s);
        QVERIFY(templates->isEnabled());
        // An action without its own tooltip reports one derived from its text, so both forms mean
        // that no reason is given.
        QVERIFY(templates->toolTip().isEmpty() || templates->toolTip() == templates->text());
        menu->close();

        // The only panel cannot be deleted: its entry says why and is drawn with the muted colour, its
        // darkest pixel clearly lighter than the usable entry's.
        QMenu* tab_menu = fixture.tab_menu(first_panel_id());
        QVERIFY(tab_menu->toolTipsVisible());
        QAction* remove = tab_menu->findChild<QAction*>(u"PanelTabMenuDelete"_s);
        QAction* rename = tab_menu->findChild<QAction*>(u"PanelTabMenuRename"_s);
        QVERIFY(!remove->isEnabled());
        QCOMPARE(remove->toolTip(), u"O único painel não pode ser excluído."_s);
        QVERIFY(rename->toolTip().isEmpty() || rename->toolTip() == u"Renomear painel"_s);
        // The menu has to be on screen before it is grabbed, since its entries are measured from
        // the drawn image.
        QTRY_VERIFY(tab_menu->isVisible());
        const QImage drawn = tab_menu->grab().toImage();
        // Finds the darkest pixel in an entry's rectangle, which is its text on a light
        // background. It starts at 255, the lightest value, and uses <= because bottom() and
        // right() of a QRect still lie inside it.
        const auto darkest = [&drawn, tab_menu](QAction* action) {
            const QRect area = tab_menu->actionGeometry(action);
            int lightness = 255;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x)
                    lightness = std::min(lightness, drawn.pixelColor(x, y).lightness());
            }
            return lightness;
        };
        // The gap of 30 keeps small antialiasing differences from passing as a muted colour: if
        // the usable entry reaches 40, the disabled one must stay above 70. Both values are
        // printed on failure.
        QVERIFY2(darkest(remove) > darkest(rename) + 30,
                 qPrintable(u"%1 vs %2"_s.arg(darkest(remove)).arg(darkest(rename))));
    }

    void a_full_bar_says_why_no_panel_can_be_added() {
        set_language_preference(LANGUAGE_PT_BR);
        while (store::get_tabs().size() < MAX_PANELS)
            store::create_tab(u"P%1"_s.arg(store::get_tabs().size() + 1), 6);
        BarFixture fixture;
        QMenu* menu = fixture.add_menu();
        QAction* empty = menu->findChild<QAction*>(u"AddPanelMenuEmpty"_s);
        QVERIFY(!empty->isEnabled());
        // The number in the text has to agree with MAX_PANELS, to which the store was filled
        // above.
        QCOMPARE(empty->toolTip(), u"Limite de 20 painéis atingido."_s);
    }

    void a_single_panel_cannot_be_deleted_or_dragged() {
        BarFixture fixture;
        QMenu* menu = fixture.tab_menu(first_panel_id());
        QVERIFY(!menu->findChild<QAction*>(u"PanelTabMenuDelete"_s)->isEnabled());
        // The answer is set to yes so that only the bar's own rule can stop the deletion. The zero
        // asks below show that it stops before any question.
        fixture.questions->delete_answer = true;
        fixture.bar->delete_panel(first_panel_id());
        QCOMPARE(fixture.questions->delete_asks, 0);
        QCOMPARE(store::get_tabs().size(), 1);
        fixture.bar->start_panel_tab_drag(first_panel_id());
        // No drag may begin with a single panel, so no order is saved either.
        QVERIFY(!fixture.bar->drag_order_saved());
    }

    // The panel after the deleted one becomes active, and only when there is none the panel before
    // it. Deleting index 1 of three activates 2, while deleting the last, index 2, activates 1.
    void deleting_a_panel_activates_its_neighbour_data() {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("active_after");  // index in the original order
        QTest::newRow("last") << 2 << 1;
        QTest::newRow("first") << 0 << 1;
        QTest::newRow("middle") << 1 << 2;
    }

    void deleting_a_panel_activates_its_neighbour() {
        QFETCH(int, deleted);
        QFETCH(int, active_after);
        const QList<qint64> ids = make_panels(3);
        // Gives the panel a configured button, so the deletion is tried on a panel with content
        // and not only on an empty one.
        store::configure_button_actions(store::get_buttons(ids[deleted]).first().id, u"Texto"_s, std::nullopt,
                                        QList<model::Action>{{model::ACTION_TYPE_INSERT_TEXT, u"oi"_s}});
        BarFixture fixture;
        // Selected before the spy is created, so the single signal counted below is the one caused
        // by the deletion.
        fixture.bar->select_tab(ids[deleted]);
        QSignalSpy selected(fixture.bar.get(), &PanelTabBar::panel_selected);
        fixture.questions->delete_answer = true;
        fixture.tab_menu(ids[deleted])->findChild<QAction*>(u"PanelTabMenuDelete"_s)->trigger();

        // Index 0 is the panel the store starts with and has its own name. The others come from
        // make_panels, so index 2 is "P3".
        QCOMPARE(fixture.questions->asked_delete_name,
                 deleted == 0 ? u"Meu painel"_s : u"P%1"_s.arg(deleted + 1));
        QList<qint64> remaining = ids;
        remaining.removeAt(deleted);
        QCOMPARE(panel_ids(), remaining);
        QCOMPARE(fixture.bar->active_tab_id(), std::optional<qint64>(ids[active_after]));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toLongLong(), ids[active_after]);
        QCOMPARE(fixture.broadcasts, 1);
        QCOMPARE(fixture.page_ids(), remaining);
    }

    void a_refused_delete_changes_nothing() {
        const QList<qint64> ids = make_panels(2);
        BarFixture fixture;
        fixture.questions->delete_answer = false;
        fixture.bar->delete_panel(ids[1]);
        // The question was asked once, so it is the refusal and not an earlier check that left the
        // store alone.
        QCOMPARE(fixture.questions->delete_asks, 1);
        QCOMPARE(fixture.questions->asked_delete_name, u"P2"_s);
        QCOMPARE(panel_ids(), ids);
        QCOMPARE(fixture.broadcasts, 0);
    }

    void dropping_a_tab_on_another_reorders_the_panels() {
        const QList<qint64> ids = make_panels(3);
        BarFixture fixture;
        const std::unique_ptr<QMimeData> data(id_mime(PANEL_TAB_ID_MIME_TYPE, QByteArray::number(ids[0])));
        PanelTabButton* target = fixture.tab(ids[2]);
        // Taken as a screen point before anything moves. The preview shifts the tabs, and the
        // target's own centre would no longer be where the pointer rests.
        const QPoint pointer = target->mapToGlobal(target->rect().center());
        QVERIFY(send_drag_enter(target, target->rect().center(), data.get()));
        QVERIFY(send_drag_move(target, target->rect().center(), data.get()));
        // Previewed at once, stored only on the drop; the dragged tab now sits under the pointer.
        QCOMPARE(fixture.visible_ids(), (QList<qint64>{ids[1], ids[2], ids[0]}));
        QCOMPARE(panel_ids(), ids);
        PanelTabButton* under = fixture.tab_at(pointer);
        QCOMPARE(under, fixture.tab(ids[0]));
        // The pointer now rests on the dragged tab itself, which in a real drag gets the enter and
        // the drop. A drop there has to save the previewed order and not be treated as a tab
        // dropped on itself without a move.
        QVERIFY(send_drag_enter(under, under->mapFromGlobal(pointer), data.get()));
        QVERIFY(send_drop(under, under->mapFromGlobal(pointer), data.get()));
        QCOMPARE(panel_ids(), (QList<qint64>{ids[1], ids[2], ids[0]}));
        QCOMPARE(fixture.page_ids(), (QList<qint64>{ids[1], ids[2], ids[0]}));
        // Entering and moving sent nothing: the whole reorder costs one sync, on the drop.
        QCOMPARE(fixture.broadcasts, 1);
        QVERIFY(!fixture.bar->drag_order_saved());
    }

    void dropping_a_tab_on_itself_or_with_a_bad_payload_stores_nothing_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("on_itself");
        // The payload is left empty because panel ids are known only once the panels exist. The
        // test fills it in.
        QTest::newRow("on itself") << QByteArray() << true;
        QTest::newRow("letters") << QByteArray("abc") << false;
        QTest::newRow("unknown panel") << QByteArray("999999") << false;
    }

    void dropping_a_tab_on_itself_or_with_a_bad_payload_stores_nothing() {
        QFETCH(QByteArray, payload);
        QFETCH(bool, on_itself);
        const QList<qint64> ids = make_panels(3);
        BarFixture fixture;
        if (on_itself) payload = QByteArray::number(ids[1]);
        const std::unique_ptr<QMimeData> data(id_mime(PANEL_TAB_ID_MIME_TYPE, payload));
        PanelTabButton* target = fixture.tab(ids[1]);
        // The enter is accepted even for a bad payload, so the content of the id has to be checked
        // later, at the move or the drop.
        QVERIFY(send_drag_enter(target, target->rect().center(), data.get()));
        // The results of the move and the drop are not checked, as they may differ between the
        // rows. What counts is that order and sync count stay as they were.
        send_drag_move(target, target->rect().center(), data.get());
        send_drop(target, target->rect().center(), data.get());
        QCOMPARE(panel_ids(), ids);
        QCOMPARE(fixture.visible_ids(), ids);
        QCOMPARE(fixture.broadcasts, 0);
    }

    void a_real_tab_drag_reorders_and_a_drag_released_elsewhere_restores_data() {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("dropped on a tab") << true;
        QTest::newRow("released outside") << false;
    }

    void a_real_tab_drag_reorders_and_a_drag_released_elsewhere_restores() {
        QFETCH(bool, dropped);
        const QList<qint64> ids = make_panels(4);
        // The runner needs the fixture, but is passed to the fixture's constructor. It goes
        // through this pointer, which is set once construction is done and before the first mouse
        // event can start a drag.
        BarFixture* fixture_pointer = nullptr;
        int drags = 0;
        bool dimmed = false;
        // Runs in place of the modal drag loop, while the bar is still inside its drag handling.
        // By default QVERIFY leaves with a plain return, which does not compile in a lambda that
        // returns an action, so results go into outer variables and are checked afterwards.
        BarFixture fixture([&](QDrag& drag) {
            ++drags;
            BarFixture& f = *fixture_pointer;
            auto* effect = qobject_cast<QGraphicsOpacityEffect*>(f.tab(ids[0])->graphicsEffect());
            // Read here because the dimming exists only while the drag runs. The tabs are rebuilt
            // when it ends.
            dimmed = effect != nullptr && qFuzzyCompare(effect->opacity(), DRAGGED_TAB_OPACITY);
            PanelTabButton* target = f.tab(ids[2]);
            const QPoint pointer = target->mapToGlobal(target->rect().center());
            send_drag_enter(target, target->rect().center(), drag.mimeData());
            send_drag_move(target, target->rect().center(), drag.mimeData());
            if (!dropped) {
                // Leaving the tab and reporting IgnoreAction is how a drag released elsewhere
                // ends. The bar must then put back the order it had before the preview.
                send_drag_leave(target);
                return Qt::IgnoreAction;
            }
            PanelTabButton* under = f.tab_at(pointer);
            if (under == nullptr) return Qt::IgnoreAction;
            send_drag_enter(under, under->mapFromGlobal(pointer), drag.mimeData());
            send_drop(under, under->mapFromGlobal(pointer), drag.mimeData());
            return Qt::MoveAction;
        });
        fixture_pointer = &fixture;
        PanelTabButton* source = fixture.tab(ids[0]);
        send_mouse(source, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(20, 10));
        // The distance is the sum of both axes, 4 + 5 = 9, one short of Qt's default start
        // distance of 10. The next move goes 10 + 0 = 10 from the press and starts the drag.
        send_mouse(source, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(24, 15));  // distance 9
        QCOMPARE(drags, 0);
        send_mouse(source, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(30, 10));
        // The runner has finished by now, since the drag runs inside the handling of the mouse
        // move.
        QCOMPARE(drags, 1);
        QVERIFY(dimmed);

        // Dropping tab 0 on tab 2 puts it in that tab's place: tabs 1 and 2 shift left and tab 3
        // stays.
        const QList<qint64> expected = dropped ? QList<qint64>{ids[1], ids[2], ids[0], ids[3]} : ids;
        QCOMPARE(panel_ids(), expected);
        QCOMPARE(fixture.visible_ids(), expected);
        QCOMPARE(fixture.page_ids(), expected);
        QCOMPARE(fixture.broadcasts, dropped ? 1 : 0);
        QVERIFY(!fixture.bar->drag_order_saved());
        // The tabs were rebuilt after the drag: every one is a live, undimmed widget.
        for (const PanelTabEntry& entry : fixture.bar->tab_buttons())
            QVERIFY(entry.widget->graphicsEffect() == nullptr);
    }

    void panels_beyond_twenty_keep_their_places_when_tabs_move() {
        const QList<qint64> ids = make_panels(22);
        BarFixture fixture;
        // Index 19 has no button on the current page of five, so the reorder has to work on the
        // list of panels and not on the widgets. No drag is needed for these two calls.
        fixture.bar->preview_panel_tab_reorder(ids[0], ids[19]);
        fixture.bar->finish_panel_tab_reorder();
        QList<qint64> expected = ids.mid(0, MAX_PANELS);
        // Only the first twenty are rearranged. Panels 20 and 21 must come back at the end of the
        // stored order, or saving a move would lose or shift panels the bar never showed.
        expected.move(0, 19);
        QCOMPARE(panel_ids(), expected + ids.mid(MAX_PANELS));
        QCOMPARE(fixture.broadcasts, 1);
    }

    void merged_order_only_moves_visible_panels() {
        // The second list is the new order of the visible panels. 4 and 5 are missing from it and
        // keep their places behind the three that moved.
        QCOMPARE(merge_visible_panel_order({1, 2, 3, 4, 5}, {3, 1, 2}), (QList<qint64>{3, 1, 2, 4, 5}));
        QCOMPARE(merge_visible_panel_order({1, 2, 3}, {1, 2, 3}), (QList<qint64>{1, 2, 3}));
    }

    // Each row has two expectations: the name for an empty panel, and the name made from a base.
    // An empty panel takes the first free number from 2 and minds case, so "painel 2" leaves
    // "Painel 2" free. Names from a base ignore case, so "sistema" and "SISTEMA (2)" push
    // "Sistema" on to "(3)". The last row covers letters beyond ASCII.
    void next_panel_names_data() {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("next_empty");
        QTest::addColumn<QString>("next_from_base");
        QTest::newRow("seeded") << QStringList{u"Meu painel"_s} << u"Sistema"_s << u"Painel 2"_s
                                << u"Sistema"_s;
        QTest::newRow("taken") << QStringList{u"Painel 2"_s, u"Sistema"_s} << u"Sistema"_s << u"Painel 3"_s
                               << u"Sistema (2)"_s;
        QTest::newRow("case ignored for templates")
            << QStringList{u"painel 2"_s, u"sistema"_s, u"SISTEMA (2)"_s} << u"Sistema"_s << u"Painel 2"_s
            << u"Sistema (3)"_s;
        QTest::newRow("accents folded")
            << QStringList{u"MULTIMÍDIA"_s} << u"Multimídia"_s << u"Painel 2"_s << u"Multimídia (2)"_s;
    }

    void next_panel_names() {
        QFETCH(QStringList, taken);
        QFETCH(QString, base);
        QFETCH(QString, next_empty);
        QFETCH(QString, next_from_base);
        QCOMPARE(next_panel_name(taken), next_empty);
        QCOMPARE(next_available_panel_name(base, taken), next_from_base);
    }

    void paging_arithmetic() {
        // The arguments are index, current start, panel count and capacity. Index 6 moves the
        // start to 6 - 5 + 1 = 2, index 1 lies before start 2 and becomes the start, and index 3
        // is already shown, so nothing moves.
        QCOMPARE(panel_page_start_showing(6, 0, 7, 5), 2);
        QCOMPARE(panel_page_start_showing(1, 2, 7, 5), 1);
        QCOMPARE(panel_page_start_showing(3, 2, 7, 5), 2);
        // The step is a whole page, limited by count minus capacity: with 7 panels it is min(5, 2)
        // = 2, with 12 it is min(5, 7) = 5.
        QCOMPARE(next_panel_page_start(0, 7, 5), 2);
        QCOMPARE(next_panel_page_start(0, 12, 5), 5);
        // Going back a page from 2 would give -3, so it stops at 0. Clamping applies the same two
        // limits to any start.
        QCOMPARE(previous_panel_page_start(2, 5), 0);
        QCOMPARE(clamp_panel_page_start(9, 7, 5), 2);
        QCOMPARE(clamp_panel_page_start(-3, 7, 5), 0);
    }

    void rename_dialog_cuts_the_text_to_the_tab_width_while_typing() {
        const QFont font = panel_tab_font(QFont());
        // Captures the font by value, so the dialog can call the clamp on every edit without
        // depending on a local variable.
        const NameClamp clamp = [font](const QString& name) {
            return clamp_panel_name_to_tab_width(name, font);
        };
        const auto dialog = make_rename_panel_dialog(nullptr, u"Meu painel"_s, 60, clamp);
        QCOMPARE(dialog->windowTitle(), u"Renomear painel"_s);
        QCOMPARE(dialog->labelText(), u"Nome do painel:"_s);
        QCOMPARE(dialog->inputMode(), QInputDialog::TextInput);
        QLineEdit* field = rename_panel_line_edit(*dialog);
        QVERIFY(field != nullptr);
        QCOMPARE(field->text(), u"Meu painel"_s);
        QCOMPARE(field->maxLength(), 60);
        dialog->show();
        // With everything selected, the first key replaces the old name and the test types into an
        // empty field.
        field->selectAll();
        // Thirty letters stay below the maximum length of 60, so it must be the width check that
        // shortens the text.
        QTest::keyClicks(field, QString(30, u'W'));
        const QFontMetrics metrics(font);
        QVERIFY(!field->text().isEmpty());
        QVERIFY(metrics.horizontalAdvance(field->text()) <= PANEL_TAB_NAME_WIDTH);
        QCOMPARE(field->cursorPosition(), field->text().size());
        // Editing in the middle keeps the cursor there.
        field->setText(u"ab"_s);
        field->setCursorPosition(1);
        // Setting the text of a line edit moves its cursor to the end. Here "ab" with the cursor
        // at 1 becomes "acb" and the cursor must be at 2, not 3, or typing inside a name would
        // jump to its end.
        QTest::keyClicks(field, u"c"_s);
        QCOMPARE(field->text(), u"acb"_s);
        QCOMPARE(field->cursorPosition(), 2);
    }

    void delete_box_names_the_panel_and_defaults_to_no() {
        const auto box = make_delete_panel_box(nullptr, u"Trabalho"_s);
        QCOMPARE(box->windowTitle(), u"Excluir painel"_s);
        QCOMPARE(box->text(), u"Excluir o painel \"Trabalho\"?"_s);
        QCOMPARE(box->informativeText(), u"Os botões deste painel também serão removidos."_s);
        QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        // Pressing Enter in the box therefore keeps the panel. The box is only built here and
        // never shown.
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
    }

    void tab_menu_texts_follow_the_language_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("rename");
        QTest::addColumn<QString>("remove");
        QTest::newRow("pt-BR") << u"pt-BR"_s << u"Renomear painel"_s << u"Excluir painel"_s;
        QTest::newRow("en") << u"en"_s << u"Rename panel"_s << u"Delete panel"_s;
    }

    void tab_menu_texts_follow_the_language() {
        QFETCH(QString, language);
        QFETCH(QString, rename);
        QFETCH(QString, remove);
        set_language_preference(language);
        // Two panels are needed for the delete entry to be enabled, as the last check expects.
        make_panels(2);
        BarFixture fixture;
        QMenu* menu = fixture.tab_menu(first_panel_id());
        QCOMPARE(menu->findChild<QAction*>(u"PanelTabMenuRename"_s)->text(), rename);
        QCOMPARE(menu->findChild<QAction*>(u"PanelTabMenuDelete"_s)->text(), remove);
        QVERIFY(menu->findChild<QAction*>(u"PanelTabMenuDelete"_s)->isEnabled());
    }
};

// Creates the application object that widgets need and runs every test slot. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPanelTabBar)
#include "test_panel_tab_bar.moc"
