#pragma once
// The [Desktop Entry] group of a freedesktop .desktop file: the keys needed to start the application and
// to know which link schemes it handles.

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace nuvero::platform {

struct DesktopEntry {
    QString file_path;  // absolute path of the .desktop file
    QString id;         // desktop file id ("org.gnome.Calculator.desktop"), empty when read by path alone
    QString type;
    QString name;
    QString icon;
    QString exec;  // general escapes (\s, \n, \t, \r, \\) already undone; Exec quoting still in place
    QString try_exec;
    QString path;  // working folder, may be empty
    QStringList mime_types;
    bool hidden = false;    // "deleted" by the user or the administrator
    bool terminal = false;  // runs inside a terminal emulator
};

// Reads the [Desktop Entry] group of `file_path` (UTF-8 key file; comments, other groups and localised keys
// ignored, the first of duplicated keys kept). Nothing when the file cannot be read or has no such group.
std::optional<DesktopEntry> read_desktop_entry(const QString& file_path, const QString& id = {});

// The same group as key/value pairs, localised keys ("Name[pt_BR]") included, values unescaped and the
// first of duplicated keys kept; empty when unreadable, larger than `max_bytes` or without the group.
QHash<QString, QString> read_desktop_entry_group(const QString& path, qint64 max_bytes = 1024 * 1024);

// A key file string value with its escapes undone.
QString unescape_desktop_string(const QString& value);
// A key file list value (";" separated, "\;" kept as ";"), blank elements dropped.
QStringList split_desktop_list(const QString& value);

}  // namespace nuvero::platform
