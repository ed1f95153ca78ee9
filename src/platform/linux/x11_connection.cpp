// Qt headers first: the X11 headers define macros (Bool, Status...) that break Qt's.
#include "platform/linux/x11_connection.h"

#include <QtGlobal>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <X11/Xlib.h>
#include <X11/Xlibint.h>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

namespace {

struct ConnectionTrouble {
    int error_code = 0;
    int request_code = 0;
    bool lost = false;
};

// The Studio's own connections and what went wrong on each. Xlib calls its handlers with the display only.
struct ConnectionRegistry {
    std::mutex mutex;
    std::unordered_map<Display*, ConnectionTrouble> connections;
};

// Never destroyed: the process-wide error handler below and connections opened by threads that are
// still running at exit use it until the very end, after static objects have been torn down.
ConnectionRegistry& connection_registry() {
    static ConnectionRegistry* const registry = new ConnectionRegistry;
    return *registry;
}

std::mutex& registry_mutex() {
    return connection_registry().mutex;
}

std::unordered_map<Display*, ConnectionTrouble>& registry() {
    return connection_registry().connections;
}

XIOErrorHandler previous_io_error_handler = nullptr;

// Process-wide (Xlib has no per-connection hook for this): a lost connection of ours is only recorded;
// any other connection keeps the handler it had.
int on_io_error(Display* display) {
    {
        std::lock_guard lock(registry_mutex());
        if (const auto found = registry().find(display); found != registry().end()) {
            found->second.lost = true;
            return 0;
        }
    }
    return previous_io_error_handler ? previous_io_error_handler(display) : 0;
}

// Called after on_io_error returns; Xlib would otherwise end the process here.
void on_io_error_exit(Display* display, void*) {
    std::lock_guard lock(registry_mutex());
    if (const auto found = registry().find(display); found != registry().end()) found->second.lost = true;
}

// Per connection: a protocol error is recorded and kept away from the process-wide handler.
int on_protocol_error(Display* display, xError* error, XExtCodes*, int* result) {
    std::lock_guard lock(registry_mutex());
    if (const auto found = registry().find(display); found != registry().end()) {
        if (found->second.error_code == 0) {
            found->second.error_code = error->errorCode;
            found->second.request_code = error->majorCode;
        }
    }
    *result = 0;
    return 1;
}

void install_io_error_guard() {
    static std::once_flag once;
    std::call_once(once, [] { previous_io_error_handler = XSetIOErrorHandler(on_io_error); });
}

// A busy server takes new clients late: its queue of waiting ones can be full for a moment (connect
// answers EAGAIN) or it drops a client in the middle of the greeting (ECONNRESET). Try again for up to
// about a tenth of a second before calling it unreachable; the pauses happen only while it turns us away.
Display* open_display(const QByteArray& name) {
    constexpr int ATTEMPTS = 7;
    for (int attempt = 0;; ++attempt) {
        errno = 0;
        Display* display = XOpenDisplay(name.constData());
        const bool busy = errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNRESET || errno == EINTR;
        if (display != nullptr || !busy || attempt + 1 == ATTEMPTS) return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(2 << attempt));
    }
}

QString no_display_reason() {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return u"Nenhuma tela X11 disponivel: sessao Wayland sem XWayland (DISPLAY nao definido)"_s;
    }
    return u"Nenhuma tela X11 disponivel: DISPLAY nao definido"_s;
}

}  // namespace

X11Connection::X11Connection(const QString& display_name)
    : name_(display_name.isEmpty() ? qEnvironmentVariable("DISPLAY") : display_name) {
    if (name_.isEmpty()) {
        error_ = no_display_reason();
        return;
    }
    install_io_error_guard();
    const QByteArray name = name_.toLocal8Bit();
    Display* display = open_display(name);
    if (!display) {
        error_ = u"Nenhuma tela X11 disponivel: nao foi possivel conectar a %1"_s.arg(name_);
        return;
    }
    {
        std::lock_guard lock(registry_mutex());
        registry()[display] = ConnectionTrouble{};
    }
    XSetIOErrorExitHandler(display, on_io_error_exit, nullptr);
    XExtCodes* codes = XAddExtension(display);
    if (codes) XESetError(display, codes->extension, on_protocol_error);
    display_ = display;
}

X11Connection::~X11Connection() {
    if (!display_) return;
    XCloseDisplay(display_);
    std::lock_guard lock(registry_mutex());
    registry().erase(display_);
}

std::optional<QString> X11Connection::sync() {
    if (!display_) return error_;
    XSync(display_, False);
    ConnectionTrouble trouble;
    {
        std::lock_guard lock(registry_mutex());
        ConnectionTrouble& recorded = registry()[display_];
        trouble = recorded;
        recorded.error_code = 0;
    }
    if (trouble.lost) return u"A conexao com a tela X11 %1 foi perdida"_s.arg(name_);
    if (trouble.error_code != 0) {
        return u"A tela X11 %1 recusou o pedido (erro X %2 no pedido %3)"_s.arg(name_)
            .arg(trouble.error_code)
            .arg(trouble.request_code);
    }
    return std::nullopt;
}

}  // namespace nuvero::platform
