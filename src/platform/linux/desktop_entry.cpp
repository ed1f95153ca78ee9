#include "platform/linux/desktop_entry.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

namespace {

// A key file this large is not a desktop entry; reading it whole would only waste memory.
constexpr qint64 MAX_DESKTOP_FILE_BYTES = 1024 * 1024;

bool is_true(const QString& value) {
    // Only lower-case "true" counts; "True" and "1" read as false.
    return value.trimmed() == u"true"_s;
}

}  // namespace

QString unescape_desktop_string(const QString& value) {
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            text += c;
            continue;
        }
        const QChar next = value.at(++i);
        if (next == u's')
            text += u' ';
        else if (next == u'n')
            text += u'\n';
        else if (next == u't')
            text += u'\t';
        else if (next == u'r')
            text += u'\r';
        else if (next == u'\\')
            text += u'\\';
        else {
            // Not an escape of the key file format: kept for Exec's own quoting rules.
            text += u'\\';
            text += next;
        }
    }
    return text;
}

QStringList split_desktop_list(const QString& value) {
    QStringList items;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // Only the escaped separator is resolved here, so that it does not split the item; the
        // other escapes wait until the items are apart. The value a\;b;c; gives "a;b" and "c".
        if (c == u'\\' && i + 1 < value.size() && value.at(i + 1) == u';') {
            current += u';';
            ++i;
        } else if (c == u';') {
            items.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // Adds what follows the last separator. After a closing ";" this is an empty item, which the
    // loop below drops.
    items.append(current);
    QStringList kept;
    for (const QString& item : items) {
        const QString text = unescape_desktop_string(item).trimmed();
        if (!text.isEmpty()) kept.append(text);
    }
    return kept;
}

namespace {

// The [Desktop Entry] group's keys with their values as written (escapes still in place, so lists can
// still be split at unescaped ";"), the first of duplicated keys kept. Nothing when the file cannot be
// read, is larger than `max_bytes`, or has no such group.
std::optional<QHash<QString, QString>> read_raw_desktop_entry_group(const QString& path, qint64 max_bytes) {
    QFile file(path);
    if (QFileInfo(path).size() > max_bytes || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString text = QString::fromUtf8(file.read(max_bytes + 1));
    std::optional<QHash<QString, QString>> group;
    for (const QString& raw : text.split(QRegularExpression(u"\r\n|\n|\r"_s))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            if (group) break;  // the group ends where the next one starts
            if (line == u"[Desktop Entry]"_s) group.emplace();
            continue;
        }
        if (!group) continue;
        const qsizetype separator = line.indexOf(u'=');
        if (separator <= 0) continue;
        const QString key = line.left(separator).trimmed();
        if (!group->contains(key)) group->insert(key, line.mid(separator + 1).trimmed());
    }
    return group;
}

}  // namespace

QHash<QString, QString> read_desktop_entry_group(const QString& path, qint64 max_bytes) {
    QHash<QString, QString> group =
        read_raw_desktop_entry_group(path, max_bytes).value_or(QHash<QString, QString>{});
    for (auto it = group.begin(); it != group.end(); ++it) it.value() = unescape_desktop_string(it.value());
    return group;
}

std::optional<DesktopEntry> read_desktop_entry(const QString& file_path, const QString& id) {
    const std::optional<QHash<QString, QString>> group =
        read_raw_desktop_entry_group(file_path, MAX_DESKTOP_FILE_BYTES);
    if (!group) return std::nullopt;
    DesktopEntry entry;
    entry.file_path = QFileInfo(file_path).absoluteFilePath();
    entry.id = id;
    entry.type = unescape_desktop_string(group->value(u"Type"_s));
    entry.name = unescape_desktop_string(group->value(u"Name"_s));
    entry.icon = unescape_desktop_string(group->value(u"Icon"_s));
    entry.exec = unescape_desktop_string(group->value(u"Exec"_s));
    entry.try_exec = unescape_desktop_string(group->value(u"TryExec"_s));
    entry.path = unescape_desktop_string(group->value(u"Path"_s));
    entry.mime_types = split_desktop_list(group->value(u"MimeType"_s));
    entry.hidden = is_true(group->value(u"Hidden"_s));
    entry.terminal = is_true(group->value(u"Terminal"_s));
    return entry;
}

}  // namespace nuvero::platform
