// Qt headers first: the X11 headers define macros (Bool, Status...) that break Qt's.
#include "platform/x11_test_client.h"

#include <QDeadlineTimer>

#include <vector>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace nuvero::testing {

// Defined only here, so that the header can hold a pointer to it without including Xlib.
struct X11TestClient::State {
    Display* display = nullptr;
};

namespace {

// Xlib's error handler takes no user data, so the result has to travel through a variable at file
// level.
bool redirect_refused = false;

// BadAccess on the root window means another client already holds the redirect. Other errors are
// ignored, which also keeps Xlib's default handler from ending the process.
int note_refusal(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) redirect_refused = true;
    return 0;
}

// Waits for an event of `type`, reading the connection's socket as data arrives.
bool wait_for_event(Display* display, int type, XEvent& event, int timeout_ms) {
    const QDeadlineTimer deadline(timeout_ms);
    XSync(display, False);
    // XCheckTypedEvent does not block and leaves events of other types queued for later calls.
    // When nothing matches, poll sleeps until data arrives or the remaining time is up, and the
    // deadline is tested again.
    while (!XCheckTypedEvent(display, type, &event)) {
        if (deadline.hasExpired()) return false;
        pollfd socket{XConnectionNumber(display), POLLIN, 0};
        if (::poll(&socket, 1, static_cast<int>(deadline.remainingTime())) > 0)
            XEventsQueued(display, QueuedAfterReading);
    }
    return true;
}

}  // namespace

X11TestClient::X11TestClient() : state_(std::make_unique<State>()) {
    state_->display = XOpenDisplay(nullptr);
}

X11TestClient::~X11TestClient() {
    if (state_->display) XCloseDisplay(state_->display);
}

// The other methods use the display without a check, so a test must ask this first.
bool X11TestClient::opened() const {
    return state_->display != nullptr;
}

unsigned long X11TestClient::focus() {
    Window window = None;
    int revert = 0;
    XGetInputFocus(state_->display, &window, &revert);
    return window;
}

void X11TestClient::set_focus_to_root() {
    XSetInputFocus(state_->display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(state_->display, False);
}

bool X11TestClient::become_window_manager() {
    Display* display = state_->display;
    redirect_refused = false;
    XErrorHandler previous = XSetErrorHandler(note_refusal);
    XSelectInput(display, XDefaultRootWindow(display), SubstructureRedirectMask | SubstructureNotifyMask);
    // Errors arrive asynchronously. The round trip makes sure a refusal has reached note_refusal
    // before the old handler returns and the flag is read.
    XSync(display, False);
    XSetErrorHandler(previous);
    return !redirect_refused;
}

void X11TestClient::set_client_list(const QList<unsigned long>& windows) {
    Display* display = state_->display;
    // Xlib takes property data of format 32 as an array of long, even where long has 64 bits, so
    // the elements stay unsigned long.
    std::vector<unsigned long> list(windows.begin(), windows.end());
    XChangeProperty(display, XDefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST", False),
                    XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(list.data()),
                    static_cast<int>(list.size()));
    XSync(display, False);
}

void X11TestClient::clear_client_list() {
    Display* display = state_->display;
    XDeleteProperty(display, XDefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST", False));
    XSync(display, False);
}

void X11TestClient::minimise(unsigned long window) {
    Display* display = state_->display;
    XUnmapWindow(display, window);
    const Atom wm_state = XInternAtom(display, "WM_STATE", False);
    // WM_STATE holds two values, the state and the icon window; None says there is no icon window.
    const long state[2] = {IconicState, static_cast<long>(None)};
    XChangeProperty(display, window, wm_state, wm_state, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    XSync(display, False);
}

std::optional<RootMessage> X11TestClient::next_client_message(int timeout_ms) {
    XEvent event;
    if (!wait_for_event(state_->display, ClientMessage, event, timeout_ms)) return std::nullopt;
    RootMessage message;
    message.window = event.xclient.window;
    // The name is allocated by Xlib, so it is copied into the message and then released with
    // XFree.
    if (char* name = XGetAtomName(state_->display, event.xclient.message_type)) {
        message.type = name;
        XFree(name);
    }
    // A client message of format 32 carries five long values, and all are kept, used or not.
    for (int i = 0; i < 5; ++i) message.data.append(event.xclient.data.l[i]);
    return message;
}

std::optional<unsigned long> X11TestClient::next_map_request(int timeout_ms) {
    XEvent event;
    if (!wait_for_event(state_->display, MapRequest, event, timeout_ms)) return std::nullopt;
    return event.xmaprequest.window;
}

}  // namespace nuvero::testing
