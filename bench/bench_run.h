#pragma once
// One whole run of the bench on the calling thread, which becomes the phones' thread: fill a fresh store,
// start the phone link in-process, measure with phones, then measure the Studio executable's memory.

#include "bench_options.h"
#include "bench_results.h"

namespace nuvero::bench {

// Throws BenchError (or a store error) when the bench cannot run; missed goals are results.
BenchResults run_bench(const BenchOptions& options);

}  // namespace nuvero::bench
