#include "platform/linux/scheme_handlers.h"

#include "platform/linux/desktop_entry.h"
#include "platform/linux/desktop_entry_lookup.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 MAX_MIMEAPPS_BYTES = 4 * 1024 * 1024;

struct Associations {
    QStringList preferred;  // default and added applications, in precedence order
    QSet<QString> removed;
};

QStringList config_dirs() {
    QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset variable gives an empty string, which is not absolute, so unset and relative values
    // both end up at ~/.config.
    if (!QDir::isAbsolutePath(home)) home = QDir::homePath() + u"/.config"_s;
    QStringList dirs{QDir::cleanPath(home)};
    QStringList system_dirs;
    for (const QString& dir : qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir)) system_dirs.append(QDir::cleanPath(dir));
    }
    if (system_dirs.isEmpty()) system_dirs.append(u"/etc/xdg"_s);
    for (const QString& dir : system_dirs) {
        // Keeps the first occurrence, so a folder named twice holds its higher precedence and is
        // read once.
        if (!dirs.contains(dir)) dirs.append(dir);
    }
    return dirs;
}

QStringList current_desktops() {
    QStringList desktops;
    for (const QString& name : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts)) {
        const QString lower = name.trimmed().toLower();
        // The name becomes part of a file name: nothing that could leave the folder.
        if (!lower.isEmpty() && !lower.contains(u'/') && !lower.startsWith(u'.')) desktops.append(lower);
    }
    return desktops;
}

void read_mimeapps_file(const QString& path, const QString& mime_type, Associations& associations) {
    QFile file(path);
    // A missing file has size 0 and passes the first test, then fails to open; it simply
    // contributes nothing.
    if (file.size() > MAX_MIMEAPPS_BYTES || !file.open(QIODevice::ReadOnly)) return;
    const QString text = QString::fromUtf8(file.read(MAX_MIMEAPPS_BYTES));
    QString group;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2).toString();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // The comparison is case-sensitive, so mime_type must arrive in lower case. A line without
        // "=" or with nothing before it is skipped.
        if (equals <= 0 || line.left(equals).trimmed() != mime_type) continue;
        const QStringList ids = split_desktop_list(line.mid(equals + 1).toString());
        if (group == u"Default Applications"_s || group == u"Added Associations"_s) {
            for (const QString& id : ids) {
                // An id removed by an earlier file stays out, while one already accepted is not
                // withdrawn by a later removal.
                if (!associations.removed.contains(id)) associations.preferred.append(id);
            }
        } else if (group == u"Removed Associations"_s) {
            for (const QString& id : ids) associations.removed.insert(id);
        }
    }
}

bool is_runnable_entry(const std::optional<DesktopEntry>& entry) {
    return entry && !entry->hidden && !entry->exec.trimmed().isEmpty();
}

}  // namespace

QStringList mimeapps_list_files() {
    QStringList folders = config_dirs();
    for (const QString& dir : xdg_application_dirs()) folders.append(dir);
    const QStringList desktops = current_desktops();
    QStringList files;
    for (const QString& folder : folders) {
        // With desktops "ubuntu" and "gnome", each folder yields ubuntu-mimeapps.list,
        // gnome-mimeapps.list and then mimeapps.list.
        for (const QString& desktop : desktops) files.append(folder + u'/' + desktop + u"-mimeapps.list"_s);
        files.append(folder + u"/mimeapps.list"_s);
    }
    return files;
}

bool has_scheme_handler(const QString& scheme) {
    const QString clean = scheme.trimmed().toLower();
    if (clean.isEmpty()) return false;
    const QString mime_type = u"x-scheme-handler/"_s + clean;

    Associations associations;
    for (const QString& file : mimeapps_list_files()) read_mimeapps_file(file, mime_type, associations);
    for (const QString& id : associations.preferred) {
        if (is_runnable_entry(find_desktop_entry(id))) return true;
    }
    for (const DesktopEntry& entry : installed_desktop_entries()) {
        if (entry.mime_types.contains(mime_type, Qt::CaseInsensitive) &&
            !associations.removed.contains(entry.id) && is_runnable_entry(entry)) {
            return true;
        }
    }
    return false;
}

}  // namespace nuvero::platform
