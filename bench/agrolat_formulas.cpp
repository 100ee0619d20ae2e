// agrolat's reads-and-formulas phase at the kit's example instance scaled 10 times (every read set
// ten times its example size), against reading the same data in the same run: the first pass of
// the phase (its reads, formulas, set and subset statements, the condensation coefficients) is
// timed, and so are its READ statements alone. The ratio says what the formulas add to the reads.
//
// The run is set up in a temporary directory as the main program sets it up (the kit writes the
// auxiliary files and the instance there first). VZ_FORMULA_BENCH_SCALE sets another scale.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "agrolat_support.hpp"
#include "core/errmes.hpp"
#include "core/vzrun.hpp"
#include "output/value_access_standins.hpp"
#include "ratio_report.hpp"

namespace {

namespace fs = std::filesystem;
using vz::bench::clk;
using vz::bench::seconds;

std::int32_t scale() {
  const char* e = std::getenv("VZ_FORMULA_BENCH_SCALE");
  if (e != nullptr && std::atol(e) > 0) return static_cast<std::int32_t>(std::atol(e));
  return 10;
}

// The run, set up once in a temporary directory that is removed at the end.
struct scaled_run {
  fs::path old_dir = fs::current_path();
  fs::path dir;
  vz::pass_arguments pass;
  vz::errmes_t e;
  scaled_run() {
    std::string tmpl = (fs::temp_directory_path() / "vzformulabench_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir = tmpl;
    fs::current_path(dir);
    vzseha("off", e);
    agrolat_test::set_up_run(agrolat_test::agrolat(), dir, scale());
    agrolat_test::preliminary_pass(agrolat_test::agrolat(), pass, e);
    agrolat_test::pass_of_simulation(agrolat_test::agrolat(), 1, true, pass, e);
    dxinc1::echo1 = false;
  }
  ~scaled_run() {
    fs::current_path(old_dir);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void BM_ReadsAndFormulasAgainstReads(benchmark::State& state) {
  scaled_run run;
  double phase = 0.0, reads = 0.0;
  for (auto _ : state) {
    const auto t0 = clk::now();
    agrolat_test::run_phase(agrolat_test::agrolat(), 1, true, run.pass, run.e);
    const auto t1 = clk::now();
    for (std::int32_t k = 1; k <= 12; ++k)
      for (const auto& s : agrolat_formulas::statements(k))
        if (s.kind == vz::generated::step_kind::data) kvdorwd(s.ig, run.e);
    const auto t2 = clk::now();
    phase += seconds(t0, t1);
    reads += seconds(t1, t2);
  }
  vz::bench::report_ratio(state, phase, reads);
  state.counters["scale"] = scale();
}
BENCHMARK(BM_ReadsAndFormulasAgainstReads)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
