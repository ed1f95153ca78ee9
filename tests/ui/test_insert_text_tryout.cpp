// The text insertion try-out for real: a private Xvfb, the dialog on the xcb platform and the Studio's X11
// keyboard typing into it. Characters missing from the keymap (typed on spare keycodes) must arrive in the
// test area as they were written, also when there are fewer spare keycodes than such characters, as on a
// desktop whose keymap leaves only a few keys free. Without Xvfb on the machine the test is skipped.

#include "actions/environment.h"
#include "platform/linux/xtest_keyboard.h"
#include "store/database.h"
#include "support/private_xvfb.h"
#include "ui/config/insert_text_test_dialog.h"
#include "ui/i18n/language.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

namespace {

constexpr int TYPING_TIMEOUT_MS = 20000;
// Spare keycodes left on the server; "Ελληνικά Кириллица" needs 13.
constexpr int SPARE_KEYCODES = 6;
constexpr uint32_t FIRST_FILLER_KEYSYM = 0xffca;  // F13, then F14... : keys that type nothing

// Gives every keycode without symbols but the first `left` a function key nobody presses.
bool keep_spare_keycodes(int left) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const xcb_get_keyboard_mapping_cookie_t cookie =
        xcb_get_keyboard_mapping(connection, xcb_keycode_t(first), uint8_t(count));
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
        xcb_get_keyboard_mapping_reply(connection, cookie, nullptr), &std::free);
    if (!reply) return false;
    const int per_keycode = reply->keysyms_per_keycode;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    int empty = 0;
    uint32_t filler = FIRST_FILLER_KEYSYM;
    for (int index = 0; index < count; ++index) {
        bool has_symbol = false;
        for (int column = 0; column < per_keycode; ++column) {
            has_symbol = has_symbol || keysyms[index * per_keycode + column] != 0;
        }
        if (has_symbol || ++empty <= left) continue;
        const xcb_keysym_t symbol = filler++;
        xcb_change_keyboard_mapping(connection, 1, xcb_keycode_t(first + index), 1, &symbol);
    }
    // A round trip: every change is in place before anything is typed.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return empty > left;
}

template <typename T>
T* child(QWidget* parent, const QString& name) {
    auto* found = parent->findChild<T*>(name);
    if (found == nullptr) qFatal("no child %s", qPrintable(name));
    return found;
}

}  // namespace

class TestInsertTextTryout : public QObject {
    Q_OBJECT
    QTemporaryDir data_home_;

private Q_SLOTS:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
        qputenv("NUVERO_STUDIO_DATA_HOME", data_home_.path().toUtf8());
        store::init_database();
        set_language_preference(LANGUAGE_PT_BR);
        actions::ActionEnvironment environment;
        environment.keyboard = std::make_shared<platform::XTestKeyboard>();
        actions::install_action_environment(std::move(environment));
        QVERIFY(keep_spare_keycodes(SPARE_KEYCODES));
    }
    void cleanupTestCase() { actions::install_action_environment({}); }

    void typed_text_arrives_intact_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("greek and cyrillic") << u"Ελληνικά Кириллица"_s;
        QTest::newRow("accents and symbols") << u"Olá, ação! €½ ñ"_s;
        // More missing characters than the server has spare keycodes: some are lent twice.
        QTest::newRow("more characters than spare keys") << u"αβγδεζηθικλμνξοπρστυφχψω ΑΒΓΔ"_s;
    }
    void typed_text_arrives_intact() {
        QFETCH(QString, text);
        InsertTextTestDialog dialog(text);
        dialog.show();
        auto* area = child<QPlainTextEdit>(&dialog, u"insertTextTestArea"_s);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // Without a window manager the activation arrives a moment after mapping; ask again.
                if (!dialog.isActiveWindow()) dialog.activateWindow();
                return dialog.isActiveWindow() && area->hasFocus();
            }(),
            TYPING_TIMEOUT_MS);

        child<QPushButton>(&dialog, u"insertTextTestButton"_s)->click();
        QTRY_COMPARE_WITH_TIMEOUT(area->toPlainText(), text, TYPING_TIMEOUT_MS);
        // Nothing more arrives afterwards, and the button can be used again.
        auto* test = child<QPushButton>(&dialog, u"insertTextTestButton"_s);
        QTRY_VERIFY_WITH_TIMEOUT(test->isEnabled(), TYPING_TIMEOUT_MS);
        QCOMPARE(area->toPlainText(), text);
        dialog.accept();
    }
};

int main(int argc, char** argv) {
    nuvero::testing::PrivateXvfb xvfb;
    if (!nuvero::testing::PrivateXvfb::installed()) {
        std::puts("SKIP   : Xvfb is not installed");
        return 0;
    }
    if (!xvfb.start()) {
        std::printf("FAIL!  : %s\n", qPrintable(xvfb.error()));
        return 1;
    }
    qputenv("DISPLAY", xvfb.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    int result = 0;
    {
        QApplication application(argc, argv);
        TestInsertTextTryout test;
        result = QTest::qExec(&test, argc, argv);
    }
    return result;
}

#include "test_insert_text_tryout.moc"
