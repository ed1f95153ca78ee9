// The editor's try-out against a real X server: the macro is pressed through the XTest keyboard and typed
// into a real window, and when the editor itself has the focus its own keys do not edit or close it.
// Starts its own Xvfb; without one on the machine the test is skipped.

#include "config_test_support.h"
#include "shortcut_editor_support.h"

#include "actions/environment.h"
#include "platform/linux/xtest_keyboard.h"
#include "ui/config/shortcut_capture_dialog.h"

#include <QAbstractNativeEventFilter>
#include "support/private_xvfb.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdio>

using namespace nuvero;
using namespace nuvero::ui;
using namespace nuvero::ui::testing;
using namespace Qt::StringLiterals;

namespace {

// Counts the key events the X server delivers to this process, before Qt hands them to any widget.
class KeyEventCounter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto kind = static_cast<xcb_generic_event_t*>(message)->response_type & ~0x80;
        if (kind == XCB_KEY_PRESS) ++presses;
        if (kind == XCB_KEY_RELEASE) ++releases;
        return false;
    }
    int presses = 0;
    int releases = 0;
};

}  // namespace

class TestMacroTryOutX11 : public QObject {
    Q_OBJECT

private:
    ConfigStore store_;

private Q_SLOTS:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
        actions::ActionEnvironment environment;
        environment.keyboard = std::make_shared<platform::XTestKeyboard>();
        actions::install_action_environment(environment);
    }
    void cleanupTestCase() { actions::install_action_environment({}); }
    void init() { store_.renew(); }

    void the_macro_is_typed_into_the_focused_window() {
        ShortcutCaptureDialog editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        click_key(editor, u"H"_s);
        click_command(&editor, u"shortcutAddDelayButton"_s);
        answer_delay(&editor, 20);
        QTRY_COMPARE(editor.steps().size(), 2);
        click_key(editor, u"I"_s);

        // Another program's window takes the focus, as the window a user tries a macro on would.
        QProcess probe;
        QList<QByteArray> lines;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        probe.setProcessEnvironment(environment);
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        connect(&probe, &QProcess::readyReadStandardOutput, this, [&] {
            while (probe.canReadLine()) lines.append(probe.readLine().trimmed());
        });
        probe.start(QString::fromUtf8(KEYBOARD_PROBE), {});
        QVERIFY2(probe.waitForStarted(), "the keyboard probe did not start");
        QTRY_VERIFY_WITH_TIMEOUT(lines.contains("READY"), 15000);

        QSignalSpy finished(&editor, &ShortcutCaptureDialog::test_finished);
        click_command(&editor, u"shortcutTestButton"_s);
        QVERIFY(finished.count() == 1 || finished.wait(15000));
        QCOMPARE(finished.first().first().toBool(), true);
        QTRY_VERIFY_WITH_TIMEOUT(lines.contains("TEXT hi"), 15000);
        probe.kill();
        probe.waitForFinished(5000);
        QCOMPARE(editor.steps().size(), 3);
    }

    void keys_sent_to_the_editor_itself_leave_it_alone() {
        ShortcutCaptureDialog editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // Space would press the focused key, Esc would close the editor, Enter would press a button.
        click_key(editor, u"Space"_s);
        click_key(editor, u"Esc"_s);
        click_key(editor, u"Enter"_s);
        const QList<model::MacroStep> before = editor.steps();
        QCOMPARE(before.size(), 3);
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QPushButton* focused_key = editor.key_buttons(u"Q"_s).first();

        KeyEventCounter counter;
        qApp->installNativeEventFilter(&counter);
        QSignalSpy finished(&editor, &ShortcutCaptureDialog::test_finished);
        click_command(&editor, u"shortcutTestButton"_s);
        focused_key->setFocus(Qt::OtherFocusReason);
        QVERIFY(finished.count() == 1 || finished.wait(15000));
        QCOMPARE(finished.first().first().toBool(), true);
        // Every key reached this process (an editor closed by Esc would see no more).
        QTRY_VERIFY((counter.presses >= 3 && counter.releases >= 3) || !editor.isVisible());
        qApp->removeNativeEventFilter(&counter);
        // Whatever Qt made of the delivered keys has been dispatched by now.
        QTRY_COMPARE(editor.findChild<QLabel*>(u"shortcutMessageLabel"_s)->text(), u"Macro testada."_s);
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.result(), 0);
        QCOMPARE(editor.steps(), before);
    }
};

int main(int argc, char** argv) {
    nuvero::testing::PrivateXvfb server;
    if (!nuvero::testing::PrivateXvfb::installed()) {
        std::puts("SKIP   : Xvfb is not installed");
        return 0;
    }
    if (!server.start(u"1600x900x24"_s)) {
        std::printf("FAIL!  : %s\n", qPrintable(server.error()));
        return 1;
    }
    qputenv("DISPLAY", server.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    TestMacroTryOutX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_macro_try_out_x11.moc"
