// The studio screen on the offscreen platform, driven through its widgets: texts in both languages, the
// connection status, the confirmation rule for sign-out and shutdown, organize mode, the button menu,
// the first-run welcome and its write-back, and the pairing dialog it opens.

#include "deck_test_support.h"
#include "model/action_types.h"
#include "ui/deck/deck_button.h"
#include "ui/deck/deck_grid.h"
#include "ui/pairing/qr_dialog.h"
#include "ui/studio/studio_screen.h"
#include "ui/studio/system_action_confirmation.h"
#include "ui/studio/welcome_dialog.h"
#include "windows_test_support.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

using ActionRows = QList<std::pair<QString, QString>>;
// These registrations let the two types travel through QTest data columns and come back out of
// QFETCH. The alias is needed because the comma inside the pair type would otherwise split the
// macro argument in two.
Q_DECLARE_METATYPE(ActionRows)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// One recorded call of the execute service: which button ran, and whether the screen passed it on
// as confirmed.
struct Execution {
    qint64 button_id;
    bool confirmed;
    // The defaulted comparison lets a test compare a whole list of runs at once, which checks
    // their number and order as well as their content.
    friend bool operator==(const Execution&, const Execution&) = default;
};

// The screen with every outside service recorded; the welcome is marked as seen unless a test wants it.
struct ScreenFixture {
    // Declared first, so the store exists before the constructor body writes a setting and
    // outlives the screen, which is destroyed before it.
    testing::FreshStudioHome home;
    // The screen reads this through a callback, so a test can change it while the screen is
    // running and stand in for phones coming and going.
    int phones = 0;
    int broadcasts = 0;
    QList<Execution> executions;
    QStringList confirmations_asked;
    bool confirm_answer = false;
    QList<model::Button> configs_opened;
    // Declared last and therefore destroyed first: the service callbacks write into the members
    // above, which must still exist while the screen goes away.
    std::unique_ptr<StudioScreen> screen;

    // The welcome setting is written here, before any screen is built, because the screen looks it
    // up by itself shortly after construction. Pass false to leave it unset and let the welcome
    // appear.
    explicit ScreenFixture(const QString& language = u"pt-BR"_s, bool welcome_seen = true) : home(language) {
        if (welcome_seen) store::set_setting(WELCOME_SHOWN_SETTING, u"1"_s);
    }

    // Returns a fresh set of recording services on every call, so a test can alter single fields
    // and hand the result to build(). The callbacks capture this fixture's address, so the fixture
    // must stay where it is and outlive the screen.
    StudioScreenServices services() {
        StudioScreenServices services;
        services.connected_client_count = [this] { return phones; };
        services.broadcast_sync = [this] { ++broadcasts; };
        services.execute_button = [this](qint64 id, bool confirmed) { executions.append({id, confirmed}); };
        // Stands in for the modal question: it notes which system action was asked about and
        // answers at once with confirm_answer, so no test blocks on a message box.
        services.confirm_system_action = [this](QWidget*, const QString& value) {
            confirmations_asked.append(value);
            return confirm_answer;
        };
        // Only the button record is kept. The callback passed as last argument is dropped, so
        // nothing that would follow a finished configuration happens in these tests.
        services.open_button_config = [this](QWidget*, const model::Button& button, std::function<void()>) {
            configs_opened.append(button);
        };
        // A fixed address keeps the pairing dialog independent of the network of the machine the
        // tests run on.
        services.pairing.local_ip = [] { return u"10.0.0.7"_s; };
        // A short polling interval, so that a changed phone count reaches the label well within
        // the time the QTRY macros wait.
        services.status_interval_ms = 20;
        return services;
    }

    // Services without a connected_client_count callback count as "none given" and are replaced as
    // a whole by services(). A test that wants its own values must therefore start from services()
    // and change that. On a second call the new screen is constructed before the old one is
    // destroyed.
    StudioScreen& build(StudioScreenServices with = {}) {
        screen = std::make_unique<StudioScreen>(with.connected_client_count ? std::move(with) : services());
        screen->resize(1100, 760);
        screen->show();
        return *screen;
    }

