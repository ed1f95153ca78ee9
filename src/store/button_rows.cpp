/*
 * Translates between rows of the buttons and actions tables and the model's records, on a
 * connection the caller already holds. The reads go through button_from_row and action_from_row,
 * which address columns by number, so the column order of each SELECT is part of their contract.
 * The write replaces a button's stored actions as a whole. None of these functions opens a
 * transaction, so the caller decides what is atomic.
 */
#include "store/button_rows.h"

namespace nuvero::store {

model::Button button_from_row(const Statement& row) {
    model::Button button;
    button.id = row.integer(0);
    button.tab_id = row.integer(1);
    button.name = row.optional_text(2);
    button.icon = row.optional_text(3);
    button.position = static_cast<int>(row.integer(4));
    // The column has a default but no NOT NULL, so a stored NULL is possible and counts as
    // unlocked.
    button.is_locked = !row.is_null(5) && row.integer(5) != 0;
    return button;
}

std::optional<model::Button> read_button(Connection& connection, qint64 button_id) {
    Statement query =
        connection.prepare("SELECT id, tab_id, name, icon, position, is_locked FROM buttons WHERE id = ?");
    query.bind_int(1, button_id);
    if (!query.step()) return std::nullopt;
    return button_from_row(query);
}

void write_button_actions(Connection& connection, qint64 button_id, const std::optional<QString>& name,
                          const std::optional<QString>& icon, const QList<model::Action>& actions) {
    connection.prepare("UPDATE buttons SET name = ?, icon = ? WHERE id = ?")
        .bind_optional_text(1, name)
        .bind_optional_text(2, icon)
        .bind_int(3, button_id)
        .run();
    // The old rows go first, so the list is replaced rather than merged, and an empty list leaves
    // the button without actions.
    connection.prepare("DELETE FROM actions WHERE button_id = ?").bind_int(1, button_id).run();
    Statement insert =
        connection.prepare("INSERT INTO actions (button_id, type, value, position) VALUES (?, ?, ?, ?)");
    for (qsizetype index = 0; index < actions.size(); ++index) {
        insert.reset();
        // Order comes from the list alone: three actions are stored at positions 1, 2 and 3
        // whatever their own position fields say, and their ids are ignored because the table
        // assigns new ones.
        insert.bind_int(1, button_id)
            .bind_text(2, actions.at(index).type)
            .bind_optional_text(3, actions.at(index).value)
            .bind_int(4, index + 1)
            .run();
    }
}

QList<model::Button> read_buttons_of_panel(Connection& connection, qint64 tab_id) {
    // Nothing in the schema makes positions unique, so the id breaks ties and keeps the order
    // stable.
    Statement query = connection.prepare(
        "SELECT id, tab_id, name, icon, position, is_locked FROM buttons WHERE tab_id = ? ORDER BY position, "
        "id");
    query.bind_int(1, tab_id);
    QList<model::Button> buttons;
    while (query.step()) buttons.append(button_from_row(query));
    return buttons;
}

model::Action action_from_row(const Statement& row, int first_column) {
    model::Action action;
    action.id = row.integer(first_column);
    action.type = row.text(first_column + 1);
    action.value = row.optional_text(first_column + 2);
    action.position = static_cast<int>(row.integer(first_column + 3));
    return action;
}

QList<model::Action> read_actions_of_button(Connection& connection, qint64 button_id) {
    Statement query = connection.prepare(
        "SELECT id, type, value, position FROM actions WHERE button_id = ? ORDER BY position, id");
    query.bind_int(1, button_id);
    QList<model::Action> actions;
    while (query.step()) actions.append(action_from_row(query));
    return actions;
}

}  // namespace nuvero::store
