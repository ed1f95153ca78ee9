/*
 * Classifies a dropped or chosen item by looking at the path on disk and, for link files, at the
 * address inside. Both public ways in end at interpret_at, which hands link files to
 * interpret_link; that in turn calls interpret_at again for a local address. Failures travel as
 * exceptions inside the helpers and come out as an unsupported target with a reason. The
 * classification keeps no state between calls.
 */
#include "programs/drop_interpretation.h"

#include "model/icon_values.h"
#include "model/program_args.h"
#include "model/windows_paths.h"
#include "platform/linux/desktop_app_catalog.h"
#include "programs/internet_shortcuts.h"
#include "programs/program_display_info.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace nuvero::programs {

using namespace Qt::StringLiterals;

namespace {

DropTarget unsupported(const QString& reason) {
    DropTarget target;
    target.kind = DROP_KIND_UNSUPPORTED;
    target.reason = reason;
    return target;
}

// Only the last extension goes: "backup.tar.gz" becomes "backup.tar". A name such as ".profile"
// has nothing before its last dot, so the whole file name is used rather than an empty label.
QString name_without_extension(const QFileInfo& info) {
    const QString base = info.completeBaseName();
    return base.isEmpty() ? info.fileName() : base;
}

// Extensions that make an executable file a program; other executable files (a document on a disk that
// marks everything executable) stay files.
bool looks_like_program(const QFileInfo& info) {
    // An .exe counts even without execute permission, while the other extensions need it. So an
    // executable "setup.run" is a program, and "setup.run" without the permission is an ordinary
    // file.
    const QString extension = model::last_path_component_extension(info.fileName()).toLower();
    if (extension == u".exe"_s) return true;
    static const QStringList program_extensions = {u""_s, u".sh"_s, u".appimage"_s, u".run"_s, u".bin"_s};
    return info.isExecutable() && program_extensions.contains(extension);
}

// The first two kinds are recognised by name alone. A .desktop file counts only when it is a link
// entry, so a shortcut may still lead to an application's desktop entry and become a program.
bool is_link_file(const QString& path) {
    const QString lower = path.toLower();
    if (lower.endsWith(u".url"_s) || lower.endsWith(u".lnk"_s)) return true;
    return lower.endsWith(u".desktop"_s) && is_desktop_link(path);
}

// Declared early because interpret_link and interpret_at call each other.
DropTarget interpret_at(const QString& path, int depth);

DropTarget interpret_link(const InternetShortcut& shortcut, int depth) {
    const QString kind = classify_shortcut_url(shortcut.url);
    if (kind == u"web"_s) {
        DropTarget target;
        target.kind = DROP_KIND_URL;
        target.path = shortcut.url;
        target.display_name = shortcut.display_name;
        target.icon_source = launcher_icon_source(shortcut);
        return target;
    }
    // Stays empty unless the link has a local address; the test after these branches relies on
    // that. A file address that yields an empty path therefore falls through to the final refusal.
    QString local;
    if (kind == u"file"_s) {
        try {
            local = file_uri_to_local_path(shortcut.url);
        } catch (const InternetShortcutError&) {
            return unsupported(LINK_NOT_IDENTIFIED);
        }
    } else if (kind == u"local_path"_s) {
        local = QDir::cleanPath(shortcut.url);
    }
    if (!local.isEmpty()) {
        // One level only: a link to itself or to another link would otherwise be followed for ever.
        if (is_link_file(local)) return unsupported(LINK_NOT_IDENTIFIED);
        return interpret_at(local, depth + 1);
    }
    if (kind == u"launcher_uri"_s) {
        try {
            DropTarget target;
            target.kind = DROP_KIND_PROGRAM;
            // Unlike a web link, where path holds the address, here the address goes into
            // program_target and path takes the shortcut's own path field.
            target.path = shortcut.path;
            target.program_target = model::build_launcher_uri_target(
                shortcut.url, shortcut.display_name, shortcut.path, shortcut.icon_file, shortcut.icon_index);
            target.display_name = shortcut.display_name;
            target.icon_source = launcher_icon_source(shortcut);
            return target;
        } catch (const model::ValidationError&) {
            return unsupported(LINK_NOT_IDENTIFIED);
        }
    }
    return unsupported(LINK_NOT_IDENTIFIED);
}

DropTarget interpret_desktop_entry(const QString& path, const QFileInfo& info, int depth) {
    // Links must be sorted out before the Type check below, which would otherwise refuse them as
    // not being applications.
    if (is_desktop_link(path)) {
        try {
            return interpret_link(read_desktop_link(path), depth);
        } catch (const InternetShortcutError&) {
            return unsupported(LINK_NOT_IDENTIFIED);
        }
    }
    // Menu folders and other kinds of entry start nothing.
    if (platform::read_desktop_entry_group(path).value(u"Type"_s).trimmed() != u"Application"_s)
        return unsupported(u"Atalho nao suportado"_s);
    // A ValidationError means that the entry yields no usable target. It ends as unsupported
    // instead of falling back to a plain file, as a script does in interpret_at.
    try {
        const ProgramDisplayInfo display = get_program_display_info(path);
        DropTarget target;
        target.kind = DROP_KIND_PROGRAM;
        target.path = info.absoluteFilePath();
        target.program_target = display.target;
        target.display_name = display.name.isEmpty() ? name_without_extension(info) : display.name;
        target.icon_source = display.icon_source;
        return target;
    } catch (const model::ValidationError&) {
        return unsupported(u"Atalho sem destino compativel"_s);
    }
}

DropTarget interpret_at(const QString& raw_path, int depth) {
    const QString path = raw_path;
    // Trimming serves only this blank test. The path is used as given afterwards, because spaces
    // at either end can be part of a real file name.
    if (path.trimmed().isEmpty()) return unsupported(u"Caminho inexistente"_s);
    const QFileInfo info(path);
    if (info.isDir()) {
        DropTarget target;
        target.kind = DROP_KIND_FOLDER;
        target.path = path;
        const QString name = info.fileName();
        target.display_name = name.isEmpty() ? path : name;  // a file-system root
        return target;
    }
    // A symbolic link whose target is gone also stops here, since exists() follows links. What
    // exists but is neither folder nor regular file, such as a socket or a device, is refused on
    // the next line.
    if (!info.exists()) return unsupported(u"Caminho inexistente"_s);
    if (!info.isFile()) return unsupported(u"Item nao suportado"_s);

    const QString extension = model::last_path_component_extension(info.fileName()).toLower();
    if (extension == u".lnk"_s) return unsupported(u"Atalho nao suportado"_s);
    if (extension == u".url"_s) {
        try {
            return interpret_link(read_internet_shortcut(path), depth);
        } catch (const InternetShortcutError&) {
            return unsupported(LINK_NOT_IDENTIFIED);
        }
    }
    // Must come before the program test, so that an entry with execute permission is read as an
    // entry and not started as a script.
    if (extension == u".desktop"_s) return interpret_desktop_entry(path, info, depth);
    if (model::is_windows_apps_path(path) || looks_like_program(info)) {
        try {
            const ProgramDisplayInfo display = get_program_display_info(path);
            DropTarget target;
            target.kind = DROP_KIND_PROGRAM;
            target.path = path;
            target.program_target = display.target;
            target.display_name = display.name.isEmpty() ? name_without_extension(info) : display.name;
            // Without an icon of its own the program's path serves as the icon source;
            // interpret_desktop_entry passes its icon on unchanged, even when there is none.
            target.icon_source = display.icon_source.isValid() ? display.icon_source : QVariant(path);
            return target;
        } catch (const model::ValidationError& error) {
            // These two report why they cannot start. Others, such as an executable "notes.sh"
            // that yields no target, go on to become a plain file.
            if (extension == u".exe"_s || model::is_windows_apps_path(path))
                return unsupported(error.message());
            // Not startable here: it is opened as a file below.
        }
    }
    DropTarget target;
    target.kind = DROP_KIND_FILE;
    target.path = path;
    target.display_name = name_without_extension(info);
    return target;
}

bool is_web_url(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // The host is required, so a bare "https:" is not taken for a web address.
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

bool is_local_item(const QUrl& url) {
    return url.isLocalFile() && !url.toLocalFile().isEmpty();
}

}  // namespace

DropTarget interpret_path(const QString& path) noexcept {
    // An exception leaving a noexcept function would end the program, so every kind is caught
    // here.
    try {
        return interpret_at(path, 0);
    } catch (...) {
        return unsupported(u"Item nao suportado"_s);
    }
}

// Looks at the first URL with the same two tests as interpret_external_drop, without touching the
// disk. An accepted drag can therefore still turn out unsupported, for example when the file no
// longer exists.
bool can_accept_external_mime(const QMimeData* mime_data) noexcept {
    try {
        if (mime_data == nullptr || !mime_data->hasUrls()) return false;
        const QList<QUrl> urls = mime_data->urls();
        return !urls.isEmpty() && (is_local_item(urls.first()) || is_web_url(urls.first()));
    } catch (...) {
        return false;
    }
}

DropTarget interpret_external_drop(const QMimeData* mime_data) noexcept {
    try {
        if (mime_data == nullptr) return unsupported(u"Dados ausentes"_s);
        if (!mime_data->hasUrls()) return unsupported(u"Sem URL local"_s);
        const QList<QUrl> urls = mime_data->urls();
        if (urls.isEmpty()) return unsupported(u"Sem item"_s);
        const QUrl& first = urls.first();
        if (is_web_url(first)) {
            DropTarget target;
            target.kind = DROP_KIND_URL;
            // The encoded form keeps escapes such as %20, so the stored text is still a valid
            // address. Name and icon stay unset, as the drag's other data is not read.
            target.path = first.toString(QUrl::FullyEncoded);
            return target;
        }
        if (!is_local_item(first)) return unsupported(u"Item sem caminho local"_s);
        // cleanPath removes a trailing slash: "/data/Fotos/" becomes "/data/Fotos", which leaves a
        // last component to show as the folder's name.
        return interpret_path(QDir::cleanPath(first.toLocalFile()));
    } catch (...) {
        return unsupported(u"Nao foi possivel identificar este item"_s);
    }
}

}  // namespace nuvero::programs
