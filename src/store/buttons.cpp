/*
 * Reads and edits button slots, opening a connection for each operation. The reads hand over to
 * the row helpers, while the edits work inside a write transaction whose commit is the last step,
 * so an early return or an exception leaves nothing committed. Reordering from loosely typed
 * values converts them first and then takes the same path as reordering from plain identifiers.
 */
#include "store/buttons.h"

#include "model/validation_error.h"
#include "store/button_rows.h"
#include "store/connection.h"
#include "store/id_lists.h"
#include "store/panel_rules.h"
#include "store/transaction.h"

#include <QSet>

namespace nuvero::store {

using namespace Qt::StringLiterals;

namespace {

const QString MISMATCHED_BUTTONS = u"A lista de botoes nao corresponde ao painel"_s;

}  // namespace

// An unknown panel and a panel without slots both give an empty list.
QList<model::Button> get_buttons(qint64 tab_id) {
    Connection connection = connect();
    return read_buttons_of_panel(connection, tab_id);
}

std::optional<model::Button> get_button(qint64 button_id) {
    Connection connection = connect();
    return read_button(connection, button_id);
}

QList<model::Action> get_actions_for_button(qint64 button_id) {
    Connection connection = connect();
    return read_actions_of_button(connection, button_id);
}

QList<qint64> get_existing_button_ids() {
    Connection connection = connect();
    Statement query = connection.prepare("SELECT id FROM buttons");
    QList<qint64> ids;
    while (query.step()) ids.append(query.integer(0));
    return ids;
}

void ensure_tab_button_slots(qint64 tab_id, int button_count) {
    const int wanted = check_slot_count(button_count);
    Connection connection = connect();
    Transaction transaction(connection, Transaction::Kind::Write);
    {
        // Without this test an unknown panel would look like one with no slots, and the INSERT
        // below would break the foreign key to tabs.
        Statement panel = connection.prepare("SELECT 1 FROM tabs WHERE id = ?");
        panel.bind_int(1, tab_id);
        if (!panel.step()) return;
    }
    QSet<qint64> taken;
    // Slots are counted apart from the set because two slots may share a position: positions 1, 1
    // and 3 are three slots but only two taken positions.
    qsizetype slot_count = 0;
    {
        Statement positions = connection.prepare("SELECT position FROM buttons WHERE tab_id = ?");
        positions.bind_int(1, tab_id);
        while (positions.step()) {
            taken.insert(positions.integer(0));
            ++slot_count;
        }
    }
    // A panel that already has enough slots keeps them all, even when the wanted count is lower.
    if (slot_count >= wanted) return;

    Statement insert = connection.prepare(
        "INSERT INTO buttons (tab_id, name, icon, position, is_locked) VALUES (?, NULL, NULL, ?, 0)");
    // Walks upwards and fills gaps before extending the end. With positions 1 and 3 taken and 4
    // slots wanted, it skips 1, inserts 2, skips 3, inserts 4 and stops.
    for (qint64 position = 1; slot_count < wanted; ++position) {
        if (taken.contains(position)) continue;
        insert.reset();
        insert.bind_int(1, tab_id).bind_int(2, position).run();
        ++slot_count;
    }
    transaction.commit();
}

void reorder_buttons(qint64 tab_id, const QList<qint64>& button_ids) {
    if (button_ids.isEmpty()) throw model::ValidationError(u"A lista de botoes nao pode estar vazia"_s);
    // Duplicates must be refused before the set comparison below, which would hide them: 5, 5, 6
    // becomes the set 5, 6 and would match a panel with those two slots.
    if (has_duplicate_identifiers(button_ids)) {
        throw model::ValidationError(u"A lista de botoes contem IDs duplicados"_s);
    }
    Connection connection = connect();
    Transaction transaction(connection, Transaction::Kind::Write);
    QSet<qint64> existing;
    {
        // Read in the same transaction as the updates, so the check and the new positions rest on
        // one state of the panel.
        Statement query = connection.prepare("SELECT id FROM buttons WHERE tab_id = ?");
        query.bind_int(1, tab_id);
        while (query.step()) existing.insert(query.integer(0));
    }
    // The sets must be equal in both directions. A slot left out would keep its old position and
    // could clash with a new one, and an identifier from another panel would use up a position
    // without updating a row.
    if (existing != QSet<qint64>(button_ids.cbegin(), button_ids.cend())) {
        throw model::ValidationError(MISMATCHED_BUTTONS);
    }
    Statement update = connection.prepare("UPDATE buttons SET position = ? WHERE id = ? AND tab_id = ?");
    for (qsizetype index = 0; index < button_ids.size(); ++index) {
        update.reset();
        // Positions start at 1: the list 9, 4, 7 puts slot 9 at 1, slot 4 at 2 and slot 7 at 3.
        // Positions may repeat while the loop runs, which the schema allows.
        update.bind_int(1, index + 1).bind_int(2, button_ids.at(index)).bind_int(3, tab_id).run();
    }
    transaction.commit();
}

void reorder_buttons(qint64 tab_id, const QVariantList& button_ids) {
    if (button_ids.isEmpty()) throw model::ValidationError(u"A lista de botoes nao pode estar vazia"_s);
    // Something that is not an identifier cannot name a slot of the panel.
    const std::optional<QList<qint64>> ids = identifiers_from_variants(button_ids);
    // One value that cannot be converted refuses the whole list, with the same message as a list
    // that does not match the panel.
    if (!ids.has_value()) throw model::ValidationError(MISMATCHED_BUTTONS);
    reorder_buttons(tab_id, *ids);
}

void update_button_name(qint64 button_id, const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) throw model::ValidationError(u"Nome do botao nao pode ser vazio"_s);
    Connection connection = connect();
    Transaction transaction(connection, Transaction::Kind::Write);
    connection.prepare("UPDATE buttons SET name = ? WHERE id = ?")
        .bind_text(1, trimmed)
        .bind_int(2, button_id)
        .run();
    transaction.commit();
}

// An unknown identifier matches no row, which is not an error, so the transaction commits with
// nothing changed.
void update_button_icon(qint64 button_id, const std::optional<QString>& icon) {
    Connection connection = connect();
    Transaction transaction(connection, Transaction::Kind::Write);
    connection.prepare("UPDATE buttons SET icon = ? WHERE id = ?")
        .bind_optional_text(1, icon)
        .bind_int(2, button_id)
        .run();
    transaction.commit();
}

}  // namespace nuvero::store
