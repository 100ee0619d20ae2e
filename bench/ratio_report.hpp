// What several benchmarks share: the time between two clock readings, and the counters that
// report a measured time against a reference measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace vz::bench {

using clk = std::chrono::steady_clock;

inline double seconds(clk::time_point a, clk::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Milliseconds per iteration of both, and their ratio.
inline void report_ratio(benchmark::State& state, double measured, double reference) {
  const double n = static_cast<double>(state.iterations());
  state.counters["ms"] = 1000.0 * measured / n;
  state.counters["ref_ms"] = 1000.0 * reference / n;
  state.counters["ratio_to_ref"] = reference > 0.0 ? measured / reference : 0.0;
}

}  // namespace vz::bench
