#pragma once
// String settings of the Studio (table "settings").

#include <QString>
#include <QStringList>

#include <optional>

namespace nuvero::store {

// The token with which a Wayland desktop's portal restores the keyboard permission it gave, so it asks the
// user once and not at every start. Absent or empty: the desktop asks. Written and read by the keyboard's
// wiring in the application; a token serves one start, and each start leaves the next one here.
inline const QString KEYBOARD_PORTAL_RESTORE_TOKEN_SETTING = QStringLiteral("keyboard_portal_restore_token");

// The stored text for `key`, or nothing when there is no row.
std::optional<QString> get_setting(const QString& key);
// The stored text for `key`, or `default_value` when there is no row.
QString get_setting(const QString& key, const QString& default_value);

// Inserts the row or replaces the value of an existing key, in one statement. A null QString is stored
// as empty text.
void set_setting(const QString& key, const QString& value);

// Deletes the rows of the given keys. Empty keys are ignored; when none remains the database is not
// opened at all.
void delete_settings(const QStringList& keys);

}  // namespace nuvero::store
