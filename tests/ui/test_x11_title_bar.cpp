// The X11 title-bar backend against a real X server: the window manager hint on a shown window follows
// the theme. Starts its own Xvfb; without one on the machine the test is skipped.

#include "platform/linux/x11_title_bar_theme.h"
#include "ui/theme/palette.h"
#include "ui/theme/title_bar.h"

#include "support/private_xvfb.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

namespace {

// Null when the application does not run on the xcb platform. Qt owns the connection, so callers
// must not close it.
xcb_connection_t* x11_connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The text of `property` on `window`, or nothing when it is not set.
std::optional<QByteArray> window_property(xcb_window_t window, const char* property) {
    xcb_connection_t* connection = x11_connection();
    // The second argument asks only for an existing atom, so a name nobody has registered comes
    // back as XCB_ATOM_NONE instead of being created.
    const xcb_intern_atom_cookie_t atom_cookie =
        xcb_intern_atom(connection, 1, static_cast<uint16_t>(qstrlen(property)), property);
    // xcb allocates replies with malloc and leaves them to the caller, hence free as the deleter.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atom_cookie, nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return std::nullopt;
    // The zero after the connection keeps the property in place after reading. The length counts
    // 32-bit units, so 64 reads at most 256 bytes.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 64);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    // The server reports a property that is not set through an empty type, not through an error.
    if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
    // The value has no terminating zero, so its length is passed, and it is copied before the
    // reply is freed.
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

}  // namespace

class TestX11TitleBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // A failure here stops the remaining tests, which would otherwise ask for an X11
        // connection that does not exist.
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
        install_title_bar_theme(std::make_shared<platform::X11TitleBarTheme>());
    }
    void cleanupTestCase() { install_title_bar_theme(nullptr); }

    void hint_follows_the_theme() {
        QWidget window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto id = static_cast<xcb_window_t>(window.winId());

        palette::set_theme(THEME_DARK);
        apply_dark_title_bar(&window);
        QCOMPARE(window_property(id, "_GTK_THEME_VARIANT"), std::optional<QByteArray>("dark"));

        // An unrecognised theme name gives the light hint. Coming after dark, it also proves that
        // the property is replaced on a window already shown.
        palette::set_theme(u"unknown"_s);
        apply_dark_title_bar(&window);
        QCOMPARE(window_property(id, "_GTK_THEME_VARIANT"), std::optional<QByteArray>("light"));
    }

    void window_not_shown_yet_carries_the_hint_from_the_start() {
        palette::set_theme(THEME_DARK);
        QWidget window;
        apply_dark_title_bar(&window);
        // The window is never shown; winId() creates its native window if there is none yet, so
        // the hint must already be on it.
        QCOMPARE(window_property(static_cast<xcb_window_t>(window.winId()), "_GTK_THEME_VARIANT"),
                 std::optional<QByteArray>("dark"));
        palette::set_theme(THEME_LIGHT);
    }
};

int main(int argc, char** argv) {
    // Declared before the application, so it is destroyed after it and the display lasts as long
    // as Qt uses it.
    nuvero::testing::PrivateXvfb server;
    if (!nuvero::testing::PrivateXvfb::installed()) {
        std::puts("SKIP   : Xvfb is not installed");
        return 0;
    }
    if (!server.start(u"640x480x24"_s)) {
        std::printf("FAIL!  : %s\n", qPrintable(server.error()));
        return 1;
    }
    // Both variables must be set before QApplication is built, because it picks its platform and
    // display then.
    qputenv("DISPLAY", server.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    TestX11TitleBar test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_x11_title_bar.moc"