    // Looks the tile up by button id on each call, so tests need not hold on to a tile pointer
    // across a panel reload.
    DeckButton* tile(qint64 button_id) const { return screen->panel_area()->deck_button(button_id); }
    // A left click on a tile; the grid hands it on from the event loop, so that turn runs here too.
    void click(qint64 button_id) const {
        DeckButton* target = tile(button_id);
        testing::send_mouse(target, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(30, 30));
        // On release the left button is still the one that caused the event, but the set of
        // buttons held down is already empty, as with a real mouse.
        testing::send_mouse(target, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(30, 30));
        // Delivers what is already queued and returns without waiting. Without it, a check right
        // after the click would run before the screen had heard of it.
        QCoreApplication::sendPostedEvents();
    }
    // A right click on a tile; the button menu it opened, or null.
    QMenu* right_click(qint64 button_id) const {
        DeckButton* target = tile(button_id);
        testing::send_mouse(target, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton,
                            QPoint(30, 30));
        testing::send_mouse(target, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton,
                            QPoint(30, 30));
        QCoreApplication::sendPostedEvents();
        // Searches below the screen by object name. Null means that no menu was opened, which the
        // organize mode test relies on.
        return screen->findChild<QMenu*>(u"DeckButtonMenu"_s);
    }
    // Finds a widget anywhere below the screen. Both the type and the object name have to match,
    // otherwise the result is null.
    template <typename T>
    T* child(const QString& name) const {
        return screen->findChild<T*>(name);
    }
};

// Every visible top-level widget of a type with the object name, newest last.
template <typename T>
T* visible_top_level(const QString& name) {
    // The loop does not stop at the first match, so with several matches the last in Qt's list
    // wins. Hidden widgets are skipped, and null means none is visible.
    T* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible()) {
            if (auto* typed = qobject_cast<T*>(widget)) found = typed;
        }
    }
    return found;
}

// Looks an entry up by object name and not by its text, so the same lookup works in both
// languages. Null when the menu has no such entry.
QAction* menu_action(QMenu* menu, const QString& name) {
    for (QAction* action : menu->actions()) {
        if (action->objectName() == name) return action;
    }
    return nullptr;
}

// Keeps the order of the menu, so comparing the result with a list also pins the order and number
// of entries. A separator would show up as an additional item.
QStringList menu_texts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) texts << action->text();
    return texts;
}

}  // namespace

// QTest runs the slots in the order declared, and a slot with a matching _data slot once for each
// row. The tests that need a store create their own, so none depends on what an earlier one left
// behind.
class TestStudioScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void header_texts_data();
    void header_texts();
    void connection_status_data();
    void connection_status();
    void shows_the_first_panel();
    void confirmation_rule_data();
    void confirmation_rule();
    void unconfigured_click_opens_configuration_data();
    void unconfigured_click_opens_configuration();
    void organize_mode_ignores_clicks_and_menus();
    void button_menu_entries_data();
    void button_menu_entries();
    void clear_from_the_menu_broadcasts();
    void confirmation_box_data();
    void confirmation_box();
    void confirmation_box_answers_data();
    void confirmation_box_answers();
    void confirmation_subject_data();
    void confirmation_subject();
    void welcome_texts_data();
    void welcome_texts();
    void welcome_write_back_data();
    void welcome_write_back();
    void welcome_not_shown_again();
    void qr_button_opens_pairing_dialog();
    void language_reload();
};

void TestStudioScreen::header_texts_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("organize");
    QTest::addColumn<QString>("finish");
    QTest::addColumn<QString>("qr");
    QTest::newRow("pt-BR") << u"pt-BR"_s << u"Organizar"_s << u"Concluir"_s << u"QR Code"_s;
    QTest::newRow("en") << u"en"_s << u"Organize"_s << u"Done"_s << u"QR Code"_s;
}

void TestStudioScreen::header_texts() {
    QFETCH(QString, language);
    QFETCH(QString, organize);
    QFETCH(QString, finish);
    QFETCH(QString, qr);
    ScreenFixture fixture(language);
    fixture.build();
    QCOMPARE(fixture.child<QLabel>(u"StudioTitleLabel"_s)->text(), u"Nuvero Studio"_s);
    auto* organize_button = fixture.child<QPushButton>(u"OrganizeButton"_s);
    QCOMPARE(organize_button->text(), organize);
    QCOMPARE(organize_button->height(), 36);
    QCOMPARE(fixture.child<QPushButton>(u"QrCodeButton"_s)->text(), qr);
    // The button names what the next click will do, so its text changes to the finishing word on
    // entering organize mode and back again on leaving it.
    QTest::mouseClick(organize_button, Qt::LeftButton);
    QCOMPARE(organize_button->text(), finish);
    QVERIFY(fixture.screen->organize_mode());
    QTest::mouseClick(organize_button, Qt::LeftButton);
    QCOMPARE(organize_button->text(), organize);
    QCOMPARE(fixture.screen->objectName(), u"StudioScreenRoot"_s);
}

