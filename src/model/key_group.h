#pragma once
// Key groups: up to five keys pressed together, stored as the value of a keyboard_shortcut action.
//
// Canonical stored text: {"schema":"nuvero.keyboard_shortcut.v1","type":"keys","keys":[...]} with no blanks
// and every non-ASCII character escaped. Older values are plain key names joined by "+" and are still read.
// Every rejection throws MacroValidationError with a fixed English message.

#include "model/key_names.h"
#include "model/macro_validation_error.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace nuvero::model {

inline constexpr QStringView KEY_GROUP_SCHEMA = u"nuvero.keyboard_shortcut.v1";
// The `type` of a stored key group, and of a key step in a macro.
inline constexpr QStringView KEY_STEP_TYPE = u"keys";

// Normalises a list of names, or a text of names joined by "+": modifiers first in the fixed order, then the
// other keys in the order given. Rejects "duplicate key", "empty key group", "too many keys" and bad names.
QStringList normalize_key_group(const QStringList& keys);
QStringList normalize_key_group(const QString& text);
// A JSON list or text; anything else is rejected with "key group must be a list".
QStringList normalize_key_group(const QJsonValue& keys);

// The canonical stored text of a group (normalised first, so it may throw like normalize_key_group).
QString serialize_key_group(const QStringList& keys);

// Reads a stored or entered value: a {"type":"keys"} object, a list, canonical JSON text or legacy "+" text.
QStringList parse_key_group_value(const QJsonValue& value);
QStringList parse_key_group_value(const QString& value);

// Reading followed by serialising.
QString normalize_key_group_value(const QJsonValue& value);
QString normalize_key_group_value(const QString& value);

// True when parse_key_group_value accepts the value. Never throws.
bool is_valid_key_group_value(const QJsonValue& value) noexcept;
bool is_valid_key_group_value(const QString& value) noexcept;

// "Ctrl + Shift + S".
QString display_key_group(const QStringList& keys);
// The display text of a stored value; throws like parse_key_group_value.
QString display_key_group_value(const QJsonValue& value);
QString display_key_group_value(const QString& value);

// Canonical text of a stored value (canonical JSON or legacy "+" text), nullopt when it is not a key group.
std::optional<QString> try_canonical_key_group(const QString& stored_value) noexcept;

// Canonical text of any accepted form (list of names, JSON text, legacy text, {"type":"keys"} object).
// Throws MacroValidationError (a ValidationError) with the fixed messages.
QString canonical_key_group_text(const QJsonValue& input);

}  // namespace nuvero::model
