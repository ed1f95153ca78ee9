/*
 * Compares and takes apart program paths as text, without checking that they exist. Each public
 * function expands percent variables before it looks at the folders, so a path written with a
 * variable and its expanded form give the same answer. The package functions build on each other:
 * the family name is cut out of the folder name that follows WindowsApps.
 */
#include "model/windows_paths.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace nuvero::model {

namespace {

bool is_ascii_letter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool is_ascii_digit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The separator is required: "C:\x" matches, but "C:x", which is relative to the drive's current
// folder, does not.
bool is_drive_path(const QString& text) {
    return text.size() >= 3 && is_ascii_letter(text[0]) && text[1] == u':' &&
           (text[2] == u'\\' || text[2] == u'/');
}

bool is_network_path(const QString& text) {
    return text.startsWith(u"\\\\"_s);
}

QStringList path_parts(const QString& path) {
    return path.split(QRegularExpression(u"[\\\\/]"_s), Qt::SkipEmptyParts);
}

// Lower case, backslashes, "." and ".." resolved, no doubled or trailing separators.
QString fold_windows_path(const QString& path) {
    // The root is kept apart from the parts so that splitting cannot lose it.
    // "C:/Tools/../App/./Run.exe" has root "C:\" and keeps App and Run.exe, giving
    // "c:\app\run.exe".
    QString root;
    QString rest;
    if (is_network_path(path)) {
        root = u"\\\\"_s;
        rest = path.mid(2);
    } else {
        root = path.left(2) + u'\\';
        rest = path.mid(3);
    }
    QStringList kept;
    for (const QString& part : path_parts(rest)) {
        if (part == u".") continue;
        if (part == u"..") {
            // With nothing left to remove, ".." is dropped, so the result never climbs above the
            // root.
            if (!kept.isEmpty()) kept.removeLast();
            continue;
        }
        kept.append(part);
    }
    return (root + kept.join(u'\\')).toLower();
}

}  // namespace

QString expand_percent_variables(const QString& path) {
    QString expanded;
    qsizetype position = 0;
    while (position < path.size()) {
        const qsizetype open = path.indexOf(u'%', position);
        const qsizetype close = open < 0 ? -1 : path.indexOf(u'%', open + 1);
        // Without a complete pair of percent signs the rest is copied unchanged, so "50% done"
        // stays as it is.
        if (open < 0 || close < 0) {
            expanded += QStringView(path).mid(position);
            break;
        }
        expanded += QStringView(path).mid(position, open - position);
        const QString name = path.mid(open + 1, close - open - 1);
        if (!name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData()))
            expanded += qEnvironmentVariable(name.toLocal8Bit().constData());
        else
            expanded += QStringView(path).mid(open, close - open + 1);
        // Scanning resumes after the closing sign in the source text, so percent signs inside an
        // inserted value are not expanded again.
        position = close + 1;
    }
    return expanded;
}

QString normalized_win32_identity(const QString& path) {
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty()) return {};
    const QString expanded = expand_percent_variables(trimmed);
    // Windows forms are handled before QDir is used, because on other systems QDir would take
    // "C:\x" for a relative name and put the current folder in front of it.
    if (is_drive_path(expanded) || is_network_path(expanded)) return fold_windows_path(expanded);
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(expanded));
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(absolute).toLower();
#else
    return absolute;
#endif
}

bool is_windows_apps_path(const QString& path) {
    for (const QString& part : path_parts(expand_percent_variables(path))) {
        if (part.compare(WINDOWS_APPS_DIR_NAME, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

QString windows_apps_package_dir(const QString& path) {
    const QStringList parts = path_parts(expand_percent_variables(path));
    // The bound leaves out the last part, so a path that ends at WindowsApps itself gives an empty
    // result.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].compare(WINDOWS_APPS_DIR_NAME, Qt::CaseInsensitive) == 0) return parts[i + 1];
    }
    return {};
}

QString package_family_from_windows_apps_path(const QString& path) {
    const QString package_dir = windows_apps_package_dir(path);
    const qsizetype split = package_dir.lastIndexOf(u"__"_s);
    if (split < 0) return {};
    const QString left = package_dir.left(split);
    const QString publisher = package_dir.mid(split + 2);
    if (publisher.isEmpty()) return {};
    // The name ends where the version starts: the first "_" followed by a digit.
    QString name = left;
    // Starts at 1 so that a leading "_" cannot produce an empty name. If no version is found, the
    // whole left side stays the name.
    for (qsizetype i = 1; i + 1 < left.size(); ++i) {
        if (left[i] == u'_' && is_ascii_digit(left[i + 1])) {
            name = left.left(i);
            break;
        }
    }
    if (name.isEmpty()) return {};
    return name + u'_' + publisher;
}

}  // namespace nuvero::model
