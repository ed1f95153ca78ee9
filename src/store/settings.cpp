/*
 * Reads and writes text settings by key, opening a connection for each call. A read is a single
 * SELECT and needs no explicit transaction, while writes go through a write transaction and so
 * queue with the other writers.
 */
#include "store/settings.h"

#include "store/connection.h"
#include "store/transaction.h"

namespace nuvero::store {

std::optional<QString> get_setting(const QString& key) {
    Connection connection = connect();
    Statement query = connection.prepare("SELECT value FROM settings WHERE key = ?");
    query.bind_text(1, key);
    // Only a missing row gives nothing. A stored empty text comes back as a present, empty value,
    // so the overload with a default returns that empty text and not the default.
    if (!query.step()) return std::nullopt;
    // A value is never NULL in a store this system wrote; another tool may have written one anyway.
    return query.text(0);
}

QString get_setting(const QString& key, const QString& default_value) {
    return get_setting(key).value_or(default_value);
}

void set_setting(const QString& key, const QString& value) {
    Connection connection = connect();
    Transaction transaction(connection, Transaction::Kind::Write);
    // ON CONFLICT(key) needs a unique constraint or primary key on that column; SQLite refuses to
    // prepare the statement without one.
    connection
        .prepare(
            "INSERT INTO settings (key, value) VALUES (?, ?) "
            "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .bind_text(1, key)
        .bind_text(2, value)
        .run();
    transaction.commit();
}

void delete_settings(const QStringList& keys) {
    QStringList wanted;
    for (const QString& key : keys) {
        if (!key.isEmpty()) wanted.append(key);
    }
    if (wanted.isEmpty()) return;

    Connection connection = connect();
    // One transaction covers the whole list, so a failure part way keeps all the rows. A repeated
    // or unknown key simply matches no row.
    Transaction transaction(connection, Transaction::Kind::Write);
    Statement remove = connection.prepare("DELETE FROM settings WHERE key = ?");
    for (const QString& key : wanted) {
        remove.reset();
        remove.bind_text(1, key).run();
    }
    transaction.commit();
}

}  // namespace nuvero::store
