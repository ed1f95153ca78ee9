// Usage statistics against a local stand-in for the backend: what a press counts, counting per month,
// the switch and the environment, batches and their resending, and the state file on disk.

#include "model/records.h"
#include "shell/paths.h"
#include "store/database.h"
#include "store/settings.h"
#include "support/captured_log.h"
#include "updates/usage_analytics.h"
#include "updates/usage_batch.h"
#include "updates/usage_metrics.h"
#include "updates/usage_preference.h"
#include "updates/usage_state.h"
#include "usage_backend_server.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <memory>
#include <thread>
#include <vector>

using namespace nuvero;
using namespace nuvero::updates;
using namespace nuvero::updates::testing;
using nuvero::testing::CapturedLog;
using namespace Qt::StringLiterals;

namespace {

// The default value is only a non-empty filler for tests where the type alone decides. An entry
// built from a null type still carries "x", so the row for an empty entry tests a missing type,
// not a missing value.
model::Action action(const QString& type, const QString& value = u"x"_s) {
    return model::Action{type, value, 0, 0};
}

// A file that can't be opened and text that isn't a JSON object both come back as an empty object.
// A check on a member then fails with an ordinary comparison, and nothing here needs separate
// error handling.
QJsonObject read_json(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonObject body_of(const BackendRequest& request) {
    return QJsonDocument::fromJson(request.body).object();
}

// Runs a flush on a thread of its own, as the worker does, and returns how many batches were confirmed.
int flush_off_thread(UsageAnalytics& usage) {
    // Starts at -1, a number no test expects, so a result that was never assigned can't pass for a
    // flush that confirmed nothing.
    int confirmed = -1;
    // The thread is joined in the same statement, so the captured references outlive the lambda
    // and the result is complete before it is read.
    std::thread([&] { confirmed = usage.flush_pending(); }).join();
    return confirmed;
}

// Returns 0 when the file can't be examined. Callers compare two results, so a missing file shows
// up as a change of inode; the test that uses this checks first that the file exists.
ino_t inode_of(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

}  // namespace

// Qt Test runs init() and cleanup() around every test function and once more for each data row, so
// every row starts with its own home folder, database and backend. The slots ending in _data only
// supply rows to the test of the same name.
class TestUsageAnalytics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void presses_are_classified_data();
    void presses_are_classified();
    void counts_go_to_the_month_they_were_made_in();
    void preference_is_read_leniently_data();
    void preference_is_read_leniently();
    void environment_switch_wins_over_the_setting_data();
    void environment_switch_wins_over_the_setting();
    void opting_out_stops_counting_and_sending();
    void without_a_backend_nothing_is_counted_or_sent();
    void batch_is_posted_in_its_fixed_form();
    void two_flushes_in_a_month_share_the_monthly_identifier();
    void failed_sends_keep_the_batch_for_the_next_flush_data();
    void failed_sends_keep_the_batch_for_the_next_flush();
    void state_file_is_private_and_replaced_in_one_step();
    void unwritable_state_loses_the_count_not_the_file();
    void unreadable_state_is_replaced_by_a_fresh_one_data();
    void unreadable_state_is_replaced_by_a_fresh_one();
    void state_text_is_sorted_compact_ascii();
    void foreign_entries_of_the_state_file_are_never_sent();
    void counting_from_many_threads_loses_nothing();
    void clearing_keeps_the_secret();
    void technical_metrics_and_event_names();

private:
    // Builds options for a counter whose clock is under the test's control. The lambda reads
    // today_ at each call, so assigning today_ later moves the date for counters that already
    // exist. An empty URL stands for no backend at all.
    UsageAnalyticsOptions options(const QString& server_url) const {
        UsageAnalyticsOptions result;
        result.server_url = server_url;
        result.today = [this] { return today_; };
        result.timeout_ms = 2000;
        return result;
    }
    // Loads the file anew on each call, so the checks see what has reached the disk and not what a
    // counter may hold in memory.
    UsageState state() const { return load_usage_state(usage_analytics_state_path()); }

    // Outlives the test and is replaced by the next init(), which also deletes the folder before
    // it. The files therefore stay available while cleanup() runs.
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<UsageBackendServer> backend_;
    // The date seen by counters made through options(). Tests change it only while no flush thread
    // is running, so it needs no lock.
    QDate today_{2027, 1, 15};
};

void TestUsageAnalytics::init() {
    home_ = std::make_unique<QTemporaryDir>();
    // Set before the database is opened and before any state path is asked for, so that both end
    // up in the temporary folder and not in the data of the person running the tests.
    qputenv(shell::DATA_HOME_ENV_VAR, home_->path().toUtf8());
    // A value of 1 inherited from the shell would switch counting off and fail nearly every test
    // here.
    qunsetenv(TELEMETRY_DISABLED_ENV_VAR);
    store::init_database();
    // The members live as long as the test object, so a date moved by an earlier test has to be
    // put back.
    today_ = QDate(2027, 1, 15);
    backend_ = std::make_unique<UsageBackendServer>();
    backend_->start_serving();
}

// Runs after a failed test too, so a variable set by the environment test can't leak into the next
// row.
void TestUsageAnalytics::cleanup() {
    backend_.reset();
    qunsetenv(TELEMETRY_DISABLED_ENV_VAR);
}

// The expected list is empty where a press counts for nothing. Otherwise one remaining action
// gives a key for its type, two or more give only action.macro, and media actions give a general
// key plus one for the operation.
void TestUsageAnalytics::presses_are_classified_data() {
    QTest::addColumn<QList<model::Action>>("actions");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("nothing") << QList<model::Action>{} << QStringList{};
    // A wait alone counts for nothing, yet it does count as a step: together with a shortcut, as
    // in the next row, it makes the press a macro.
    QTest::newRow("one wait") << QList<model::Action>{action(u"wait"_s, u"100"_s)} << QStringList{};
    QTest::newRow("wait and shortcut")
        << QList<model::Action>{action(u"wait"_s, u"100"_s), action(u"keyboard_shortcut"_s)}
        << QStringList{u"action.macro"_s};
    // The entry without a type is ignored before the actions are counted. One action remains, so
    // the press is an open_url and not a macro.
    QTest::newRow("empty entry beside one action")
        << QList<model::Action>{action(QString()), action(u"open_url"_s)}
        << QStringList{u"action.open_url"_s};
    QTest::newRow("program") << QList<model::Action>{action(u"open_program"_s)}
                             << QStringList{u"action.open_program"_s};
    QTest::newRow("file") << QList<model::Action>{action(u"open_file"_s)}
                          << QStringList{u"action.open_file"_s};
    QTest::newRow("folder") << QList<model::Action>{action(u"open_folder"_s)}
                            << QStringList{u"action.open_folder"_s};
    QTest::newRow("text") << QList<model::Action>{action(u"insert_text"_s)}
                          << QStringList{u"action.insert_text"_s};
    // The value "lock" does not appear in the key: which system action was run is not recorded.
    QTest::newRow("system") << QList<model::Action>{action(u"system_action"_s, u"lock"_s)}
                            << QStringList{u"action.system"_s};
    QTest::newRow("audio output") << QList<model::Action>{action(u"set_audio_output"_s)}
                                  << QStringList{u"action.media"_s, u"media.set_audio_output"_s};
    // Only the part before the colon is used, so set_volume:40 becomes media.set_volume and the
    // chosen level stays out of the statistics.
    QTest::newRow("set volume") << QList<model::Action>{action(u"media_control"_s, u"set_volume:40"_s)}
                                << QStringList{u"action.media"_s, u"media.set_volume"_s};
    QTest::newRow("media key") << QList<model::Action>{action(u"media_control"_s, u"previous_track"_s)}
                               << QStringList{u"action.media"_s, u"media.previous_track"_s};
    // Operations are matched with their exact case. "Mute" gives no key at all, not even
    // action.media, while "mute" gives both action.media and media.mute in the month test below.
    QTest::newRow("unknown media value")
        << QList<model::Action>{action(u"media_control"_s, u"Mute"_s)} << QStringList{};
    QTest::newRow("obs") << QList<model::Action>{action(u"obs_control"_s, u"{}"_s)} << QStringList{};
}

void TestUsageAnalytics::presses_are_classified() {
    QFETCH(QList<model::Action>, actions);
    QFETCH(QStringList, keys);
    QCOMPARE(classify_button_press(actions), keys);
    // Guards the table itself: an expected key missing from the allowed list would mean the
    // classifier and the list have drifted apart.
    for (const QString& key : keys) QVERIFY(ALLOWED_USAGE_METRICS.contains(key));
}

// The month is taken from the clock at the moment of the press, not at the moment of the flush.
// Presses made in January must stay January's even when they are sent in February.
void TestUsageAnalytics::counts_go_to_the_month_they_were_made_in() {
    UsageAnalytics usage(options(backend_->base_url()));
    usage.record_button_execution_attempt({action(u"open_url"_s)});
    usage.record_button_execution_attempt({action(u"open_url"_s)});
    // This single press raises two counters, action.media and media.mute, so January ends with
    // three entries from three presses: 2, 1 and 1.
    usage.record_button_execution_attempt({action(u"media_control"_s, u"mute"_s)});
    // Moving the date is all it takes. The next press opens the entry for February, and January's
    // is left as it was.
    today_ = QDate(2027, 2, 1);
    usage.record_button_execution_attempt({action(u"open_url"_s)});
    QCOMPARE(usage.current_month(), u"2027-02"_s);

    const UsageState counted = state();
    QCOMPARE(counted.months.keys(), (QStringList{u"2027-01"_s, u"2027-02"_s}));
    QCOMPARE(counted.months[u"2027-01"_s],
             (UsageCounts{{u"action.open_url"_s, 2}, {u"action.media"_s, 1}, {u"media.mute"_s, 1}}));
    QCOMPARE(counted.months[u"2027-02"_s], (UsageCounts{{u"action.open_url"_s, 1}}));

    // One flush sends both months, each with its own identifier, and leaves nothing behind.
    QCOMPARE(flush_off_thread(usage), 2);
    const QList<BackendRequest> sent = backend_->requests();
    QCOMPARE(sent.size(), 2);
    // Keyed by month because the order in which the two batches arrive is not part of what is
    // tested. QMap also returns its keys sorted, which makes the comparison below stable.
    QMap<QString, QJsonObject> by_month;
    for (const BackendRequest& request : sent)
        by_month.insert(body_of(request)[u"month"_s].toString(), body_of(request));
    QCOMPARE(by_month.keys(), (QStringList{u"2027-01"_s, u"2027-02"_s}));
    QCOMPARE(by_month[u"2027-01"_s][u"counts"_s].toObject(),
             (QJsonObject{{u"action.open_url"_s, 2}, {u"action.media"_s, 1}, {u"media.mute"_s, 1}}));
    // The identifier is derived from the month as well as the secret, so the batches of two months
    // can't be linked by it.
    QVERIFY(by_month[u"2027-01"_s][u"monthly_analytics_id"_s] !=
            by_month[u"2027-02"_s][u"monthly_analytics_id"_s]);
    QVERIFY(state().months.isEmpty());
    QVERIFY(state().batches.isEmpty());
}

// Statistics are on unless the stored text is a recognised word for off. These rows show false,
// off, 0, no and disabled as such words, read without regard to case or surrounding spaces.
void TestUsageAnalytics::preference_is_read_leniently_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("enabled");
    // A null string means that nothing is stored at all; the test then skips writing the setting
    // and sees the default.
    QTest::newRow("never chosen") << QString() << true;
    QTest::newRow("true") << u"true"_s << true;
    QTest::newRow("false") << u"false"_s << false;
    QTest::newRow("padded upper-case OFF") << u"  OFF "_s << false;
    QTest::newRow("0") << u"0"_s << false;
    QTest::newRow("no") << u"no"_s << false;
    QTest::newRow("disabled") << u"Disabled"_s << false;
    QTest::newRow("enabled") << u"enabled"_s << true;
    QTest::newRow("anything else") << u"maybe"_s << true;
}

