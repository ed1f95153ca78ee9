#include "ui/config/drop_target.h"

#include "model/action_builders.h"
#include "model/action_types.h"
#include "model/icon_values.h"
#include "model/validation_error.h"
#include "store/button_configuration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

DropTarget unsupported(const QString& reason) {
    DropTarget target;
    target.kind = DROP_KIND_UNSUPPORTED;
    target.reason = reason;
    return target;
}

// The file name without its last extension, or the whole name when nothing is left.
QString name_without_extension(const QFileInfo& info) {
    const QString base = info.completeBaseName();
    return base.isEmpty() ? info.fileName() : base;
}

// Extensions that make an executable file a program; other executable files (a document on a disk that
// marks everything executable) stay files.
bool looks_like_program(const QFileInfo& info) {
    const QString extension = model::last_path_component_extension(info.fileName()).toLower();
    if (extension == u".exe"_s) return true;
    static const QStringList program_extensions = {u""_s, u".sh"_s, u".appimage"_s, u".run"_s, u".bin"_s};
    return info.isExecutable() && program_extensions.contains(extension);
}

QString decode_shortcut(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16);
        return decoder.decode(bytes);
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

}  // namespace

QList<std::pair<QString, QString>> read_key_file_group(const QString& path, const QString& group,
                                                       qint64 max_bytes) noexcept {
    QList<std::pair<QString, QString>> entries;
    try {
        QFile file(path);
        if (!QFileInfo(path).isFile() || QFileInfo(path).size() > max_bytes) return entries;
        if (!file.open(QIODevice::ReadOnly)) return entries;
        const QString text = decode_shortcut(file.read(max_bytes + 1));
        bool in_section = false;
        for (QString line : text.split(QRegularExpression(u"\r\n|\n|\r"_s))) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';')) continue;
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                in_section = line.mid(1, line.size() - 2).trimmed() == group;
                continue;
            }
            if (!in_section) continue;
            const qsizetype separator = line.indexOf(u'=');
            if (separator < 0) continue;
            entries.append({line.left(separator).trimmed(), line.mid(separator + 1).trimmed()});
        }
    } catch (...) {
        entries.clear();
    }
    return entries;
}

std::optional<QString> internet_shortcut_address(const QString& path) noexcept {
    try {
        for (const auto& [key, raw] : read_key_file_group(path, u"InternetShortcut"_s)) {
            if (key.compare(u"url"_s, Qt::CaseInsensitive) != 0) continue;
            QString value = raw;
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            if (value.isEmpty()) return std::nullopt;
            return value;
        }
    } catch (...) {
    }
    return std::nullopt;
}

namespace {

// The value of `key` among a group's entries, or an empty text.
QString entry_value(const QList<std::pair<QString, QString>>& entries, const QString& key) {
    for (const auto& [name, value] : entries) {
        if (name == key) return value;
    }
    return {};
}

// A desktop entry: an application's becomes a program button (started through its entry), a link's a
// web address; other kinds (folders of a menu) cannot be used.
DropTarget interpret_desktop_entry(const QString& path, const QFileInfo& info) {
    const QList<std::pair<QString, QString>> entries = read_key_file_group(path, u"Desktop Entry"_s, MAX_DESKTOP_ENTRY_BYTES);
    if (entries.isEmpty()) return unsupported(u"Atalho nao suportado"_s);
    const QString type = entry_value(entries, u"Type"_s);
    const QString name = entry_value(entries, u"Name"_s);
    DropTarget target;
    target.display_name = name.isEmpty() ? name_without_extension(info) : name;
    target.icon_source = path;
    if (type == u"Link"_s) {
        const QString address = entry_value(entries, u"URL"_s);
        const QString scheme = QUrl(address).scheme().toLower();
        if (scheme != u"http"_s && scheme != u"https"_s)
            return unsupported(u"Não foi possível identificar este atalho da Internet."_s);
        target.kind = DROP_KIND_URL;
        target.path = address;
        return target;
    }
    if (type != u"Application"_s) return unsupported(u"Atalho nao suportado"_s);
    target.kind = DROP_KIND_PROGRAM;
    target.path = path;
    // No working folder of its own: the entry's Path key, when it has one, applies at start.
    target.program_target =
        model::build_win32_target(QDir::cleanPath(info.absoluteFilePath()), QStringList{});
    return target;
}

}  // namespace

DropTarget interpret_chosen_path(const QString& path, const model::ButtonImages& images) noexcept {
    try {
        const QFileInfo info(path);
        if (path.trimmed().isEmpty()) return unsupported(u"Caminho inexistente"_s);
        if (info.isDir()) {
            DropTarget target;
            target.kind = DROP_KIND_FOLDER;
            target.path = path;
            const QString name = info.fileName();
            target.display_name = name.isEmpty() ? path : name;  // a drive or file-system root
            return target;
        }
        if (!info.exists()) return unsupported(u"Caminho inexistente"_s);
        if (!info.isFile()) return unsupported(u"Item nao suportado"_s);

        const QString extension = model::last_path_component_extension(info.fileName()).toLower();
        if (extension == u".url"_s) {
            const auto address = internet_shortcut_address(path);
            const QString scheme = address ? QUrl(*address).scheme().toLower() : QString();
            if (!address || (scheme != u"http"_s && scheme != u"https"_s))
                return unsupported(u"Não foi possível identificar este atalho da Internet."_s);
            DropTarget target;
            target.kind = DROP_KIND_URL;
            target.path = *address;
            target.display_name = name_without_extension(info);
            target.icon_source = path;
            return target;
        }
        if (extension == u".lnk"_s) return unsupported(u"Atalho nao suportado"_s);
        if (extension == u".desktop"_s) return interpret_desktop_entry(path, info);
        if (looks_like_program(info)) {
            try {
                DropTarget target;
                target.kind = DROP_KIND_PROGRAM;
                target.path = path;
                target.program_target = images.program_target_for_path(path);
                const QString name = model::program_target_display_name(target.program_target);
                target.display_name = name.isEmpty() ? name_without_extension(info) : name;
                target.icon_source = path;
                return target;
            } catch (const model::ValidationError& error) {
                if (extension == u".exe"_s) return unsupported(error.message());
                // Not startable here: it is opened as a file below.
            }
        }
        DropTarget target;
        target.kind = DROP_KIND_FILE;
        target.path = path;
        target.display_name = name_without_extension(info);
        return target;
    } catch (...) {
        return unsupported(u"Item nao suportado"_s);
    }
}

std::optional<model::Action> configure_button_from_drop_target(const store::ButtonPictures& pictures,
                                                               qint64 button_id, const DropTarget& target) {
    const QString name = target.display_name.value_or(QString());
    if (target.kind == DROP_KIND_PROGRAM && target.program_target) {
        store::configure_button_open_program_target(pictures, button_id, *target.program_target, name,
                                                    target.icon_source);
        return std::nullopt;
    }
    if (target.kind == DROP_KIND_FOLDER && target.path) {
        store::configure_button_open_folder(pictures, button_id, *target.path, name, target.icon_source);
        return std::nullopt;
    }
    if (target.kind == DROP_KIND_FILE && target.path) {
        store::configure_button_open_file(pictures, button_id, *target.path, name, target.icon_source);
        return std::nullopt;
    }
    if (target.kind == DROP_KIND_URL && target.path) {
        store::configure_button_open_url(pictures, button_id, *target.path, name);
        // The address as stored: normalised like every open_url value.
        return model::build_open_url_action(*target.path);
    }
    throw model::ValidationError(u"Item nao suportado"_s);
}

}  // namespace nuvero::ui
