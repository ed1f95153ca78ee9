// Settings and paired devices, including several writer threads at once.

#include "store/database.h"
#include "store/paired_devices.h"
#include "store/settings.h"
#include "store/store_error.h"
#include "store_fixture.h"

#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

using namespace nuvero;
using namespace nuvero::store;
using namespace nuvero::store::testing;
using namespace Qt::StringLiterals;

class TestStoreSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { home_.renew(); }

    void absent_setting_gives_default();
    void set_setting_upserts();
    void set_setting_keeps_any_text_data();
    void set_setting_keeps_any_text();
    void delete_settings_removes_only_given_keys();
    void delete_settings_without_keys_opens_nothing_data();
    void delete_settings_without_keys_opens_nothing();
    void pairing_twice_keeps_one_row_and_first_created_at();
    void pairing_stores_trimmed_token();
    void blank_tokens_are_ignored_data();
    void blank_tokens_are_ignored();
    void token_validity_data();
    void token_validity();
    void last_seen_updates_trimmed_token_only();
    void paired_devices_are_listed_and_removed_one_by_one();
    void concurrent_writers_lose_nothing();

private:
    FreshDataHome home_;
};

void TestStoreSettings::absent_setting_gives_default() {
    init_database();
    // With no default, an absent key gives an empty optional rather than empty text, so callers
    // can tell the two apart.
    QCOMPARE(get_setting(u"welcome_dialog_shown"_s), std::nullopt);
    QCOMPARE(get_setting(u"welcome_dialog_shown"_s, u"0"_s), u"0"_s);
    set_setting(u"welcome_dialog_shown"_s, u"1"_s);
    QCOMPARE(get_setting(u"welcome_dialog_shown"_s, u"0"_s), u"1"_s);
}

void TestStoreSettings::set_setting_upserts() {
    init_database();
    set_setting(u"obs_websocket_port"_s, u"4455"_s);
    set_setting(u"obs_websocket_port"_s, u"4460"_s);
    QCOMPARE(get_setting(u"obs_websocket_port"_s), std::optional<QString>(u"4460"_s));
    // Reading the value alone could hide a second row for the same key, so the rows are counted
    // too.
    QCOMPARE(sql_int("SELECT COUNT(*) FROM settings WHERE key = 'obs_websocket_port'"), 1);
}

void TestStoreSettings::set_setting_keeps_any_text_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("null text is stored as empty text") << QString();
    QTest::newRow("empty") << u""_s;
    QTest::newRow("quotes and SQL") << u"x'); DROP TABLE settings; --"_s;
    QTest::newRow("accents and emoji") << u"Saída de áudio 🎧"_s;
    // The explicit length of 3 carries the text past the NUL; without it the conversion would stop
    // there and the row would test just "a".
    QTest::newRow("embedded NUL") << QString::fromUtf8("a\0b", 3);
    QTest::newRow("one megabyte") << QString(1 << 20, u'z');
}

void TestStoreSettings::set_setting_keeps_any_text() {
    QFETCH(QString, value);
    init_database();
    set_setting(u"obs_websocket_password_protected"_s, value);
    const std::optional<QString> stored = get_setting(u"obs_websocket_password_protected"_s);
    // Null text must come back as a present value, and the dereference below is valid only when
    // there is one.
    QVERIFY(stored.has_value());
    QCOMPARE(*stored, value.isNull() ? u""_s : value);
    // The schema still lists the table, so the DROP TABLE row was stored as plain text and not
    // run.
    QCOMPARE(sql_int("SELECT COUNT(*) FROM sqlite_master WHERE name = 'settings'"), 1);
}

void TestStoreSettings::delete_settings_removes_only_given_keys() {
    init_database();
    for (const QString& key : {u"theme"_s, u"welcome_dialog_shown"_s, u"initial_qr_shown"_s, u"language"_s}) {
        set_setting(key, u"1"_s);
    }
    // The empty key and window_size, which was not stored, must not keep the two stored keys
    // around them from being deleted.
    delete_settings({u"welcome_dialog_shown"_s, u""_s, u"initial_qr_shown"_s, u"window_size"_s});
    QCOMPARE(sql_rows("SELECT key FROM settings ORDER BY key"), (QStringList{u"language"_s, u"theme"_s}));
}

void TestStoreSettings::delete_settings_without_keys_opens_nothing_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("no keys") << QStringList{};
    QTest::newRow("only empty keys") << QStringList{u""_s, QString()};
}

