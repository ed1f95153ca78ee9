#pragma once
// The picture files the Studio makes for buttons, all in the generated-assets folder, one name per button
// and role: "button_{id}_icon.png" (automatic), "button_{id}_program_icon.png" (program) and
// "button_{id}_custom_icon.png" (the user's own picture). The button's icon value holds the full path.

#include <QString>
#include <QStringList>

namespace nuvero::icons {

// Side of every generated picture, in pixels.
inline constexpr int CUSTOM_ICON_SIZE = 128;
// The pairing QR image shares the folder and is never cleaned up.
inline const QString PAIRING_QR_FILENAME = QStringLiteral("pairing_qr.png");

QString generated_automatic_icon_path_for_button(qint64 button_id);
QString generated_program_icon_path_for_button(qint64 button_id);
QString generated_custom_icon_path_for_button(qint64 button_id);
// The three paths, in the order automatic, program, custom.
QStringList generated_icon_paths_for_button(qint64 button_id);
// "button_{id}_{role}.png" for the role "icon" or "program_icon" (trimmed); any other role counts as
// "icon".
QString generated_icon_path_for_role(qint64 button_id, const QString& icon_role);

// Pictures are drawn and decoded only while a Qt GUI application object exists (text needs its fonts).
bool has_gui_application();

// The icon value names this button's custom picture (compared as resolved absolute paths) and the file is
// there as a regular file. False for a blank value.
bool is_generated_custom_button_icon(const QString& icon_value, qint64 button_id) noexcept;
// The icon value names this button's automatic or program picture and the file is there as a regular file.
bool is_generated_automatic_button_icon(const QString& icon_value, qint64 button_id) noexcept;

// Deletions. A missing file is fine; a file that cannot be deleted is skipped.
void clear_generated_button_icons(qint64 button_id) noexcept;
void clear_generated_automatic_button_icon(qint64 button_id) noexcept;
void clear_custom_button_icon(qint64 button_id) noexcept;

}  // namespace nuvero::icons
