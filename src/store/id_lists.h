#pragma once
// Reading identifier lists that may come from loosely typed sources (drag-and-drop models, JSON): numbers
// and decimal text ("7", " 7 ", "+7") are identifiers; anything else is not.

#include <QList>
#include <QVariant>
#include <QtGlobal>

#include <optional>

namespace nuvero::store {

// The identifier a value stands for, or nothing (bool, null, fractions, lists, non-numeric text...).
std::optional<qint64> identifier_from_variant(const QVariant& value);

// All identifiers of the list in order, or nothing when any element is not an identifier.
std::optional<QList<qint64>> identifiers_from_variants(const QVariantList& values);

// True when some identifier appears twice.
bool has_duplicate_identifiers(const QList<qint64>& ids);

}  // namespace nuvero::store
