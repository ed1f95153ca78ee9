#pragma once
// One sync looks at the same few hundred picture files several times (is it there, is it the button's
// own, is it up to date, what is its hash). Inside a FileStatusScope the answer to "is this path a regular
// file" is looked up once per path on the current thread, and the picture writers record what they
// verified or wrote; outside a scope every question goes to the file system.
//
// A scope is a snapshot: a file another thread deletes while it is open may still count as present until
// the scope ends, exactly as if the question had been asked a moment earlier.

#include <QByteArray>
#include <QString>

#include <optional>

namespace nuvero::shell {

class FileStatusScope {
public:
    FileStatusScope();
    ~FileStatusScope();
    FileStatusScope(const FileStatusScope&) = delete;
    FileStatusScope& operator=(const FileStatusScope&) = delete;

private:
    bool owns_ = false;  // scopes nest; the outermost one holds the answers
};

// Whether a regular file is at `path` (links followed), through the current thread's scope if one is open.
bool is_regular_file(const QString& path);

// Inside a scope: the file at `path` was found or made to hold exactly `content`; later questions about it
// during the scope are answered from this. Outside a scope: nothing.
void note_file_content(const QString& path, const QByteArray& content);
// Inside a scope: the file at `path` was noted to hold exactly `content`.
bool is_file_content_known(const QString& path, const QByteArray& content);
// Inside a scope: the file at `path` is gone or unknown again.
void forget_file(const QString& path);

}  // namespace nuvero::shell
