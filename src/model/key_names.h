#pragma once
// Canonical key names and their aliases. A key is one of the named keys ("Ctrl", "Page Up", "F5"...) or a
// single printable character in upper case.

#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <array>

namespace nuvero::model {

inline constexpr int MAX_KEYS_PER_GROUP = 5;

// Modifiers, in the order in which a key group lists them.
inline constexpr std::array<QStringView, 4> MODIFIER_KEYS{u"Ctrl", u"Shift", u"Alt", u"Win"};

// The canonical name of `key`; throws MacroValidationError "empty key" or "unsupported key: {key}".
QString normalize_key_name(const QString& key);
// Same for a value read from JSON: numbers count as their decimal text, anything else but a string is
// unsupported.
QString normalize_key_name(const QJsonValue& key);

// True when `key` names one of the four modifiers in any accepted spelling ("control", "META"...).
bool is_modifier_key(const QString& key) noexcept;

}  // namespace nuvero::model
