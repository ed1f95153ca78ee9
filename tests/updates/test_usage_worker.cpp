// The usage worker: a thread of its own that flushes at start and then once per interval, never on the
// caller's thread, and not at all while statistics are off.

#include "shell/paths.h"
#include "store/database.h"
#include "store/settings.h"
#include "updates/usage_metrics.h"
#include "updates/usage_preference.h"
#include "updates/usage_state.h"
#include "updates/usage_worker.h"
#include "usage_backend_server.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace nuvero;
using namespace nuvero::updates;
using namespace nuvero::updates::testing;
using namespace Qt::StringLiterals;

class TestUsageWorker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        qputenv(shell::DATA_HOME_ENV_VAR, home_->path().toUtf8());
        store::init_database();
        backend_ = std::make_unique<UsageBackendServer>();
        backend_->start_serving();
        UsageAnalyticsOptions options;
        options.server_url = backend_->base_url();
        // Shared, because the test goes on counting with the same object that the worker flushes
        // from its own thread.
        counters_ = std::make_shared<UsageAnalytics>(options);
    }
    void cleanup() {
        backend_.reset();
        counters_.reset();
    }

    void flushes_at_start_on_its_own_thread();
    void unforced_tries_wait_for_the_interval();
    void nothing_is_tried_while_statistics_are_off();
    void stopping_with_an_armed_timer_warns_nothing();

private:
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<UsageBackendServer> backend_;
    std::shared_ptr<UsageAnalytics> counters_;
};

void TestUsageWorker::flushes_at_start_on_its_own_thread() {
    counters_->track_technical_metric(METRIC_STUDIO_STARTED);
    // The callback runs on the worker's thread while the test reads the same variables, so both
    // sides take this lock.
    QMutex mutex;
    QStringList threads;
    int confirmed = 0;
    UsageWorkerOptions options;
    options.counters = counters_;
    options.on_flushed = [&](int count) {
        QMutexLocker lock(&mutex);
        threads << QThread::currentThread()->objectName();
        confirmed += count;
    };
    // Declared after the variables the callback refers to, so it is destroyed before them.
    UsageAnalyticsWorker worker(options);
    worker.start();
    QVERIFY(worker.is_running());
    QTRY_COMPARE(backend_->requests().size(), 1);
    // The lock is taken anew for each poll and released in between; held throughout, it would keep
    // the callback from ever adding its entry.
    QTRY_VERIFY([&] {
        QMutexLocker lock(&mutex);
        return threads.size() == 1;
    }());
    QMutexLocker lock(&mutex);
    QCOMPARE(threads, QStringList{u"NuveroUsageAnalytics"_s});
    QCOMPARE(confirmed, 1);
    // Released before stopping, so that a callback waiting for the lock can't hold up the worker's
    // thread.
    lock.unlock();
    worker.stop();
    QVERIFY(!worker.is_running());
}

void TestUsageWorker::unforced_tries_wait_for_the_interval() {
    std::atomic<int> flushes{0};
    UsageWorkerOptions options;
    options.counters = counters_;
    // Far longer than the test, so a second flush can only come from an explicit call.
    options.interval = std::chrono::hours(1);
    options.on_flushed = [&flushes](int) { ++flushes; };
    UsageAnalyticsWorker worker(options);
    worker.start();  // the first try, forced
    QTRY_COMPARE(flushes.load(), 1);
    // Refused because the first try has just used up the interval. A forced try, as below, doesn't
    // wait for it.
    QVERIFY(!worker.maybe_flush_pending_async(false));
    counters_->track_technical_metric(METRIC_PHONE_CONNECTED);
    QVERIFY(worker.maybe_flush_pending_async(true));
    QTRY_COMPARE(flushes.load(), 2);
    // Two flushes but one request: the callback is also called when a flush had no batch to send.
    QTRY_COMPARE(backend_->requests().size(), 1);  // the first flush had nothing to send
}

// The setting is read at each try, not just at start, so the worker's thread keeps running while
// off and needs no restart when statistics come back on.
void TestUsageWorker::nothing_is_tried_while_statistics_are_off() {
    store::set_setting(ANALYTICS_ENABLED_SETTING, u"false"_s);
    std::atomic<int> flushes{0};
    UsageWorkerOptions options;
    options.counters = counters_;
    options.on_flushed = [&flushes](int) { ++flushes; };
    UsageAnalyticsWorker worker(options);
    worker.start();
    QVERIFY(worker.is_running());
    // Forcing skips the interval but not the preference.
    QVERIFY(!worker.maybe_flush_pending_async(true));
    // Switched on again, the next try goes through.
    store::set_setting(ANALYTICS_ENABLED_SETTING, u"true"_s);
    QVERIFY(worker.maybe_flush_pending_async(true));
    // Exactly one: had the try at start gone through despite the setting, there would be two.
    QTRY_COMPARE(flushes.load(), 1);
}

void TestUsageWorker::stopping_with_an_armed_timer_warns_nothing() {
    // Qt gives this warning when a timer is stopped from a thread other than its own. Here it
    // turns into a test failure.
    QTest::failOnWarning(QRegularExpression(u"Timers cannot be stopped"_s));
    std::atomic<int> flushes{0};
    UsageWorkerOptions options;
    options.counters = counters_;
    // With an hour to go, the timer is certain to be still armed when the worker is stopped.
    options.interval = std::chrono::hours(1);
    options.on_flushed = [&flushes](int) { ++flushes; };
    UsageAnalyticsWorker worker(options);
    worker.start();
    QTRY_COMPARE(flushes.load(), 1);
    // Queued behind the start of the interval timer, so the timer runs once this flush is done.
    QVERIFY(worker.maybe_flush_pending_async(true));
    QTRY_COMPARE(flushes.load(), 2);
    worker.stop();
    QVERIFY(!worker.is_running());
}

QTEST_GUILESS_MAIN(TestUsageWorker)
#include "test_usage_worker.moc"
