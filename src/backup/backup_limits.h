/*
 * Gives the code that writes archives and the code that validates them one set of names and
 * bounds. Lowering a limit or renaming a member therefore also makes existing backups that relied
 * on the old value fail validation.
 */
#pragma once
// Limits and fixed names of the backup archive. Every archive is checked against all of them before a
// single row of the store changes.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace nuvero::backup {

inline constexpr int BACKUP_SCHEMA_VERSION = 1;
// 25 MiB for the ZIP file itself, against 50 MiB for the sum of its unpacked members.
inline constexpr qint64 MAX_BACKUP_BYTES = 26214400;
inline constexpr qint64 MAX_UNCOMPRESSED_BYTES = 52428800;
inline constexpr qint64 MAX_CONFIGURATION_BYTES = 2097152;
// Includes the manifest and the configuration, which leaves room for 98 icons.
inline constexpr int MAX_ARCHIVE_FILES = 100;
inline constexpr qint64 MAX_ICON_BYTES = 10485760;
inline constexpr int MAX_ICON_DIMENSION = 4096;
inline constexpr qint64 MAX_COMPRESSION_RATIO = 200;
// With the next two limits this allows at most 20 * 24 = 480 buttons and 480 * 12 = 5,760 actions.
inline constexpr int MAX_BACKUP_PANELS = 20;
inline constexpr int MAX_BACKUP_PANEL_BUTTONS = 24;
inline constexpr int MAX_BACKUP_BUTTON_ACTIONS = 12;
inline constexpr int MAX_BACKUP_PANEL_NAME_LENGTH = 24;
inline constexpr int MAX_BACKUP_BUTTON_NAME_LENGTH = 200;
inline constexpr int MAX_BACKUP_TEXT_ICON_LENGTH = 32;
inline constexpr int ZIP_DEFLATE_LEVEL = 6;

inline const QString MANIFEST_MEMBER = QStringLiteral("manifest.json");
inline const QString CONFIGURATION_MEMBER = QStringLiteral("configuration.json");
inline const QString ICON_MEMBER_PREFIX = QStringLiteral("icons/");

// Validation refuses a backup holding any other setting key.
inline const QStringList PORTABLE_SETTING_KEYS = {QStringLiteral("theme")};
inline const QStringList PORTABLE_ASSET_ACTION_TYPES = {
    QStringLiteral("open_file"), QStringLiteral("open_folder"), QStringLiteral("open_program")};
inline const QStringList ALLOWED_ICON_EXTENSIONS = {QStringLiteral(".bmp"),  QStringLiteral(".ico"),
                                                    QStringLiteral(".jpg"),  QStringLiteral(".png"),
                                                    QStringLiteral(".jpeg"), QStringLiteral(".webp")};

// "icons/button-{id}.png"
QString icon_member_name(qint64 source_button_id);

}  // namespace nuvero::backup