void TestUsageAnalytics::preference_is_read_leniently() {
    QFETCH(QString, stored);
    QFETCH(bool, enabled);
    if (!stored.isNull()) store::set_setting(ANALYTICS_ENABLED_SETTING, stored);
    QCOMPARE(is_usage_analytics_enabled(), enabled);
    // With a backend given and the environment variable cleared, the preference is the one
    // condition left, so the counter has to agree with it.
    UsageAnalytics usage(options(backend_->base_url()));
    QCOMPARE(usage.is_collecting(), enabled);
}

// Only the exact value 1 disables. Unlike the stored setting, the variable is neither trimmed nor
// read as a word, so " 1" and "true" leave statistics on.
void TestUsageAnalytics::environment_switch_wins_over_the_setting_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("disabled");
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("true has no effect") << QByteArray("true") << false;
    QTest::newRow("padded 1 has no effect") << QByteArray(" 1") << false;
}

void TestUsageAnalytics::environment_switch_wins_over_the_setting() {
    QFETCH(QByteArray, value);
    QFETCH(bool, disabled);
    // Switched on explicitly, so that a disabled result can come from nowhere but the variable.
    store::set_setting(ANALYTICS_ENABLED_SETTING, u"true"_s);
    qputenv(TELEMETRY_DISABLED_ENV_VAR, value);
    QCOMPARE(is_usage_analytics_disabled_by_env(), disabled);

    UsageAnalytics usage(options(backend_->base_url()));
    usage.record_button_execution_attempt({action(u"open_file"_s)});
    usage.track_technical_metric(METRIC_STUDIO_STARTED);
    flush_off_thread(usage);
    // One comparison covers both cases: no request when disabled, at least one when the variable
    // has no effect.
    QCOMPARE(backend_->requests().isEmpty(), disabled);
    // Being disabled means that nothing is written either, so the file must not even have been
    // created.
    if (disabled) QVERIFY(!QFile::exists(usage_analytics_state_path()));
}

