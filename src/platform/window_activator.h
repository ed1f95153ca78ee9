#pragma once
// Seam for bringing a running program's window to the front: a launcher or updater whose program already
// runs shows that program instead of starting it again. Called from button execution threads.

#include <QString>
#include <QStringList>

namespace nuvero::platform {

struct WindowActivationOutcome {
    enum class State { Activated, NotFound, Failed };
    State state = State::Failed;
    // Failed only: a short kind for the log ("no_display", "x11_error"...) and the details in Portuguese.
    QString kind;
    QString error;

    bool activated() const { return state == State::Activated; }

    static WindowActivationOutcome success() { return {State::Activated, {}, {}}; }
    static WindowActivationOutcome not_found() { return {State::NotFound, {}, {}}; }
    static WindowActivationOutcome failure(const QString& kind, const QString& reason) {
        return {State::Failed, kind, reason};
    }
};

class WindowActivator {
public:
    virtual ~WindowActivator() = default;

    // Looks, top-most first, for a shown top-level window (not a dialog owned by another window) with a
    // non-blank title whose process runs an executable file named like one of `executable_names` (compared
    // case-folded), restores it when minimised and brings it to the front. Only the first such window.
    virtual WindowActivationOutcome activate_program_window(const QStringList& executable_names) = 0;
};

}  // namespace nuvero::platform
