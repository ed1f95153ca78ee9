// A second X11 client for the window activation test: maps a top-level window titled with its first
// argument and carrying its process id (_NET_WM_PID), prints the window id on standard output once the
// window is mapped, and lives until its standard input closes.
//   x11_window_probe TITLE [--dialog]   --dialog also maps a titled dialog owned by the main window, above
//   it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>

namespace {

void wait_until_mapped(Display* display, Window window) {
    XEvent event;
    do {
        XWindowEvent(display, window, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
}

Window map_window(Display* display, const char* title, Window owner) {
    const Window window =
        XCreateSimpleWindow(display, XDefaultRootWindow(display), 10, 10, 200, 100, 0, 0, 0);
    XSelectInput(display, window, StructureNotifyMask);
    if (title[0] != '\0') {
        XStoreName(display, window, title);
    }
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    if (owner != None) XSetTransientForHint(display, window, owner);
    XMapWindow(display, window);
    wait_until_mapped(display, window);
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 2;
    const char* title = argc > 1 ? argv[1] : "";
    const Window main_window = map_window(display, title, None);
    Window dialog = None;
    if (argc > 2 && std::strcmp(argv[2], "--dialog") == 0)
        dialog = map_window(display, "Dialogo", main_window);
    std::printf("%lu %lu\n", main_window, dialog);
    std::fflush(stdout);
    char byte = 0;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    XCloseDisplay(display);
    return 0;
}
