// Schema, first-run seed, connection rules and all-or-nothing behaviour of the store.

#include "store/buttons.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/panels.h"
#include "store/settings.h"
#include "store/store_error.h"
#include "store_fixture.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QtTest>

using namespace nuvero;
using namespace nuvero::store;
using namespace nuvero::store::testing;
using namespace Qt::StringLiterals;

// Runs the store's schema creation, first-run seed and panel operations against a database file
// below a renewable data home, then judges the outcome through the store's own reads and raw SQL.
// Tests call init_database() before they seed, write or read; the one that plants a damaged file
// expects that very call to throw. The data-driven tests pair a function that supplies SQL text
// with one that runs it, and literal identifiers such as 1 and 2 depend on starting from an empty
// database.
class TestStoreDatabase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so rows of one
    // table do not inherit each other's data.
    void init() { home_.renew(); }

    void new_store_gets_default_panel_and_light_theme();
    void seed_is_idempotent();
    void seed_leaves_store_with_panels_untouched();
    void existing_data_survives_schema_creation();
    void database_file_is_private();
    void foreign_keys_are_enforced_data();
    void foreign_keys_are_enforced();
    void failed_statement_leaves_store_as_it_was_data();
    void failed_statement_leaves_store_as_it_was();
    void unusable_database_file_raises_store_error();

private:
    FreshDataHome home_;
};

void TestStoreDatabase::new_store_gets_default_panel_and_light_theme() {
    init_database();
    seed_default_data();

    const QList<model::Panel> panels = get_tabs();
    // QCOMPARE returns from the test on a mismatch, so first() below is not reached with an empty
    // list.
    QCOMPARE(panels.size(), 1);
    QCOMPARE(panels.first().name, u"Meu painel"_s);
    QCOMPARE(panels.first().position, 1);
    const QList<model::Button> slots = get_buttons(panels.first().id);
    QCOMPARE(slots.size(), 6);
    for (int index = 0; index < slots.size(); ++index) {
        QCOMPARE(slots.at(index).position, index + 1);
        QVERIFY(!slots.at(index).name.has_value());
        QVERIFY(!slots.at(index).icon.has_value());
        QVERIFY(!slots.at(index).is_locked);
    }
    QCOMPARE(get_setting(u"theme"_s), std::optional<QString>(u"light"_s));
    // Absent usage-statistics choice stays absent (read as "on" by its owner).
    QCOMPARE(get_setting(u"anonymous_usage_stats_enabled"_s), std::nullopt);
}

void TestStoreDatabase::seed_is_idempotent() {
    init_database();
    seed_default_data();
    set_setting(u"theme"_s, u"dark"_s);
    // A seed that wrote its defaults again would turn the theme back to "light", or add a second
    // panel with six more slots.
    seed_default_data();
    seed_default_data();

    QCOMPARE(sql_int("SELECT COUNT(*) FROM tabs"), 1);
    QCOMPARE(sql_int("SELECT COUNT(*) FROM buttons"), 6);
    QCOMPARE(get_setting(u"theme"_s), std::optional<QString>(u"dark"_s));
}

void TestStoreDatabase::seed_leaves_store_with_panels_untouched() {
    init_database();
    const qint64 tab_id = create_tab(u"Jogos"_s, 3);
    seed_default_data();

    // Panels decide whether seeding happens at all: with one present, even the missing theme is
    // not filled in.
    QCOMPARE(get_setting(u"theme"_s), std::nullopt);
    const QList<model::Panel> panels = get_tabs();
    QCOMPARE(panels.size(), 1);
    QCOMPARE(panels.first().id, tab_id);
    QCOMPARE(panels.first().name, u"Jogos"_s);
    QCOMPARE(get_buttons(tab_id).size(), 3);
}

