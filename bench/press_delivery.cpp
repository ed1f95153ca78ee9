/*
 * Presses buttons from many phones at once and compares the replies with the presses, per phone
 * and button. Each phone gets a fixed plan: a loop sends its first few presses, then its
 * on_message callback sends one more for each result. Meanwhile the function waits until the plans
 * are answered or the replies stop, lingers for duplicates and adds up the tallies. Callbacks and
 * waiting code share those tallies without a lock, so the callbacks must run on the calling
 * thread.
 */
#include "press_delivery.h"

#include "event_pump.h"

#include <QHash>

#include <algorithm>
#include <chrono>
#include <vector>

namespace nuvero::bench {

namespace {

using namespace std::chrono_literals;

// No reply at all for this long means the rest is not coming.
constexpr std::chrono::milliseconds QUIET_LIMIT = 10s;
// After the last expected reply, time for a late duplicate to show up.
constexpr std::chrono::milliseconds DUPLICATE_GRACE = 500ms;

const QString EXECUTED = QStringLiteral("executed");
const QString EXECUTION_RESULT = QStringLiteral("execution_result");

struct PhoneRun {
    QList<qint64> plan;  // the buttons this phone presses, in order
    int sent = 0;
    int answered = 0;  // execution_result received
    QHash<qint64, int> pressed;
    QHash<qint64, int> executed;
    QHash<qint64, int> results;
};

// Two passes, because a button may appear in only one of the maps. Three presses with two replies
// add 1 lost; one press with two replies adds 1 duplicated; a reply for a button never pressed
// also adds 1 duplicated.
void add_counts(DeliveryCount& count, const QHash<qint64, int>& pressed, const QHash<qint64, int>& replies) {
    for (auto it = pressed.cbegin(); it != pressed.cend(); ++it) {
        count.lost += std::max(0, it.value() - replies.value(it.key()));
    }
    for (auto it = replies.cbegin(); it != replies.cend(); ++it) {
        count.received += it.value();
        count.duplicated += std::max(0, it.value() - pressed.value(it.key()));
    }
}

}  // namespace

PressDelivery check_press_delivery(const PhoneFleet& fleet, const QList<qint64>& button_ids,
                                   int presses_per_phone, int presses_in_flight) {
    PressDelivery delivery;
    std::vector<PhoneRun> runs(fleet.size());
    qint64 replies_seen = 0;
    const int window = std::max(presses_in_flight, 1);

    // Needs an unsent press left in the plan. The press is counted before it goes out, so its
    // reply cannot come ahead of the count.
    const auto send_next = [&](std::size_t phone) {
        PhoneRun& run = runs[phone];
        const qint64 button_id = run.plan.at(run.sent++);
        run.pressed[button_id] += 1;
        fleet[phone]->press(button_id);
    };

    for (std::size_t phone = 0; phone < fleet.size(); ++phone) {
        PhoneRun& run = runs[phone];
        // Different phones start at different buttons; within a phone a button repeats only when it
        // presses more often than there are buttons.
        for (int press = 0; press < presses_per_phone; ++press) {
            // With 10 buttons, press 3 of phone 2 takes index (14 + 3) % 10 = 7. The list must not
            // be empty.
            run.plan.append(button_ids.at((qsizetype(phone) * 7 + press) % button_ids.size()));
        }
        fleet[phone]->on_message = [&, phone](const PhoneMessage& message) {
            PhoneRun& own = runs[phone];
            if (!message.button_id) return;
            const qint64 button_id = *message.button_id;
            if (message.type == EXECUTED) {
                ++replies_seen;
                own.executed[button_id] += 1;
            } else if (message.type == EXECUTION_RESULT) {
                ++replies_seen;
                // Runs before the result is counted: a first result with no "executed" gives 0 < 1
                // and is an inversion, with one it gives 1 < 1 and is not.
                if (own.executed.value(button_id) < own.results.value(button_id) + 1) {
                    ++delivery.result_before_executed;
                }
                own.results[button_id] += 1;
                delivery.result_statuses[message.status] += 1;
                ++own.answered;
                if (own.sent < own.plan.size()) send_next(phone);
            }
        };
    }

    const Clock::time_point started_at = Clock::now();
    for (std::size_t phone = 0; phone < fleet.size(); ++phone) {
        for (int press = 0; press < std::min(window, presses_per_phone); ++press) send_next(phone);
    }
    const auto all_answered = [&]() {
        return std::all_of(runs.begin(), runs.end(),
                           [](const PhoneRun& run) { return run.answered >= run.plan.size(); });
    };
    while (!all_answered()) {
        const qint64 seen = replies_seen;
        // Only a full quiet period without a single reply is a stall; a slow run that still gets
        // replies goes round again.
        if (!wait_until(all_answered, QUIET_LIMIT) && replies_seen == seen) {
            delivery.stalled = true;
            break;
        }
    }
    // Taken before the grace period, which therefore does not count. A stalled run does include
    // its quiet wait.
    delivery.elapsed = Clock::now() - started_at;
    keep_running_for(DUPLICATE_GRACE);

    for (std::size_t phone = 0; phone < fleet.size(); ++phone) {
        // The callback refers to locals of this function while the phones live on, so it must be
        // removed before returning.
        fleet[phone]->on_message = nullptr;
        const PhoneRun& run = runs[phone];
        delivery.planned += run.plan.size();
        delivery.presses += run.sent;
        add_counts(delivery.executed, run.pressed, run.executed);
        add_counts(delivery.results, run.pressed, run.results);
    }
    return delivery;
}

}  // namespace nuvero::bench
