/*
 * Turns the accepted spellings of a key group into one ordered list of canonical names, and that
 * list into stored JSON or display text. Input enters through parse_key_group_value, which tells
 * objects, lists and plain text apart; each name then goes through normalize_key_name and the
 * whole group through order_key_group. Serialising normalises again, so a list handed to it
 * directly meets the same checks. No state is kept between calls, and rejections travel as
 * exceptions until one of the noexcept functions turns them into false or nullopt.
 */
#include "model/key_group.h"

#include "model/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace nuvero::model {

namespace {

[[noreturn]] void reject(const QString& message) {
    throw MacroValidationError(message);
}

// Checks names that are already canonical and puts the modifiers first, in their fixed order.
QStringList order_key_group(const QStringList& names) {
    // Duplicates are looked for before the size is checked, so six names with a repeat report
    // "duplicate key". Aliases are already resolved: "control" and "Ctrl" both arrive as "Ctrl"
    // and collide.
    QSet<QString> seen;
    for (const QString& name : names) {
        const QString folded = name.toCaseFolded();
        if (seen.contains(folded)) reject(u"duplicate key"_s);
        seen.insert(folded);
    }
    if (names.isEmpty()) reject(u"empty key group"_s);
    if (names.size() > MAX_KEYS_PER_GROUP) reject(u"too many keys"_s);

    QStringList ordered;
    // Walking the modifier table instead of the input fixes the order: S, Shift, Ctrl yields Ctrl,
    // Shift here, and the next loop adds S. The exact comparison relies on canonical names.
    for (const QStringView modifier : MODIFIER_KEYS) {
        if (names.contains(modifier)) ordered.append(modifier.toString());
    }
    for (const QString& name : names) {
        if (std::find(MODIFIER_KEYS.begin(), MODIFIER_KEYS.end(), name) == MODIFIER_KEYS.end())
            ordered.append(name);
    }
    return ordered;
}

QStringList keys_of_group_object(const QJsonObject& object) {
    const QJsonValue keys = object.value(u"keys"_s);
    // Caught here so that a missing list reports an empty group instead of "key group must be a
    // list".
    if (keys.isUndefined() || keys.isNull()) reject(u"empty key group"_s);
    return normalize_key_group(keys);
}

bool is_key_group_object(const QJsonObject& object) {
    const QJsonValue type = object.value(u"type"_s);
    return type.isString() && type.toString() == KEY_STEP_TYPE;
}

}  // namespace

QStringList normalize_key_group(const QStringList& keys) {
    QStringList names;
    names.reserve(keys.size());
    for (const QString& key : keys) names.append(normalize_key_name(key));
    return order_key_group(names);
}

QStringList normalize_key_group(const QString& text) {
    // Empty parts are kept, so "Ctrl++" splits into "Ctrl" and two empty names and fails with
    // "empty key". The plus key itself has to come in a list or in JSON.
    return normalize_key_group(text.split(u'+'));
}

QStringList normalize_key_group(const QJsonValue& keys) {
    if (keys.isString()) return normalize_key_group(keys.toString());
    if (!keys.isArray()) reject(u"key group must be a list"_s);
    const QJsonArray list = keys.toArray();
    QStringList names;
    names.reserve(list.size());
    for (const QJsonValue& key : list) names.append(normalize_key_name(key));
    return order_key_group(names);
}

QString serialize_key_group(const QStringList& keys) {
    const QStringList names = normalize_key_group(keys);
    // QJsonObject would sort its members by name and put "keys" first; building the text by hand
    // keeps the stored member order.
    QString text = u"{\"schema\":"_s +
                   json_text::quoted(KEY_GROUP_SCHEMA.toString(), json_text::NonAscii::Escape) +
                   u",\"type\":\"keys\",\"keys\":["_s;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0) text += u',';
        text += json_text::quoted(names[i], json_text::NonAscii::Escape);
    }
    text += u"]}"_s;
    return text;
}

QStringList parse_key_group_value(const QJsonValue& value) {
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (!is_key_group_object(object)) reject(u"invalid key group json"_s);
        return keys_of_group_object(object);
    }
    if (value.isArray()) return normalize_key_group(value);
    // Scalars continue in the text overload. One that has no text becomes an empty string and is
    // rejected there as an empty group.
    return parse_key_group_value(json_text::scalar_text(value).value_or(QString()));
}

QStringList parse_key_group_value(const QString& value) {
    const QString text = value.trimmed();
    if (text.isEmpty()) reject(u"empty key group"_s);
    // Only a leading brace selects JSON. A lone "[" is therefore read as a key name, while a lone
    // "{" counts as broken JSON.
    if (!text.startsWith(u'{')) return normalize_key_group(text);

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        !is_key_group_object(document.object()))
        reject(u"invalid key group json"_s);
    return keys_of_group_object(document.object());
}

QString normalize_key_group_value(const QJsonValue& value) {
    return serialize_key_group(parse_key_group_value(value));
}

QString normalize_key_group_value(const QString& value) {
    return serialize_key_group(parse_key_group_value(value));
}

bool is_valid_key_group_value(const QJsonValue& value) noexcept {
    // The catch has to take everything, because an exception that leaves a noexcept function
    // terminates the program.
    try {
        parse_key_group_value(value);
        return true;
    } catch (...) {
        return false;
    }
}

bool is_valid_key_group_value(const QString& value) noexcept {
    try {
        parse_key_group_value(value);
        return true;
    } catch (...) {
        return false;
    }
}

QString display_key_group(const QStringList& keys) {
    // Joins the names as given, without checking or sorting them. The blanks around "+" do not
    // matter when the text is read again, since each name is trimmed.
    return keys.join(u" + "_s);
}

QString display_key_group_value(const QJsonValue& value) {
    return display_key_group(parse_key_group_value(value));
}

QString display_key_group_value(const QString& value) {
    return display_key_group(parse_key_group_value(value));
}

std::optional<QString> try_canonical_key_group(const QString& stored_value) noexcept {
    try {
        return normalize_key_group_value(stored_value);
    } catch (...) {
        return std::nullopt;
    }
}

QString canonical_key_group_text(const QJsonValue& input) {
    return normalize_key_group_value(input);
}

}  // namespace nuvero::model
