#pragma once
// The browser remote's files as compiled into the program: looked up by their plain name below
// "/remote/", nothing else. The set is fixed at build time, so no request can reach any other file.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace nuvero::remote {

// The file served for "/remote/".
inline const QString REMOTE_INDEX_FILE = QStringLiteral("index.html");

struct RemoteFile {
    QByteArray content_type;
    QByteArray body;
};

// The page file of that exact name ("index.html", "app.js", ...); nothing for any other name, a name
// with folders or dots in a row included.
std::optional<RemoteFile> remote_file(const QString& name);

// Every page file's name.
QStringList remote_file_names();

// The Content-Type of a page file by its extension.
QByteArray remote_content_type(const QString& name);

}  // namespace nuvero::remote
