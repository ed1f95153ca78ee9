#pragma once
// Everything one run of the bench measured, for the report.

#include "bench_options.h"
#include "hostile_run.h"
#include "latency_samples.h"
#include "link_measurements.h"
#include "press_delivery.h"
#include "studio_attack.h"
#include "studio_memory.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace nuvero::bench {

struct BenchResults {
    BenchOptions options;
    int buttons = 0;
    Duration store_fill_time{};
    qsizetype sync_bytes = 0;
    Measured ping;
    PressLatency press;
    Measured request_sync;
    int broadcast_phones = 0;
    Measured broadcast;
    PressDelivery delivery;
    // Text typed through the recording keyboard during the load run, and what its presses should type.
    qint64 typed_texts_recorded = 0;
    qint64 typed_texts_expected = 0;
    // The press load again beside the hostile crowd, with the bench process's memory meanwhile.
    std::optional<HostileRun> hostile;
    std::optional<StudioMemory> studio;
    std::optional<StudioUnderAttack> studio_attacked;
    int link_log_lines = 0;
    Duration total_time{};
};

}  // namespace nuvero::bench
