#pragma once
// The printed report: figures with their units, then each goal with PASS or FAIL.

#include "bench_results.h"

#include <QString>

namespace nuvero::bench {

QString format_report(const BenchResults& results);

}  // namespace nuvero::bench
