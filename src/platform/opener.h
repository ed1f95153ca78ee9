#pragma once
// Seam for handing a web address, a file or a folder to the desktop, which opens it with the user's
// default browser, the file's associated program or the file manager. Implementations are called from
// button execution threads, several at a time, so they must be safe to call concurrently; they may block
// for a moment while the desktop answers, so they are never called on the GUI thread.

#include <QString>
#include <QUrl>

namespace nuvero::platform {

// Whether the desktop accepted the request: a desktop that reports an error (no program for the file type,
// a target it cannot reach) is a failure. A start that fails only later (the browser crashes) is not seen.
struct OpenOutcome {
    bool opened = false;
    // Why nothing was opened, for the log and the result record; empty when opened.
    QString error;

    static OpenOutcome success() { return {true, {}}; }
    static OpenOutcome failure(const QString& reason) { return {false, reason}; }
};

class Opener {
public:
    virtual ~Opener() = default;

    // An absolute web address; callers check the scheme before handing it over.
    virtual OpenOutcome open_url(const QUrl& url) = 0;
    // An absolute path of an existing file / folder.
    virtual OpenOutcome open_file(const QString& path) = 0;
    virtual OpenOutcome open_folder(const QString& path) = 0;
};

}  // namespace nuvero::platform
