#pragma once
// Small JSON writing and reading helpers shared by the key-group and program-target formats, whose stored
// texts have a fixed byte layout that QJsonDocument cannot produce (member order, separators, escaping).

#include <QJsonValue>
#include <QString>

#include <optional>

namespace nuvero::model::json_text {

enum class NonAscii { Escape, AsIs };

// `text` as a JSON string literal, quotes included. Lone surrogates are always escaped so nothing is lost.
QString quoted(const QString& text, NonAscii non_ascii);

// The text of a scalar JSON value: a string as is, an integral number in decimal, other numbers in their
// shortest form, booleans as "true"/"false"; null, undefined, lists and objects give nullopt.
std::optional<QString> scalar_text(const QJsonValue& value);

// A JSON number or integer text (optional sign, ASCII digits, white space around) as an integer clamped to
// [min, max]; nullopt for anything else, including fractional numbers.
std::optional<qint64> whole_number(const QJsonValue& value, qint64 min, qint64 max);

}  // namespace nuvero::model::json_text
