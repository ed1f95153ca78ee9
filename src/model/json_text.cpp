/*
 * Writes text as JSON string literals and reads scalar values back as text or as clamped whole
 * numbers. quoted works through the UTF-16 units in order, using append_unicode_escape where one
 * cannot or should not appear raw. whole_number takes both JSON numbers and numbers stored as
 * text, and sends the latter to parse_integer_text.
 */
#include "model/json_text.h"

#include <QChar>
#include <QLocale>

#include <algorithm>

#include <cmath>

namespace nuvero::model::json_text {

namespace {

void append_unicode_escape(QString& out, char16_t unit) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    out += QLatin1String("\\u");
    for (int shift = 12; shift >= 0; shift -= 4) out += QLatin1Char(hex_digits[(unit >> shift) & 0xF]);
}

std::optional<qint64> parse_integer_text(const QString& raw, qint64 min, qint64 max) {
    const QString text = raw.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Covers blank text and a lone sign, which hold no digit.
    if (i == text.size()) return std::nullopt;
    // Accumulate with saturation so a very long digit string cannot overflow.
    constexpr qint64 saturation = qint64(1) << 62;
    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        // The limit leaves room for one more digit. Once passed, the value stays at 2^62 for the
        // remaining digits, so a 30-digit text ends there before the clamp, and negating it cannot
        // overflow.
        magnitude = magnitude > (saturation - 9) / 10 ? saturation : magnitude * 10 + (c - u'0');
    }
    const qint64 value = negative ? -magnitude : magnitude;
    return std::clamp(value, min, max);
}

}  // namespace

QString quoted(const QString& text, NonAscii non_ascii) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
            case u'"':
                out += QLatin1String("\\\"");
                continue;
            case u'\\':
                out += QLatin1String("\\\\");
                continue;
            case u'\n':
                out += QLatin1String("\\n");
                continue;
            case u'\r':
                out += QLatin1String("\\r");
                continue;
            case u'\t':
                out += QLatin1String("\\t");
                continue;
            case u'\b':
                out += QLatin1String("\\b");
                continue;
            case u'\f':
                out += QLatin1String("\\f");
                continue;
            default:
                break;
        }
        if (c < 0x20) {
            append_unicode_escape(out, c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            if (non_ascii == NonAscii::Escape) {
                append_unicode_escape(out, c);
                append_unicode_escape(out, text[i + 1].unicode());
            } else {
                out += text[i];
                out += text[i + 1];
            }
            ++i;
            continue;
        }
        const bool lone_surrogate = QChar::isSurrogate(c);
        // Escape mode starts at 0x7F, so DEL is escaped along with everything outside ASCII.
        if (lone_surrogate || (non_ascii == NonAscii::Escape && c >= 0x7F))
            append_unicode_escape(out, c);
        else
            out += text[i];
    }
    out += u'"';
    return out;
}

std::optional<QString> scalar_text(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Double: {
            const double number = value.toDouble();
            // Whole doubles below 9.0e15 are under 2^53, so the cast is exact: 3.0 gives "3".
            if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.0e15)
                return QString::number(static_cast<qint64>(number));
            return QString::number(number, 'g', QLocale::FloatingPointShortest);
        }
        default:
            return std::nullopt;
    }
}

std::optional<qint64> whole_number(const QJsonValue& value, qint64 min, qint64 max) {
    if (value.isString()) return parse_integer_text(value.toString(), min, max);
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    // The JSON number 5.0 is accepted as 5, but the text "5.0" is not, because the text route
    // allows only digits after the sign.
    if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
    // Compare as doubles before converting: converting an out-of-range double is undefined.
    if (number <= static_cast<double>(min)) return min;
    // With the largest qint64 as max, the cast rounds up to 2^63, so the equal case must return
    // here and not reach the conversion.
    if (number >= static_cast<double>(max)) return max;
    return static_cast<qint64>(number);
}

}  // namespace nuvero::model::json_text
