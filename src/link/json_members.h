#pragma once
// A look at the JSON text itself where the parsed value loses what the phone wrote: Qt's parser stores
// 5.0 and 1e2 as the integers 5 and 100, but only a number written as an integer names a button.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace nuvero::link {

// The text of a member's value in a JSON object text, exactly as written (the last one when the key
// repeats, as the parsed object keeps the last one); nothing when the text is not an object or has no
// such member. Any bytes are safe.
std::optional<QByteArray> raw_member_value(const QByteArray& json_object_text, const QString& key);

// The value of an integer literal ("-12", "0"; no fraction, exponent, sign "+" or leading zeros) that
// fits 64 bits; nothing otherwise.
std::optional<qint64> integer_literal(const QByteArray& literal);

}  // namespace nuvero::link