// Walks through three kinds of data at the moment of the switch: a batch already formed but
// unconfirmed, a count not yet in a batch, and a press made while off. The first two survive and
// the third is dropped.
void TestUsageAnalytics::opting_out_stops_counting_and_sending() {
    UsageAnalytics usage(options(backend_->base_url()));
    usage.record_button_execution_attempt({action(u"open_url"_s)});
    // A batch the backend has not confirmed yet.
    backend_->set_default_answer({503, {}, false});
    QCOMPARE(flush_off_thread(usage), 0);
    QCOMPARE(state().batches.size(), 1);
    const QString pending_id = state().batches.firstKey();
    // Made after the failed flush, so this press isn't part of the pending batch and waits under
    // its month.
    usage.record_button_execution_attempt({action(u"open_url"_s)});

    set_usage_analytics_enabled(false);
    QCOMPARE(store::get_setting(ANALYTICS_ENABLED_SETTING), std::optional<QString>(u"false"_s));
    usage.record_button_execution_attempt({action(u"insert_text"_s)});
    // The backend confirms again from here on. The zero that follows is therefore due to the
    // switch and not to a failing answer.
    backend_->set_default_answer({});
    QCOMPARE(flush_off_thread(usage), 0);
    QCOMPARE(backend_->requests().size(), 1);  // only the failed send before the switch
    // Pending data stay on disk; the count made while off is lost, not queued.
    QCOMPARE(state().batches.keys(), QStringList{pending_id});
    QCOMPARE(state().months[u"2027-01"_s], (UsageCounts{{u"action.open_url"_s, 1}}));

    set_usage_analytics_enabled(true);
    // Two batches are confirmed: the one kept from before and a new one made from the waiting
    // January count. With the failed try that makes three requests.
    QCOMPARE(flush_off_thread(usage), 2);
    const QList<BackendRequest> sent = backend_->requests();
    QCOMPARE(sent.size(), 3);
    QStringList resent;
    // Starts at 1 to skip the failed first request, which carried the same batch_id and would make
    // the check below pass without any resending.
    for (qsizetype index = 1; index < sent.size(); ++index)
        resent << body_of(sent[index])[u"batch_id"_s].toString();
    QVERIFY(resent.contains(pending_id));
    QVERIFY(state().batches.isEmpty());
}

