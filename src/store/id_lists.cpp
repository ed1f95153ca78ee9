/*
 * Turns loosely typed values into 64-bit identifiers, judging the stored type before the value.
 * The list conversion applies the single one to each element and is all or nothing. Zero and
 * negative numbers pass, so whether an identifier exists is left to the caller.
 */
#include "store/id_lists.h"

#include <QMetaType>
#include <QSet>
#include <QString>

#include <cmath>
#include <limits>

namespace nuvero::store {

std::optional<qint64> identifier_from_variant(const QVariant& value) {
    // QVariant would convert true to 1 by itself; switching on the stored type sends booleans to
    // the default case.
    switch (value.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return value.toLongLong();
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const qulonglong number = value.toULongLong();
            // 9223372036854775808 is one more than qint64 can hold and would turn negative in the
            // cast.
            if (number > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) return std::nullopt;
            return static_cast<qint64>(number);
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            // JSON numbers arrive as doubles; only whole numbers in range are identifiers.
            const double number = value.toDouble();
            // The limit lies just under 2^53 (9007199254740992), above which doubles can no longer
            // represent every whole number. 7.0 gives 7, while 7.5 gives nothing.
            if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9.0e15) {
                return std::nullopt;
            }
            return static_cast<qint64>(number);
        }
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            const QString text = value.toString().trimmed();
            bool ok = false;
            // Text that overflows, is empty or holds anything besides a signed decimal number
            // fails here, so "7.0" is refused although the double 7.0 is accepted.
            const qint64 number = text.toLongLong(&ok, 10);
            if (!ok) return std::nullopt;
            return number;
        }
        default:
            return std::nullopt;
    }
}

std::optional<QList<qint64>> identifiers_from_variants(const QVariantList& values) {
    QList<qint64> ids;
    ids.reserve(values.size());
    for (const QVariant& value : values) {
        const std::optional<qint64> id = identifier_from_variant(value);
        // The list 1, "2", true gives nothing at all, whereas an empty list gives an empty list.
        if (!id.has_value()) return std::nullopt;
        ids.append(*id);
    }
    return ids;
}

bool has_duplicate_identifiers(const QList<qint64>& ids) {
    QSet<qint64> seen;
    for (qint64 id : ids) {
        if (seen.contains(id)) return true;
        seen.insert(id);
    }
    return false;
}

}  // namespace nuvero::store
