#pragma once
// Durations collected by one measurement and the percentiles the report prints.

#include <chrono>
#include <vector>

namespace nuvero::bench {

using Clock = std::chrono::steady_clock;
using Duration = std::chrono::nanoseconds;

class LatencySamples {
public:
    void add(Duration sample) { samples_.push_back(sample); }
    int count() const { return int(samples_.size()); }
    // Nearest-rank percentile, `percent` in 0..100; zero without samples.
    Duration percentile(double percent) const;
    Duration max() const;

private:
    std::vector<Duration> samples_;
};

// For printing: a duration in milliseconds with its fraction.
double to_ms(Duration duration);

}  // namespace nuvero::bench
