/*
 * Creates the schema and gives a new store its first content, each in one write transaction.
 * init_database has to come first, since seeding reads tabs and writes settings. Both can be
 * repeated: existing tables are skipped, and seeding stops as soon as a panel is found.
 */
#include "store/database.h"

#include "store/connection.h"
#include "store/panel_rows.h"
#include "store/transaction.h"

namespace nuvero::store {

void init_database() {
    Connection connection = connect();
    Transaction transaction(connection, Transaction::Kind::Write);
    // IF NOT EXISTS looks only at the name, so a column changed here does not reach a table that
    // is already there. The foreign keys have no ON DELETE rule: a button's actions must be
    // deleted before the button, and a panel's buttons before the panel. AUTOINCREMENT keeps the
    // id of a deleted row from being given out again.
    connection.exec(
        "CREATE TABLE IF NOT EXISTS settings ("
        "  key TEXT PRIMARY KEY,"
        "  value TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS tabs ("
        "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
        "  name TEXT NOT NULL,"
        "  position INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS buttons ("
        "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
        "  tab_id INTEGER NOT NULL,"
        "  name TEXT,"
        "  icon TEXT,"
        "  position INTEGER NOT NULL,"
        "  is_locked INTEGER DEFAULT 0,"
        "  FOREIGN KEY (tab_id) REFERENCES tabs(id));"
        "CREATE TABLE IF NOT EXISTS actions ("
        "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
        "  button_id INTEGER NOT NULL,"
        "  type TEXT NOT NULL,"
        "  value TEXT,"
        "  position INTEGER NOT NULL,"
        "  FOREIGN KEY (button_id) REFERENCES buttons(id));"
        "CREATE TABLE IF NOT EXISTS paired_devices ("
        "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
        "  auth_token TEXT NOT NULL UNIQUE,"
        "  device_name TEXT,"
        "  created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,"
        "  last_seen_at TEXT);"
        // Every foreign-key check on delete and every per-panel / per-button read looks these up.
        "CREATE INDEX IF NOT EXISTS idx_buttons_tab_id ON buttons (tab_id);"
        "CREATE INDEX IF NOT EXISTS idx_actions_button_id ON actions (button_id);");
    transaction.commit();
}

void seed_default_data() {
    Connection connection = connect();
    // The count runs inside the write transaction, so two starts racing on a new store seed only once.
    Transaction transaction(connection, Transaction::Kind::Write);
    {
        Statement count = connection.prepare("SELECT COUNT(*) FROM tabs");
        if (count.step() && count.integer(0) > 0) return;
    }
    // A theme can be stored while no panel exists; the conflict clause then overwrites it instead
    // of failing on the primary key.
    connection
        .prepare(
            "INSERT INTO settings (key, value) VALUES ('theme', 'light') "
            "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .run();
    // Shares the connection, and so the transaction, with the theme. If this step fails, neither
    // is committed and the next call still finds no panel and tries again.
    insert_panel(connection, DEFAULT_PANEL_NAME, DEFAULT_PANEL_BUTTON_COUNT, 1);
    transaction.commit();
}

}  // namespace nuvero::store
