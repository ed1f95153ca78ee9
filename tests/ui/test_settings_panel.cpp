// The settings side panel in an offscreen window: language and theme switched live, opening and closing
// it, the about dialog's statistics switch, and the paired phones with a real phone on 127.0.0.1.

#include "link/link_test_support.h"
#include "link/websocket_server.h"
#include "platform/fake/fake_title_bar_theme.h"
#include "store/paired_devices.h"
#include "ui/settings/about_dialog.h"
#include "ui/settings/paired_phones_section.h"
#include "ui/settings/side_panel.h"
#include "ui/studio/main_window.h"
#include "ui/theme/marked_label.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_manager.h"
#include "ui/theme/title_bar.h"
#include "updates/usage_preference.h"
#include "windows_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

namespace {

// Runs the real main window with its settings panel, offscreen, and checks both what is displayed
// and what is stored after each click. quiet_services() supplies inert callbacks so that a window
// needs no server; the tests about phones replace the paired phone callbacks with their own.
// init() and cleanup() swap the home, the recorded title bar and the telemetry variable around
// each test, because all three are shared by the whole process. Panel and dialog pointers are
// fetched again after a change that may have rebuilt them.
StudioScreenServices quiet_services() {
    StudioScreenServices services;
    services.connected_client_count = [] { return 0; };
    services.broadcast_sync = [] {};
    services.execute_button = [](qint64, bool) {};
    services.check_for_updates = false;
    services.side_panel.paired_phones.connected_tokens = [] { return QSet<QString>(); };
    return services;
}

// Returns null when no label has that name, so callers pass only names that the widget under test
// is expected to have.
QLabel* label(QWidget* parent, const QString& name) {
    return parent->findChild<QLabel*>(name);
}

}  // namespace

class TestSettingsPanel : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::FreshStudioHome> home_;
    // Records the dark or light request for each native window, which lets the theme test read
    // back what the title bar was told.
    std::shared_ptr<platform::FakeTitleBarTheme> title_bar_;

private Q_SLOTS:
    void init() {
        home_ = std::make_unique<testing::FreshStudioHome>();
        // Marks the welcome dialog as already shown, to keep it from opening over the window under
        // test.
        store::set_setting(u"welcome_dialog_shown"_s, u"1"_s);
        title_bar_ = std::make_shared<platform::FakeTitleBarTheme>();
        install_title_bar_theme(title_bar_);
        // A value inherited from the shell that runs the tests would hide the statistics switch,
        // so each test starts without it.
        qunsetenv(updates::TELEMETRY_DISABLED_ENV_VAR);
    }
    void cleanup() {
        install_title_bar_theme(nullptr);
        // One test sets this variable for the whole process; removing it here keeps that choice
        // from reaching the next test.
        qunsetenv(updates::TELEMETRY_DISABLED_ENV_VAR);
        home_.reset();
    }

    void language_switches_live_and_the_panel_stays_open();
    void theme_switches_live_and_is_stored();
    void closing_the_panel_gives_the_window_its_geometry_back();
    void about_dialog_switch_stores_the_choice_at_once();
    void about_dialog_without_switch_when_the_environment_says_off();
    void paired_phones_are_listed_and_removed();
    void removing_a_connected_phone_closes_it_and_refuses_its_token();
};

