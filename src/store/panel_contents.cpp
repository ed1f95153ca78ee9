/*
 * Assembles panels, buttons and actions into nested records inside one read transaction, so the
 * parts belong to the same state of the store. For the whole store, actions are grouped by button
 * and buttons by panel in hash tables, which avoids a query per button.
 */
#include "store/panel_contents.h"

#include "store/button_rows.h"
#include "store/connection.h"
#include "store/panel_rows.h"
#include "store/statement.h"
#include "store/transaction.h"

#include <QHash>

namespace nuvero::store {

std::optional<ButtonContents> get_button_contents(qint64 button_id) {
    Connection connection = connect();
    Transaction transaction(connection, Transaction::Kind::Read);
    std::optional<model::Button> button = read_button(connection, button_id);
    if (!button) return std::nullopt;
    // The members are initialised from left to right, so the button has been moved from when its
    // actions are read; the parameter button_id is used for that reason.
    ButtonContents contents{std::move(*button), read_actions_of_button(connection, button_id)};
    transaction.commit();
    return contents;
}

QList<PanelContents> get_all_panel_contents() {
    Connection connection = connect();
    Transaction transaction(connection, Transaction::Kind::Read);

    QHash<qint64, QList<model::Action>> actions_by_button;
    {
        // Rows are appended as they arrive, so this ordering becomes the order of each button's
        // list. Column 0 is the grouping key, hence the action starts at column 1.
        Statement query = connection.prepare(
            "SELECT button_id, id, type, value, position FROM actions ORDER BY button_id, position, id");
        while (query.step()) actions_by_button[query.integer(0)].append(action_from_row(query, 1));
    }

    QHash<qint64, QList<ButtonContents>> buttons_by_panel;
    {
        Statement query = connection.prepare(
            "SELECT id, tab_id, name, icon, position, is_locked FROM buttons ORDER BY tab_id, position, id");
        while (query.step()) {
            model::Button button = button_from_row(query);
            // take() removes the list from the table and gives an empty one for a button without
            // actions.
            QList<model::Action> actions = actions_by_button.take(button.id);
            buttons_by_panel[button.tab_id].append(ButtonContents{std::move(button), std::move(actions)});
        }
    }

    QList<PanelContents> panels;
    for (model::Panel& panel : read_panels(connection)) {
        // The id is copied first because the panel is moved from before take() runs. A panel
        // without slots gets an empty list.
        const qint64 id = panel.id;
        panels.append(PanelContents{std::move(panel), buttons_by_panel.take(id)});
    }
    transaction.commit();
    return panels;
}

}  // namespace nuvero::store
