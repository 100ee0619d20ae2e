// The equation phase of each program at the kit's example instance scaled 10 times, against a
// plain copy of the same triples in the same run: the program's equation sequencers collect the
// left-hand side of the first pass (the whole matrix, the closure not applied), and the collected
// values, rows and columns are then copied one by one into arrays of their own. The counters give
// the nonzeros collected and the nonzeros a second of each; the ratio says what working the entries
// out, row by row, costs over moving them.
//
// The run is set up as model_runs.hpp says.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/ftext.hpp"
#include "agrolat_support.hpp"
#include "equation_support.hpp"
#include "model_runs.hpp"
#include "noadapt_support.hpp"
#include "ratio_report.hpp"

namespace {

using vz::bench::clk;
using vz::bench::scale;
using vz::bench::scaled_run;
using vz::bench::seconds;
using vz::test::tested_program;

void BM_EquationPhaseAgainstPlainCopy(benchmark::State& state, const tested_program& (*program)()) {
  scaled_run run(program());
  vz::test::condensed_layout(run.e);
  // The phase once, with the nonzero arrays grown until every entry fits.
  std::int32_t room = 1 << 16;
  const auto collect = [&] {
    vz::test::equation_phase_flags(room, run.e);
    vz::ftext<4> tmp;
    posfil(kvun1::axsun, "BEQS", tmp, run.e);
    const auto t0 = clk::now();
    for (const auto s : run.p.program->equations) s(run.pass, run.e);
    return seconds(t0, clk::now());
  };
  for (collect(); kvmnz::eqnz > kvmnz::minmmnz; collect()) room = kvmnz::eqnz;
  std::int32_t nonzeros = 0;
  std::vector<float> value;
  std::vector<std::int32_t> row, column;
  double phase = 0.0, copy = 0.0;
  for (auto _ : state) {
    phase += collect();
    nonzeros = kvmnz::eqnz;
    value.resize(static_cast<std::size_t>(nonzeros));
    row.resize(static_cast<std::size_t>(nonzeros));
    column.resize(static_cast<std::size_t>(nonzeros));
    const auto t1 = clk::now();
    const float* v = kvmnz::eqcoef.data();
    const std::int32_t* r = kvmnz::eqrow.data();
    const std::int32_t* c = kvmnz::eqcol.data();
    for (std::int32_t k = 0; k < nonzeros; ++k) {
      value[static_cast<std::size_t>(k)] = v[k];
      row[static_cast<std::size_t>(k)] = r[k];
      column[static_cast<std::size_t>(k)] = c[k];
    }
    benchmark::DoNotOptimize(value.data());
    benchmark::DoNotOptimize(row.data());
    benchmark::DoNotOptimize(column.data());
    copy += seconds(t1, clk::now());
  }
  vz::bench::report_ratio(state, phase, copy);
  const double n = static_cast<double>(state.iterations());
  state.counters["nonzeros"] = nonzeros;
  state.counters["nonzeros_per_s"] = phase > 0.0 ? nonzeros * n / phase : 0.0;
  state.counters["copy_nonzeros_per_s"] = copy > 0.0 ? nonzeros * n / copy : 0.0;
  state.counters["scale"] = scale();
}
BENCHMARK_CAPTURE(BM_EquationPhaseAgainstPlainCopy, agrolat_noAdapt_ghg, &noadapt_test::noadapt)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_EquationPhaseAgainstPlainCopy, agrolat, &agrolat_test::agrolat)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
