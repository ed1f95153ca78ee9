// A minimal notification area for tests on a private X server: owns the system-tray selection of the
// default screen, announces itself to the clients (MANAGER) and docks every icon that asks, the way a
// desktop panel does (XEmbed system tray). Reports on standard output, one line per event:
//   READY            the selection is ours and announced
//   DOCKED <window> <x> <y>  an icon window was docked; its centre on the screen
// It lives until its standard input closes, or until another manager takes the selection.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

#include <poll.h>
#include <unistd.h>

namespace {

constexpr long SYSTEM_TRAY_REQUEST_DOCK = 0;
constexpr long XEMBED_EMBEDDED_NOTIFY = 0;
constexpr int ICON_SIZE = 24;

void report(const std::string& line) {
    std::fputs((line + '\n').c_str(), stdout);
    std::fflush(stdout);
}

// Tells the embedded window who embeds it (XEmbed protocol version 0).
void send_embedded_notify(Display* display, Window icon, Window embedder) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = icon;
    event.xclient.message_type = XInternAtom(display, "_XEMBED", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = XEMBED_EMBEDDED_NOTIFY;
    event.xclient.data.l[3] = long(embedder);
    XSendEvent(display, icon, False, NoEventMask, &event);
}

// A client that goes away while being docked must not end the manager.
int ignore_errors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 2;
    XSetErrorHandler(ignore_errors);
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const std::string selection_name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    const Atom selection = XInternAtom(display, selection_name.c_str(), False);
    const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);

    // The panel the icons are docked into, in the bottom right corner like a desktop panel (and away from
    // where windows are placed without a window manager). Tests dock one icon at a time.
    const int panel_x = DisplayWidth(display, screen) - ICON_SIZE;
    const int panel_y = DisplayHeight(display, screen) - ICON_SIZE;
    const Window panel = XCreateSimpleWindow(display, root, panel_x, panel_y, ICON_SIZE, ICON_SIZE, 0, 0, 0);
    XSelectInput(display, panel, StructureNotifyMask | SubstructureNotifyMask);
    const long horizontal = 0;
    XChangeProperty(display, panel, XInternAtom(display, "_NET_SYSTEM_TRAY_ORIENTATION", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&horizontal), 1);
    XMapWindow(display, panel);

    XSetSelectionOwner(display, selection, panel, CurrentTime);
    if (XGetSelectionOwner(display, selection) != panel) return 3;
    XEvent announce{};
    announce.xclient.type = ClientMessage;
    announce.xclient.window = root;
    announce.xclient.message_type = XInternAtom(display, "MANAGER", False);
    announce.xclient.format = 32;
    announce.xclient.data.l[0] = CurrentTime;
    announce.xclient.data.l[1] = long(selection);
    announce.xclient.data.l[2] = long(panel);
    XSendEvent(display, root, False, StructureNotifyMask, &announce);
    XSync(display, False);
    report("READY");

    pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionClear && event.xselectionclear.selection == selection) return 0;
            if (event.type != ClientMessage || event.xclient.message_type != opcode) continue;
            if (event.xclient.data.l[1] != SYSTEM_TRAY_REQUEST_DOCK) continue;
            const Window icon = Window(event.xclient.data.l[2]);
            XReparentWindow(display, icon, panel, 0, 0);
            XResizeWindow(display, icon, ICON_SIZE, ICON_SIZE);
            XMapWindow(display, icon);
            send_embedded_notify(display, icon, panel);
            XSync(display, False);
            report("DOCKED " + std::to_string(icon) + ' ' + std::to_string(panel_x + ICON_SIZE / 2) + ' ' +
                   std::to_string(panel_y + ICON_SIZE / 2));
        }
        if (poll(watched, 2, -1) < 0) continue;
        if (watched[1].revents != 0) {
            char byte = 0;
            if (read(STDIN_FILENO, &byte, 1) <= 0) break;
        }
    }
    XCloseDisplay(display);
    return 0;
}
