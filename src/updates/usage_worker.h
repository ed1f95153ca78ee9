#pragma once
// The usage-statistics worker: a thread of its own ("NuveroUsageAnalytics") that tries a flush at start
// and then every 30 minutes. Flushes block on the network, so they run on this thread, never on the
// GUI thread; a try while statistics are off does nothing, and pending data wait on disk.

#include "updates/usage_analytics.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QObject;
class QThread;
class QTimer;

namespace nuvero::updates {

inline constexpr std::chrono::seconds USAGE_ANALYTICS_FLUSH_INTERVAL{1800};
inline const QString USAGE_ANALYTICS_THREAD_NAME = QStringLiteral("NuveroUsageAnalytics");

struct UsageWorkerOptions {
    // Empty: the process-wide counters (usage_analytics()).
    std::shared_ptr<UsageAnalytics> counters;
    std::chrono::milliseconds interval = USAGE_ANALYTICS_FLUSH_INTERVAL;
    // Called on the worker thread after each flush with the number of confirmed batches (tests).
    std::function<void(int confirmed)> on_flushed;
};

class UsageAnalyticsWorker {
public:
    explicit UsageAnalyticsWorker(UsageWorkerOptions options = {});
    // Stops the thread; a send in progress is abandoned and its batch stays pending.
    ~UsageAnalyticsWorker();
    UsageAnalyticsWorker(const UsageAnalyticsWorker&) = delete;
    UsageAnalyticsWorker& operator=(const UsageAnalyticsWorker&) = delete;

    // Starts the thread and tries a flush at once. A second call does nothing.
    void start();
    void stop();
    bool is_running() const;

    // Any thread; returns at once. Does nothing while statistics are not collected, or, unless forced,
    // within one interval of the previous try. Otherwise records the try and queues a flush on the
    // worker thread. True when a flush was queued.
    bool maybe_flush_pending_async(bool force);

private:
    std::shared_ptr<UsageAnalytics> counters() const;
    // Time left until an unforced try may run again.
    std::chrono::milliseconds time_to_next_try() const;
    void tick(QTimer& timer);

    UsageWorkerOptions options_;
    mutable std::mutex mutex_;
    std::unique_ptr<QThread> thread_;
    QObject* context_ = nullptr;  // lives on the worker thread
    QTimer* timer_ = nullptr;     // child of context_
    std::optional<std::chrono::steady_clock::time_point> last_attempt_;
};

// Starts the Studio's worker unless one runs, and returns it. It is stopped when the application ends.
UsageAnalyticsWorker* start_usage_analytics_worker();
// The running worker's try (nothing without a worker).
bool maybe_flush_pending_async(bool force);

}  // namespace nuvero::updates
