#pragma once
// What the benchmarks that take two sides in turns share: the thread's CPU clock and
// the spread of the ratios they keep.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace risala::bench {

// The thread's CPU time in milliseconds: a shared machine disturbs it less than the
// wall clock, and both sides of a pair run in this one thread.
double cpuMilliseconds();

struct Spread {
    double median, p10, p90;
};

// The median and the 10th and 90th percentiles of values (all zero when there are none).
Spread spreadOf(std::vector<double> values);

// Reports values' spread as the counters name, name_p10 and name_p90.
void reportSpread(benchmark::State &state, const std::string &name, const std::vector<double> &values);

} // namespace risala::bench
