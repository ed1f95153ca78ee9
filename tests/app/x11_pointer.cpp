// Qt headers first: the X11 headers define macros (Bool, Status...) that break Qt's.
#include "app/x11_pointer.h"

#include <QByteArray>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace nuvero::testing {

namespace {

// Windows of the Studio come and go while the test looks at them (a tooltip hides, a menu closes); a
// request about a window that just went away is no reason to end the test, so X errors are ignored and
// the calls' own results tell what happened.
int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

class Connection {
public:
    explicit Connection(const QString& name) : display_(XOpenDisplay(name.toLocal8Bit().constData())) {
        XSetErrorHandler(ignore_x_error);
    }
    ~Connection() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* get() const { return display_; }

private:
    Display* display_;
};

bool is_tooltip(Display* display, Window window, Atom type_property, Atom tooltip_type) {
    Atom actual_type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, type_property, 0, 16, False, XA_ATOM, &actual_type, &format,
                           &count, &remaining, &data) != Success) {
        return false;
    }
    bool found = false;
    if (data != nullptr && format == 32) {
        const auto* types = reinterpret_cast<const Atom*>(data);
        for (unsigned long index = 0; index < count; ++index) found = found || types[index] == tooltip_type;
    }
    if (data != nullptr) XFree(data);
    return found;
}

}  // namespace

bool move_pointer(const QString& display, int x, int y) {
    const Connection connection(display);
    if (connection.get() == nullptr) return false;
    XTestFakeMotionEvent(connection.get(), -1, x, y, CurrentTime);
    XSync(connection.get(), False);
    return true;
}

bool tooltip_shown(const QString& display) {
    const Connection connection(display);
    Display* x11 = connection.get();
    if (x11 == nullptr) return false;
    const Atom type_property = XInternAtom(x11, "_NET_WM_WINDOW_TYPE", False);
    const Atom tooltip_type = XInternAtom(x11, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x11, DefaultRootWindow(x11), &root, &parent, &children, &count) == 0) return false;
    bool shown = false;
    for (unsigned int index = 0; index < count && !shown; ++index) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(x11, children[index], &attributes) == 0) continue;
        shown = attributes.map_state == IsViewable &&
                is_tooltip(x11, children[index], type_property, tooltip_type);
    }
    if (children != nullptr) XFree(children);
    return shown;
}

}  // namespace nuvero::testing
