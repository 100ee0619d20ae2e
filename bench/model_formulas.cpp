// The reads-and-formulas phase of each model program at the kit's example instance scaled 10 times
// (every read set ten times its example size), against reading the same data in the same run: the
// first pass of the phase (its reads, formulas, set and subset statements, the condensation
// coefficients) is timed, and so are its READ statements alone. The ratio says what the formulas
// add to the reads.
//
// The backsolve and update phases of a pass at the same instance are timed against the
// reads-and-formulas phase as well (the variables given step values of their own first).
//
// Each run is set up in a temporary directory as the main program sets it up (the kit writes the
// auxiliary files and the instance there first). VZ_FORMULA_BENCH_SCALE sets another scale.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "agrolat_support.hpp"
#include "core/errmes.hpp"
#include "core/state.hpp"
#include "core/vzrun.hpp"
#include "noadapt_support.hpp"
#include "output/value_access_standins.hpp"
#include "ratio_report.hpp"

namespace {

namespace fs = std::filesystem;
using vz::bench::clk;
using vz::bench::seconds;
using vz::test::tested_program;

std::int32_t scale() {
  const char* e = std::getenv("VZ_FORMULA_BENCH_SCALE");
  if (e != nullptr && std::atol(e) > 0) return static_cast<std::int32_t>(std::atol(e));
  return 10;
}

// The run of a program, set up once in a temporary directory that is removed at the end.
struct scaled_run {
  const tested_program& p;
  fs::path old_dir = fs::current_path();
  fs::path dir;
  vz::pass_arguments pass;
  vz::errmes_t e;
  explicit scaled_run(const tested_program& program) : p(program) {
    vz::state::reset_all();
    std::string tmpl = (fs::temp_directory_path() / "vzformulabench_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir = tmpl;
    fs::current_path(dir);
    vzseha("off", e);
    vz::test::set_up_run(p, dir, scale());
    vz::test::preliminary_pass(p, pass, e);
    vz::test::pass_of_simulation(p, 1, true, pass, e);
    dxinc1::echo1 = false;
  }
  ~scaled_run() {
    fs::current_path(old_dir);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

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
