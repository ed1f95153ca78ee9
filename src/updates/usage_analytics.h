#pragma once
// The monthly usage counters: counting on any thread, turning the counts into batches and sending them to
// the usage backend while the user allows it. Counting and flushing share one state file; a re-entrant
// state lock serialises every read-modify-write of it, a flush lock keeps flushes from overlapping, and
// the network is used outside the state lock, so counting never waits for it. Every failure is
// swallowed with one log line: the Studio never depends on the backend.

#include "model/records.h"
#include "updates/usage_backend.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace nuvero::updates {

struct UsageAnalyticsOptions {
    // Empty: data folder / usage_analytics.json, looked up on each use.
    std::optional<QString> state_path;
    // Empty: configured_usage_server_url(), looked up on each use.
    std::optional<QString> server_url;
    // Empty: is_usage_analytics_enabled() (the environment, then the stored preference).
    std::function<bool()> enabled;
    // Empty: today's local date. Decides the month a count belongs to.
    std::function<QDate()> today;
    // Empty: the running Studio's version.
    std::optional<QString> app_version;
    int timeout_ms = USAGE_ANALYTICS_TIMEOUT_SECONDS * 1000;
};

class UsageAnalytics {
public:
    explicit UsageAnalytics(UsageAnalyticsOptions options = {});

    // Counting happens only while this holds: the user allows statistics and a backend is configured.
    // Counts made otherwise are lost, not queued.
    bool is_collecting() const;
    QString state_path() const;
    QString server_url() const;
    // "yyyy-MM" of today's local date.
    QString current_month() const;

    // The valid actions of a press, before they run (classify_button_press). Never throws.
    void record_button_execution_attempt(const QList<model::Action>& actions) noexcept;
    // technical.studio_started or technical.phone_connected; any other key is ignored. Never throws.
    void track_technical_metric(const QString& metric_key) noexcept;
    // The older event names "studio_started" and "phone_connected"; others are logged and ignored.
    void track_event(const QString& event_name) noexcept;
    // Adds 1 to each allowed key in the current month. Throws on a state file that cannot be written.
    void increment_metrics(const QStringList& metric_keys);

    // Turns every month's counts into a batch and sends every pending batch, one after the other;
    // confirmed ones are removed. Blocks for the network: call it off the GUI thread. Does nothing while
    // not collecting or while another flush runs. Returns how many batches were confirmed. Never throws.
    int flush_pending() noexcept;
    // Empties the counts and batches; the secret stays. Throws on a state file that cannot be written.
    void clear_pending();

private:
    // Moves every month with counts into a new batch; returns the batches to send.
    QList<QJsonObject> batch_months();
    void remove_confirmed(const QStringList& batch_ids);

    UsageAnalyticsOptions options_;
    std::recursive_mutex state_lock_;
    std::mutex flush_lock_;
};

// The Studio's own counters, with the default options until others are installed (tests, start-up).
std::shared_ptr<UsageAnalytics> usage_analytics();
void install_usage_analytics(UsageAnalyticsOptions options);

// The process-wide counters, for callers that do not hold an instance.
void record_button_execution_attempt(const QList<model::Action>& actions) noexcept;
void track_technical_metric(const QString& metric_key) noexcept;
void track_event(const QString& event_name) noexcept;
int flush_pending() noexcept;
void clear_pending_usage_analytics();
// Stores the preference; with `clear_pending` also drops what was not sent yet. The about dialog passes
// false: switching off keeps pending data on disk, sent once statistics are on again.
void set_usage_analytics_enabled(bool enabled, bool clear_pending = false);
QString current_month();

}  // namespace nuvero::updates
