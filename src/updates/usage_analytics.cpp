/*
 * Counts usage by month in a state file, turns the counts into batches and sends them. A count
 * goes from a noexcept entry point to increment_metrics, which filters the keys and rewrites the
 * file under state_lock_. A flush saves its batches through batch_months, sends them without that
 * lock, then lets remove_confirmed drop the acknowledged ones. Because batches are saved before
 * they are sent, a failed send leaves its batch in the file for a later flush. The free functions
 * at the end pass their calls on to one shared instance.
 */
#include "updates/usage_analytics.h"

#include "shell/app_info.h"
#include "shell/error_type_name.h"
#include "shell/logging.h"
#include "shell/paths.h"
#include "updates/usage_batch.h"
#include "updates/usage_metrics.h"
#include "updates/usage_preference.h"
#include "updates/usage_state.h"

#include <exception>
#include <memory>

namespace nuvero::updates {

using namespace Qt::StringLiterals;

namespace {

// Called from the catch handlers of noexcept functions, so an exception from building or printing
// the line has to end here; if it got out, the process would terminate.
void log_ignored(const QString& tag, const QString& type) noexcept {
    try {
        shell::print_line(u"[USAGE_ANALYTICS] %1 error=%2"_s.arg(tag, type));
    } catch (...) {
    }
}

// Runs `work`, logging whatever it throws under `tag` with the error's type name.
template <typename Work>
void swallowing(const QString& tag, Work&& work) noexcept {
    try {
        work();
    } catch (const std::exception& error) {
        log_ignored(tag, shell::error_type_name(error));
    } catch (...) {
        log_ignored(tag, u"unknown"_s);
    }
}

}  // namespace

UsageAnalytics::UsageAnalytics(UsageAnalyticsOptions options) : options_(std::move(options)) {}

QString UsageAnalytics::state_path() const {
    return options_.state_path ? *options_.state_path : usage_analytics_state_path();
}

QString UsageAnalytics::server_url() const {
    return options_.server_url ? *options_.server_url : configured_usage_server_url();
}

bool UsageAnalytics::is_collecting() const {
    // Tested first, so without a backend address the preference is not read at all.
    if (server_url().isEmpty()) return false;
    return options_.enabled ? options_.enabled() : is_usage_analytics_enabled();
}

QString UsageAnalytics::current_month() const {
    const QDate today = options_.today ? options_.today() : QDate::currentDate();
    return today.toString(u"yyyy-MM"_s);
}

void UsageAnalytics::record_button_execution_attempt(const QList<model::Action>& actions) noexcept {
    swallowing(u"RECORD_IGNORED"_s, [&] {
        // One press can give two keys, such as "action.media" with "media.mute"; both are added in
        // a single update of the file.
        const QStringList keys = classify_button_press(actions);
        if (!keys.isEmpty()) increment_metrics(keys);
    });
}

void UsageAnalytics::track_technical_metric(const QString& metric_key) noexcept {
    swallowing(u"TECHNICAL_IGNORED"_s, [&] {
        // Narrower than the test in increment_metrics: "action.macro" is an allowed key there but
        // is ignored when it arrives this way.
        if (is_technical_usage_metric(metric_key)) increment_metrics({metric_key});
    });
}

void UsageAnalytics::track_event(const QString& event_name) noexcept {
    if (event_name == u"studio_started"_s) {
        track_technical_metric(METRIC_STUDIO_STARTED);
    } else if (event_name == u"phone_connected"_s) {
        track_technical_metric(METRIC_PHONE_CONNECTED);
    } else {
        swallowing(u"TECHNICAL_IGNORED"_s, [&] {
            shell::print_line(u"[USAGE_ANALYTICS] LEGACY_EVENT_IGNORED event="_s + event_name);
        });
    }
}

void UsageAnalytics::increment_metrics(const QStringList& metric_keys) {
    if (!is_collecting()) return;
    QStringList keys;
    for (const QString& key : metric_keys) {
        if (is_allowed_usage_metric(key)) keys.append(key);
    }
    if (keys.isEmpty()) return;
    // Taken before waiting for the lock, so a count made just before midnight on the last day
    // stays in its own month.
    const QString month = current_month();
    std::lock_guard lock(state_lock_);
    const QString path = state_path();
    // Folders are prepared for the default location only; a state_path given in the options is
    // used as it is.
    if (!options_.state_path) shell::prepare_directories();
    UsageState state = load_usage_state(path);
    UsageCounts& counts = state.months[month];
    // A missing key starts at 0, so the first count makes it 1. A key listed twice in one call is
    // counted twice.
    for (const QString& key : keys) counts[key] += 1;
    save_usage_state(path, state);
}

// Returns the batches left over from earlier flushes together with the new ones, so retrying needs
// no separate step.
QList<QJsonObject> UsageAnalytics::batch_months() {
    std::lock_guard lock(state_lock_);
    const QString path = state_path();
    if (!options_.state_path) shell::prepare_directories();
    UsageState state = load_usage_state(path);
    const QString version = options_.app_version.value_or(shell::STUDIO_VERSION);
    // Every month goes, the current one too: each flush sends what was counted since the last one.
    for (auto month = state.months.cbegin(); month != state.months.cend(); ++month) {
        if (month.value().isEmpty()) continue;
        const QJsonObject batch =
            make_usage_batch(month.key(), month.value(), state.analytics_installation_secret, version);
        state.batches.insert(batch.value(u"batch_id"_s).toString(), batch);
    }
    // Emptying the months and adding their batches reach the file in the same save, so a count is
    // not kept in both places. If the save throws, the flush ends before anything is sent.
    state.months.clear();
    save_usage_state(path, state);
    return state.batches.values();
}

void UsageAnalytics::remove_confirmed(const QStringList& batch_ids) {
    std::lock_guard lock(state_lock_);
    const QString path = state_path();
    // Read again instead of reusing the state from batch_months: presses counted during sending
    // have changed the file, and writing the older state would lose them.
    UsageState state = load_usage_state(path);
    for (const QString& id : batch_ids) state.batches.remove(id);
    save_usage_state(path, state);
}

int UsageAnalytics::flush_pending() noexcept {
    int confirmed_count = 0;
    swallowing(u"FLUSH_IGNORED"_s, [&] {
        if (!is_collecting()) return;
        // A second flush gives up and returns 0 instead of waiting, since both would otherwise
        // send the same pending batches.
        std::unique_lock flush(flush_lock_, std::try_to_lock);
        if (!flush.owns_lock()) return;
        const QString url = server_url();
        const QList<QJsonObject> pending = batch_months();

        // Sent outside the state lock: presses keep counting meanwhile.
        QStringList confirmed;
        for (const QJsonObject& batch : pending) {
            // Caught for each batch, so one failure does not hold back the others: with three
            // pending and the second timing out, the first and third are removed and the result is
            // 2.
            try {
                if (is_batch_confirmed(send_usage_batch(url, batch, options_.timeout_ms))) {
                    confirmed.append(batch.value(u"batch_id"_s).toString());
                }
            } catch (const UsageSendError& error) {
                log_ignored(u"SEND_FAILED"_s, error.type_name());
            } catch (const std::exception& error) {
                log_ignored(u"SEND_FAILED"_s, shell::error_type_name(error));
            }
        }
        if (!confirmed.isEmpty()) remove_confirmed(confirmed);
        // Set after the removal. If that throws, the flush returns 0 and the batches stay in the
        // file; sent again, they can still be confirmed by a `duplicate` answer.
        confirmed_count = int(confirmed.size());
    });
    return confirmed_count;
}

// A flush already sending works from its own list of batches, so clearing the file does not call
// those back.
void UsageAnalytics::clear_pending() {
    std::lock_guard lock(state_lock_);
    const QString path = state_path();
    if (!options_.state_path) shell::prepare_directories();
    UsageState state = load_usage_state(path);
    state.months.clear();
    state.batches.clear();
    save_usage_state(path, state);
}

namespace {

// The mutex guards only the pointer; the instance behind it protects its state with its own locks.
struct ProcessCounters {
    std::mutex mutex;
    std::shared_ptr<UsageAnalytics> counters;
};

ProcessCounters& process_counters() {
    static ProcessCounters* instance = new ProcessCounters();  // never destroyed: threads may count at exit
    return *instance;
}

}  // namespace

std::shared_ptr<UsageAnalytics> usage_analytics() {
    ProcessCounters& process = process_counters();
    std::lock_guard lock(process.mutex);
    if (!process.counters) process.counters = std::make_shared<UsageAnalytics>();
    // Callers get a shared owner, so an instance replaced by install_usage_analytics lives on
    // until the calls using it have finished.
    return process.counters;
}

void install_usage_analytics(UsageAnalyticsOptions options) {
    ProcessCounters& process = process_counters();
    // Built before the lock is taken, which leaves only the exchange of the pointer under it.
    auto counters = std::make_shared<UsageAnalytics>(std::move(options));
    std::lock_guard lock(process.mutex);
    process.counters = std::move(counters);
}

void record_button_execution_attempt(const QList<model::Action>& actions) noexcept {
    // The member function does not throw, but fetching or creating the shared instance can.
    try {
        usage_analytics()->record_button_execution_attempt(actions);
    } catch (...) {
    }
}

void track_technical_metric(const QString& metric_key) noexcept {
    try {
        usage_analytics()->track_technical_metric(metric_key);
    } catch (...) {
    }
}

void track_event(const QString& event_name) noexcept {
    try {
        usage_analytics()->track_event(event_name);
    } catch (...) {
    }
}

int flush_pending() noexcept {
    try {
        return usage_analytics()->flush_pending();
    } catch (...) {
        return 0;
    }
}

void clear_pending_usage_analytics() {
    usage_analytics()->clear_pending();
}

void set_usage_analytics_enabled(bool enabled, bool clear_pending) {
    // Stored before anything is cleared: if storing throws, the pending data is still there.
    store_usage_analytics_preference(enabled);
    if (clear_pending) clear_pending_usage_analytics();
}

QString current_month() {
    return usage_analytics()->current_month();
}

}  // namespace nuvero::updates
