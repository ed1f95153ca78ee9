#pragma once
// Validation of a button's action list (the general multi-action save, the macro save and panel-template
// rows). Raises model::ValidationError with the fixed message of the first rule that fails.

#include "model/records.h"

#include <QList>
#include <QVariantList>

namespace nuvero::store {

inline constexpr int MAX_BUTTON_ACTIONS = 12;

// Entries are maps (QVariantMap, QVariantHash or JSON objects) with "type" and "value". Returns the
// type / trimmed-value records in order. A list may not be empty, hold more than 12 entries, hold an
// entry that is not a map, a "macro" entry, or an action that is not valid for its type.
QList<model::Action> validate_action_list(const QVariantList& actions);
// The same rules for records already typed.
QList<model::Action> validate_action_list(const QList<model::Action>& actions);

}  // namespace nuvero::store
