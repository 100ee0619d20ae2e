// The reads-and-formulas phase of each model program at the kit's example instance scaled 10 times
// (every read set ten times its example size), against reading the same data in the same run: the
// first pass of the phase (its reads, formulas, set and subset statements, the condensation
// coefficients) is timed, and so are its READ statements alone. The ratio says what the formulas
// add to the reads.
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
#include "formulas/data_actions.hpp"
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

}  // namespace

BENCHMARK_MAIN();
