/*
 * Creates panels with their slots and reads them back, as plain rows on a connection that the
 * caller owns. Nothing here begins or commits a transaction: insert_panel issues several INSERTs,
 * so the caller must hold a write transaction for the panel and its slots to appear together.
 */
#include "store/panel_rows.h"

namespace nuvero::store {

qint64 insert_panel(Connection& connection, const QString& name, int button_count,
                    std::optional<int> position) {
    // With no position given, panels at 1, 2 and 3 make the next one 4, and COALESCE turns the
    // NULL maximum of an empty table into 1. A given position is stored as it is and moves no
    // other panel.
    qint64 panel_position = 1;
    if (position.has_value()) {
        panel_position = *position;
    } else {
        Statement last = connection.prepare("SELECT COALESCE(MAX(position), 0) + 1 FROM tabs");
        if (last.step()) panel_position = last.integer(0);
    }
    connection.prepare("INSERT INTO tabs (name, position) VALUES (?, ?)")
        .bind_text(1, name)
        .bind_int(2, panel_position)
        .run();
    // Must be read before the slots are inserted, because each of those INSERTs replaces the
    // connection's last row id.
    const qint64 tab_id = connection.last_insert_rowid();

    Statement slot = connection.prepare(
        "INSERT INTO buttons (tab_id, name, icon, position, is_locked) VALUES (?, NULL, NULL, ?, 0)");
    for (int slot_position = 1; slot_position <= button_count; ++slot_position) {
        // reset also clears the bindings, so tab_id is bound again on each round.
        slot.reset();
        slot.bind_int(1, tab_id).bind_int(2, slot_position).run();
    }
    return tab_id;
}

// Index i of the result is the slot at position i + 1 for a freshly inserted panel, which
// create_tab_from_template relies on when it pairs rows with slots.
QList<qint64> slot_ids_of_panel(Connection& connection, qint64 tab_id) {
    Statement query = connection.prepare("SELECT id FROM buttons WHERE tab_id = ? ORDER BY position, id");
    query.bind_int(1, tab_id);
    QList<qint64> ids;
    while (query.step()) ids.append(query.integer(0));
    return ids;
}

QList<model::Panel> read_panels(Connection& connection) {
    Statement query = connection.prepare("SELECT id, name, position FROM tabs ORDER BY position, id");
    QList<model::Panel> panels;
    while (query.step()) {
        panels.append(model::Panel{query.integer(0), query.text(1), static_cast<int>(query.integer(2))});
    }
    return panels;
}

}  // namespace nuvero::store
