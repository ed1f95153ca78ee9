#pragma once
// Latencies seen by phones, one request at a time: WebSocket ping, press to "executed", request_sync to
// sync, and one broadcast reaching every phone. A reply that does not come within the per-sample deadline
// is counted as missing and the measurement goes on.

#include "bench_phone.h"
#include "latency_samples.h"
#include "phone_fleet.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace nuvero::bench {

struct Measured {
    LatencySamples samples;
    int missing = 0;
};

// Ping frame to pong frame; the server's WebSocket layer answers on the phone-link thread.
Measured measure_ping(BenchPhone& phone, int samples);

struct PressLatency {
    Measured executed;  // press sent -> "executed"
    Measured result;    // press sent -> "execution_result"
    QMap<QString, int> result_statuses;
};
// Presses the buttons in turn, waiting for each press's result before the next.
PressLatency measure_press(BenchPhone& phone, const QList<qint64>& button_ids, int samples);

// "request_sync" sent -> the whole sync received.
Measured measure_request_sync(BenchPhone& phone, int samples);

// `broadcast` called (it returns at once) -> the last phone of the fleet received the sync, per round.
Measured measure_broadcast(const PhoneFleet& fleet, const std::function<void()>& broadcast, int rounds);

}  // namespace nuvero::bench