void TestStudioScreen::connection_status_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("phones");
    QTest::addColumn<QString>("expected");
    // Zero, one and several are separate cases because the wording differs: 1 gives "1 celular
    // conectado", 3 gives "3 celulares conectados", and 0 has its own sentence and a red mark.
    QTest::newRow("pt-BR 0") << u"pt-BR"_s << 0 << u"🔴 Nenhum celular conectado"_s;
    QTest::newRow("pt-BR 1") << u"pt-BR"_s << 1 << u"🟢 1 celular conectado"_s;
    QTest::newRow("pt-BR 3") << u"pt-BR"_s << 3 << u"🟢 3 celulares conectados"_s;
    QTest::newRow("en 0") << u"en"_s << 0 << u"🔴 No phone connected"_s;
    QTest::newRow("en 1") << u"en"_s << 1 << u"🟢 1 phone connected"_s;
    QTest::newRow("en 3") << u"en"_s << 3 << u"🟢 3 phones connected"_s;
}

void TestStudioScreen::connection_status() {
    QFETCH(QString, language);
    QFETCH(int, phones);
    QFETCH(QString, expected);
    ScreenFixture fixture(language);
    // The text function takes only the count and finds the language in the store, so it can be
    // checked once the fixture exists and before there is a screen.
    QCOMPARE(connection_status_text(phones), expected);
    // Starts from a different count, so the refresh shows.
    fixture.phones = phones == 0 ? 2 : 0;
    fixture.build();
    // Proves that the label starts out wrong. In the row for 1 phone the screen begins with 0, in
    // the row for 0 it begins with 2; otherwise the wait below would pass even if the status were
    // never refreshed.
    QVERIFY(fixture.screen->connection_status() != expected);
    fixture.phones = phones;
    // Nothing tells the screen that the count changed. The label can only catch up when the screen
    // next polls the callback, so this has to wait with the event loop running.
    QTRY_COMPARE(fixture.child<QLabel>(u"ConnectionStatusLabel"_s)->text(), expected);
}

void TestStudioScreen::shows_the_first_panel() {
    ScreenFixture fixture;
    const qint64 first_panel = store::get_tabs().first().id;
    fixture.build();
    QCOMPARE(fixture.screen->active_tab_id(), std::optional<qint64>(first_panel));
    // The seeded six-slot panel is topped up to 24 slots when shown.
    QCOMPARE(fixture.screen->panel_area()->current_buttons().size(), 24);
    // The same count is read from the store, which shows that the added slots are saved and not
    // merely drawn.
    QCOMPARE(store::get_buttons(first_panel).size(), 24);
    QVERIFY(fixture.tile(store::get_buttons(first_panel).first().id)->is_empty());
    // An unknown panel is ignored.
    fixture.screen->select_tab(first_panel + 1000);
    // The request for a panel id that does not exist leaves the earlier panel active instead of
    // clearing the selection.
    QCOMPARE(fixture.screen->active_tab_id(), std::optional<qint64>(first_panel));
}

void TestStudioScreen::confirmation_rule_data() {
    QTest::addColumn<ActionRows>("actions");
    QTest::addColumn<QString>("asked");  // empty: no question
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("runs");
    // Only matters in rows where the button runs; when "runs" is false the test expects an empty
    // list and does not look at this value.
    QTest::addColumn<bool>("confirmed");

    const auto url = std::pair{model::ACTION_TYPE_OPEN_URL, u"https://example.com"_s};
    const auto lock = std::pair{model::ACTION_TYPE_SYSTEM_ACTION, u"lock"_s};
    const auto logoff = std::pair{model::ACTION_TYPE_SYSTEM_ACTION, u"logoff"_s};
    const auto shutdown = std::pair{model::ACTION_TYPE_SYSTEM_ACTION, u"shutdown"_s};
    // A value that is not accepted as a system action. Next to a valid action it is passed over;
    // as a button's only action it leaves the button unconfigured, as the rows of the next data
    // slot show.
    const auto unknown = std::pair{model::ACTION_TYPE_SYSTEM_ACTION, u"reboot"_s};

    QTest::newRow("web address only") << ActionRows{url} << QString() << false << true << false;
    QTest::newRow("lock asks nothing") << ActionRows{lock} << QString() << false << true << false;
    QTest::newRow("log off confirmed") << ActionRows{logoff} << u"logoff"_s << true << true << true;
    QTest::newRow("log off cancelled") << ActionRows{logoff} << u"logoff"_s << false << false << false;
    QTest::newRow("shutdown confirmed") << ActionRows{shutdown} << u"shutdown"_s << true << true << true;
    QTest::newRow("shutdown after a web address cancelled")
        << ActionRows{url, shutdown} << u"shutdown"_s << false << false << false;
    QTest::newRow("shutdown after a web address confirmed")
        << ActionRows{url, shutdown} << u"shutdown"_s << true << true << true;
    QTest::newRow("log off after lock") << ActionRows{lock, logoff} << u"logoff"_s << true << true << true;
    // The sign-out comes first in the list, yet the one question names the shutdown, so the choice
    // does not follow the order of the actions.
    QTest::newRow("log off and shutdown name the shutdown")
        << ActionRows{logoff, url, shutdown} << u"shutdown"_s << false << false << false;
    // The web address keeps the button configured, so the click runs it. The invalid action raises
    // no question, hence the run is reported as unconfirmed.
    QTest::newRow("invalid system action is not asked about")
        << ActionRows{url, unknown} << QString() << false << true << false;
}

