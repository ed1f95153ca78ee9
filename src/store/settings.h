#pragma once
// String settings of the Studio (table "settings").

#include <QString>
#include <QStringList>

#include <optional>

namespace nuvero::store {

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
