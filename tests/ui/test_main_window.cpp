// The main window: title, size, icon-less start, its one screen, the identity it keeps, transient menus
// closed before a hide, and the title bar coloured on show and on every theme change.

#include "platform/fake/fake_title_bar_theme.h"
#include "ui/deck/deck_grid.h"
#include "ui/studio/main_window.h"
#include "ui/theme/theme_manager.h"
#include "ui/theme/title_bar.h"
#include "windows_test_support.h"

#include <QJsonObject>
#include <QMenu>
#include <QtTest>

#include <memory>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

namespace {

// Builds real main windows on stubbed services and checks them from the outside, through their
// properties, stored settings and a recording title bar. init() prepares a home and installs the
// fake title bar before a test creates its window, and cleanup() takes both away again. Checks
// that depend on the window system or on later events wait with qWaitForWindowExposed or the QTRY
// macros.
StudioScreenServices quiet_services() {
    StudioScreenServices services;
    services.connected_client_count = [] { return 0; };
    services.broadcast_sync = [] {};
    services.execute_button = [](qint64, bool) {};
    return services;
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::FreshStudioHome> home_;
    // Shared with the installed theme, so the test can read the calls that the window caused.
    std::shared_ptr<platform::FakeTitleBarTheme> title_bar_;

private Q_SLOTS:
    void init() {
        home_ = std::make_unique<testing::FreshStudioHome>();
        // Set before any window exists, so the welcome dialog counts as already shown.
        store::set_setting(u"welcome_dialog_shown"_s, u"1"_s);
        title_bar_ = std::make_shared<platform::FakeTitleBarTheme>();
        install_title_bar_theme(title_bar_);
    }
    void cleanup() {
        // Uninstalled first, so no later window reports to this test's recorder.
        install_title_bar_theme(nullptr);
        home_.reset();
    }

    void layout_and_identity_data();
    void layout_and_identity();
    void transient_menu_closes_before_hide();
    void title_bar_follows_the_theme();
};

void TestMainWindow::layout_and_identity_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("pt-BR") << u"pt-BR"_s;
    QTest::newRow("en") << u"en"_s;
}

void TestMainWindow::layout_and_identity() {
    QFETCH(QString, language);
    // The title and size are the same in both rows: neither may depend on the language.
    store::set_setting(u"language"_s, language);
    const QJsonObject identity{{u"installation_id"_s, u"abc"_s}};
    MainWindow window(identity, quiet_services());
    QCOMPARE(window.windowTitle(), u"Nuvero Studio"_s);
    QCOMPARE(window.size(), QSize(1100, 760));
    QCOMPARE(window.identity(), identity);
    QVERIFY(window.screen());
    QCOMPARE(window.centralWidget(), window.screen());
    QCOMPARE(window.centralWidget()->objectName(), u"StudioScreenRoot"_s);
    // Nothing about the window's placement is stored.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.move(40, 40);
    window.close();
    for (const QString& key :
         {u"window_geometry"_s, u"window_state"_s, u"window_position"_s, u"window_size"_s}) {
        // The window was shown, moved and closed first, since those are the moments at which a
        // placement would be saved. nullopt means the key was never written.
        QCOMPARE(store::get_setting(key), std::nullopt);
    }
}

void TestMainWindow::transient_menu_closes_before_hide() {
    MainWindow window({}, quiet_services());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const model::Button first = window.screen()->panel_area()->current_buttons().first();
    // The menu may be deleted when it closes. QPointer then turns null instead of dangling, and
    // the final check accepts either a deleted or a hidden menu.
    QPointer<QMenu> menu =
        window.screen()->open_button_context_menu(first, window.mapToGlobal(QPoint(50, 50)));
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    // What the notification-area controller calls before it hides the window.
    static_cast<TransientPanelHost&>(window).close_transient_panels_for_window_hide();
    QTRY_VERIFY(menu.isNull() || !menu->isVisible());
}

void TestMainWindow::title_bar_follows_the_theme() {
    MainWindow window({}, quiet_services());
    // Building the window must not colour anything: the first call is expected only once it is
    // shown.
    QVERIFY(title_bar_->calls().isEmpty());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Read after show(), because a widget has no native window handle before one is created for
    // it.
    const QWindow* native = window.windowHandle();
    QTRY_COMPARE(title_bar_->last_dark(native), std::optional<bool>(false));

    // Forgets the calls made on show, so the next result can only come from the change of theme.
    title_bar_->clear();
    window.screen()->theme_manager()->set_theme(u"dark"_s);
    QTRY_COMPARE(title_bar_->last_dark(native), std::optional<bool>(true));
    QCOMPARE(store::get_setting(u"theme"_s), std::optional<QString>(u"dark"_s));

    // Going back to light proves that the bar follows each change and not just the first.
    window.screen()->theme_manager()->set_theme(u"light"_s);
    QTRY_COMPARE(title_bar_->last_dark(native), std::optional<bool>(false));
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
