#pragma once
// Row-level helpers shared by the button operations (run inside the caller's transaction).

#include "model/records.h"
#include "store/connection.h"
#include "store/statement.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace nuvero::store {

// A button from a row whose columns are: id, tab_id, name, icon, position, is_locked.
model::Button button_from_row(const Statement& row);
std::optional<model::Button> read_button(Connection& connection, qint64 button_id);
QList<model::Button> read_buttons_of_panel(Connection& connection, qint64 tab_id);
// An action from a row whose columns, from `first_column` on, are: id, type, value, position.
model::Action action_from_row(const Statement& row, int first_column = 0);
// The button's actions ordered by position, then identifier.
QList<model::Action> read_actions_of_button(Connection& connection, qint64 button_id);

// Replaces a button's name, icon and whole action list. Raises StoreError (foreign key) when the button
// does not exist and actions are given.
void write_button_actions(Connection& connection, qint64 button_id, const std::optional<QString>& name,
                          const std::optional<QString>& icon, const QList<model::Action>& actions);

}  // namespace nuvero::store