void TestSettingsPanel::language_switches_live_and_the_panel_stays_open() {
    MainWindow window(QJsonObject{}, quiet_services());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    StudioScreen* screen = window.screen();
    QVERIFY(!screen->side_panel()->isVisible());
    QTest::mouseClick(screen->settings_button(), Qt::LeftButton);
    QVERIFY(screen->side_panel()->isVisible());
    SidePanel* portuguese = screen->side_panel();
    QCOMPARE(label(portuguese, u"SidePanelTitle"_s)->text(), u"Configurações"_s);
    // The combo's item data holds the language code, and the lookups below go by that code, so the
    // visible names of the languages do not matter.
    QCOMPARE(portuguese->language_combo()->currentData().toString(), u"pt-BR"_s);

    // The language already chosen changes nothing.
    portuguese->language_combo()->setCurrentIndex(portuguese->language_combo()->findData(u"pt-BR"_s));
    QCOMPARE(screen->side_panel(), portuguese);

    // Choosing another language writes the setting and replaces the panel within this call, so the
    // checks that follow need no waiting.
    portuguese->language_combo()->setCurrentIndex(portuguese->language_combo()->findData(u"en"_s));
    QCOMPARE(store::get_setting(u"language"_s), std::optional<QString>(u"en"_s));
    SidePanel* english = screen->side_panel();
    // A new panel object has taken the old one's place, still open. Any pointer into the old
    // panel, such as its combo, must not be used after this.
    QVERIFY(english != portuguese);
    QVERIFY(english->isVisible());
    QCOMPARE(label(english, u"SidePanelTitle"_s)->text(), u"Settings"_s);
    QCOMPARE(english->language_combo()->currentData().toString(), u"en"_s);
    QCOMPARE(english->dark_button()->text(), u"☾  Dark / OLED"_s);
    QCOMPARE(screen->findChild<QPushButton*>(u"OrganizeButton"_s)->text(), u"Organize"_s);
    // This text matches the connected count of 0 from quiet_services().
    QCOMPARE(screen->connection_status(), u"🔴 No phone connected"_s);
    QCOMPARE(screen->settings_button()->accessibleName(), u"Settings"_s);
    QPointer<SidePanel> gone(portuguese);
    // A QPointer turns null when its object is destroyed, so this waits until the event loop has
    // really deleted the replaced panel rather than just hidden it.
    QTRY_VERIFY(gone.isNull());
}

void TestSettingsPanel::theme_switches_live_and_is_stored() {
    MainWindow window(QJsonObject{}, quiet_services());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    StudioScreen* screen = window.screen();
    screen->toggle_side_panel();
    QVERIFY(!screen->styleSheet().contains(u"#000000"_s));
    // An optional holding false differs from an empty one: the title bar must have been told to be
    // light, not merely left alone.
    QCOMPARE(title_bar_->last_dark(window.windowHandle()), std::optional<bool>(false));

    // From here the screen, its panel and the title bar are checked without polling, so a theme
    // change has to reach all three before the click returns.
    QTest::mouseClick(screen->side_panel()->dark_button(), Qt::LeftButton);
    QCOMPARE(store::get_setting(u"theme"_s), std::optional<QString>(u"dark"_s));
    QCOMPARE(screen->theme_manager()->get_theme(), u"dark"_s);
    // Screen, panel and title bar take the dark palette at once.
    QVERIFY(screen->styleSheet().contains(u"#000000"_s));
    QVERIFY(screen->side_panel()->styleSheet().contains(u"#0a0a0a"_s));
    QCOMPARE(title_bar_->last_dark(window.windowHandle()), std::optional<bool>(true));
    QVERIFY(screen->side_panel()->isVisible());

    // A new screen (a restart) starts dark.
    MainWindow again(QJsonObject{}, quiet_services());
    // This second window is built while "dark" is stored, so its style shows that the theme is
    // read from the store at construction.
    QVERIFY(again.screen()->styleSheet().contains(u"#000000"_s));

    QTest::mouseClick(screen->side_panel()->light_button(), Qt::LeftButton);
    QCOMPARE(store::get_setting(u"theme"_s), std::optional<QString>(u"light"_s));
    QVERIFY(screen->styleSheet().contains(u"#f4f4f5"_s));
    QCOMPARE(title_bar_->last_dark(window.windowHandle()), std::optional<bool>(false));
}