void TestStoreSettings::delete_settings_without_keys_opens_nothing() {
    QFETCH(QStringList, keys);
    delete_settings(keys);
    // Opening the database would have created both the data folder and the file.
    QVERIFY(!QFileInfo::exists(db_path()));
    QVERIFY(!QFileInfo::exists(shell::data_folder()));
}

void TestStoreSettings::pairing_twice_keeps_one_row_and_first_created_at() {
    init_database();
    save_paired_device(u"token-a"_s, u"Pixel"_s);
    // Both stamps are moved to the same past moment because CURRENT_TIMESTAMP counts whole
    // seconds: two pairings within one second would otherwise look alike.
    sql_exec(
        "UPDATE paired_devices SET created_at = '2001-02-03 04:05:06', last_seen_at = '2001-02-03 04:05:06'");
    save_paired_device(u"token-a"_s, u"Pixel 8"_s);

    // The last column is 1 when the stamps differ. They were equal before the second pairing and
    // created_at must be unchanged, so 1 means that last_seen_at moved.
    QStringList rows = sql_rows(
        "SELECT auth_token, device_name, created_at, last_seen_at <> created_at "
        "FROM paired_devices");
    QCOMPARE(rows, QStringList{u"token-a|Pixel 8|2001-02-03 04:05:06|1"_s});

    // A second pairing without a name clears the name (null included) and keeps the row.
    save_paired_device(u"token-a"_s, std::nullopt);
    rows = sql_rows("SELECT device_name, created_at FROM paired_devices");
    QCOMPARE(rows, QStringList{u"<null>|2001-02-03 04:05:06"_s});
    // CURRENT_TIMESTAMP form: year-month-day hours:minutes:seconds.
    const QStringList seen = sql_rows("SELECT last_seen_at FROM paired_devices");
    // value(0) gives an empty string if there is no row, which fails the parse instead of reading
    // out of range.
    QVERIFY(QDateTime::fromString(seen.value(0), u"yyyy-MM-dd HH:mm:ss"_s).isValid());
}

void TestStoreSettings::pairing_stores_trimmed_token() {
    init_database();
    save_paired_device(u"  token-b \n"_s, u"Galaxy"_s);
    // The already trimmed token must reach the row made by the padded one, leaving a single row
    // with the newer name.
    save_paired_device(u"token-b"_s, u"Galaxy S"_s);
    QCOMPARE(sql_rows("SELECT auth_token, device_name FROM paired_devices"),
             QStringList{u"token-b|Galaxy S"_s});
}

void TestStoreSettings::blank_tokens_are_ignored_data() {
    QTest::addColumn<QString>("token");
    QTest::newRow("null") << QString();
    QTest::newRow("empty") << u""_s;
    QTest::newRow("spaces and line breaks") << u"  \t\n "_s;
}

void TestStoreSettings::blank_tokens_are_ignored() {
    QFETCH(QString, token);
    // None of these needs the database: it is not even created.
    save_paired_device(token, u"Phone"_s);
    update_paired_device_last_seen(token);
    QVERIFY(!is_auth_token_valid(token));
    QVERIFY(!QFileInfo::exists(db_path()));

    // The calls above had no database at all; with one present, a blank token must still insert no
    // row.
    init_database();
    save_paired_device(token, u"Phone"_s);
    QCOMPARE(sql_int("SELECT COUNT(*) FROM paired_devices"), 0);
}

void TestStoreSettings::token_validity_data() {
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("valid");
    QTest::newRow("exact") << u"Zx9-_token"_s << true;
    QTest::newRow("surrounding spaces") << u"  Zx9-_token\t"_s << true;
    QTest::newRow("other letter case") << u"zx9-_token"_s << false;
    QTest::newRow("prefix") << u"Zx9"_s << false;
    // A lookup using LIKE would accept this token, as % matches any text; SQLite's LIKE would also
    // accept the row with other letter case.
    QTest::newRow("SQL wildcard") << u"%"_s << false;
    QTest::newRow("blank") << u"   "_s << false;
}

void TestStoreSettings::token_validity() {
    QFETCH(QString, token);
    QFETCH(bool, valid);
    init_database();
    save_paired_device(u"Zx9-_token"_s, std::nullopt);
    QCOMPARE(is_auth_token_valid(token), valid);
}

void TestStoreSettings::last_seen_updates_trimmed_token_only() {
    init_database();
    save_paired_device(u"one"_s, u"A"_s);
    save_paired_device(u"two"_s, u"B"_s);
    // Clearing the stamps first means that a value found afterwards can come only from the update
    // calls below.
    sql_exec("UPDATE paired_devices SET last_seen_at = NULL");
    update_paired_device_last_seen(u" one "_s);
    // An unknown token must neither fail nor add a row; the full list compared below would show an
    // extra one.
    update_paired_device_last_seen(u"unknown"_s);
    QCOMPARE(sql_rows("SELECT auth_token, last_seen_at IS NOT NULL FROM paired_devices ORDER BY auth_token"),
             (QStringList{u"one|1"_s, u"two|0"_s}));
}

