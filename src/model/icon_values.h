#pragma once
// What a button's icon value holds: nothing, an image file on disk, a path to an image that is gone, or a
// short text shown in place of an image.

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace nuvero::model {

// Kinds of icon value. (The built-in template identifiers live in model/icon_templates.h, in their own
// namespace, because "ICON_TEXT" names both a kind and a template.)
inline const QString ICON_EMPTY = QStringLiteral("empty");
inline const QString ICON_LOCAL_IMAGE = QStringLiteral("local_image");
inline const QString ICON_LEGACY_MISSING_PATH = QStringLiteral("legacy_missing_path");
inline const QString ICON_TEXT = QStringLiteral("text");

// Extensions that make a value look like the path of an image.
inline const QStringList IMAGE_EXTENSIONS = {
    QStringLiteral(".bmp"), QStringLiteral(".ico"),  QStringLiteral(".jpg"),  QStringLiteral(".png"),
    QStringLiteral(".svg"), QStringLiteral(".jpeg"), QStringLiteral(".webp"),
};

// Text markers (upper case) and the marker displayed for each: every current template marker shows
// itself, and the older "DIR" and "TXT" show "FOLDER" and "TEXT".
inline const QHash<QString, QString> LEGACY_TEMPLATE_ICON_MARKERS = {
    {QStringLiteral("APP"), QStringLiteral("APP")},
    {QStringLiteral("FOLDER"), QStringLiteral("FOLDER")},
    {QStringLiteral("FILE"), QStringLiteral("FILE")},
    {QStringLiteral("PDF"), QStringLiteral("PDF")},
    {QStringLiteral("WEB"), QStringLiteral("WEB")},
    {QStringLiteral("TEXT"), QStringLiteral("TEXT")},
    {QStringLiteral("KEY"), QStringLiteral("KEY")},
    {QStringLiteral("PLAY"), QStringLiteral("PLAY")},
    {QStringLiteral("PAUS"), QStringLiteral("PAUS")},
    {QStringLiteral("STOP"), QStringLiteral("STOP")},
    {QStringLiteral("NEXT"), QStringLiteral("NEXT")},
    {QStringLiteral("PREV"), QStringLiteral("PREV")},
    {QStringLiteral("VOL"), QStringLiteral("VOL")},
    {QStringLiteral("VOL+"), QStringLiteral("VOL+")},
    {QStringLiteral("VOL-"), QStringLiteral("VOL-")},
    {QStringLiteral("MUTE"), QStringLiteral("MUTE")},
    {QStringLiteral("AUDIO"), QStringLiteral("AUDIO")},
    {QStringLiteral("LOCK"), QStringLiteral("LOCK")},
    {QStringLiteral("LOGOFF"), QStringLiteral("LOGOFF")},
    {QStringLiteral("POWER"), QStringLiteral("POWER")},
    {QStringLiteral("OBS"), QStringLiteral("OBS")},
    {QStringLiteral("OBS_STREAM"), QStringLiteral("OBS_STREAM")},
    {QStringLiteral("OBS_REC"), QStringLiteral("OBS_REC")},
    {QStringLiteral("OBS_PAUSE"), QStringLiteral("OBS_PAUSE")},
    {QStringLiteral("OBS_SCENE"), QStringLiteral("OBS_SCENE")},
    {QStringLiteral("OBS_AUDIO"), QStringLiteral("OBS_AUDIO")},
    {QStringLiteral("OBS_SOURCE"), QStringLiteral("OBS_SOURCE")},
    {QStringLiteral("DIR"), QStringLiteral("FOLDER")},
    {QStringLiteral("TXT"), QStringLiteral("TEXT")},
};

// Shown for a value that is neither an image nor a text (a path to an image that no longer exists).
inline const QString MISSING_IMAGE_GLYPH = QStringLiteral("\u25A3");

// One of the four kinds above. Looks at the file system; never raises.
QString classify_icon_value(const std::optional<QString>& icon_value) noexcept;

bool is_empty_icon(const std::optional<QString>& icon_value) noexcept;
bool is_text_icon(const std::optional<QString>& icon_value) noexcept;
bool is_existing_local_image_icon(const std::optional<QString>& icon_value) noexcept;
bool is_legacy_missing_icon_path(const std::optional<QString>& icon_value) noexcept;

// The value names an image by its extension, or is path-like (absolute, backslashes, a drive, "file:").
bool looks_like_local_image_path(const QString& value) noexcept;

// Extension of the last path component, dot included and letter case kept (either slash separates
// components; a name made only of a leading dot and letters, such as ".png", has none).
QString last_path_component_extension(const QString& value);

// The marker displayed for an older or current text marker ("dir" shows "FOLDER"), or nothing.
std::optional<QString> display_icon_for_legacy_marker(const std::optional<QString>& icon_value);

// The text a deck button or preview shows for a value that is not an existing image: the marker, else the
// text itself, else the missing-image glyph. Empty for an existing image (the picture is shown instead).
QString display_text_for_icon_value(const std::optional<QString>& icon_value);

}  // namespace nuvero::model