// An empty server address turns off counting as well as sending, so no state file builds up on a
// machine that has nowhere to send it.
void TestUsageAnalytics::without_a_backend_nothing_is_counted_or_sent() {
    // Cleared first, since an address inherited from the shell would count as configured.
    qunsetenv(USAGE_SERVER_ENV_VAR);
    QCOMPARE(configured_usage_server_url(), QString());  // the test build configures none
    UsageAnalytics usage(options(QString()));
    QVERIFY(!usage.is_collecting());
    usage.record_button_execution_attempt({action(u"open_url"_s)});
    QCOMPARE(flush_off_thread(usage), 0);
    QVERIFY(!QFile::exists(usage_analytics_state_path()));

    // The variable of the same name points the Studio at a backend, trailing slashes dropped.
    qputenv(USAGE_SERVER_ENV_VAR, (backend_->base_url() + u"//"_s).toUtf8());
    UsageAnalyticsOptions configured = options(QString());
    // Emptying the optional is different from giving an empty address: it leaves the choice to the
    // configuration, which here is the variable set above.
    configured.server_url.reset();
    UsageAnalytics from_environment(configured);
    QCOMPARE(from_environment.server_url(), backend_->base_url());
    from_environment.record_button_execution_attempt({action(u"open_url"_s)});
    QCOMPARE(flush_off_thread(from_environment), 1);
    QCOMPARE(backend_->requests().size(), 1);
    // init() doesn't touch this variable, so it is removed here, before the next test starts.
    qunsetenv(USAGE_SERVER_ENV_VAR);
}

// Pins down the request as the backend receives it: method, path, content type, the exact set of
// members and how the identifiers are made. A change that breaks this test changes the protocol.
void TestUsageAnalytics::batch_is_posted_in_its_fixed_form() {
    // A known secret, so the monthly identifier can be checked from the outside.
    UsageState seeded;
    seeded.analytics_installation_secret = u"known-secret"_s;
    // The home folder of a test starts out empty, so the data folder has to exist before the state
    // can be saved into it.
    shell::prepare_directories();
    save_usage_state(usage_analytics_state_path(), seeded);

    UsageAnalytics usage(options(backend_->base_url()));
    usage.record_button_execution_attempt({action(u"keyboard_shortcut"_s)});
    usage.record_button_execution_attempt({action(u"keyboard_shortcut"_s)});
    usage.track_technical_metric(METRIC_PHONE_CONNECTED);
    QCOMPARE(flush_off_thread(usage), 1);

    const QList<BackendRequest> sent = backend_->requests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, QByteArray("POST"));
    QCOMPARE(sent[0].path, QByteArray("/analytics/usage-batch"));
    QCOMPARE(sent[0].content_type, QByteArray("application/json"));
    // Looking for a space is enough because none of the values in this batch contains one.
    QVERIFY(!sent[0].body.contains(' '));  // compact
    const QJsonObject batch = body_of(sent[0]);
    // QJsonObject returns its keys sorted, and the whole list is compared. An additional member
    // fails here, so nothing new can go out unnoticed.
    QCOMPARE(batch.keys(), (QStringList{u"app_version"_s, u"batch_id"_s, u"counts"_s, u"month"_s,
                                        u"monthly_analytics_id"_s, u"platform"_s, u"schema_version"_s}));
    QCOMPARE(batch[u"schema_version"_s].toInt(), 1);
    QCOMPARE(batch[u"month"_s].toString(), u"2027-01"_s);
    QCOMPARE(batch[u"platform"_s].toString(), u"linux"_s);
    // Written out as a literal, so this line has to follow whenever the reported version changes.
    QCOMPARE(batch[u"app_version"_s].toString(), u"1.0.4"_s);
    QCOMPARE(batch[u"counts"_s].toObject(),
             (QJsonObject{{u"action.keyboard_shortcut"_s, 2}, {u"technical.phone_connected"_s, 1}}));
    // Lower case and without braces, with 4 as the version digit and 8, 9, a or b opening the
    // fourth group, which is the form of a random UUID.
    const QRegularExpression uuid4(
        u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s);
    QVERIFY(uuid4.match(batch[u"batch_id"_s].toString()).hasMatch());
    // Recomputed here without the helper from the production code: the month is the message and
    // the secret is the key. SHA-256 gives 32 bytes, which make 44 base64 characters, or 43 once
    // the single padding sign is dropped.
    const QByteArray expected_id =
        QMessageAuthenticationCode::hash("2027-01", "known-secret", QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    QCOMPARE(batch[u"monthly_analytics_id"_s].toString(), QString::fromLatin1(expected_id));
    QCOMPARE(expected_id.size(), 43);
    // The secret itself never leaves the machine.
    QVERIFY(!sent[0].body.contains("known-secret"));
}

