// Qt headers first: the X11 headers define macros (Bool, Status...) that break Qt's.
#include "platform/linux/x11_window_activator.h"

#include "platform/linux/x11_connection.h"

#include <QSet>
#include <QSysInfo>

#include <optional>
#include <utility>
#include <vector>

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

namespace {

// EWMH source indication of a pager: the user asked for this window explicitly, as with a taskbar click,
// so the window manager's focus-stealing prevention does not apply.
constexpr long SOURCE_PAGER = 2;
constexpr long ICONIC_STATE = 3;  // ICCCM WM_STATE value of a minimised window
constexpr long MAX_LIST_LENGTH = 65536;

Atom atom(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

// The 32-bit items of a property of the given type, or nothing when it is not set.
std::optional<std::vector<unsigned long>> long_property(Display* display, Window window, Atom property,
                                                        Atom type) {
    Atom actual_type = None;
    int actual_format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, MAX_LIST_LENGTH, False, type,
                                          &actual_type, &actual_format, &count, &remaining, &data);
    if (status != Success || actual_type != type || actual_format != 32) {
        if (data) XFree(data);
        return std::nullopt;
    }
    if (data == nullptr) return std::vector<unsigned long>{};  // set, but empty
    // Format 32 items arrive as longs, whatever the size of long.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    std::vector<unsigned long> values(items, items + count);
    XFree(data);
    return values;
}

QString text_property(Display* display, Window window, Atom property, Atom utf8_string) {
    XTextProperty text{};
    if (!XGetTextProperty(display, window, &text, property) || text.value == nullptr) return {};
    QString value;
    const auto* bytes = reinterpret_cast<const char*>(text.value);
    const auto size = static_cast<qsizetype>(text.nitems);
    if (text.encoding == utf8_string) {
        value = QString::fromUtf8(bytes, size);
    } else if (text.encoding == XA_STRING) {
        value = QString::fromLatin1(bytes, size);
    } else {
        char** list = nullptr;
        int count = 0;
        if (Xutf8TextPropertyToTextList(display, &text, &list, &count) >= Success && list != nullptr) {
            if (count > 0 && list[0] != nullptr) value = QString::fromUtf8(list[0]);
            XFreeStringList(list);
        }
    }
    XFree(text.value);
    return value;
}

struct Atoms {
    Atom client_list_stacking;
    Atom client_list;
    Atom active_window;
    Atom wm_pid;
    Atom wm_name;
    Atom utf8_string;
    Atom wm_state;

    explicit Atoms(Display* display)
        : client_list_stacking(atom(display, "_NET_CLIENT_LIST_STACKING")),
          client_list(atom(display, "_NET_CLIENT_LIST")),
          active_window(atom(display, "_NET_ACTIVE_WINDOW")),
          wm_pid(atom(display, "_NET_WM_PID")),
          wm_name(atom(display, "_NET_WM_NAME")),
          utf8_string(atom(display, "UTF8_STRING")),
          wm_state(atom(display, "WM_STATE")) {}
};

struct WindowList {
    std::vector<Window> top_most_first;
    bool managed = false;  // a window manager keeps the list
};

WindowList top_level_windows(Display* display, Window root, const Atoms& atoms) {
    WindowList list;
    // The stacking list runs bottom to top; the plain list in mapping order, oldest first.
    if (auto stacking = long_property(display, root, atoms.client_list_stacking, XA_WINDOW)) {
        list.top_most_first.assign(stacking->rbegin(), stacking->rend());
        list.managed = true;
        return list;
    }
    if (auto clients = long_property(display, root, atoms.client_list, XA_WINDOW)) {
        list.top_most_first.assign(clients->begin(), clients->end());
        list.managed = true;
        return list;
    }
    Window root_return = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &root_return, &parent, &children, &count) && children != nullptr) {
        for (unsigned int i = count; i > 0; --i) {  // children come bottom to top
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(display, children[i - 1], &attributes)) continue;
            if (attributes.map_state == IsViewable && !attributes.override_redirect) {
                list.top_most_first.push_back(children[i - 1]);
            }
        }
    }
    if (children) XFree(children);
    return list;
}