// Follows one click from the tile through the question to the run. The actions are stored before
// the screen is built, so it loads them with the panel.
void TestStudioScreen::confirmation_rule() {
    QFETCH(ActionRows, actions);
    QFETCH(QString, asked);
    QFETCH(bool, answer);
    QFETCH(bool, runs);
    QFETCH(bool, confirmed);

    ScreenFixture fixture;
    const qint64 button_id = testing::first_panel_buttons().first().id;
    testing::store_button(button_id, u"Botão"_s, actions);
    fixture.confirm_answer = answer;
    fixture.build();

    // Capturing starts right before the click, so the printed text holds the output of the click
    // and not that of building the screen.
    testing::StdoutCapture output;
    fixture.click(button_id);
    const QString printed = output.finish();

    // The list must hold exactly one entry when a question is due, so asking twice for a button
    // with two critical actions would fail here.
    QCOMPARE(fixture.confirmations_asked, asked.isEmpty() ? QStringList() : QStringList{asked});
    const QList<Execution> expected_runs =
        runs ? QList<Execution>{{button_id, confirmed}} : QList<Execution>();
    QCOMPARE(fixture.executions, expected_runs);
    // The refusal is expected as one unbroken block of three lines. For a cancelled shutdown it
    // starts with REQUEST=shutdown.
    const QString refusal =
        u"[SYSTEM_ACTION] REQUEST=%1\n[SYSTEM_ACTION] SOURCE=studio\n[SYSTEM_ACTION] CONFIRMED=false\n"_s.arg(
            asked);
    // Checked in both directions: the block must be there after a cancelled question and must be
    // absent when the answer was yes or nothing was asked.
    QCOMPARE(printed.contains(refusal), !asked.isEmpty() && !answer);
    QVERIFY(fixture.configs_opened.isEmpty());
}

// A button counts as configured only with a name that is not blank and at least one valid action.
// Each row lacks one of these or both.
void TestStudioScreen::unconfigured_click_opens_configuration_data() {
    QTest::addColumn<std::optional<QString>>("name");
    QTest::addColumn<ActionRows>("actions");
    QTest::newRow("empty slot") << std::optional<QString>() << ActionRows{};
    QTest::newRow("name without actions") << std::optional<QString>(u"Só nome"_s) << ActionRows{};
    QTest::newRow("name with an invalid action")
        << std::optional<QString>(u"Quebrado"_s)
        << ActionRows{{model::ACTION_TYPE_SYSTEM_ACTION, u"reboot"_s}};
    // The shutdown would normally raise the question. That none is asked here shows that the
    // configured check comes before the confirmation.
    QTest::newRow("blank name with a valid action")
        << std::optional<QString>(u"   "_s) << ActionRows{{model::ACTION_TYPE_SYSTEM_ACTION, u"shutdown"_s}};
}

void TestStudioScreen::unconfigured_click_opens_configuration() {
    QFETCH(std::optional<QString>, name);
    QFETCH(ActionRows, actions);
    ScreenFixture fixture;
    const qint64 button_id = testing::first_panel_buttons().at(2).id;
    testing::store_button(button_id, name, actions);
    fixture.build();
    fixture.click(button_id);
    QVERIFY(fixture.executions.isEmpty());
    QVERIFY(fixture.confirmations_asked.isEmpty());
    QCOMPARE(fixture.configs_opened.size(), 1);
    const model::Button& opened = fixture.configs_opened.first();
    QCOMPARE(opened.id, button_id);
    QVERIFY(!opened.is_configured);
    // The record is handed over normalised: even the stored "Só nome" and the three blanks arrive
    // as no name at all.
    QCOMPARE(opened.name, std::nullopt);
}

