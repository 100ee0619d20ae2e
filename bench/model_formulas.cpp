// The reads-and-formulas phase of each model program at the kit's example instance scaled 10 times
// (every read set ten times its example size), against reading the same data in the same run: the
// first pass of the phase (its reads, formulas, set and subset statements, the condensation
// coefficients) is timed, and so are its READ statements alone. The ratio says what the formulas
// add to the reads.
//
// The backsolve and update phases of a pass at the same instance are timed against the
// reads-and-formulas phase as well (the variables given step values of their own first).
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

// The step values of every variable: 0.5 and small steps from it.
void give_step_values(const tested_program& p) {
  auto& variables = p.storage().variables();
  for (std::int32_t k = 1; k <= variables.size(); ++k) {
    const auto v = variables.array(k).view<float>();
    for (std::int64_t i = 0; i < v.size(); ++i) v.data()[i] = 0.5F + static_cast<float>(i % 7) * 0.125F;
  }
}

void BM_BacksolvesAndUpdatesAgainstFormulas(benchmark::State& state, const tested_program& (*program)()) {
  scaled_run run(program());
  run.p.storage().ssalvc(kxkvcom1::mmnst, kxkvcom1::ssz, run.e);
  run.p.storage().ssaluc(kxkvcom1::mmnst, kxkvcom1::ssz, run.e);
  give_step_values(run.p);
  double formulas = 0.0, backsolves = 0.0, updates = 0.0;
  for (auto _ : state) {
    const auto t0 = clk::now();
    vz::test::run_phase(run.p, 1, true, run.pass, run.e);
    const auto t1 = clk::now();
    for (const vz::sequencer s : run.p.program->backsolves) s(run.pass, run.e);
    const auto t2 = clk::now();
    for (const vz::sequencer s : run.p.program->updates) s(run.pass, run.e);
    const auto t3 = clk::now();
    formulas += seconds(t0, t1);
    backsolves += seconds(t1, t2);
    updates += seconds(t2, t3);
  }
  vz::bench::report_ratio(state, backsolves + updates, formulas);
  state.counters["backsolves_ms"] = 1000.0 * backsolves / static_cast<double>(state.iterations());
  state.counters["updates_ms"] = 1000.0 * updates / static_cast<double>(state.iterations());
  state.counters["scale"] = scale();
}
BENCHMARK_CAPTURE(BM_BacksolvesAndUpdatesAgainstFormulas, agrolat, &agrolat_test::agrolat)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_BacksolvesAndUpdatesAgainstFormulas, agrolat_noAdapt_ghg, &noadapt_test::noadapt)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
