/*
 * Writes JSON values in one fixed byte form, so equal content gives equal bytes and equal hashes,
 * and reads members back strictly. append_value and append_object call each other to walk nested
 * data, appending to one shared buffer, and append_string does the escaping for keys and values
 * alike.
 */
#include "backup/canonical_json.h"

#include "backup/backup_archive_error.h"
#include "backup/backup_limits.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <algorithm>

namespace nuvero::backup {

// Button 7 gives the prefix followed by button-7.png.
QString icon_member_name(qint64 source_button_id) {
    return ICON_MEMBER_PREFIX + QStringLiteral("button-%1.png").arg(source_button_id);
}

namespace {

// Copies stretches of plain text and breaks them at each character that needs an escape. For a,
// newline, b it flushes "a", writes \n, moves run_start to 2 and flushes "b" at the end.
void append_string(QByteArray& out, const QString& text) {
    out.append('"');
    // Runs of characters that need no escape are converted whole, so surrogate pairs stay together.
    qsizetype run_start = 0;
    const auto flush = [&](qsizetype end) {
        if (end > run_start) out.append(QStringView(text).mid(run_start, end - run_start).toUtf8());
    };
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t unit = text.at(index).unicode();
        const char* escape = nullptr;
        switch (unit) {
            case u'"':
                escape = "\\\"";
                break;
            case u'\\':
                escape = "\\\\";
                break;
            case u'\b':
                escape = "\\b";
                break;
            case u'\f':
                escape = "\\f";
                break;
            case u'\n':
                escape = "\\n";
                break;
            case u'\r':
                escape = "\\r";
                break;
            case u'\t':
                escape = "\\t";
                break;
            default:
                break;
        }
        // Everything from 0x20 up without a short escape stays in the current run, non-ASCII
        // included.
        if (escape == nullptr && unit >= 0x20) continue;
        flush(index);
        if (escape != nullptr) {
            out.append(escape);
        } else {
            out.append(QStringLiteral("\\u%1").arg(unsigned(unit), 4, 16, QLatin1Char('0')).toLatin1());
        }
        run_start = index + 1;
    }
    flush(text.size());
    out.append('"');
}

void append_value(QByteArray& out, const QJsonValue& value);

void append_object(QByteArray& out, const QJsonObject& object) {
    // Keys in code-point order: UTF-8 byte order is code-point order.
    QList<QString> keys = object.keys();
    // QString's own order compares UTF-16 units and would put U+10000 (first unit D800) before
    // U+FF01. As UTF-8 they start with F0 and EF, so U+FF01 comes first.
    std::sort(keys.begin(), keys.end(),
              [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    out.append('{');
    bool first = true;
    for (const QString& key : keys) {
        if (!first) out.append(',');
        first = false;
        append_string(out, key);
        out.append(':');
        append_value(out, object.value(key));
    }
    out.append('}');
}

void append_value(QByteArray& out, const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            out.append("null");
            break;
        case QJsonValue::Bool:
            out.append(value.toBool() ? "true" : "false");
            break;
        case QJsonValue::Double: {
            // Integers are written without a fraction, as every number of the archive is one.
            QJsonArray wrapper{value};
            // QJsonDocument takes only an array or object at the top, so 7 is written as [7] and
            // the brackets are cut off.
            QByteArray text = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
            out.append(text.mid(1, text.size() - 2));
            break;
        }
        case QJsonValue::String:
            append_string(out, value.toString());
            break;
        case QJsonValue::Array: {
            out.append('[');
            const QJsonArray array = value.toArray();
            for (qsizetype index = 0; index < array.size(); ++index) {
                if (index > 0) out.append(',');
                append_value(out, array.at(index));
            }
            out.append(']');
            break;
        }
        case QJsonValue::Object:
            append_object(out, value.toObject());
            break;
    }
}

}  // namespace

QByteArray canonical_json_bytes(const QJsonValue& value) {
    QByteArray out;
    append_value(out, value);
    return out;
}

QByteArray canonical_json_bytes(const QJsonObject& value) {
    return canonical_json_bytes(QJsonValue(value));
}

QJsonObject parse_json_object(const QByteArray& data, const QString& label) {
    const QString invalid = QStringLiteral("%1 inválido.").arg(label);
    // Qt's parser would replace broken UTF-8 silently; the archive's members must be valid UTF-8.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(decoder(data));
    // Converting to QString above is what runs the lazy decoder, so the flag means something only
    // now. The decoder is stateless, so a sequence cut off at the end counts as an error too.
    if (decoder.hasError()) throw BackupArchiveError(invalid);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Valid JSON with an array at the top is refused as well.
    if (error.error != QJsonParseError::NoError || !document.isObject()) throw BackupArchiveError(invalid);
    return document.object();
}

QString sha256_hex(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

QString hash_email(const QString& email) {
    return sha256_hex(email.trimmed().toCaseFolded().toUtf8());
}

}  // namespace nuvero::backup
