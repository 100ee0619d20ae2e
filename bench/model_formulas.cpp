// The reads-and-formulas phase of each model program at the kit's example instance scaled 10 times
// (every read set ten times its example size), against reading the same data in the same run: the
// first pass of the phase (its reads, formulas, set and subset statements, the condensation
// coefficients) is timed, and so are its READ statements alone. The ratio says what the formulas
// add to the reads.
//
// Each run is set up as model_runs.hpp says.
#include <benchmark/benchmark.h>

#include "agrolat_support.hpp"
#include "model_runs.hpp"
#include "noadapt_support.hpp"
#include "formulas/data_actions.hpp"
#include "ratio_report.hpp"

namespace {

using vz::bench::clk;
using vz::bench::scale;
using vz::bench::scaled_run;
using vz::bench::seconds;
using vz::test::tested_program;

void BM_ReadsAndFormulasAgainstReads(benchmark::State& state, const tested_program& (*program)()) {
  scaled_run run(program());
  double phase = 0.0, reads = 0.0;
  for (auto _ : state) {
    const auto t0 = clk::now();
    vz::test::run_phase(run.p, 1, true, run.pass, run.e);
    const auto t1 = clk::now();
    for (std::int32_t k = 1; k <= run.p.sequencers; ++k)
      for (const auto& s : run.p.statements(k))
        if (s.kind == vz::generated::step_kind::data) kvdorwd(s.ig, run.e);
    const auto t2 = clk::now();
    phase += seconds(t0, t1);
    reads += seconds(t1, t2);
  }
  vz::bench::report_ratio(state, phase, reads);
  state.counters["scale"] = scale();
}
BENCHMARK_CAPTURE(BM_ReadsAndFormulasAgainstReads, agrolat, &agrolat_test::agrolat)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ReadsAndFormulasAgainstReads, agrolat_noAdapt_ghg, &noadapt_test::noadapt)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
