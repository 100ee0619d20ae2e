// Formula inner loops: the cumulative normal as the generated formulas call it (the call-stack push
// included) against the same quantity from the C library's erfc, over the same arguments in the
// same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "formulas/normal_intrinsics.hpp"
#include "formulas/submatrix_handover.hpp"
#include "memory/kvmnz.hpp"
#include "memory/nonzero_collection.hpp"
#include "memory/simple_terms.hpp"
#include "model/dxinc1.hpp"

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

// Nonzeros handed over per second: rows of 16 entries of a submatrix into the nonzero store by
// kvanz2w, against a plain copy of the same entries, rows and columns into the same arrays.
void BM_submatrix_rows(benchmark::State& state) {
  constexpr std::int32_t per_row = 16, nrows = 4096, total = per_row * nrows;
  std::vector<float> ent(per_row);
  std::vector<std::int32_t> icn(per_row);
  for (std::int32_t k = 0; k < per_row; ++k) {
    ent[static_cast<std::size_t>(k)] = 0.25F * static_cast<float>(k + 1);
    icn[static_cast<std::size_t>(k)] = 3 * k + 1;
  }
  kvmnz::eqcoef.allocate({vz::fdim(total)});
  kvmnz::eqrow.allocate({vz::fdim(total)});
  kvmnz::eqcol.allocate({vz::fdim(total)});
  kvmnz::minmmnz = total;
  vz::errmes_t e;
  double measured = 0.0, reference = 0.0;
  for (auto _ : state) {
    kvmnz::eqnz = 0;
    std::int32_t smnz = 0, rhsnz = 0, strhnz = 0;
    const auto t0 = clk::now();
    for (std::int32_t r = 1; r <= nrows; ++r) {
      std::int32_t nz = per_row;
      kvanz2w(per_row, nz, r, ent, icn, 100, 200, smnz, 1, rhsnz, 0, false, strhnz, false, e);
    }
    const auto t1 = clk::now();
    float* c = kvmnz::eqcoef.data();
    std::int32_t* rw = kvmnz::eqrow.data();
    std::int32_t* cl = kvmnz::eqcol.data();
    std::int32_t at = 0;
    for (std::int32_t r = 1; r <= nrows; ++r)
      for (std::int32_t k = 0; k < per_row; ++k, ++at) {
        c[at] = ent[static_cast<std::size_t>(k)];
        rw[at] = 100 + r;
        cl[at] = 200 + icn[static_cast<std::size_t>(k)];
      }
    const auto t2 = clk::now();
    benchmark::DoNotOptimize(c);
    benchmark::ClobberMemory();
    measured += std::chrono::duration<double>(t1 - t0).count();
    reference += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations()) * total;
  state.counters["nonzeros_per_s"] = measured > 0.0 ? n / measured : 0.0;
  state.counters["copy_nonzeros_per_s"] = reference > 0.0 ? n / reference : 0.0;
  state.counters["ratio_to_copy"] = reference > 0.0 ? measured / reference : 0.0;
}
BENCHMARK(BM_submatrix_rows);

}  // namespace

BENCHMARK_MAIN();
