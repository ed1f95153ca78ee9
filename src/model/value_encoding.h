#pragma once
// Text helpers shared by the action value encodings: the spaced JSON form some values are stored in, and
// the whole-number reading their validity rules allow.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <optional>

namespace nuvero::model {

// One JSON value written with the separators ", " and ": ", object members in key order, and non-ASCII
// characters written as themselves (only quotes, backslashes and control characters are escaped).
QString spaced_json_text(const QJsonValue& value);
inline QString spaced_json_text(const QJsonObject& object) {
    return spaced_json_text(QJsonValue(object));
}

// Reads a whole decimal number: blanks around it and one leading "+" or "-" are allowed, the digits must
// be ASCII 0-9. Nothing for any other text or for a number outside the 64-bit range (never clamped).
std::optional<qint64> parse_decimal_integer(QStringView text) noexcept;

// The object that the text holds as JSON, or nothing when the text is not a JSON object.
std::optional<QJsonObject> parse_json_object(const QString& text) noexcept;

}  // namespace nuvero::model