void TestStudioScreen::organize_mode_ignores_clicks_and_menus() {
    ScreenFixture fixture;
    const model::Button button = testing::first_panel_buttons().first();
    testing::store_button(button.id, u"Site"_s, {{model::ACTION_TYPE_OPEN_URL, u"https://example.com"_s}});
    fixture.build();
    QTest::mouseClick(fixture.child<QPushButton>(u"OrganizeButton"_s), Qt::LeftButton);
    QVERIFY(fixture.screen->organize_mode());

    fixture.click(button.id);
    QVERIFY(fixture.executions.isEmpty());
    QCOMPARE(fixture.right_click(button.id), nullptr);
    // The menu is also requested directly, past the tile, to show that the screen itself refuses
    // it in organize mode.
    QCOMPARE(fixture.screen->open_button_context_menu(fixture.screen->panel_area()->current_buttons().first(),
                                                      QPoint(5, 5)),
             nullptr);
    QCOMPARE(fixture.broadcasts, 0);  // toggling sends nothing to the phones

    // A panel reload keeps the mode; leaving it makes clicks run again.
    fixture.screen->refresh_buttons();
    QVERIFY(fixture.screen->organize_mode());
    // The tile is looked up again after the reload and asked itself, because the mode has to reach
    // the tiles as well as the screen's own flag.
    QVERIFY(fixture.tile(button.id)->organize_mode());
    fixture.click(button.id);
    QVERIFY(fixture.executions.isEmpty());
    QTest::mouseClick(fixture.child<QPushButton>(u"OrganizeButton"_s), Qt::LeftButton);
    QVERIFY(!fixture.tile(button.id)->organize_mode());
    fixture.click(button.id);
    // Exactly one run: the earlier clicks in organize mode were discarded and not held back until
    // the mode ended. A web address needs no question, so it is unconfirmed.
    QCOMPARE(fixture.executions, (QList<Execution>{{button.id, false}}));
}

void TestStudioScreen::button_menu_entries_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("pt-BR configured")
        << u"pt-BR"_s << true << QStringList{u"Editar botão"_s, u"Limpar botão"_s};
    QTest::newRow("pt-BR empty") << u"pt-BR"_s << false << QStringList{u"Configurar botão"_s};
    QTest::newRow("en configured") << u"en"_s << true << QStringList{u"Edit button"_s, u"Clear button"_s};
    QTest::newRow("en empty") << u"en"_s << false << QStringList{u"Configure button"_s};
}

void TestStudioScreen::button_menu_entries() {
    QFETCH(QString, language);
    QFETCH(bool, configured);
    QFETCH(QStringList, entries);
    ScreenFixture fixture(language);
    const qint64 button_id = testing::first_panel_buttons().first().id;
    if (configured)
        testing::store_button(button_id, u"Site"_s,
                              {{model::ACTION_TYPE_OPEN_URL, u"https://example.com"_s}});
    fixture.build();

    // A right click on the tile opens the menu.
    QMenu* menu = fixture.right_click(button_id);
    QVERIFY(menu);
    // The menu object exists at once, but its appearance on screen may take a turn of the event
    // loop.
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu_texts(menu), entries);

    // Edit and Configure open the configuration with the normalised record.
    QAction* open = menu_action(menu, configured ? u"DeckButtonMenuEdit"_s : u"DeckButtonMenuConfigure"_s);
    QVERIFY(open);
    // Triggers the entry directly, without moving a mouse over the menu. The recorded
    // configuration is then available immediately.
    open->trigger();
    QCOMPARE(fixture.configs_opened.size(), 1);
    QCOMPARE(fixture.configs_opened.first().is_configured, configured);
    QCOMPARE(fixture.configs_opened.first().name,
             configured ? std::optional<QString>(u"Site"_s) : std::nullopt);
}

