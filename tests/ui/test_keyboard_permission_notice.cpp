// The notice of the studio screen that says why a Wayland desktop is about to ask for the keyboard: hidden
// until the keyboard asks for it, in the window's language, without taking the keyboard focus, and put
// away by its button.

#include "store/settings.h"
#include "ui/studio/keyboard_permission_notice.h"
#include "ui/studio/studio_screen.h"
#include "ui/studio/welcome_dialog.h"
#include "windows_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

namespace {

// Opens a whole studio screen on stubbed services and drives its keyboard notice as the program
// would. A test builds a NoticeScreen, calls show_keyboard_permission_notice() on the screen, and
// reads the outcome from the notice's child widgets, found by object name. The interface language
// comes from the home passed to the bench, or from the stored setting followed by
// reload_language(). Nothing here touches a real keyboard or a Wayland session.
StudioScreenServices quiet_services() {
    StudioScreenServices services;
    services.connected_client_count = [] { return 0; };
    services.broadcast_sync = [] {};
    services.execute_button = [](qint64, bool) {};
    services.confirm_system_action = [](QWidget*, const QString&) { return false; };
    services.open_button_config = [](QWidget*, const model::Button&, std::function<void()>) {};
    services.pairing.local_ip = [] { return u"10.0.0.7"_s; };
    return services;
}

// The home is declared before the screen, so the screen is destroyed first, while the home it was
// built in still exists.
struct NoticeScreen {
    testing::FreshStudioHome home;
    std::unique_ptr<StudioScreen> screen;

    explicit NoticeScreen(const QString& language) : home(language) {
        // Stored before the screen is built, so a screen that reads the setting while starting
        // already finds it.
        store::set_setting(WELCOME_SHOWN_SETTING, u"1"_s);
        screen = std::make_unique<StudioScreen>(quiet_services());
        screen->resize(1100, 760);
        screen->show();
    }
    KeyboardPermissionNotice* notice() const { return screen->keyboard_permission_notice(); }
    // The name has to be the object name of a QLabel inside the notice, because the result of
    // findChild is used without a null check.
    QString label(const char* name) const {
        return notice()->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    QPushButton* dismiss() const { return notice()->findChild<QPushButton*>(u"KeyboardPermissionDismiss"_s); }
};

}  // namespace

class TestKeyboardPermissionNotice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shown_when_the_desktop_will_ask_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("button");
        // Only the opening of the text is compared, so the rest of the wording can change without
        // touching these rows.
        QTest::addColumn<QString>("text_start");
        QTest::newRow("pt-BR") << u"pt-BR"_s << u"Permissão para usar o teclado"_s << u"Entendi"_s
                               << u"Nesta área de trabalho (Wayland)"_s;
        QTest::newRow("en") << u"en"_s << u"Permission to use the keyboard"_s << u"Got it"_s
                            << u"On this desktop (Wayland)"_s;
    }
    void shown_when_the_desktop_will_ask() {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, button);
        QFETCH(QString, text_start);
        NoticeScreen bench(language);
        QVERIFY(bench.notice());
        // isVisible() is also false under a hidden parent. The bench has already shown the screen,
        // so this result comes from the notice itself.
        QVERIFY(!bench.notice()->isVisible());

        bench.screen->show_keyboard_permission_notice();
        QVERIFY(bench.notice()->isVisible());
        QCOMPARE(bench.label("KeyboardPermissionTitle"), title);
        QVERIFY2(bench.label("KeyboardPermissionText").startsWith(text_start),
                 qPrintable(bench.label("KeyboardPermissionText")));
        QCOMPARE(bench.notice()->accessibleName(), title);
        QCOMPARE(bench.notice()->accessibleDescription(), bench.label("KeyboardPermissionText"));
        QCOMPARE(bench.dismiss()->text(), button);
    }

    // The keys about to be typed go to the window that has the focus, not to the notice.
    void showing_takes_no_focus() {
        NoticeScreen bench(u"pt-BR"_s);
        auto* field = new QLineEdit(bench.screen.get());
        // A child added to a parent that is already visible stays hidden until it is shown, and a
        // hidden field cannot take the focus.
        field->show();
        bench.screen->activateWindow();
        field->setFocus();
        // The window system activates a window in its own time, so the focus is waited for.
        // Without it, the last check would prove nothing.
        QTRY_VERIFY(field->hasFocus());
        bench.screen->show_keyboard_permission_notice();
        QVERIFY(bench.notice()->isVisible());
        QVERIFY(field->hasFocus());
    }

    void button_puts_it_away_until_asked_again() {
        NoticeScreen bench(u"pt-BR"_s);
        bench.screen->show_keyboard_permission_notice();
        QTest::mouseClick(bench.dismiss(), Qt::LeftButton);
        QVERIFY(!bench.notice()->isVisible());
        bench.screen->show_keyboard_permission_notice();
        QVERIFY(bench.notice()->isVisible());
        // The second round uses the keyboard. The focus is set by hand because showing the notice
        // does not move it, and Space then presses the focused button.
        bench.dismiss()->setFocus();
        QTest::keyClick(bench.dismiss(), Qt::Key_Space);
        QVERIFY(!bench.notice()->isVisible());
    }

    void follows_a_change_of_language() {
        NoticeScreen bench(u"pt-BR"_s);
        bench.screen->show_keyboard_permission_notice();
        store::set_setting(u"language"_s, u"en"_s);
        // Writing the setting does not by itself retranslate anything in this test: the reload is
        // what the open notice is expected to follow.
        bench.screen->reload_language();
        QCOMPARE(bench.label("KeyboardPermissionTitle"), u"Permission to use the keyboard"_s);
        QCOMPARE(bench.dismiss()->text(), u"Got it"_s);
    }
};

QTEST_MAIN(TestKeyboardPermissionNotice)
#include "test_keyboard_permission_notice.moc"
