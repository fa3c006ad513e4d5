#include "tools/bench/paired.h"

#include <algorithm>
#include <ctime>

namespace risala::bench {

double cpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {0, 0, 0};
    std::sort(values.begin(), values.end());
    const auto at = [&values](double p) { return values[std::size_t(p * double(values.size() - 1) + 0.5)]; };
    return {at(0.5), at(0.1), at(0.9)};
}

void reportSpread(benchmark::State &state, const std::string &name, const std::vector<double> &values)
{
    const Spread spread = spreadOf(values);
    state.counters[name] = spread.median;
    state.counters[name + "_p10"] = spread.p10;
    state.counters[name + "_p90"] = spread.p90;
}

} // namespace risala::bench
