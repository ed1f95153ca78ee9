/*
 * Turns a link file into an InternetShortcut and sorts or converts the address it holds. A .url
 * file goes through a size-limited read, a guess of its text encoding and a strict INI parse; a
 * desktop entry of type Link is read by the platform's entry reader instead. Both paths share the
 * URL normalising and the icon path handling, so later steps need not know which kind of file they
 * got. Problems are thrown as InternetShortcutError, also when the model's own validation refuses
 * an address.
 */
#include "programs/internet_shortcuts.h"

#include "model/launcher_uri.h"
#include "model/validation_error.h"
#include "platform/linux/desktop_app_catalog.h"
#include "programs/installed_apps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>

namespace nuvero::programs {

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const QString& message) {
    throw InternetShortcutError(message);
}

// Gives nothing when the decoder met an invalid sequence, so the caller can move on to the next
// encoding instead of keeping text with replacement characters.
std::optional<QString> decode_strictly(const QByteArray& bytes, QStringDecoder::Encoding encoding,
                                       QStringDecoder::Flags flags = QStringDecoder::Flag::Default) {
    QStringDecoder decoder(encoding, flags);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

bool has_section_marker(const QString& text) {
    return text.contains(u"[InternetShortcut]"_s) || text.toCaseFolded().contains(u"[internetshortcut]"_s);
}

// Takes the first decoding that shows the section marker. Decoding without an error is not proof
// enough: plain ASCII bytes read as UTF-16 can yield valid but meaningless characters.
QString decode_shortcut_bytes(const QByteArray& bytes) {
    QList<std::optional<QString>> tries;
    tries.append(decode_strictly(bytes, QStringDecoder::Utf8));
    if (bytes.startsWith("\xFE\xFF"))
        tries.append(decode_strictly(bytes, QStringDecoder::Utf16BE));
    else
        tries.append(decode_strictly(bytes, QStringDecoder::Utf16LE));
    // Latin-1 maps every byte to a character, so this try cannot fail. It catches a file whose
    // accented letters are single bytes, such as 0xE7 for ç, which strict UTF-8 refuses.
    tries.append(QString::fromLatin1(bytes));
    for (const auto& text : tries) {
        if (text && has_section_marker(*text)) return *text;
    }
    // No decoding showed the marker. The text is still handed on, so that the parser or the
    // section check names the error.
    return QString::fromUtf8(bytes);
}

using IniSections = QHash<QString, QHash<QString, QString>>;  // section → case-folded key → value

// Any line that is neither blank, a comment, a section header nor a key with a separator rejects
// the whole file, as does a repeated section or key. Section names keep their case, while keys are
// case-folded, so readers must ask for "url" and not "URL".
IniSections parse_ini(const QString& text) {
    IniSections sections;
    QString current;
    bool in_section = false;
    for (const QString& raw : text.split(QRegularExpression(u"\r\n|\n|\r"_s))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2);
            if (sections.contains(current)) fail(u"Atalho malformado"_s);
            sections.insert(current, {});
            in_section = true;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        const qsizetype colon = line.indexOf(u':');
        qsizetype separator = equals < 0 ? colon : (colon < 0 ? equals : std::min(equals, colon));
        // A separator of -1 means there is none and 0 means an empty key; a key above the first
        // section header is refused too.
        if (!in_section || separator <= 0) fail(u"Atalho malformado"_s);
        const QString key = line.left(separator).trimmed().toCaseFolded();
        if (sections[current].contains(key)) fail(u"Atalho malformado"_s);
        sections[current].insert(key, line.mid(separator + 1).trimmed());
    }
    return sections;
}

// Removes one pair of matching quotes. Spaces inside the quotes stay, and a lone or mismatched
// quote is left in place.
QString unquote(const QString& value) {
    QString text = value.trimmed();
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text.mid(1, text.size() - 2);
    return text;
}

QString absolute_icon_file(const QString& raw, const QString& shortcut_path) {
    QString file = unquote(raw);
    if (file.isEmpty()) return {};
    // %NAME% and a leading ~ as the environment names them.
    static const QRegularExpression variable(u"%([A-Za-z_][A-Za-z0-9_]*)%"_s);
    QRegularExpressionMatch match;
    qsizetype from = 0;
    // An unset variable stays in the text as written, and the search goes on behind it.
    while ((match = variable.match(file, from)).hasMatch()) {
        const QString name = match.captured(1);
        if (!qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
            from = match.capturedEnd();
            continue;
        }
        const QString value = qEnvironmentVariable(name.toLocal8Bit().constData());
        file.replace(match.capturedStart(), match.capturedLength(), value);
        // Continuing behind the inserted value keeps it from being expanded again; a value that
        // contains its own %NAME% would otherwise loop forever.
        from = match.capturedStart() + value.size();
    }
    if (file == u"~"_s || file.startsWith(u"~/"_s)) file = QDir::homePath() + file.mid(1);
    // A relative file counts from the folder of the link, not from the working directory: "i.ico"
    // named in /a/b/x.url becomes /a/b/i.ico.
    if (!QDir::isAbsolutePath(file)) file = QFileInfo(shortcut_path).absoluteDir().absoluteFilePath(file);
    return QDir::cleanPath(file);
}

// Translates the model's exception, so callers of the two readers have a single error type to
// handle for a bad address.
QString normalised_url(const QString& raw) {
    try {
        return model::normalize_uri_text(raw);
    } catch (const model::ValidationError&) {
        fail(u"URL invalida"_s);
    }
}