void TestStoreDatabase::existing_data_survives_schema_creation() {
    init_database();
    seed_default_data();
    set_setting(u"language"_s, u"en"_s);
    // The second call meets existing tables holding data, as on a later start of the program.
    init_database();

    QCOMPARE(get_setting(u"language"_s), std::optional<QString>(u"en"_s));
    QCOMPARE(get_tabs().size(), 1);
    // The filter drops SQLite's internal tables, such as sqlite_sequence, and the sort makes the
    // list comparable with a fixed one.
    const QStringList tables = sql_rows(
        "SELECT name FROM sqlite_master WHERE type = 'table' "
        "AND name NOT LIKE 'sqlite_%' ORDER BY name");
    QCOMPARE(tables,
             (QStringList{u"actions"_s, u"buttons"_s, u"paired_devices"_s, u"settings"_s, u"tabs"_s}));
}

void TestStoreDatabase::database_file_is_private() {
    init_database();
    QCOMPARE(db_path(), home_.path() + u"/data/remotecontrol.db"_s);
    const QFileInfo file(db_path());
    QVERIFY(file.exists());
    // Qt also reports the current user's own access as ReadUser and WriteUser, so those bits are
    // masked out. Any group, other or execute permission would still break the equality.
    QCOMPARE(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestStoreDatabase::foreign_keys_are_enforced_data() {
    // Identifier 1 exists after seeding and 999 does not, so each statement breaks exactly one
    // parent-child link.
    QTest::addColumn<QString>("statement");
    QTest::newRow("delete a button that still has actions") << u"DELETE FROM buttons WHERE id = 1"_s;
    QTest::newRow("delete a panel that still has buttons") << u"DELETE FROM tabs WHERE id = 1"_s;
    QTest::newRow("button of an unknown panel")
        << u"INSERT INTO buttons (tab_id, name, position) VALUES (999, 'x', 1)"_s;
    QTest::newRow("action of an unknown button")
        << u"INSERT INTO actions (button_id, type, value, position) VALUES (999, 'wait', '5', 1)"_s;
}

void TestStoreDatabase::foreign_keys_are_enforced() {
    QFETCH(QString, statement);
    init_database();
    seed_default_data();
    // Without this action, deleting button 1 would succeed and the first row would find nothing
    // refused.
    sql_exec("INSERT INTO actions (button_id, type, value, position) VALUES (1, 'wait', '5', 1)");

    try {
        sql_exec(statement.toUtf8().constData());
        QFAIL("the statement should have been refused");
    } catch (const StoreError& error) {
        // This is SQLite's extended code, 19 | (3 << 8) = 787; the primary constraint code 19
        // alone would not match.
        QCOMPARE(error.sqlite_code(), SQLITE_CONSTRAINT_FOREIGNKEY);
        QVERIFY2(error.message().contains(u"FOREIGN KEY"_s), qPrintable(error.message()));
    }
    QCOMPARE(sql_int("SELECT COUNT(*) FROM buttons"), 6);
    QCOMPARE(sql_int("SELECT COUNT(*) FROM actions"), 1);
}

// A trigger makes the store fail half-way through an operation; the operation must leave no trace.
void TestStoreDatabase::failed_statement_leaves_store_as_it_was_data() {
    // RAISE(ABORT) undoes just the statement that hit it and leaves earlier ones in the
    // transaction, so the operation itself has to roll those back. The number selects the switch
    // case in the test.
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<int>("operation");
    // The first three inserts see 0, 1 and 2 rows for the new panel and pass; the fourth sees 3
    // and aborts.
    QTest::newRow("create_tab fails on its fourth slot")
        << u"CREATE TRIGGER fault BEFORE INSERT ON buttons "
           "WHEN (SELECT COUNT(*) FROM buttons WHERE tab_id = NEW.tab_id) >= 3 "
           "BEGIN SELECT RAISE(ABORT, 'injected fault'); END"_s
        << 0;
    QTest::newRow("delete_tab fails when removing the panel row")
        << u"CREATE TRIGGER fault BEFORE DELETE ON tabs BEGIN SELECT RAISE(ABORT, 'injected fault'); END"_s
        << 1;
    QTest::newRow("reorder_tabs fails on its second update")
        << u"CREATE TRIGGER fault BEFORE UPDATE OF position ON tabs WHEN NEW.position = 2 "
           "BEGIN SELECT RAISE(ABORT, 'injected fault'); END"_s
        << 2;
    // Panel 1 starts with slots 1 and 2, so the new ones are 3, 4 and then 5, where the trigger
    // fires.
    QTest::newRow("ensure_tab_button_slots fails on its third new slot")
        << u"CREATE TRIGGER fault BEFORE INSERT ON buttons WHEN NEW.position = 5 "
           "BEGIN SELECT RAISE(ABORT, 'injected fault'); END"_s
        << 3;
    QTest::newRow("reorder_buttons fails on its last update")
        << u"CREATE TRIGGER fault BEFORE UPDATE OF position ON buttons WHEN NEW.position = 2 "
           "BEGIN SELECT RAISE(ABORT, 'injected fault'); END"_s
        << 4;
    QTest::newRow("seed fails on its last slot")
        << u"CREATE TRIGGER fault BEFORE INSERT ON buttons WHEN NEW.position = 6 "
           "BEGIN SELECT RAISE(ABORT, 'injected fault'); END"_s
        << 5;
}

void TestStoreDatabase::failed_statement_leaves_store_as_it_was() {
    QFETCH(QString, trigger);
    QFETCH(int, operation);
    init_database();
    // Seeding skips a store that has panels, so case 5 needs an empty one to reach its trigger.
    // Otherwise panel 1 owns buttons 1 and 2, and panel 2 owns buttons 3 and 4.
    if (operation != 5) {
        create_tab(u"Um"_s, 2);
        create_tab(u"Dois"_s, 2);
        sql_exec("INSERT INTO actions (button_id, type, value, position) VALUES (1, 'wait', '5', 1)");
    }
    // The leading letter tells the tables apart, and sorting by it and the identifier or key gives
    // both snapshots the same order.
    const char* snapshot_query =
        "SELECT 't', id, name, position FROM tabs UNION ALL "
        "SELECT 'b', id, tab_id, position FROM buttons UNION ALL "
        "SELECT 'a', id, button_id, position FROM actions UNION ALL "
        "SELECT 's', key, value, '' FROM settings ORDER BY 1, 2";
    const QStringList before = sql_rows(snapshot_query);
    sql_exec(trigger.toUtf8().constData());

    try {
        switch (operation) {
            case 0:
                create_tab(u"Tres"_s, 6);
                break;
            case 1:
                delete_tab(1);
                break;
            case 2:
                // Panel 2 takes position 1 first, then panel 1 is refused position 2; a partial
                // write would leave both at 1.
                reorder_tabs(QList<qint64>{2, 1});
                break;
            case 3:
                ensure_tab_button_slots(1, 6);
                break;
            case 4:
                reorder_buttons(1, QList<qint64>{2, 1});
                break;
            default:
                seed_default_data();
                break;
        }
        QFAIL("the injected fault should have surfaced");
    } catch (const StoreError& error) {
        // Checking the text proves that the trigger caused the error and not some unrelated store
        // failure.
        QVERIFY2(error.message().contains(u"injected fault"_s), qPrintable(error.message()));
    }
    QCOMPARE(sql_rows(snapshot_query), before);
}

void TestStoreDatabase::unusable_database_file_raises_store_error() {
    // QFile does not create missing parent directories, so they must exist before the file is
    // opened for writing.
    shell::prepare_directories();
    QFile file(db_path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // SQLite accepts an empty file as a new database, so the file needs content that lacks the
    // SQLite header.
    file.write(QByteArray(4096, 'x'));
    file.close();

    QVERIFY_THROWS_EXCEPTION(StoreError, init_database());
    QVERIFY_THROWS_EXCEPTION(StoreError, get_tabs());
}

QTEST_GUILESS_MAIN(TestStoreDatabase)
#include "test_store_database.moc"
