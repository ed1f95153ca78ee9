/*
 * Turns JSON values into spaced text and reads whole numbers and JSON objects back from text.
 * Writing is recursive: one output string is passed down by reference, and each nested value
 * appends to it. Both readers report unusable text as an empty optional, so callers need no
 * exception handling.
 */
#include "model/value_encoding.h"

#include "model/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <limits>

namespace nuvero::model {
namespace {

void append_value(QString& out, const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::String:
            out += json_text::quoted(value.toString(), json_text::NonAscii::AsIs);
            break;
        case QJsonValue::Bool:
        case QJsonValue::Double:
            // A scalar that has no text form is written as null, so the output still has a value
            // in that place.
            out += json_text::scalar_text(value).value_or(QStringLiteral("null"));
            break;
        case QJsonValue::Array: {
            out += u'[';
            const QJsonArray array = value.toArray();
            for (qsizetype i = 0; i < array.size(); ++i) {
                if (i > 0) out += QLatin1String(", ");
                append_value(out, array.at(i));
            }
            out += u']';
            break;
        }
        case QJsonValue::Object: {
            out += u'{';
            const QJsonObject object = value.toObject();
            bool first = true;
            for (auto it = object.begin(); it != object.end(); ++it) {
                if (!first) out += QLatin1String(", ");
                first = false;
                out += json_text::quoted(it.key(), json_text::NonAscii::AsIs);
                out += QLatin1String(": ");
                append_value(out, it.value());
            }
            out += u'}';
            break;
        }
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            out += QLatin1String("null");
            break;
    }
}

}  // namespace

QString spaced_json_text(const QJsonValue& value) {
    QString out;
    append_value(out, value);
    return out;
}

std::optional<qint64> parse_decimal_integer(QStringView text) noexcept {
    const QStringView trimmed = text.trimmed();
    qsizetype start = 0;
    bool negative = false;
    if (!trimmed.isEmpty() && (trimmed.front() == u'+' || trimmed.front() == u'-')) {
        negative = trimmed.front() == u'-';
        start = 1;
    }
    if (start >= trimmed.size()) return std::nullopt;
    // Accumulated as a negative number so that the most negative value still fits.
    qint64 result = 0;
    for (qsizetype i = start; i < trimmed.size(); ++i) {
        const char16_t ch = trimmed.at(i).unicode();
        if (ch < u'0' || ch > u'9') return std::nullopt;
        const int digit = ch - u'0';
        // Tests before multiplying, because signed overflow is undefined. With result at
        // -922337203685477580, digit 8 gives a limit of -922337203685477580 and is accepted,
        // reaching the minimum exactly; digit 9 gives -922337203685477579 and is refused.
        if (result < (std::numeric_limits<qint64>::min() + digit) / 10) return std::nullopt;
        result = result * 10 - digit;
    }
    if (negative) return result;
    // The minimum has no positive counterpart in 64 bits, so "9223372036854775808" is refused
    // while the same digits after "-" are accepted.
    if (result == std::numeric_limits<qint64>::min()) return std::nullopt;
    return -result;
}

std::optional<QJsonObject> parse_json_object(const QString& text) noexcept {
    try {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        // Valid JSON with an array at the top is refused too.
        if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
        return document.object();
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace nuvero::model
