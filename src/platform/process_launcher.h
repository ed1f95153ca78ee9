#pragma once
// Seam for starting programs: a native program with its own argument list, an installed application by its
// desktop entry, and a link in another application's own scheme (a game launcher's, say). Nothing goes
// through a shell. Called from button execution threads, several at a time: implementations must be safe
// to call concurrently.

#include <QString>
#include <QStringList>

namespace nuvero::platform {

struct LaunchOutcome {
    enum class State {
        Started,   // the program was started (whether it keeps running is not seen here)
        NotFound,  // nothing installed answers the request: no such application, no handler for the scheme
        Failed,    // something was found but could not be started
    };
    State state = State::Failed;
    // What was missing or what went wrong, in Portuguese; empty when started.
    QString error;

    bool started() const { return state == State::Started; }

    static LaunchOutcome success() { return {State::Started, {}}; }
    static LaunchOutcome not_found(const QString& reason) { return {State::NotFound, reason}; }
    static LaunchOutcome failure(const QString& reason) { return {State::Failed, reason}; }
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // Starts `program` (an absolute path) detached, each element of `arguments` reaching it as one argument,
    // unchanged. An empty `working_dir` keeps the Studio's own working folder.
    virtual LaunchOutcome start_program(const QString& program, const QStringList& arguments,
                                        const QString& working_dir) = 0;

    // Starts the application of a desktop entry: `entry` is an application id ("org.gnome.Calculator"),
    // a desktop file name ("org.gnome.Calculator.desktop") or the absolute path of a .desktop file.
    // NotFound when no installed application (one not marked hidden) has that id.
    virtual LaunchOutcome start_desktop_entry(const QString& entry) = 0;

    // Hands a link to the program registered for its scheme. NotFound when no installed program handles
    // the scheme. The link is already validated by the caller.
    virtual LaunchOutcome open_scheme_link(const QString& uri) = 0;
};

}  // namespace nuvero::platform
