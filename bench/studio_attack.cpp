/*
 * Runs a hostile crowd against a Studio that is already serving a phone, and has that phone ask
 * for a sync about every half second. A failed phone ends the asking early. Memory is read only
 * after the crowd has stopped.
 */
#include "studio_attack.h"

#include "bench_phone.h"
#include "event_pump.h"

namespace nuvero::bench {

namespace {

using namespace std::chrono_literals;

constexpr auto ASK_EVERY = 500ms;
constexpr auto LAST_SYNC_GRACE = 5s;

}  // namespace

StudioUnderAttack attack_studio(const StudioProcess& studio, BenchPhone& phone, std::chrono::seconds duration,
                                const QString& slow_reader_token) {
    StudioUnderAttack attack;
    HostileOptions options;
    options.websocket_port = studio.websocket_port;
    options.icon_port = studio.icon_port;
    options.slow_reader_token = slow_reader_token;
    options.watched_pid = studio.pid;
    // The phone's count includes syncs from before the attack, so this baseline is subtracted.
    const int syncs_before = phone.sync_count();

    HostileCrowd crowd(options);
    crowd.start();
    const Clock::time_point end = Clock::now() + duration;
    while (Clock::now() < end && !phone.has_failed()) {
        phone.request_sync();
        ++attack.syncs_asked;
        keep_running_for(ASK_EVERY);
    }
    wait_until(
        [&]() { return phone.sync_count() - syncs_before >= attack.syncs_asked || phone.has_failed(); },
        LAST_SYNC_GRACE);
    // Stopped only after the wait for outstanding syncs, so the last ones are still served under
    // load.
    attack.hostile = crowd.stop();
    attack.syncs_received = phone.sync_count() - syncs_before;
    keep_running_for(500ms);  // let the Studio let go of what the crowd left
    attack.rss_after_kib = resident_kib(studio.pid);
    attack.peak_rss_kib = peak_resident_kib(studio.pid);
    return attack;
}

}  // namespace nuvero::bench