// A window of a program on another machine carries that machine's process ids, not ours.
bool runs_on_this_machine(Display* display, Window window) {
    XTextProperty machine{};
    if (!XGetWMClientMachine(display, window, &machine) || machine.value == nullptr) return true;
    const QString name = QString::fromLatin1(reinterpret_cast<const char*>(machine.value),
                                             static_cast<qsizetype>(machine.nitems));
    XFree(machine.value);
    return name.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

// A shown, unowned window with a non-blank title: what a user sees as the program's main window.
bool is_main_window(Display* display, Window window, const Atoms& atoms) {
    Window owner = None;
    if (XGetTransientForHint(display, window, &owner) && owner != None) return false;
    QString title = text_property(display, window, atoms.wm_name, atoms.utf8_string);
    if (title.trimmed().isEmpty()) title = text_property(display, window, XA_WM_NAME, atoms.utf8_string);
    return !title.trimmed().isEmpty();
}

QString window_executable_name(Display* display, Window window, const Atoms& atoms) {
    const auto pid = long_property(display, window, atoms.wm_pid, XA_CARDINAL);
    if (!pid || pid->empty() || pid->front() == 0 || !runs_on_this_machine(display, window)) return {};
    return process_executable_name(static_cast<qint64>(pid->front()));
}

bool is_minimised(Display* display, Window window, const Atoms& atoms) {
    const auto state = long_property(display, window, atoms.wm_state, atoms.wm_state);
    return state && !state->empty() && state->front() == static_cast<unsigned long>(ICONIC_STATE);
}

void ask_window_manager_to_activate(Display* display, Window root, Window window, const Atoms& atoms) {
    // ICCCM: mapping a minimised window asks its window manager to restore it.
    if (is_minimised(display, window, atoms)) XMapWindow(display, window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.serial = 0;
    event.xclient.send_event = True;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = atoms.active_window;
    event.xclient.format = 32;
    event.xclient.data.l[0] = SOURCE_PAGER;
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = 0;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace

QString process_executable_name(qint64 pid) {
    if (pid <= 0) return {};
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    char target[4096];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target) return {};
    QString path = QString::fromLocal8Bit(target, static_cast<qsizetype>(length));
    const QString deleted = u" (deleted)"_s;
    if (path.endsWith(deleted)) path.chop(deleted.size());
    return path.mid(path.lastIndexOf(u'/') + 1);
}

X11WindowActivator::X11WindowActivator(QString display_name) : display_name_(std::move(display_name)) {}

WindowActivationOutcome X11WindowActivator::activate_program_window(const QStringList& executable_names) {
    QSet<QString> wanted;
    for (const QString& name : executable_names) {
        if (!name.trimmed().isEmpty()) wanted.insert(name.trimmed().toCaseFolded());
    }
    if (wanted.isEmpty()) return WindowActivationOutcome::not_found();

    X11Connection connection(display_name_);
    if (!connection.opened()) return WindowActivationOutcome::failure(u"no_display"_s, connection.error());
    Display* display = connection.display();
    const Window root = XDefaultRootWindow(display);
    const Atoms atoms(display);

    const WindowList windows = top_level_windows(display, root, atoms);
    Window found = None;
    for (const Window window : windows.top_most_first) {
        if (!is_main_window(display, window, atoms)) continue;
        const QString executable = window_executable_name(display, window, atoms);
        if (!executable.isEmpty() && wanted.contains(executable.toCaseFolded())) {
            found = window;
            break;
        }
    }
    // Windows closing while they were looked at only make their own requests fail: that is no error here
    // and is forgotten by the first check. A lost connection is still reported by the second.
    (void)connection.sync();
    if (const std::optional<QString> lost = connection.sync()) {
        return WindowActivationOutcome::failure(u"x11_error"_s, *lost);
    }
    if (found == None) return WindowActivationOutcome::not_found();

    if (windows.managed) {
        ask_window_manager_to_activate(display, root, found, atoms);
    } else {
        XMapRaised(display, found);
        XSetInputFocus(display, found, RevertToParent, CurrentTime);
    }
    if (const std::optional<QString> trouble = connection.sync()) {
        return WindowActivationOutcome::failure(u"x11_error"_s, *trouble);
    }
    return WindowActivationOutcome::success();
}

}  // namespace nuvero::platform
