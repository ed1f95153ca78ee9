/*
 * Lists, creates, renames, deletes and reorders panels, with a new connection for each operation.
 * Input is checked first, then a write transaction covers the reads and writes that depend on each
 * other, and commit comes last. An exception or early return before commit undoes the work when
 * the Transaction is destroyed. The connection is declared before the transaction so that it is
 * still open at that moment.
 */
#include "store/panels.h"

#include "model/validation_error.h"
#include "store/connection.h"
#include "store/id_lists.h"
#include "store/panel_rows.h"
#include "store/panel_rules.h"
#include "store/transaction.h"

#include <QSet>

namespace nuvero::store {

using namespace Qt::StringLiterals;

namespace {

// Shared by both reorder_tabs overloads, so an entry that is no identifier and an identifier of no
// panel are reported alike.
const QString MISMATCHED_PANELS = u"A lista de paineis nao corresponde aos paineis existentes"_s;

// Closes gaps while keeping the current order: positions 1, 3, 4 become 1, 2, 3. It runs in the
// caller's transaction.
void renumber_panels(Connection& connection) {
    // The identifiers are collected and the SELECT is finalized before any UPDATE, so positions do
    // not change under a query that is sorting by them.
    QList<qint64> ids;
    {
        Statement query = connection.prepare("SELECT id FROM tabs ORDER BY position, id");
        while (query.step()) ids.append(query.integer(0));
    }
    Statement update = connection.prepare("UPDATE tabs SET position = ? WHERE id = ?");
    for (qsizetype index = 0; index < ids.size(); ++index) {
        update.reset();
        update.bind_int(1, index + 1).bind_int(2, ids.at(index)).run();
    }
}

}  // namespace

QList<model::Panel> get_tabs() {
    Connection connection = connect();
    return read_panels(connection);
}

qint64 create_tab(const QString& name, int button_count) {
    const QString clean_name = clean_panel_name(name);
    const int count = check_slot_count(button_count);
    Connection connection = connect();
    Transaction transaction(connection, Transaction::Kind::Write);
    // No position is passed, so insert_panel takes the next free one. That lookup runs under the
    // write lock, so two creators cannot read the same maximum.
    const qint64 tab_id = insert_panel(connection, clean_name, count);
    transaction.commit();
    return tab_id;
}

void rename_tab(qint64 tab_id, const QString& name) {
    const QString clean_name = clean_panel_name(name);
    Connection connection = connect();
    Transaction transaction(connection, Transaction::Kind::Write);
    connection.prepare("UPDATE tabs SET name = ? WHERE id = ?")
        .bind_text(1, clean_name)
        .bind_int(2, tab_id)
        .run();
    transaction.commit();
}

bool delete_tab(qint64 tab_id) {
    Connection connection = connect();
    Transaction transaction(connection, Transaction::Kind::Write);
    {
        Statement exists = connection.prepare("SELECT 1 FROM tabs WHERE id = ?");
        exists.bind_int(1, tab_id);
        // Returning here leaves the transaction uncommitted, and its destructor ends it with
        // nothing changed.
        if (!exists.step()) return false;
    }
    // Children before parents: the foreign keys are enforced and nothing cascades.
    connection.prepare("DELETE FROM actions WHERE button_id IN (SELECT id FROM buttons WHERE tab_id = ?)")
        .bind_int(1, tab_id)
        .run();
    connection.prepare("DELETE FROM buttons WHERE tab_id = ?").bind_int(1, tab_id).run();
    connection.prepare("DELETE FROM tabs WHERE id = ?").bind_int(1, tab_id).run();
    // Done before the commit, so no reader sees the gap left by the deleted panel.
    renumber_panels(connection);
    transaction.commit();
    return true;
}

void reorder_tabs(const QList<qint64>& tab_ids) {
    if (tab_ids.isEmpty()) throw model::ValidationError(u"A lista de paineis nao pode estar vazia"_s);
    // Must come before the set comparison below, because a set drops repeats: 1, 2, 2 would match
    // the panels 1 and 2.
    if (has_duplicate_identifiers(tab_ids)) {
        throw model::ValidationError(u"A lista de paineis contem IDs duplicados"_s);
    }
    Connection connection = connect();
    Transaction transaction(connection, Transaction::Kind::Write);
    // Read inside the write transaction, so no panel can be added or removed between this
    // comparison and the updates.
    QSet<qint64> existing;
    {
        Statement query = connection.prepare("SELECT id FROM tabs");
        while (query.step()) existing.insert(query.integer(0));
    }
    if (existing != QSet<qint64>(tab_ids.cbegin(), tab_ids.cend()))
        throw model::ValidationError(MISMATCHED_PANELS);

    Statement update = connection.prepare("UPDATE tabs SET position = ? WHERE id = ?");
    // The place in the list becomes the 1-based position: 7, 3, 5 gives panel 7 position 1, panel
    // 3 position 2 and panel 5 position 3.
    for (qsizetype index = 0; index < tab_ids.size(); ++index) {
        update.reset();
        update.bind_int(1, index + 1).bind_int(2, tab_ids.at(index)).run();
    }
    transaction.commit();
}

void reorder_tabs(const QVariantList& tab_ids) {
    if (tab_ids.isEmpty()) throw model::ValidationError(u"A lista de paineis nao pode estar vazia"_s);
    // Something that is not an identifier cannot name an existing panel.
    const std::optional<QList<qint64>> ids = identifiers_from_variants(tab_ids);
    if (!ids.has_value()) throw model::ValidationError(MISMATCHED_PANELS);
    reorder_tabs(*ids);
}

}  // namespace nuvero::store