void TestStoreSettings::paired_devices_are_listed_and_removed_one_by_one() {
    init_database();
    QVERIFY(get_paired_devices().isEmpty());
    save_paired_device(u"token-one"_s, u"Pixel"_s);
    save_paired_device(u"token-two"_s, std::nullopt);
    sql_exec(
        "UPDATE paired_devices SET created_at = '2026-12-30 08:00:00', last_seen_at = NULL "
        "WHERE auth_token = 'token-two'");

    const QList<PairedDevice> devices = get_paired_devices();
    QCOMPARE(devices.size(), 2);
    QCOMPARE(devices[0].auth_token, u"token-one"_s);
    QCOMPARE(devices[0].device_name, std::optional<QString>(u"Pixel"_s));
    QVERIFY(devices[0].last_seen_at.has_value());
    QCOMPARE(devices[1].device_name, std::nullopt);
    QCOMPARE(devices[1].created_at, u"2026-12-30 08:00:00"_s);
    QCOMPARE(devices[1].last_seen_at, std::nullopt);

    // Removing gives the token back and leaves the other phone authorised.
    QCOMPARE(delete_paired_device(devices[0].id), std::optional<QString>(u"token-one"_s));
    QVERIFY(!is_auth_token_valid(u"token-one"_s));
    QVERIFY(is_auth_token_valid(u"token-two"_s));
    QCOMPARE(delete_paired_device(devices[0].id), std::nullopt);
    QCOMPARE(get_paired_devices().size(), 1);

    // Pairing again with the old token would be a new row: nothing of the removed phone is left.
    save_paired_device(u"token-one"_s, u"Pixel"_s);
    QVERIFY(get_paired_devices().constLast().id > devices[0].id);
}

void TestStoreSettings::concurrent_writers_lose_nothing() {
    init_database();
    constexpr int kThreads = 4;
    constexpr int kWritesPerThread = 50;
    QMutex errors_lock;
    QStringList errors;

    std::vector<std::unique_ptr<QThread>> threads;
    for (int thread_index = 0; thread_index < kThreads; ++thread_index) {
        threads.emplace_back(QThread::create([thread_index, &errors_lock, &errors] {
            // The exception has to be caught inside the thread, since one escaping it would end
            // the whole test program.
            try {
                for (int write = 0; write < kWritesPerThread; ++write) {
                    const QString suffix = QString::number(thread_index) + u'-' + QString::number(write);
                    set_setting(u"key-"_s + suffix, suffix);
                    save_paired_device(u"token-"_s + suffix, u"device-"_s + suffix);
                    // Every thread also overwrites one shared key: upserts on one row must not fail.
                    set_setting(u"shared"_s, suffix);
                    save_paired_device(u"shared-token"_s, suffix);
                }
            } catch (const StoreError& error) {
                // Several threads may append at once, so the list needs the lock. The main thread
                // reads it without locking, but only after every wait has succeeded.
                const QMutexLocker locker(&errors_lock);
                errors.append(error.message());
            }
        }));
    }
    for (auto& thread : threads) thread->start();
    for (auto& thread : threads) QVERIFY(thread->wait(60000));

    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; "_s)));
    QCOMPARE(sql_int("SELECT COUNT(*) FROM settings WHERE key LIKE 'key-%'"), kThreads * kWritesPerThread);
    // 4 threads with 50 writes each give 200 distinct tokens, plus the one shared-token row: 201.
    QCOMPARE(sql_int("SELECT COUNT(*) FROM paired_devices"), kThreads * kWritesPerThread + 1);
    // Whichever thread writes last, its final suffix ends in -49, for example 2-49, so any other
    // ending means a late write was lost.
    QCOMPARE(sql_rows("SELECT value LIKE '%-49' FROM settings WHERE key = 'shared'"), QStringList{u"1"_s});
    // substr counts from 1, so position 7 skips "token-": token-2-17 must be paired with
    // device-2-17. The shared row yields "device--token", which matches no name written, so it is
    // not counted.
    QCOMPARE(
        sql_int("SELECT COUNT(*) FROM paired_devices WHERE device_name = 'device-' || substr(auth_token, 7)"),
        kThreads * kWritesPerThread);
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestStoreSettings)
#include "test_store_settings.moc"