void TestStudioScreen::clear_from_the_menu_broadcasts() {
    ScreenFixture fixture;
    const qint64 button_id = testing::first_panel_buttons().first().id;
    testing::store_button(button_id, u"Site"_s, {{model::ACTION_TYPE_OPEN_URL, u"https://example.com"_s}});
    fixture.build();
    QCOMPARE(fixture.tile(button_id)->title(), u"Site"_s);

    QMenu* menu = fixture.screen->open_button_context_menu(
        fixture.screen->panel_area()->current_buttons().first(), QPoint(10, 10));
    QVERIFY(menu);
    menu_action(menu, u"DeckButtonMenuClear"_s)->trigger();

    // Cleared at once, without a question, and the phones get a fresh sync.
    QVERIFY(fixture.confirmations_asked.isEmpty());
    QCOMPARE(fixture.broadcasts, 1);
    // The slot itself remains in the store. Clearing empties its name and actions but does not
    // delete the button, so its id stays valid.
    QCOMPARE(store::get_button(button_id)->name, std::nullopt);
    QVERIFY(store::get_actions_for_button(button_id).isEmpty());
    // No refresh is called here; the screen has to update the tile as part of clearing.
    QVERIFY(fixture.tile(button_id)->is_empty());
}

void TestStudioScreen::confirmation_box_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("confirm");
    // The language changes while the expected texts stay the same: the box keeps its Portuguese
    // wording under either setting. The language is part of the row name to keep the names
    // distinct.
    for (const QString& language : {u"pt-BR"_s, u"en"_s}) {
        QTest::addRow("%s log off", qPrintable(language)) << language << u"logoff"_s << u"Encerrar sessão"_s
                                                          << u"Encerrar sessão?"_s << u"Encerrar sessão"_s;
        QTest::addRow("%s shutdown", qPrintable(language))
            << language << u"shutdown"_s << u"Desligar computador"_s << u"Desligar o computador?"_s
            << u"Desligar"_s;
    }
}

void TestStudioScreen::confirmation_box() {
    QFETCH(QString, language);
    QFETCH(QString, value);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, confirm);
    testing::FreshStudioHome home(language);
    // The box is only made here and not executed, so its texts and buttons can be examined without
    // a modal loop. It has no parent, and the unique_ptr owns it.
    const std::unique_ptr<QMessageBox> box = make_system_action_confirmation_box(nullptr, value);
    QCOMPARE(box->windowTitle(), title);
    QCOMPARE(box->text(), text);
    QCOMPARE(box->informativeText(),
             u"Programas podem ser fechados e alterações não salvas podem ser perdidas."_s);
    QCOMPARE(box->icon(), QMessageBox::Warning);
    const auto* confirm_button = box->findChild<QPushButton*>(u"SystemActionConfirmButton"_s);
    const auto* cancel_button = box->findChild<QPushButton*>(u"SystemActionCancelButton"_s);
    QVERIFY(confirm_button && cancel_button);
    QCOMPARE(confirm_button->text(), confirm);
    QCOMPARE(cancel_button->text(), u"Cancelar"_s);
    // Cancel is the default button, so pressing Enter without reading cannot end the session.
    QCOMPARE(box->defaultButton(), cancel_button);
}

// Only a click on the confirm button counts as a yes. Every other way of ending the box, Enter
// included, has to come out as a no.
void TestStudioScreen::confirmation_box_answers_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("confirm button") << u"confirm"_s << true;
    QTest::newRow("cancel button") << u"cancel"_s << false;
    QTest::newRow("escape") << u"escape"_s << false;
    QTest::newRow("enter takes the default") << u"enter"_s << false;
    QTest::newRow("closed") << u"close"_s << false;
}

void TestStudioScreen::confirmation_box_answers() {
    QFETCH(QString, how);
    QFETCH(bool, confirmed);
    testing::FreshStudioHome home;
    const std::unique_ptr<QMessageBox> box = make_system_action_confirmation_box(nullptr, u"shutdown"_s);
    box->show();
    // Key and mouse events are sent only once the window is really exposed, so that the box is
    // ready to take them.
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    if (how == u"confirm"_s) {
        QTest::mouseClick(box->findChild<QPushButton*>(u"SystemActionConfirmButton"_s), Qt::LeftButton);
    } else if (how == u"cancel"_s) {
        QTest::mouseClick(box->findChild<QPushButton*>(u"SystemActionCancelButton"_s), Qt::LeftButton);
    } else if (how == u"escape"_s) {
        QTest::keyClick(box.get(), Qt::Key_Escape);
    } else if (how == u"enter"_s) {
        QTest::keyClick(box.get(), Qt::Key_Return);
    } else {
        box->close();
    }
    QTRY_VERIFY(!box->isVisible());
    // The answer is read from the box after it has closed, so it has to remain alive until then.
    QCOMPARE(is_system_action_confirmed(*box), confirmed);
}

