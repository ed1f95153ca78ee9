/*
 * Converts loosely typed QVariant values into maps and text. The type is matched explicitly, and
 * whatever is not listed gives nothing, so callers can refuse it with their own message.
 */
#include "store/variant_records.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>

namespace nuvero::store {

std::optional<QVariantMap> variant_as_map(const QVariant& entry) {
    switch (entry.metaType().id()) {
        case QMetaType::QVariantMap:
            return entry.toMap();
        case QMetaType::QVariantHash: {
            QVariantMap map;
            const QVariantHash hash = entry.toHash();
            for (auto it = hash.cbegin(); it != hash.cend(); ++it) map.insert(it.key(), it.value());
            return map;
        }
        case QMetaType::QJsonObject:
            return entry.toJsonObject().toVariantMap();
        // A QJsonValue can hold any JSON kind, so its content is examined as well: an object
        // becomes a map, an array or number gives nothing.
        case QMetaType::QJsonValue: {
            const QJsonValue value = entry.toJsonValue();
            if (value.isObject()) return value.toObject().toVariantMap();
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

// Keeps two cases apart: an empty string means that the member is absent or null, and nothing
// means that its type has no text form. JSON true becomes "true", and a JSON array gives nothing.
std::optional<QString> variant_text(const QVariant& member) {
    if (!member.isValid() || member.isNull()) return QString();
    switch (member.metaType().id()) {
        case QMetaType::QString:
        case QMetaType::QByteArray:
        case QMetaType::QChar:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Bool:
            return member.toString();
        case QMetaType::QJsonValue: {
            const QJsonValue value = member.toJsonValue();
            if (value.isNull() || value.isUndefined()) return QString();
            if (value.isString()) return value.toString();
            if (value.isDouble() || value.isBool()) return value.toVariant().toString();
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace nuvero::store
