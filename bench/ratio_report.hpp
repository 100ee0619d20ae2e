// What several benchmarks share: the time between two clock readings, the thread's processor
// time, and the counters that report a measured time against a reference measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace vz::bench {

using clk = std::chrono::steady_clock;

inline double seconds(clk::time_point a, clk::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The calling thread's processor time, in seconds.
inline double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Milliseconds per iteration of both, and their ratio.
inline void report_ratio(benchmark::State& state, double measured, double reference) {
  const double n = static_cast<double>(state.iterations());
  state.counters["ms"] = 1000.0 * measured / n;
  state.counters["ref_ms"] = 1000.0 * reference / n;
  state.counters["ratio_to_ref"] = reference > 0.0 ? measured / reference : 0.0;
}

}  // namespace vz::bench
