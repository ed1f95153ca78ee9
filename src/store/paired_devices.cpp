/*
 * Records, checks, lists and deletes paired phones, with no state shared between calls: each call
 * that reaches the database opens its own connection. The functions that take a token trim it and
 * return before connecting when nothing remains. Those that change rows use a write transaction
 * and must reach commit() for the change to last, while the two plain readers run a single SELECT
 * without one.
 */
#include "store/paired_devices.h"

#include "store/connection.h"
#include "store/transaction.h"

namespace nuvero::store {

void save_paired_device(const QString& auth_token, const std::optional<QString>& device_name) {
    const QString token = auth_token.trimmed();
    if (token.isEmpty()) return;
    Connection connection = connect();
    Transaction transaction(connection, Transaction::Kind::Write);
    // The upsert names auth_token as its conflict target, which SQLite accepts only when that
    // column has a unique index or constraint.
    connection
        .prepare(
            "INSERT INTO paired_devices (auth_token, device_name, last_seen_at) "
            "VALUES (?, ?, CURRENT_TIMESTAMP) "
            "ON CONFLICT(auth_token) DO UPDATE SET "
            "device_name = excluded.device_name, last_seen_at = CURRENT_TIMESTAMP")
        .bind_text(1, token)
        .bind_optional_text(2, device_name)
        .run();
    transaction.commit();
}

bool is_auth_token_valid(const QString& auth_token) {
    const QString token = auth_token.trimmed();
    if (token.isEmpty()) return false;
    Connection connection = connect();
    Statement query = connection.prepare("SELECT 1 FROM paired_devices WHERE auth_token = ? LIMIT 1");
    query.bind_text(1, token);
    return query.step();
}

void update_paired_device_last_seen(const QString& auth_token) {
    const QString token = auth_token.trimmed();
    if (token.isEmpty()) return;
    Connection connection = connect();
    Transaction transaction(connection, Transaction::Kind::Write);
    connection.prepare("UPDATE paired_devices SET last_seen_at = CURRENT_TIMESTAMP WHERE auth_token = ?")
        .bind_text(1, token)
        .run();
    transaction.commit();
}

QList<PairedDevice> get_paired_devices() {
    Connection connection = connect();
    Statement query = connection.prepare(
        "SELECT id, auth_token, device_name, created_at, last_seen_at FROM paired_devices ORDER BY id");
    QList<PairedDevice> devices;
    while (query.step()) {
        devices.append(PairedDevice{query.integer(0), query.text(1), query.optional_text(2), query.text(3),
                                    query.optional_text(4)});
    }
    return devices;
}

// Lookup and deletion share one write transaction, so no other writer can change the row in
// between. An unknown id returns early and leaves the transaction to roll back.
std::optional<QString> delete_paired_device(qint64 id) {
    Connection connection = connect();
    Transaction transaction(connection, Transaction::Kind::Write);
    QString token;
    {
        // The inner block ends this SELECT before the DELETE and the commit run.
        Statement query = connection.prepare("SELECT auth_token FROM paired_devices WHERE id = ?");
        query.bind_int(1, id);
        if (!query.step()) return std::nullopt;
        token = query.text(0);
    }
    connection.prepare("DELETE FROM paired_devices WHERE id = ?").bind_int(1, id).run();
    transaction.commit();
    return token;
}

}  // namespace nuvero::store
