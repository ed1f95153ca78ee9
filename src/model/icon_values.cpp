#include "model/icon_values.h"

#include "shell/file_status_scope.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace nuvero::model {
namespace {

QString trimmed_value(const std::optional<QString>& icon_value) {
    return icon_value ? icon_value->trimmed() : QString();
}

bool is_regular_file(const QString& path) {
    // A NUL character cannot be part of a path; such a value names no file. Stored pictures are always
    // absolute: a marker such as "WEB" must not turn into a picture because the Studio was started in a
    // folder holding a file of that name (and checking would cost a file lookup per marker).
    if (path.contains(QChar(u'\0')) || !QDir::isAbsolutePath(path)) return false;
    return shell::is_regular_file(path);
}

}  // namespace

QString last_path_component_extension(const QString& value) {
    const qsizetype cut = std::max(value.lastIndexOf(u'/'), value.lastIndexOf(u'\\'));
    const QString name = value.mid(cut + 1);
    // Leading dots are skipped so they cannot start an extension: ".png" gives nothing, while
    // "logo.PNG" gives ".PNG" and "a.tar.gz" gives ".gz".
    qsizetype first_non_dot = 0;
    while (first_non_dot < name.size() && name.at(first_non_dot) == u'.') ++first_non_dot;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < first_non_dot) return {};
    return name.mid(dot);
}

bool looks_like_local_image_path(const QString& value) noexcept {
    const QString text = value.trimmed();
    if (text.isEmpty()) return false;
    if (IMAGE_EXTENSIONS.contains(last_path_component_extension(text).toLower())) return true;
    if (text.startsWith(u'/') || text.contains(u'\\')) return true;
    if (text.size() >= 2 && text.at(1) == u':' && text.at(0).isLetter()) return true;
    return text.toLower().startsWith(QLatin1String("file:"));
}

QString classify_icon_value(const std::optional<QString>& icon_value) noexcept {
    try {
        const QString text = trimmed_value(icon_value);
        if (text.isEmpty()) return ICON_EMPTY;
        // The disk is asked before the spelling is judged; in the reverse order an existing
        // "C:\pics\logo.png" would be reported as missing.
        if (is_regular_file(text)) return ICON_LOCAL_IMAGE;
        if (looks_like_local_image_path(text)) return ICON_LEGACY_MISSING_PATH;
        return ICON_TEXT;
    } catch (...) {
        return ICON_TEXT;
    }
}

bool is_empty_icon(const std::optional<QString>& icon_value) noexcept {
    return classify_icon_value(icon_value) == ICON_EMPTY;
}
bool is_text_icon(const std::optional<QString>& icon_value) noexcept {
    return classify_icon_value(icon_value) == ICON_TEXT;
}
bool is_existing_local_image_icon(const std::optional<QString>& icon_value) noexcept {
    return classify_icon_value(icon_value) == ICON_LOCAL_IMAGE;
}
bool is_legacy_missing_icon_path(const std::optional<QString>& icon_value) noexcept {
    return classify_icon_value(icon_value) == ICON_LEGACY_MISSING_PATH;
}

std::optional<QString> display_icon_for_legacy_marker(const std::optional<QString>& icon_value) {
    const auto found = LEGACY_TEMPLATE_ICON_MARKERS.constFind(trimmed_value(icon_value).toUpper());
    if (found == LEGACY_TEMPLATE_ICON_MARKERS.cend()) return std::nullopt;
    return found.value();
}

QString display_text_for_icon_value(const std::optional<QString>& icon_value) {
    const QString kind = classify_icon_value(icon_value);
    if (kind == ICON_LOCAL_IMAGE) return {};
    // Markers come before plain text so that "txt" shows "TEXT"; an ordinary text is returned as
    // stored, without trimming.
    if (const auto marker = display_icon_for_legacy_marker(icon_value)) return *marker;
    if (kind == ICON_TEXT) return *icon_value;
    // An empty value has no marker and is not text, so it gets the glyph as well.
    return MISSING_IMAGE_GLYPH;
}

}  // namespace nuvero::model
