#pragma once
// Button slots of the panels and their stored actions: reads, slot management, name and icon edits.
// Button positions inside a panel are dense after creation and after reorder_buttons; slots are only
// removed together with their panel.

#include "model/records.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

#include <optional>

namespace nuvero::store {

// The panel's slots ordered by position.
QList<model::Button> get_buttons(qint64 tab_id);
// One slot, or nothing when the identifier is unknown.
std::optional<model::Button> get_button(qint64 button_id);
// The button's actions ordered by position (with their row id and position).
QList<model::Action> get_actions_for_button(qint64 button_id);
// Every button identifier in the store, in no particular order.
QList<qint64> get_existing_button_ids();

// Tops a panel up to `button_count` (1..24) slots, filling the lowest free positions first. Never removes
// slots; an unknown panel does nothing.
void ensure_tab_button_slots(qint64 tab_id, int button_count);

// Puts the panel's slots in the order of `button_ids`, which must name every slot of the panel once.
void reorder_buttons(qint64 tab_id, const QList<qint64>& button_ids);
// The same for identifiers from a loosely typed source (numbers or decimal text).
void reorder_buttons(qint64 tab_id, const QVariantList& button_ids);

// Sets the trimmed name; a blank name is refused. An unknown identifier changes nothing.
void update_button_name(qint64 button_id, const QString& name);
// Sets the icon value as given (nothing clears it); image files are not touched.
void update_button_icon(qint64 button_id, const std::optional<QString>& icon);

}  // namespace nuvero::store
