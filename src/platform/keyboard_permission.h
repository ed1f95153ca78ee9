#pragma once
// What a keyboard backend that needs the desktop's permission (the desktop portal of a Wayland session)
// asks of the rest of the Studio: where the token lives that lets the desktop skip its question at the next
// start, whom to tell that the desktop is about to ask, and where its few log lines go. Every member may be
// empty. They are called on the backend's own thread, must not block for long, and whatever they throw is
// ignored.

#include <QString>

#include <functional>

namespace nuvero::platform {

struct KeyboardPermissionHooks {
    // The token the desktop gave with the last permission, or empty when there is none.
    std::function<QString()> load_restore_token;
    // Keeps the token for the next start; an empty token means there is none to keep any more.
    std::function<void(const QString& token)> save_restore_token;
    // The desktop is about to ask the user for the keyboard (no token to spare the question).
    std::function<void()> permission_requested;
    // One line for the Studio's log.
    std::function<void(const QString& line)> log;
};

}  // namespace nuvero::platform
