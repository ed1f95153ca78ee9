#include "hostile_run.h"

#include "event_pump.h"

#include <chrono>

namespace nuvero::bench {

namespace {

void add_count(DeliveryCount& total, const DeliveryCount& round) {
    total.received += round.received;
    total.lost += round.lost;
    total.duplicated += round.duplicated;
}

void add_round(PressDelivery& total, const PressDelivery& round) {
    total.planned += round.planned;
    total.presses += round.presses;
    add_count(total.executed, round.executed);
    add_count(total.results, round.results);
    total.result_before_executed += round.result_before_executed;
    for (auto it = round.result_statuses.cbegin(); it != round.result_statuses.cend(); ++it) {
        total.result_statuses[it.key()] += it.value();
    }
    total.elapsed += round.elapsed;
    total.stalled = total.stalled || round.stalled;
}

}  // namespace

HostileRun press_beside_hostile_clients(const PhoneFleet& fleet, const QList<qint64>& button_ids,
                                        int presses_per_phone, int presses_in_flight,
                                        std::chrono::seconds at_least, const HostileOptions& hostile,
                                        const std::function<int()>& aborted_lines) {
    using namespace std::chrono_literals;
    HostileRun run;
    const int aborts_before = aborted_lines();
    HostileCrowd crowd(hostile);
    crowd.start();
    keep_running_for(1s);
    const Clock::time_point started_at = Clock::now();
    do {
        add_round(run.delivery,
                  check_press_delivery(fleet, button_ids, presses_per_phone, presses_in_flight));
    } while (Clock::now() - started_at < at_least && !run.delivery.stalled);
    run.hostile = crowd.stop();
    keep_running_for(200ms);  // the last abort lines reach the counter
    run.send_queue_aborts = aborted_lines() - aborts_before;
    return run;
}

}  // namespace nuvero::bench
