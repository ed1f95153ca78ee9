#include "platform/linux/desktop_entry.h"

#include <QFile>
#include <QFileInfo>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

namespace {

// A key file this large is not a desktop entry; reading it whole would only waste memory.
constexpr qint64 MAX_DESKTOP_FILE_BYTES = 1024 * 1024;

bool is_true(const QString& value) {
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
    items.append(current);
    QStringList kept;
    for (const QString& item : items) {
        const QString text = unescape_desktop_string(item).trimmed();
        if (!text.isEmpty()) kept.append(text);
    }
    return kept;
}

std::optional<DesktopEntry> read_desktop_entry(const QString& file_path, const QString& id) {
    QFile file(file_path);
    if (file.size() > MAX_DESKTOP_FILE_BYTES || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString text = QString::fromUtf8(file.read(MAX_DESKTOP_FILE_BYTES));

    DesktopEntry entry;
    entry.file_path = QFileInfo(file_path).absoluteFilePath();
    entry.id = id;
    bool in_group = false;
    bool found_group = false;
    QStringList seen_keys;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            in_group = line == u"[Desktop Entry]";
            found_group = found_group || in_group;
            continue;
        }
        if (!in_group) continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0) continue;
        const QString key = line.left(equals).trimmed().toString();
        if (key.contains(u'[') || seen_keys.contains(key)) continue;  // localised variants; duplicates
        seen_keys.append(key);
        const QString raw = line.mid(equals + 1).trimmed().toString();
        if (key == u"Type"_s)
            entry.type = unescape_desktop_string(raw);
        else if (key == u"Name"_s)
            entry.name = unescape_desktop_string(raw);
        else if (key == u"Icon"_s)
            entry.icon = unescape_desktop_string(raw);
        else if (key == u"Exec"_s)
            entry.exec = unescape_desktop_string(raw);
        else if (key == u"TryExec"_s)
            entry.try_exec = unescape_desktop_string(raw);
        else if (key == u"Path"_s)
            entry.path = unescape_desktop_string(raw);
        else if (key == u"MimeType"_s)
            entry.mime_types = split_desktop_list(raw);
        else if (key == u"Hidden"_s)
            entry.hidden = is_true(raw);
        else if (key == u"Terminal"_s)
            entry.terminal = is_true(raw);
    }
    if (!found_group) return std::nullopt;
    return entry;
}

}  // namespace nuvero::platform
