/*
 * Answers percentiles from a sorted copy, leaving the samples in the order they were added, and
 * converts durations for printing.
 */
#include "latency_samples.h"

#include <algorithm>
#include <cmath>

namespace nuvero::bench {

Duration LatencySamples::percentile(double percent) const {
    if (samples_.empty()) return Duration::zero();
    std::vector<Duration> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    // With 10 samples, 99 percent gives rank 10 and index 9; 0 percent is raised to rank 1, index
    // 0.
    const double rank = std::ceil(percent / 100.0 * double(sorted.size()));
    const auto index = std::clamp<std::size_t>(std::size_t(std::max(rank, 1.0)) - 1, 0, sorted.size() - 1);
    return sorted[index];
}

Duration LatencySamples::max() const {
    if (samples_.empty()) return Duration::zero();
    return *std::max_element(samples_.begin(), samples_.end());
}

double to_ms(Duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace nuvero::bench