// The monthly identifier depends on secret and month only, so it repeats within January and
// changes in February. The batch_id is new for each batch, which lets the backend tell a second
// batch from a repeated one.
void TestUsageAnalytics::two_flushes_in_a_month_share_the_monthly_identifier() {
    UsageAnalytics usage(options(backend_->base_url()));
    usage.record_button_execution_attempt({action(u"open_folder"_s)});
    QCOMPARE(flush_off_thread(usage), 1);
    usage.record_button_execution_attempt({action(u"open_folder"_s)});
    QCOMPARE(flush_off_thread(usage), 1);
    // February begins after both January batches are confirmed, so the third flush has one month
    // to send and again returns 1.
    today_ = QDate(2027, 2, 3);
    usage.record_button_execution_attempt({action(u"open_folder"_s)});
    QCOMPARE(flush_off_thread(usage), 1);

    const QList<BackendRequest> sent = backend_->requests();
    QCOMPARE(sent.size(), 3);
    const QJsonObject first = body_of(sent[0]), second = body_of(sent[1]), next_month = body_of(sent[2]);
    QCOMPARE(first[u"monthly_analytics_id"_s], second[u"monthly_analytics_id"_s]);
    QVERIFY(first[u"batch_id"_s] != second[u"batch_id"_s]);
    QVERIFY(next_month[u"monthly_analytics_id"_s] != first[u"monthly_analytics_id"_s]);
    // Each flush sends only what was counted since the one before.
    QCOMPARE(second[u"counts"_s].toObject(), (QJsonObject{{u"action.open_folder"_s, 1}}));
}

// Each row is a way for a batch to remain unconfirmed. An empty "logged" means that no particular
// log line is expected. The last three rows show that status 200 isn't enough, nor is "accepted"
// alone or "stored" without it.
void TestUsageAnalytics::failed_sends_keep_the_batch_for_the_next_flush_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("logged");
    QTest::newRow("server error") << 500 << QByteArray() << false << false << u"HTTPError"_s;
    QTest::newRow("not found") << 404 << QByteArray("{}") << false << false << u"HTTPError"_s;
    // The status is irrelevant here: with hang set the client gives up at its own timeout before
    // any answer is read.
    QTest::newRow("no answer in time") << 200 << QByteArray() << true << false << u"TimeoutError"_s;
    QTest::newRow("refused connection") << 200 << QByteArray() << false << true << u"NetworkError"_s;
    QTest::newRow("answer not JSON") << 200 << QByteArray("ok") << false << false << u"InvalidAnswer"_s;
    QTest::newRow("answer is a list") << 200 << QByteArray("[]") << false << false << u"InvalidAnswer"_s;
    QTest::newRow("accepted alone") << 200 << QByteArray(R"({"accepted":true})") << false << false
                                    << QString();
    QTest::newRow("stored but not accepted")
        << 200 << QByteArray(R"({"accepted":false,"stored":true})") << false << false << QString();
    QTest::newRow("empty answer") << 200 << QByteArray() << false << false << QString();
}

