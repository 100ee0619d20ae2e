// Formula inner loops: the cumulative normal as the generated formulas call it (the call-stack push
// included) against the same quantity from the C library's erfc, over the same arguments in the
// same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "formulas/normal_intrinsics.hpp"

namespace {

using clk = std::chrono::steady_clock;

void BM_cumulative_normal(benchmark::State& state) {
  std::vector<double> x(4096);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = -6.0 + 12.0 * static_cast<double>(i) / static_cast<double>(x.size());
  const double sqrt2 = std::sqrt(2.0);
  double measured = 0.0, reference = 0.0, sink = 0.0;
  for (auto _ : state) {
    const auto t0 = clk::now();
    for (const double v : x) sink += kvfcmn(v);
    const auto t1 = clk::now();
    for (const double v : x) sink += 0.5 * std::erfc(-v / sqrt2);
    const auto t2 = clk::now();
    measured += std::chrono::duration<double, std::nano>(t1 - t0).count();
    reference += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  benchmark::DoNotOptimize(sink);
  const double n = static_cast<double>(state.iterations()) * static_cast<double>(x.size());
  state.counters["ns_per_call"] = measured / n;
  state.counters["ref_ns_per_call"] = reference / n;
  state.counters["ratio_to_ref"] = reference > 0.0 ? measured / reference : 0.0;
}
BENCHMARK(BM_cumulative_normal);

}  // namespace

BENCHMARK_MAIN();