void TestStudioScreen::confirmation_subject_data() {
    QTest::addColumn<ActionRows>("actions");
    QTest::addColumn<QString>("subject");
    const auto system = [](const QString& value) {
        return std::pair{model::ACTION_TYPE_SYSTEM_ACTION, value};
    };
    QTest::newRow("log off") << ActionRows{system(u"logoff"_s)} << u"logoff"_s;
    // Blanks around the value are stripped before it is compared and returned: "  logoff " gives
    // "logoff".
    QTest::newRow("padded log off") << ActionRows{system(u"  logoff "_s)} << u"logoff"_s;
    QTest::newRow("shutdown wins over an earlier log off")
        << ActionRows{system(u"logoff"_s), system(u"shutdown"_s)} << u"shutdown"_s;
    QTest::newRow("lock and log off") << ActionRows{system(u"lock"_s), system(u"logoff"_s)} << u"logoff"_s;
}

void TestStudioScreen::confirmation_subject() {
    QFETCH(ActionRows, actions);
    QFETCH(QString, subject);
    QList<model::Action> records;
    for (const auto& [type, value] : actions) records.append({type, value});
    // The namespace has to be written out, because inside this class the plain name would find the
    // test slot of the same name.
    QCOMPARE(ui::confirmation_subject(records), subject);
}

void TestStudioScreen::welcome_texts_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("texts");  // window, title, help, open, close
    QTest::newRow("pt-BR") << u"pt-BR"_s
                           << QStringList{u"Bem-vindo"_s, u"Bem-vindo ao Nuvero!"_s,
                                          u"Escaneie o QR Code para conectar seu Android."_s,
                                          u"Abrir QR Code"_s, u"Fechar"_s};
    QTest::newRow("en") << u"en"_s
                        << QStringList{u"Welcome"_s, u"Welcome to Nuvero!"_s,
                                       u"Scan the QR Code to connect your Android."_s, u"Open QR Code"_s,
                                       u"Close"_s};
}

void TestStudioScreen::welcome_texts() {
    QFETCH(QString, language);
    QFETCH(QStringList, texts);
    testing::FreshStudioHome home(language);
    WelcomeDialog dialog;
    QCOMPARE(dialog.windowTitle(), texts[0]);
    QCOMPARE(dialog.findChild<QLabel*>(u"WelcomeTitle"_s)->text(), texts[1]);
    QCOMPARE(dialog.findChild<QLabel*>(u"WelcomeQrHelp"_s)->text(), texts[2]);
    QCOMPARE(dialog.findChild<QPushButton*>(u"WelcomeOpenQrButton"_s)->text(), texts[3]);
    QCOMPARE(dialog.findChild<QPushButton*>(u"WelcomeCloseButton"_s)->text(), texts[4]);
    QCOMPARE(dialog.size(), QSize(420, 310));
    // A dialog nobody has answered yet must not ask for the QR code, since closing it by other
    // means leads to no pairing.
    QVERIFY(!dialog.open_qr_requested());
}

void TestStudioScreen::welcome_write_back_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("opens_qr");
    QTest::newRow("close button") << u"close"_s << false;
    QTest::newRow("open QR code") << u"open_qr"_s << true;
    QTest::newRow("escape") << u"escape"_s << false;
    QTest::newRow("window closed") << u"window"_s << false;
}

void TestStudioScreen::welcome_write_back() {
    QFETCH(QString, how);
    QFETCH(bool, opens_qr);
    ScreenFixture fixture(u"pt-BR"_s, /*welcome_seen=*/false);
    fixture.build();
    // Shown by itself a moment after the screen was built.
    QVERIFY(visible_top_level<WelcomeDialog>(u"WelcomeDialog"_s) == nullptr);
    WelcomeDialog* dialog = nullptr;
    // The macro evaluates the condition again on each attempt, so the pointer is fetched anew
    // until the dialog exists and is visible.
    QTRY_VERIFY((dialog = fixture.screen->findChild<WelcomeDialog*>(u"WelcomeDialog"_s)) &&
                dialog->isVisible());
    // Showing the welcome is not enough to mark it as seen; the setting is still unset while the
    // dialog is open.
    QCOMPARE(store::get_setting(WELCOME_SHOWN_SETTING), std::nullopt);

    if (how == u"close"_s) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"WelcomeCloseButton"_s), Qt::LeftButton);
    } else if (how == u"open_qr"_s) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"WelcomeOpenQrButton"_s), Qt::LeftButton);
    } else if (how == u"escape"_s) {
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else {
        dialog->close();
    }
    // Read without waiting, so the write-back has to be done by the time the dialog has closed,
    // whichever way it was closed.
    QCOMPARE(store::get_setting(WELCOME_SHOWN_SETTING), std::optional<QString>(u"1"_s));
    auto* qr = fixture.screen->findChild<QRDialog*>(u"PairingQrDialog"_s);
    // The null check comes first, so a pairing dialog that was never created counts as not open.
    // Only the QR button may lead to one.
    QCOMPARE(qr != nullptr && qr->isVisible(), opens_qr);
}

