/*
 * Runs flushes on a dedicated thread by queueing them to a context object that lives there.
 * start() builds thread, context and timer, queues a forced flush and then arms the timer; each
 * tick tries again and rearms it. mutex_ guards the thread, the two raw pointers and the time of
 * the last try, which callers on other threads also reach. The process-wide worker has a mutex of
 * its own, and where both are held that one is taken first.
 */
#include "updates/usage_worker.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace nuvero::updates {

using namespace std::chrono;

UsageAnalyticsWorker::UsageAnalyticsWorker(UsageWorkerOptions options) : options_(std::move(options)) {}

UsageAnalyticsWorker::~UsageAnalyticsWorker() {
    stop();
}

std::shared_ptr<UsageAnalytics> UsageAnalyticsWorker::counters() const {
    return options_.counters ? options_.counters : usage_analytics();
}

void UsageAnalyticsWorker::start() {
    {
        std::lock_guard lock(mutex_);
        if (thread_) return;
        thread_ = std::make_unique<QThread>();
        thread_->setObjectName(USAGE_ANALYTICS_THREAD_NAME);
        context_ = new QObject();
        timer_ = new QTimer(context_);
        // tick() restarts the timer with a newly computed delay, so a try made by another caller
        // pushes the next one back.
        timer_->setSingleShot(true);
        // Never early: an unforced try must find a whole interval since the previous one.
        timer_->setTimerType(Qt::PreciseTimer);
        QTimer* timer = timer_;
        // With context_ as the receiver, the handler runs on the worker thread. The timer is
        // captured because timer_ may only be read under the mutex.
        QObject::connect(timer, &QTimer::timeout, context_, [this, timer] { tick(*timer); });
        // Deleted on its own thread as that thread ends: its timer cannot be stopped from another one.
        QObject::connect(thread_.get(), &QThread::finished, context_, &QObject::deleteLater);
        // The timer moves along as a child of the context.
        context_->moveToThread(thread_.get());
        thread_->start();
    }
    // Called without the lock, because it takes mutex_ itself and std::mutex is not recursive.
    maybe_flush_pending_async(true);
    std::lock_guard lock(mutex_);
    QTimer* timer = timer_;
    // A QTimer must be started on its own thread, hence the queued call. It runs after the first
    // flush and computes the delay then: if that flush took 10 seconds, 29 minutes 50 seconds
    // remain of 30 minutes.
    QMetaObject::invokeMethod(
        context_, [this, timer] { timer->start(std::max(time_to_next_try(), milliseconds(1))); },
        Qt::QueuedConnection);
}

// The members are emptied under the lock, but the wait happens after releasing it: a running
// tick() needs mutex_ and would otherwise block forever. A second call finds no thread and
// returns.
void UsageAnalyticsWorker::stop() {
    std::unique_ptr<QThread> thread;
    {
        std::lock_guard lock(mutex_);
        thread = std::move(thread_);
        context_ = nullptr;
        timer_ = nullptr;
    }
    if (!thread) return;
    // Ends the loop and any wait for an answer inside it; the context goes with the thread.
    thread->quit();
    // Must finish before the unique_ptr destroys the QThread, since destroying a running one
    // aborts the program. For that reason stop() cannot be called from the worker thread.
    thread->wait();
}

bool UsageAnalyticsWorker::is_running() const {
    std::lock_guard lock(mutex_);
    return thread_ && thread_->isRunning();
}

// With an interval of 1800 s, a try 600 s ago leaves 1200 s and one 2000 s ago leaves 0. Before
// the first try the whole interval is left.
milliseconds UsageAnalyticsWorker::time_to_next_try() const {
    std::lock_guard lock(mutex_);
    if (!last_attempt_) return options_.interval;
    const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - *last_attempt_);
    return std::max(options_.interval - elapsed, milliseconds(0));
}

bool UsageAnalyticsWorker::maybe_flush_pending_async(bool force) {
    const std::shared_ptr<UsageAnalytics> target = counters();
    if (!target->is_collecting()) return false;
    std::lock_guard lock(mutex_);
    if (!context_) return false;
    const auto now = steady_clock::now();
    if (!force && last_attempt_ && now - *last_attempt_ < options_.interval) return false;
    // Marks when the flush was queued, not when it ended; forced tries count as well and delay the
    // next unforced one.
    last_attempt_ = now;
    std::function<void(int)> on_flushed = options_.on_flushed;
    return QMetaObject::invokeMethod(
        context_,
        [target, on_flushed] {
            const int confirmed = target->flush_pending();
            if (on_flushed) on_flushed(confirmed);
        },
        Qt::QueuedConnection);
}

void UsageAnalyticsWorker::tick(QTimer& timer) {
    maybe_flush_pending_async(false);
    // Another caller may have tried in between; the next unforced try waits a whole interval after it.
    timer.start(std::max(time_to_next_try(), milliseconds(1000)));
}

namespace {

struct ProcessWorker {
    std::mutex mutex;
    std::unique_ptr<UsageAnalyticsWorker> worker;
};

ProcessWorker& process_worker() {
    static ProcessWorker* instance = new ProcessWorker();  // never destroyed: see stop_worker_at_exit
    return *instance;
}

// Stopped while Qt is still there, before the application object goes.
void stop_worker_at_exit() {
    std::unique_ptr<UsageAnalyticsWorker> worker;
    {
        ProcessWorker& process = process_worker();
        std::lock_guard lock(process.mutex);
        // Once the worker is taken out, later tries find none and return false, and the wait for
        // its thread runs without the lock.
        worker = std::move(process.worker);
    }
    if (worker) worker->stop();
}

}  // namespace

UsageAnalyticsWorker* start_usage_analytics_worker() {
    ProcessWorker& process = process_worker();
    UsageAnalyticsWorker* worker = nullptr;
    {
        std::lock_guard lock(process.mutex);
        if (process.worker && process.worker->is_running()) return process.worker.get();
        // A worker that was stopped is kept and started again, so the exit routine is registered
        // only when one is created.
        if (!process.worker) {
            process.worker = std::make_unique<UsageAnalyticsWorker>();
            if (QCoreApplication::instance()) qAddPostRoutine(&stop_worker_at_exit);
        }
        worker = process.worker.get();
    }
    worker->start();
    return worker;
}

bool maybe_flush_pending_async(bool force) {
    ProcessWorker& process = process_worker();
    // Held during the call so that the exit routine cannot take the worker away while it is in
    // use.
    std::lock_guard lock(process.mutex);
    return process.worker && process.worker->maybe_flush_pending_async(force);
}

}  // namespace nuvero::updates
