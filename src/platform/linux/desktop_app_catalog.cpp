#include "platform/linux/desktop_app_catalog.h"

#include "platform/linux/desktop_entry.h"
#include "platform/linux/desktop_entry_lookup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

namespace {

bool is_true(const QString& value) {
    return value.trimmed() == u"true"_s;
}

bool lies_in_flatpak_exports(const QString& path) {
    return path.contains(u"/flatpak/exports/share/"_s);
}
bool lies_in_snap_exports(const QString& path) {
    return path.contains(u"/snapd/desktop/"_s);
}

// TryExec names a program that must be installed for the entry to be shown.
bool try_exec_present(const QString& try_exec) {
    const QString program = try_exec.trimmed();
    if (program.isEmpty()) return true;
    if (QDir::isAbsolutePath(program)) return QFileInfo(program).isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QString stem_of(const QString& desktop_id) {
    return desktop_id.endsWith(u".desktop"_s) ? desktop_id.chopped(8) : desktop_id;
}

}  // namespace

QStringList app_catalog_data_dirs() {
    return application_data_dirs();
}

QString localized_entry_value(const QHash<QString, QString>& group, const QString& key,
                              const QString& language) {
    const QStringList locales =
        language.startsWith(u"pt"_s) ? QStringList{u"pt_BR"_s, u"pt"_s} : QStringList{u"en_US"_s, u"en"_s};
    for (const QString& locale : locales) {
        const QString value = group.value(key + u'[' + locale + u']').trimmed();
        if (!value.isEmpty()) return value;
    }
    return group.value(key).trimmed();
}

QStringList DesktopAppCatalog::sources() const {
    return {APP_SOURCE_PACKAGED, APP_SOURCE_MENU_USER, APP_SOURCE_MENU_SYSTEM};
}

QList<AppCatalogEntry> DesktopAppCatalog::collect(const QString& source, const QString& language) {
    QList<AppCatalogEntry> entries;
    const QStringList data_dirs = app_catalog_data_dirs();
    const QString home = data_dirs.isEmpty() ? QString() : data_dirs.first();
    QSet<QString> seen;  // desktop file ids already decided by a folder of higher precedence
    for (const QString& data_dir : data_dirs) {
        const QString root = data_dir + u"/applications"_s;
        if (!QFileInfo(root).isDir()) continue;
        const QDir base(root);
        QDirIterator files(root, {u"*.desktop"_s}, QDir::Files | QDir::Readable,
                           QDirIterator::Subdirectories);
        QStringList paths;
        while (files.hasNext()) paths.append(files.next());
        paths.sort();  // the walk order of a folder is the file system's; the catalogue's should not be
        for (const QString& path : paths) {
            const QString id = base.relativeFilePath(path).replace(u'/', u'-');
            if (seen.contains(id)) continue;
            seen.insert(id);
            const QHash<QString, QString> group = read_desktop_entry_group(path);
            if (group.isEmpty() || group.value(u"Type"_s).trimmed() != u"Application"_s) continue;
            if (is_true(group.value(u"Hidden"_s)) || is_true(group.value(u"NoDisplay"_s))) continue;
            if (!try_exec_present(group.value(u"TryExec"_s))) continue;
            if (group.value(u"Exec"_s).trimmed().isEmpty() && !is_true(group.value(u"DBusActivatable"_s)))
                continue;

            AppCatalogEntry entry;
            entry.display_name = localized_entry_value(group, u"Name"_s, language);
            entry.path = QDir::cleanPath(path);
            entry.icon_source = entry.path;
            entry.working_dir = group.value(u"Path"_s).trimmed();
            QString package = group.value(u"X-Flatpak"_s).trimmed();
            if (package.isEmpty()) package = group.value(u"X-SnapInstanceName"_s).trimmed();
            if (package.isEmpty() && lies_in_flatpak_exports(path)) package = stem_of(id);
            if (package.isEmpty() && lies_in_snap_exports(path)) package = stem_of(id).section(u'_', 0, 0);
            if (!package.isEmpty()) {
                entry.source = APP_SOURCE_PACKAGED;
                entry.packaged = true;
                entry.package_family_name = package;
                // The part after "!" is the desktop file id the launcher starts.
                entry.app_user_model_id = package + u'!' + stem_of(id);
            } else {
                entry.source = data_dir == home ? APP_SOURCE_MENU_USER : APP_SOURCE_MENU_SYSTEM;
            }
            if (entry.source == source) entries.append(entry);
        }
    }
    return entries;
}

}  // namespace nuvero::platform
