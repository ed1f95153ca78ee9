#pragma once
// Seam for the session-wide system actions: lock the screen, sign the user out, shut the computer down.
// Asking for confirmation is the caller's job; these act at once. Called from button execution threads.

#include <QString>

namespace nuvero::platform {

struct SessionOutcome {
    // The desktop accepted the request. Shutting down may still be vetoed later; that is not seen here.
    bool done = false;
    // Why nothing happened, in Portuguese; empty when done.
    QString error;

    static SessionOutcome success() { return {true, {}}; }
    static SessionOutcome failure(const QString& reason) { return {false, reason}; }
};

class SessionControl {
public:
    virtual ~SessionControl() = default;

    virtual SessionOutcome lock_session() = 0;
    // Ends the user's session; open programs are closed without asking.
    virtual SessionOutcome sign_out() = 0;
    // Powers the computer off without asking again.
    virtual SessionOutcome shut_down() = 0;
};

}  // namespace nuvero::platform
