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

std::optional<QString> internet_shortcut_address(const QString& path) noexcept {
    try {
        QFile file(path);
        if (!QFileInfo(path).isFile() || QFileInfo(path).size() > MAX_INTERNET_SHORTCUT_BYTES)
            return std::nullopt;
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        const QString text = decode_shortcut(file.read(MAX_INTERNET_SHORTCUT_BYTES + 1));
        bool in_section = false;
        for (QString line : text.split(QRegularExpression(u"\r\n|\n|\r"_s))) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';')) continue;
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                in_section = line.mid(1, line.size() - 2).trimmed() == u"InternetShortcut"_s;
                continue;
            }
            if (!in_section) continue;
            const qsizetype separator = line.indexOf(u'=');
            if (separator < 0) continue;
            if (line.left(separator).trimmed().compare(u"url"_s, Qt::CaseInsensitive) != 0) continue;
            QString value = line.mid(separator + 1).trimmed();
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            if (value.isEmpty()) return std::nullopt;
            return value;
        }
    } catch (...) {
    }
    return std::nullopt;
}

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