void TestSettingsPanel::closing_the_panel_gives_the_window_its_geometry_back() {
    MainWindow window(QJsonObject{}, quiet_services());
    window.setGeometry(100, 100, 900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Taken after the window is exposed and before the panel opens, so it is the geometry that
    // each of the three ways of closing has to restore.
    const QRect before = window.geometry();
    StudioScreen* screen = window.screen();
    screen->toggle_side_panel();
    QCOMPARE(screen->side_panel()->width(), SIDE_PANEL_WIDTH);
    QTest::mouseClick(screen->side_panel()->close_button(), Qt::LeftButton);
    QVERIFY(!screen->side_panel()->isVisible());
    // The panel is hidden at once, but the window may get its size back only after more events
    // have run, hence the polling.
    QTRY_COMPARE(window.geometry(), before);

    // From the keyboard: Escape inside the panel closes it and the focus goes back to "⚙".
    QTest::mouseClick(screen->settings_button(), Qt::LeftButton);
    QVERIFY(screen->side_panel()->isVisible());
    // Opening from the button moves the focus into the panel, to its close button, so keyboard
    // users start inside it.
    QCOMPARE(QApplication::focusWidget(), screen->side_panel()->close_button());
    QTest::keyClick(screen->side_panel()->close_button(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), screen->side_panel()->language_combo());
    // The key goes to the combo, not to the panel itself, so Escape has to work while a child
    // control has the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!screen->side_panel()->isVisible());
    // Focus must return to the button that opened the panel; otherwise it would be left on a
    // hidden control.
    QCOMPARE(QApplication::focusWidget(), screen->settings_button());
    QTRY_COMPARE(window.geometry(), before);

    // Hiding the window to the notification area closes the panel as well.
    screen->toggle_side_panel();
    window.close_transient_panels_for_window_hide();
    QVERIFY(!screen->side_panel()->isVisible());
    QTRY_COMPARE(window.geometry(), before);
}

void TestSettingsPanel::about_dialog_switch_stores_the_choice_at_once() {
    MainWindow window(QJsonObject{}, quiet_services());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.screen()->toggle_side_panel();
    QTest::mouseClick(window.screen()->side_panel()->about_button(), Qt::LeftButton);
    auto* dialog = window.findChild<AboutDialog*>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->size(), QSize(390, 330));
    QCOMPARE(dialog->windowTitle(), u"Sobre"_s);
    QVERIFY(label(dialog, u"AboutDetails"_s)->text().startsWith(u"Versão 1.0.4\n"_s));
    QVERIFY(dialog->privacy_section()->isVisible());
    // Opening wrote nothing; never chosen reads as on.
    QCOMPARE(store::get_setting(updates::ANALYTICS_ENABLED_SETTING), std::nullopt);
    QVERIFY(dialog->analytics_checkbox()->isChecked());

    // The click lands on the text beside the box, which has to toggle the box as well.
    QTest::mouseClick(dialog->analytics_label(), Qt::LeftButton);
    QVERIFY(!dialog->analytics_checkbox()->isChecked());
    // The dialog is still open here, so the choice is stored by the click itself and does not wait
    // for closing.
    QCOMPARE(store::get_setting(updates::ANALYTICS_ENABLED_SETTING), std::optional<QString>(u"false"_s));
    QVERIFY(!updates::is_usage_analytics_enabled());
    QTest::mouseClick(dialog->analytics_checkbox(), Qt::LeftButton);
    QCOMPARE(store::get_setting(updates::ANALYTICS_ENABLED_SETTING), std::optional<QString>(u"true"_s));

    // Built anew on every opening, from what is stored.
    store::set_setting(updates::ANALYTICS_ENABLED_SETTING, u"off"_s);
    dialog->close();
    // Waits until the closed dialog is deleted, not just hidden, so the next opening cannot bring
    // the old one back.
    QTRY_VERIFY(window.findChild<AboutDialog*>() == nullptr);
    AboutDialog* second = window.screen()->side_panel()->open_about_dialog();
    QVERIFY(second != nullptr);
    QVERIFY(!second->analytics_checkbox()->isChecked());
}