// Checks that a batch is only removed once it is confirmed. The first flush fails in the way the
// row describes; a second counter then reads the same file and must send the same batch again.
void TestUsageAnalytics::failed_sends_keep_the_batch_for_the_next_flush() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, hang);
    QFETCH(bool, refused);
    QFETCH(QString, logged);

    QString url = backend_->base_url();
    if (refused) {
        // A port that was free a moment ago and has nobody listening now.
        QTcpServer closed;
        // Port 0 lets the system pick a free port. It is noted before closing, and a connection to
        // it is refused afterwards.
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        url = u"http://127.0.0.1:%1"_s.arg(closed.serverPort());
        closed.close();
    }
    UsageAnalyticsOptions failing = options(url);
    // Short, because the row without an answer waits out the whole timeout, but still ample for a
    // reply from the local machine.
    failing.timeout_ms = 300;
    UsageAnalytics usage(failing);
    usage.record_button_execution_attempt({action(u"open_url"_s)});
    backend_->script({BackendAnswer{status, body, hang}});
    {
        CapturedLog log;
        QCOMPARE(flush_off_thread(usage), 0);
        if (!logged.isEmpty())
            QTRY_COMPARE(log.count_out(u"[USAGE_ANALYTICS] SEND_FAILED error="_s + logged), 1);
    }
    const UsageState after_failure = state();
    QCOMPARE(after_failure.batches.size(), 1);
    // The count has moved from the month into the batch and doesn't move back on failure. If it
    // stood in both places it would be sent twice.
    QVERIFY(after_failure.months.isEmpty());
    const QString batch_id = after_failure.batches.firstKey();

    // The same batch goes again at the next flush, next to what was counted meanwhile; a duplicate
    // answer confirms it as well.
    usage.record_button_execution_attempt({action(u"open_file"_s)});
    // One answer for the batch being resent and one for the new batch.
    backend_->script({BackendAnswer{200, R"({"accepted":true,"duplicate":true})", false},
                      BackendAnswer{200, R"({"accepted":true,"duplicate":true})", false}});
    // Zero in the refused row, where the first try went to another port. Slicing from this
    // position leaves out earlier requests in every row.
    const qsizetype earlier_requests = backend_->requests().size();
    // A separate object with a working address, as after a restart: it can know the batch only
    // from the state file.
    UsageAnalytics recovered(options(backend_->base_url()));
    QCOMPARE(flush_off_thread(recovered), 2);
    QStringList resent;
    for (const BackendRequest& request : backend_->requests().mid(earlier_requests)) {
        resent << body_of(request)[u"batch_id"_s].toString();
    }
    QCOMPARE(resent.size(), 2);
    QVERIFY(resent.contains(batch_id));
    QVERIFY(state().batches.isEmpty());
}

// A save writes to a temporary name and then renames it over the real file. A reader thus finds
// the old state or the new one, never half of one.
void TestUsageAnalytics::state_file_is_private_and_replaced_in_one_step() {
    UsageAnalytics usage(options(backend_->base_url()));
    const QString path = usage_analytics_state_path();
    // A stale temporary file from an interrupted save, readable by everyone.
    shell::prepare_directories();
    QFile stale(path + u".tmp"_s);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("half a state");
    stale.close();
    // If the save reused this file with its permissions, the finished state file would be readable
    // by others and the check below would fail.
    QVERIFY(stale.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));

    usage.record_button_execution_attempt({action(u"open_url"_s)});
    QVERIFY(QFile::exists(path));
    QVERIFY(!QFile::exists(path + u".tmp"_s));
    // Qt reports the rights of the owner and those of the current user separately. For a file of
    // one's own with mode 0600 that gives these four flags.
    QCOMPARE(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadUser | QFileDevice::WriteUser);
    const QString secret = state().analytics_installation_secret;
    QCOMPARE(secret.size(), 43);

    // Every save writes a new file and renames it over the old one, never rewriting it in place.
    const ino_t before = inode_of(path);
    usage.record_button_execution_attempt({action(u"open_url"_s)});
    // The old file still exists while the new one is written, so the two can't share an inode. An
    // unchanged number would mean that the file was overwritten in place.
    QVERIFY(inode_of(path) != before);
    QCOMPARE(state().analytics_installation_secret, secret);
    QCOMPARE(state().months[u"2027-01"_s][u"action.open_url"_s], 2);
    // The pattern catches leftovers under any suffix, not just the temporary name checked above.
    const QStringList left = QDir(shell::data_folder()).entryList({u"usage_analytics*"_s}, QDir::Files);
    QCOMPARE(left, QStringList{u"usage_analytics.json"_s});
}

// A failed save must not reach the caller, since counting happens as part of a button press. The
// error is logged, that one count is lost and the earlier state stays byte for byte the same.
void TestUsageAnalytics::unwritable_state_loses_the_count_not_the_file() {
    UsageAnalytics usage(options(backend_->base_url()));
    const QString path = usage_analytics_state_path();
    usage.record_button_execution_attempt({action(u"open_url"_s)});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // The temporary name is taken by a folder: the save fails before the state file is touched.
    QVERIFY(QDir().mkdir(path + u".tmp"_s));
    CapturedLog log;
    usage.record_button_execution_attempt({action(u"open_url"_s)});
    QTRY_COMPARE(log.count_out(u"[USAGE_ANALYTICS] RECORD_IGNORED error=runtime_error"_s), 1);
    // Opening the file again starts at its beginning, so this reads the whole content for the
    // comparison.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// Covers text cut off midway, valid JSON that isn't an object, an empty file, and an object with
// the right names but the wrong types.
void TestUsageAnalytics::unreadable_state_is_replaced_by_a_fresh_one_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("{\"months\": ");
    QTest::newRow("a list") << QByteArray("[1,2]");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("wrong member types")
        << QByteArray(R"({"analytics_installation_secret":5,"months":[],"batches":"x"})");
}

