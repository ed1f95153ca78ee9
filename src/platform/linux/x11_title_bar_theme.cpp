// Qt headers first: the X11 headers define macros that break them.
#include "platform/linux/x11_title_bar_theme.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace nuvero::platform {

namespace {

// The atom of `name`, or XCB_ATOM_NONE when the server cannot be asked.
xcb_atom_t intern_atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

xcb_connection_t* qt_x11_connection() {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr) return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

void X11TitleBarTheme::apply(QWindow& window, bool dark) {
    xcb_connection_t* connection = qt_x11_connection();
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) return;
    const xcb_atom_t variant = intern_atom(connection, "_GTK_THEME_VARIANT");
    const xcb_atom_t utf8_string = intern_atom(connection, "UTF8_STRING");
    if (variant == XCB_ATOM_NONE || utf8_string == XCB_ATOM_NONE) return;
    const QByteArray value = dark ? QByteArrayLiteral("dark") : QByteArrayLiteral("light");
    // Errors (a window destroyed meanwhile) come back as events that Qt logs; nothing waits for them.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), variant,
                        utf8_string, 8, static_cast<uint32_t>(value.size()), value.constData());
    xcb_flush(connection);
}

}  // namespace nuvero::platform