QByteArray read_small_file(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) fail(u"Atalho inexistente"_s);
    // Refuses a large file before reading anything. The size is checked again after the read
    // because the file may grow in between.
    if (info.size() > MAX_INTERNET_SHORTCUT_BYTES) fail(u"Atalho muito grande"_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail(u"Atalho inexistente"_s);
    // One byte more than the limit is requested, which tells a file of exactly 65536 bytes
    // (accepted) from a longer one.
    const QByteArray bytes = file.read(MAX_INTERNET_SHORTCUT_BYTES + 1);
    if (bytes.size() > MAX_INTERNET_SHORTCUT_BYTES) fail(u"Atalho muito grande"_s);
    return bytes;
}

// "a.b.url" gives "a.b"; a file called just ".url" has no base name and keeps its full name.
QString base_name(const QString& path) {
    const QFileInfo info(path);
    return info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
}

}  // namespace

InternetShortcut read_internet_shortcut(const QString& path) {
    const IniSections sections = parse_ini(decode_shortcut_bytes(read_small_file(path)));
    if (!sections.contains(INTERNET_SHORTCUT_SECTION)) fail(u"Atalho sem destino"_s);
    const QHash<QString, QString>& keys = sections[INTERNET_SHORTCUT_SECTION];
    InternetShortcut shortcut;
    shortcut.path = QFileInfo(path).absoluteFilePath();
    shortcut.display_name = base_name(path);
    shortcut.url = normalised_url(keys.value(u"url"_s));
    shortcut.icon_file = absolute_icon_file(keys.value(u"iconfile"_s), path);
    bool parsed = false;
    // A missing index reads as 0, and so does one that is not a number; negative values are kept.
    const int index = keys.value(u"iconindex"_s, u"0"_s).trimmed().toInt(&parsed);
    shortcut.icon_index = parsed ? index : 0;
    return shortcut;
}

bool is_desktop_link(const QString& path) {
    return platform::read_desktop_entry_group(path, MAX_INTERNET_SHORTCUT_BYTES).value(u"Type"_s).trimmed() ==
           u"Link"_s;
}

InternetShortcut read_desktop_link(const QString& path) {
    // Called only for its checks; the bytes are dropped. It raises the missing-file and too-large
    // errors before the entry is parsed.
    read_small_file(path);
    const QHash<QString, QString> group =
        platform::read_desktop_entry_group(path, MAX_INTERNET_SHORTCUT_BYTES);
    if (group.value(u"Type"_s).trimmed() != u"Link"_s) fail(u"Atalho sem destino"_s);
    InternetShortcut shortcut;
    shortcut.path = QFileInfo(path).absoluteFilePath();
    const QString name = platform::localized_entry_value(group, u"Name"_s, program_names_language());
    shortcut.display_name = name.isEmpty() ? base_name(path) : name;
    shortcut.url = normalised_url(group.value(u"URL"_s));
    const QString icon = group.value(u"Icon"_s).trimmed();
    // A theme icon name stays a name; a path is made absolute like a shortcut's icon file.
    shortcut.icon_file = icon.contains(u'/') ? absolute_icon_file(icon, path) : icon;
    return shortcut;
}

QString classify_shortcut_url(const QString& url) {
    QString text;
    try {
        text = model::normalize_uri_text(url);
    } catch (const model::ValidationError&) {
        return u"invalid"_s;
    }
    // Paths are recognised before the scheme is looked at, because the drive letter in "C:\Games"
    // could pass for a scheme.
    if (text.startsWith(u'/') || model::is_windows_local_path_text(text)) return u"local_path"_s;
    const QString scheme = model::uri_scheme(text);
    if (scheme.isEmpty()) return u"invalid"_s;
    if (scheme == u"http"_s || scheme == u"https"_s) return u"web"_s;
    if (scheme == u"file"_s) return u"file"_s;
    // Reached only by schemes other than http, https and file, so the block list has no say over
    // those three.
    if (model::is_blocked_launcher_scheme(scheme)) return u"invalid"_s;
    return u"launcher_uri"_s;
}

QString file_uri_to_local_path(const QString& uri) {
    QString text;
    try {
        text = model::normalize_uri_text(uri);
    } catch (const model::ValidationError&) {
        fail(u"URI nao e arquivo"_s);
    }
    const QUrl url(text);
    if (url.scheme().toLower() != u"file"_s) fail(u"URI nao e arquivo"_s);
    const QString host = url.host().toLower();
    // A file on another machine is not reachable as a local path here.
    if (!host.isEmpty() && host != u"localhost"_s && host != u"127.0.0.1"_s) fail(u"URI nao e arquivo"_s);
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty()) fail(u"URI nao e arquivo"_s);
    return QDir::cleanPath(path);
}

QVariant launcher_icon_source(const InternetShortcut& shortcut) {
    if (shortcut.icon_file.isEmpty()) return shortcut.path;
    const QString suffix = QFileInfo(shortcut.icon_file).suffix().toLower();
    // Files with a module suffix carry the index even when it is 0, as in "app.dll,0"; a plain
    // picture with index 0 is passed as a bare path.
    if (shortcut.icon_index != 0 || suffix == u"dll"_s || suffix == u"exe"_s || suffix == u"icl"_s)
        return u"%1,%2"_s.arg(shortcut.icon_file).arg(shortcut.icon_index);
    return shortcut.icon_file;
}

}  // namespace nuvero::programs