void TestSettingsPanel::about_dialog_without_switch_when_the_environment_says_off() {
    // Set before the dialog is constructed, so the dialog can take it into account from the start.
    qputenv(updates::TELEMETRY_DISABLED_ENV_VAR, "1");
    AboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.privacy_section()->isVisible());
    QVERIFY(!label(&dialog, u"AboutPrivacyTitle"_s)->isVisible());
    // A child of a hidden window also reports itself as not visible. Seeing the title proves that
    // the dialog is shown and that only the privacy part is hidden.
    QVERIFY(label(&dialog, u"AboutTitle"_s)->isVisible());
    QVERIFY(dialog.findChild<QPushButton*>(u"AboutCloseButton"_s)->isVisible());
}

void TestSettingsPanel::paired_phones_are_listed_and_removed() {
    store::save_paired_device(u"token-a"_s, u"Pixel 8"_s);
    // A phone saved without a name gets a row too, which shows "Celular sem nome" instead of an
    // empty label.
    store::save_paired_device(u"token-b"_s, std::nullopt);
    QSet<QString> connected{u"token-a"_s};
    QStringList asked;
    QList<qint64> removed;
    bool answer = false;
    PairedPhonesServices services;
    // The callbacks capture local variables by reference, so changing connected or answer later
    // changes what the section sees. The section is declared after them and is therefore destroyed
    // first.
    services.connected_tokens = [&connected] { return connected; };
    // Answers at once through done instead of opening a box; answer decides whether the removal
    // goes ahead.
    services.confirm_removal = [&](QWidget*, const QString& name, std::function<void(bool)> done) {
        asked << name;
        done(answer);
    };
    // The section only reports the id. Deleting the stored phone is the callback's task, and
    // without that the row would still be in the store on the next reading.
    services.remove = [&removed](qint64 id) {
        removed << id;
        store::delete_paired_device(id);
    };
    // A short interval lets the change of status further down show up well within the polling
    // time.
    services.refresh_interval_ms = 20;
    PairedPhonesSection section(services);
    section.show();

    QCOMPARE(section.rows().size(), 2);
    QWidget* first = section.rows()[0];
    QCOMPARE(label(first, u"PairedPhoneName"_s)->text(), u"Pixel 8"_s);
    // token-a is in the connected set and token-b is not, so the two rows show the two different
    // states.
    QCOMPARE(label(first, u"PairedPhoneStatus"_s)->text(), u"🟢 Conectado agora"_s);
    // The mark is drawn rather than left to an emoji font.
    QVERIFY(qobject_cast<MarkedLabel*>(label(first, u"PairedPhoneStatus"_s)) != nullptr);
    QVERIFY(label(first, u"PairedPhoneTimes"_s)->text().startsWith(u"Pareado em "_s));
    QCOMPARE(label(section.rows()[1], u"PairedPhoneName"_s)->text(), u"Celular sem nome"_s);
    QCOMPARE(label(section.rows()[1], u"PairedPhoneStatus"_s)->text(), u"Não conectado"_s);
    auto* remove = first->findChild<QPushButton*>(u"PairedPhoneRemoveButton"_s);
    QCOMPARE(remove->accessibleName(), u"Remover Pixel 8"_s);

    // The list follows the connections while it is shown.
    connected.clear();
    // The row is looked up again instead of reusing first, so the check holds even if a refresh
    // has rebuilt the rows.
    QTRY_COMPARE(label(section.rows()[0], u"PairedPhoneStatus"_s)->text(), u"Não conectado"_s);

    // Cancelling keeps the phone; confirming removes that phone only.
    QTest::mouseClick(section.rows()[0]->findChild<QPushButton*>(u"PairedPhoneRemoveButton"_s),
                      Qt::LeftButton);
    QCOMPARE(asked, QStringList{u"Pixel 8"_s});
    QVERIFY(removed.isEmpty());
    answer = true;
    QTest::mouseClick(section.rows()[0]->findChild<QPushButton*>(u"PairedPhoneRemoveButton"_s),
                      Qt::LeftButton);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(section.rows().size(), 1);
    QCOMPARE(label(section.rows()[0], u"PairedPhoneName"_s)->text(), u"Celular sem nome"_s);
    // Removal also ends the token's validity, and only for the removed phone: token-b is still
    // accepted.
    QVERIFY(!store::is_auth_token_valid(u"token-a"_s));
    QVERIFY(store::is_auth_token_valid(u"token-b"_s));
    // The empty notice stays hidden because one phone is left; the next test removes its only
    // phone and sees the notice.
    QVERIFY(!label(&section, u"PairedPhonesEmpty"_s)->isVisible());
}

