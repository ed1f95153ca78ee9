/*
 * Serves files from one Qt resource folder by bare name. A name must pass a character check and
 * also appear in the folder's own listing before a path is built from it; the contents are then
 * paired with a content type taken from the extension.
 */
#include "remote/remote_page.h"

#include <QDir>
#include <QFile>

namespace nuvero::remote {

namespace {

const QString RESOURCE_FOLDER = QStringLiteral(":/remote");

bool is_plain_name(const QString& name) {
    // Single dots are allowed characters, so a leading dot and ".." need this separate test:
    // "app.min.js" passes, "a..b" does not.
    if (name.isEmpty() || name.size() > 64 || name.startsWith(u'.') || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar character : name) {
        const bool allowed = (character >= u'a' && character <= u'z') ||
                             (character >= u'0' && character <= u'9') || character == u'-' ||
                             character == u'_' || character == u'.';
        if (!allowed) return false;
    }
    return true;
}

}  // namespace

std::optional<RemoteFile> remote_file(const QString& name) {
    // A resource with a capital letter in its name is listed by remote_file_names() but never
    // served.
    if (!is_plain_name(name) || !remote_file_names().contains(name)) return std::nullopt;
    QFile file(RESOURCE_FOLDER + u'/' + name);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return RemoteFile{remote_content_type(name), file.readAll()};
}

QStringList remote_file_names() {
    return QDir(RESOURCE_FOLDER).entryList(QDir::Files, QDir::Name);
}

QByteArray remote_content_type(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (extension == u"html") return "text/html; charset=utf-8";
    if (extension == u"js") return "text/javascript; charset=utf-8";
    if (extension == u"css") return "text/css; charset=utf-8";
    if (extension == u"webmanifest") return "application/manifest+json";
    if (extension == u"svg") return "image/svg+xml";
    if (extension == u"png") return "image/png";
    return "application/octet-stream";
}

}  // namespace nuvero::remote