void TestStudioScreen::welcome_not_shown_again() {
    ScreenFixture fixture(u"en"_s, /*welcome_seen=*/false);
    StudioScreenServices services = fixture.services();
    // With no delay the welcome is due as soon as the event loop runs.
    services.welcome_delay_ms = 0;
    fixture.build(std::move(services));
    WelcomeDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = fixture.screen->findChild<WelcomeDialog*>(u"WelcomeDialog"_s)) &&
                dialog->isVisible());
    // A second check while it is open does not stack another one.
    QCOMPARE(fixture.screen->check_first_run_welcome(), dialog);
    dialog->reject();
    QCOMPARE(store::get_setting(WELCOME_SHOWN_SETTING), std::optional<QString>(u"1"_s));

    // A new screen on the same store does not greet again.
    StudioScreenServices again = fixture.services();
    again.welcome_delay_ms = 0;
    // Replaces the first screen while the fixture keeps its store, much like a second start with
    // the same data.
    fixture.build(std::move(again));
    // A timer started after the screen's welcome check fires after it.
    QTimer later;
    later.setSingleShot(true);
    QSignalSpy fired(&later, &QTimer::timeout);
    later.start(50);
    // Waiting keeps the event loop running, so the new screen's own check gets its chance before
    // the absence of a dialog is tested.
    QVERIFY(fired.wait());
    QCOMPARE(fixture.screen->check_first_run_welcome(), nullptr);
    QCOMPARE(fixture.screen->findChild<WelcomeDialog*>(u"WelcomeDialog"_s), nullptr);
}

void TestStudioScreen::qr_button_opens_pairing_dialog() {
    ScreenFixture fixture(u"en"_s);
    StudioScreenServices services = fixture.services();
    services.pairing.port = 40001;
    fixture.build(std::move(services));
    QTest::mouseClick(fixture.child<QPushButton>(u"QrCodeButton"_s), Qt::LeftButton);
    auto* dialog = fixture.screen->findChild<QRDialog*>(u"PairingQrDialog"_s);
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->port(), quint16(40001));
    QCOMPARE(dialog->host(), u"10.0.0.7"_s);
    // A second click while it is open raises the same dialog instead of a new code.
    const QString code = dialog->pair_code();
    QCOMPARE(fixture.screen->open_qr_dialog(), dialog);
    QCOMPARE(dialog->pair_code(), code);
    // The dialog counts the phones the screen counts, and closes itself after one connects.
    QSignalSpy finished(dialog, &QDialog::finished);
    fixture.phones = 1;
    QVERIFY(finished.wait(5000));
    // The dialog may outlive its finished signal for a moment, so its removal from the screen is
    // awaited and not expected at once.
    QTRY_COMPARE(fixture.screen->findChild<QRDialog*>(u"PairingQrDialog"_s), nullptr);
}

void TestStudioScreen::language_reload() {
    ScreenFixture fixture(u"pt-BR"_s);
    fixture.build();
    // The pointer is kept across the reload on purpose: the new text must appear on the same
    // button, so a reload that replaced the widget would not pass.
    auto* organize = fixture.child<QPushButton>(u"OrganizeButton"_s);
    QCOMPARE(organize->text(), u"Organizar"_s);
    QCOMPARE(fixture.screen->connection_status(), u"🔴 Nenhum celular conectado"_s);
    // The setting has to be written first, because reload_language() takes no argument and picks
    // the language up from the store.
    store::set_setting(u"language"_s, u"en"_s);
    fixture.screen->reload_language();
    QCOMPARE(organize->text(), u"Organize"_s);
    // No event loop runs between the reload and this check, so the polling cannot have helped: the
    // reload itself has to rewrite the status.
    QCOMPARE(fixture.screen->connection_status(), u"🔴 No phone connected"_s);
    QCOMPARE(fixture.child<QLabel>(u"StudioTitleLabel"_s)->text(), u"Nuvero Studio"_s);
}

// The test class is declared in this source file, so the generated .moc file must be included
// after it; without that its slots would have no meta-object code.
QTEST_MAIN(TestStudioScreen)
#include "test_studio_screen.moc"
