/*
 * Times round trips between the bench's phones and the Studio: note the time, send, wait through
 * wait_until for the reply, then store the difference. The three single-phone measurements start
 * at a negative index, so their warm-up replies are not stored; broadcast rounds have no warm-up.
 * Ping and press learn of replies through callbacks on the phone, which write into locals of the
 * running function. Sync and broadcast instead compare a phone's sync count with one taken before
 * sending.
 */
#include "link_measurements.h"

#include "event_pump.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace nuvero::bench {

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds SAMPLE_DEADLINE = 10s;
// First replies warm caches and lazily built state on both sides; they are not counted.
constexpr int WARM_UP_SAMPLES = 5;

const QString EXECUTED = QStringLiteral("executed");
const QString EXECUTION_RESULT = QStringLiteral("execution_result");

}  // namespace

Measured measure_ping(BenchPhone& phone, int samples) {
    Measured measured;
    std::optional<Clock::time_point> pong_at;
    phone.on_pong = [&pong_at](Clock::time_point at) { pong_at = at; };
    // With 100 samples the index runs from -5 to 99: 105 pings, of which those from 0 on are
    // stored.
    for (int index = -WARM_UP_SAMPLES; index < samples; ++index) {
        pong_at.reset();
        const Clock::time_point sent_at = Clock::now();
        phone.ping();
        if (!wait_until([&pong_at]() { return pong_at.has_value(); }, SAMPLE_DEADLINE)) {
            ++measured.missing;
            continue;
        }
        if (index >= 0) measured.samples.add(*pong_at - sent_at);
    }
    // The handler writes to pong_at, a local, so it must not stay on the phone after the return.
    phone.on_pong = nullptr;
    return measured;
}

PressLatency measure_press(BenchPhone& phone, const QList<qint64>& button_ids, int samples) {
    PressLatency latency;
    qint64 pressed = 0;
    std::optional<Clock::time_point> executed_at;
    std::optional<Clock::time_point> result_at;
    QString status;
    phone.on_message = [&](const PhoneMessage& message) {
        // A message without a button has an empty optional, which never equals a number, so it is
        // dropped here too.
        if (message.button_id != pressed) return;
        if (message.type == EXECUTED && !executed_at) executed_at = message.received_at;
        if (message.type == EXECUTION_RESULT && !result_at) {
            result_at = message.received_at;
            status = message.status;
        }
    };
    for (int index = -WARM_UP_SAMPLES; index < samples; ++index) {
        // With 3 buttons, indexes -5, -4, -3 and -2 pick positions 0, 1, 2 and 0. The list must
        // not be empty, or the remainder would divide by zero.
        pressed = button_ids.at(qsizetype(index + WARM_UP_SAMPLES) % button_ids.size());
        executed_at.reset();
        result_at.reset();
        const Clock::time_point sent_at = Clock::now();
        phone.press(pressed);
        // The outcome is not checked because the two replies are judged apart below: after a
        // timeout one can be stored and the other counted as missing.
        wait_until([&]() { return executed_at && result_at; }, SAMPLE_DEADLINE);
        if (index < 0) continue;
        if (executed_at) {
            latency.executed.samples.add(*executed_at - sent_at);
        } else {
            ++latency.executed.missing;
        }
        if (result_at) {
            latency.result.samples.add(*result_at - sent_at);
            latency.result_statuses[status] += 1;
        } else {
            ++latency.result.missing;
        }
    }
    phone.on_message = nullptr;
    return latency;
}

Measured measure_request_sync(BenchPhone& phone, int samples) {
    Measured measured;
    for (int index = -WARM_UP_SAMPLES; index < samples; ++index) {
        const int before = phone.sync_count();
        const Clock::time_point sent_at = Clock::now();
        phone.request_sync();
        if (!wait_until([&]() { return phone.sync_count() > before; }, SAMPLE_DEADLINE)) {
            ++measured.missing;
            continue;
        }
        if (index >= 0) measured.samples.add(phone.last_sync_at() - sent_at);
    }
    return measured;
}

Measured measure_broadcast(const PhoneFleet& fleet, const std::function<void()>& broadcast, int rounds) {
    Measured measured;
    for (int round = 0; round < rounds; ++round) {
        std::vector<int> before;
        for (const auto& phone : fleet) before.push_back(phone->sync_count());
        const auto all_received = [&]() {
            for (std::size_t index = 0; index < fleet.size(); ++index) {
                if (fleet[index]->sync_count() <= before[index]) return false;
            }
            return true;
        };
        const Clock::time_point started_at = Clock::now();
        broadcast();
        if (!wait_until(all_received, SAMPLE_DEADLINE)) {
            ++measured.missing;
            continue;
        }
        Clock::time_point last = started_at;
        // The slowest phone sets the round: syncs 3, 9 and 5 ms after the start give 9 ms.
        for (const auto& phone : fleet) last = std::max(last, phone->last_sync_at());
        measured.samples.add(last - started_at);
    }
    return measured;
}

}  // namespace nuvero::bench