void TestSettingsPanel::removing_a_connected_phone_closes_it_and_refuses_its_token() {
    link::WebSocketServerOptions options;
    options.host = u"127.0.0.1"_s;
    // Port 0 lets the system pick a free port, so parallel runs do not collide; the phones ask
    // server.port() for the real one.
    options.port = 0;
    options.images = std::make_shared<link::testing::NoImages>();
    // The callbacks below capture the server by reference. It is declared before the window, so it
    // outlives the window and its refreshes.
    link::WebSocketServer server(std::move(options));
    server.start();
    // Pairing has to wait until the server is listening.
    QTRY_VERIFY(server.is_available());
    link::testing::TestPhone phone;
    const QString token = phone.pair(server.port(), server.get_pair_code(), u"Moto G"_s);
    QVERIFY(!token.isEmpty());

    StudioScreenServices services = quiet_services();
    services.side_panel.paired_phones.connected_tokens = [&server] {
        return server.get_connected_auth_tokens();
    };
    // Deleting returns the phone's token, which the server needs to close that phone's connection.
    // An empty result means that nothing was deleted, so there is nothing to revoke.
    services.side_panel.paired_phones.remove = [&server](qint64 id) {
        if (const std::optional<QString> removed = store::delete_paired_device(id))
            server.revoke_auth_token(*removed);
    };
    services.side_panel.paired_phones.confirm_removal = [](QWidget*, const QString&,
                                                           std::function<void(bool)> done) { done(true); };
    services.side_panel.paired_phones.refresh_interval_ms = 20;
    MainWindow window(QJsonObject{}, services);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.screen()->toggle_side_panel();
    PairedPhonesSection* section = window.screen()->side_panel()->paired_phones();
    QTRY_COMPARE(section->rows().size(), 1);
    // The phone is still connected after pairing, so its row turns green from the server's own
    // list of tokens.
    QTRY_COMPARE(label(section->rows()[0], u"PairedPhoneStatus"_s)->text(), u"🟢 Conectado agora"_s);

    QTest::mouseClick(section->rows()[0]->findChild<QPushButton*>(u"PairedPhoneRemoveButton"_s),
                      Qt::LeftButton);
    // Messages count from 0, so this is the third one the phone received: it is told why before
    // its connection closes.
    QCOMPARE(phone.message(2).value(u"code"_s).toString(), u"invalid_auth_token"_s);
    QVERIFY(phone.wait_closed());
    QTRY_COMPARE(server.get_connected_client_count(), 0);
    QVERIFY(section->rows().isEmpty());
    QVERIFY(label(section, u"PairedPhonesEmpty"_s)->isVisible());

    link::testing::TestPhone again;
    // A new connection with the old token is refused as well, so the removal holds beyond the
    // socket that was closed.
    QVERIFY(!again.authenticate(server.port(), token));
    QCOMPARE(again.message(0).value(u"code"_s).toString(), u"invalid_auth_token"_s);
    server.stop();
}

QTEST_MAIN(TestSettingsPanel)
#include "test_settings_panel.moc"
