#pragma once
// Reading records that arrive loosely typed (maps built by dialogs, parsed JSON).

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace nuvero::store {

// The entry as a map when it is one (QVariantMap, QVariantHash, a JSON object), else nothing.
std::optional<QVariantMap> variant_as_map(const QVariant& entry);

// The text form of a member: absent or null gives "", text, numbers and booleans are written out;
// lists, maps and other values give nothing.
std::optional<QString> variant_text(const QVariant& member);

}  // namespace nuvero::store
