#include "platform/linux/desktop_entry_lookup.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <functional>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

namespace {

const QString DESKTOP_SUFFIX = u".desktop"_s;

QStringList environment_dirs(const char* variable, const QStringList& fallback) {
    QStringList dirs;
    for (const QString& dir : qEnvironmentVariable(variable).split(u':', Qt::SkipEmptyParts)) {
        // Relative entries are invalid in these variables and ignored.
        if (QDir::isAbsolutePath(dir)) dirs.append(QDir::cleanPath(dir));
    }
    // The fallback also applies when the variable is set but holds no absolute path.
    return dirs.isEmpty() ? fallback : dirs;
}

// Calls `visit(id, file_path)` for each .desktop file under one applications folder.
void walk_applications_dir(const QString& root,
                           const std::function<void(const QString&, const QString&)>& visit) {
    const QDir base(root);
    QDirIterator files(root, {u"*.desktop"_s}, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        visit(base.relativeFilePath(path).replace(u'/', u'-'), path);
    }
}

}  // namespace

QStringList xdg_data_dirs() {
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset variable reads as an empty string, which is not absolute, so it takes the default
    // too.
    if (!QDir::isAbsolutePath(home)) home = QDir::homePath() + u"/.local/share"_s;
    QStringList dirs{QDir::cleanPath(home)};
    for (const QString& dir : environment_dirs("XDG_DATA_DIRS", {u"/usr/local/share"_s, u"/usr/share"_s})) {
        // Keeps the first occurrence, so a repeated folder holds its higher precedence and is not
        // walked twice.
        if (!dirs.contains(dir)) dirs.append(dir);
    }
    return dirs;
}

QStringList xdg_application_dirs() {
    QStringList dirs;
    for (const QString& dir : application_data_dirs()) dirs.append(dir + u"/applications"_s);
    return dirs;
}

QStringList application_data_dirs() {
    QStringList dirs = xdg_data_dirs();
    // Flatpak and Snap export their entries here; sessions started without their profile scripts do
    // not name these folders in XDG_DATA_DIRS.
    const QStringList exports = {dirs.first() + u"/flatpak/exports/share"_s,
                                 u"/var/lib/flatpak/exports/share"_s, u"/var/lib/snapd/desktop"_s};
    for (const QString& dir : exports) {
        if (!dirs.contains(dir) && QFileInfo(dir).isDir()) dirs.append(dir);
    }
    return dirs;
}

QString desktop_file_id(const QString& name) {
    const QString id = name.trimmed();
    // Refusing "/" keeps names such as "../x" from reaching outside the applications folders. An
    // accepted name like "firefox" becomes "firefox.desktop".
    if (id.isEmpty() || id.contains(u'/') || id == DESKTOP_SUFFIX) return {};
    return id.endsWith(DESKTOP_SUFFIX) ? id : id + DESKTOP_SUFFIX;
}

std::optional<DesktopEntry> find_desktop_entry(const QString& desktop_id) {
    const QString id = desktop_file_id(desktop_id);
    if (id.isEmpty()) return std::nullopt;
    for (const QString& root : xdg_application_dirs()) {
        // The plain file first: by far the most common place, and no folder walk needed.
        QString found;
        if (QFileInfo(root + u'/' + id).isFile()) {
            found = root + u'/' + id;
        } else {
            walk_applications_dir(root, [&](const QString& file_id, const QString& path) {
                // The visitor cannot stop the walk, so the isEmpty() test makes the first match
                // stick while the remaining files are still visited.
                if (found.isEmpty() && file_id == id) found = path;
            });
        }
        if (found.isEmpty()) continue;
        // An unreadable file of that id still hides the ones of lower precedence, as a broken install would.
        return read_desktop_entry(found, id);
    }
    return std::nullopt;
}

QList<DesktopEntry> installed_desktop_entries() {
    QList<DesktopEntry> entries;
    QSet<QString> seen;
    for (const QString& root : xdg_application_dirs()) {
        walk_applications_dir(root, [&](const QString& id, const QString& path) {
            if (seen.contains(id)) return;
            // The id is marked before the file is read, so a hidden or unreadable entry in the
            // user's folder also suppresses the system entry with the same id.
            seen.insert(id);
            std::optional<DesktopEntry> entry = read_desktop_entry(path, id);
            if (entry && !entry->hidden) entries.append(std::move(*entry));
        });
    }
    return entries;
}

}  // namespace nuvero::platform