// Broken content must neither stop counting nor survive in part: the next press writes a complete
// new state with a new secret, no batches and just that press.
void TestUsageAnalytics::unreadable_state_is_replaced_by_a_fresh_one() {
    QFETCH(QByteArray, content);
    shell::prepare_directories();
    QFile file(usage_analytics_state_path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    UsageAnalytics usage(options(backend_->base_url()));
    usage.record_button_execution_attempt({action(u"insert_text"_s)});
    // Read as plain JSON and not through load_usage_state, whose tolerance could hide a member
    // that was written wrongly.
    const QJsonObject stored = read_json(usage_analytics_state_path());
    QCOMPARE(stored[u"schema_version"_s].toInt(), 1);
    QCOMPARE(stored[u"analytics_installation_secret"_s].toString().size(), 43);
    QCOMPARE(stored[u"batches"_s].toObject(), QJsonObject());
    QCOMPARE(
        stored[u"months"_s].toObject(),
        (QJsonObject{{u"2027-01"_s, QJsonObject{{u"counts"_s, QJsonObject{{u"action.insert_text"_s, 1}}}}}}));
}

// Fixes the text of the file exactly: sorted members at every level, no spaces, and everything
// beyond ASCII escaped. The same state therefore always gives the same bytes.
void TestUsageAnalytics::state_text_is_sorted_compact_ascii() {
    UsageState state;
    state.analytics_installation_secret = u"s3cr3t"_s;
    // Listed in the opposite order to the one expected in the text, where action.media comes
    // before media.mute.
    state.months[u"2027-01"_s] = UsageCounts{{u"media.mute"_s, 1}, {u"action.media"_s, 1}};
    QJsonObject batch = make_usage_batch(u"2026-12"_s, {{u"action.macro"_s, 2}}, u"s3cr3t"_s, u"1.0.4-ção"_s);
    // The batch_id is different on each run, so the expected text is put together around it.
    const QString id = batch[u"batch_id"_s].toString();
    state.batches.insert(id, batch);

    const QByteArray text = usage_state_text(state);
    // Built outside the comparison macro: raw strings inside macro arguments confuse moc.
    const QByteArray expected =
        QByteArray(R"({"analytics_installation_secret":"s3cr3t","batches":{")") + id.toLatin1() +
        R"(":{"app_version":"1.0.4-\u00e7\u00e3o","batch_id":")" + id.toLatin1() +
        R"(","counts":{"action.macro":2},"month":"2026-12","monthly_analytics_id":")" +
        monthly_analytics_id(u"s3cr3t"_s, u"2026-12"_s).toLatin1() +
        R"(","platform":"linux","schema_version":1}},)" +
        R"("months":{"2027-01":{"counts":{"action.media":1,"media.mute":1}}},"schema_version":1})";
    QCOMPARE(text, expected);
    // Without the cast, a byte of 0x80 or more would be negative where char is signed and would
    // slip through the comparison.
    for (const char c : text) QVERIFY(uchar(c) < 0x80);

    // Read back, the escaped text is the same state.
    shell::prepare_directories();
    save_usage_state(usage_analytics_state_path(), state);
    const UsageState loaded = load_usage_state(usage_analytics_state_path());
    QCOMPARE(loaded.batches.value(id)[u"app_version"_s].toString(), u"1.0.4-ção"_s);
    QCOMPARE(loaded.months, state.months);
}

// The file can be edited or come from elsewhere, so its content is filtered before sending. Only
// known metric names with positive whole counts under a proper month may go out, and that holds
// for batches already formed too.
void TestUsageAnalytics::foreign_entries_of_the_state_file_are_never_sent() {
    shell::prepare_directories();
    QFile file(usage_analytics_state_path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Of January's entries only action.open_url remains: user.name is unknown, -2 is negative and
    // 1.5 isn't whole. The "garbage" month is dropped. Batch b-1 loses "path" but keeps 4 file
    // openings, and b-2 has nothing left.
    file.write(
        R"({"schema_version":1,"analytics_installation_secret":"abc",)"
        R"("months":{"2027-01":{"counts":{"action.open_url":3,"user.name":7,"action.macro":-2,"media.stop":1.5}},)"
        R"("garbage":{"counts":{"action.open_url":1}}},)"
        R"("batches":{"b-1":{"batch_id":"b-1","month":"2026-11","monthly_analytics_id":"m","app_version":"1.0.3",)"
        R"("platform":"linux","schema_version":1,"counts":{"path":"/home/me","action.open_file":4}},)"
        R"("b-2":{"batch_id":"b-2","month":"2026-11","counts":{"secret":1}}}})");
    file.close();

    UsageAnalytics usage(options(backend_->base_url()));
    // The two are January's counts and b-1. Sending b-2 or the "garbage" month would give a higher
    // number.
    QCOMPARE(flush_off_thread(usage), 2);
    QMap<QString, QJsonObject> by_month;
    for (const BackendRequest& request : backend_->requests()) {
        by_month.insert(body_of(request)[u"month"_s].toString(), body_of(request));
    }
    QCOMPARE(by_month.keys(), (QStringList{u"2026-11"_s, u"2027-01"_s}));
    QCOMPARE(by_month[u"2027-01"_s][u"counts"_s].toObject(), (QJsonObject{{u"action.open_url"_s, 3}}));
    QCOMPARE(by_month[u"2026-11"_s][u"counts"_s].toObject(), (QJsonObject{{u"action.open_file"_s, 4}}));
    // Filtering keeps the stored batch_id, so the backend can still recognise b-1 if it had
    // received it before.
    QCOMPARE(by_month[u"2026-11"_s][u"batch_id"_s].toString(), u"b-1"_s);
    QCOMPARE(by_month[u"2027-01"_s][u"monthly_analytics_id"_s].toString(),
             monthly_analytics_id(u"abc"_s, u"2027-01"_s));
}

// Recording reads, changes and saves the state, so two threads doing it at once could overwrite
// each other's count. Four threads with 25 presses each must come out as exactly 100.
void TestUsageAnalytics::counting_from_many_threads_loses_nothing() {
    UsageAnalytics usage(options(backend_->base_url()));
    constexpr int kThreads = 4;
    constexpr int kPresses = 25;
    std::vector<std::thread> threads;
    for (int index = 0; index < kThreads; ++index) {
        threads.emplace_back([&usage] {
            for (int press = 0; press < kPresses; ++press) {
                // The wait makes a macro of each press, so a press raises the single key
                // action.macro by one and the total is easy to compare.
                usage.record_button_execution_attempt({action(u"open_url"_s), action(u"wait"_s, u"5"_s)});
            }
        });
    }
    // A flush in the middle moves counts into a batch; none may be lost or counted twice.
    std::thread flusher([&usage] { usage.flush_pending(); });
    for (std::thread& thread : threads) thread.join();
    flusher.join();
    // Runs after all the threads have ended and sends whatever was counted after the flush in the
    // middle.
    flush_off_thread(usage);
    QVERIFY(state().months.isEmpty());
    QVERIFY(state().batches.isEmpty());

    // Added up over all requests, because the presses may be split between batches at any point. A
    // batch without the key would add 0.
    qint64 sent = 0;
    for (const BackendRequest& request : backend_->requests()) {
        sent += body_of(request)[u"counts"_s].toObject()[u"action.macro"_s].toInteger();
    }
    QCOMPARE(sent, qint64(kThreads * kPresses));
}

// Clearing removes what waits to be sent but not the secret. With a new secret the same
// installation would get a second identifier within the month.
void TestUsageAnalytics::clearing_keeps_the_secret() {
    UsageAnalytics usage(options(backend_->base_url()));
    usage.record_button_execution_attempt({action(u"open_url"_s)});
    backend_->set_default_answer({500, {}, false});
    flush_off_thread(usage);
    // The failed flush left a batch and this press leaves a month count, so clearing has both
    // kinds of data to remove.
    usage.record_button_execution_attempt({action(u"open_url"_s)});
    const QString secret = state().analytics_installation_secret;
    QCOMPARE(state().batches.size(), 1);

    usage.clear_pending();
    QVERIFY(state().months.isEmpty());
    QVERIFY(state().batches.isEmpty());
    QCOMPARE(state().analytics_installation_secret, secret);
}

// Each entry point accepts only its own names. A press key given as a technical metric is ignored,
// and an event is counted only if it corresponds to a technical metric.
void TestUsageAnalytics::technical_metrics_and_event_names() {
    UsageAnalytics usage(options(backend_->base_url()));
    CapturedLog log;
    usage.track_technical_metric(METRIC_STUDIO_STARTED);
    usage.track_technical_metric(u"action.open_url"_s);  // not a technical metric
    // The short event name is translated: it is counted as technical.phone_connected, as the
    // comparison at the end shows.
    usage.track_event(u"phone_connected"_s);
    usage.track_event(u"button_pressed"_s);
    QTRY_COMPARE(log.count_out(u"[USAGE_ANALYTICS] LEGACY_EVENT_IGNORED event=button_pressed"_s), 1);
    // Compares the whole map, so a stray action.open_url or button_pressed would fail here.
    QCOMPARE(state().months[u"2027-01"_s],
             (UsageCounts{{u"technical.studio_started"_s, 1}, {u"technical.phone_connected"_s, 1}}));
}

// Runs without a graphical application, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestUsageAnalytics)
#include "test_usage_analytics.moc"
