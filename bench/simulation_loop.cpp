// One Euler pass of the tiny model's program (tests/tiny_program) on the kit's instance with every
// set scaled (VZ_LOOP_BENCH_SCALE, default 300: 900 regions by 600 commodities), run in this
// process through the shared main program: the CPU time of each phase of the pass (reads and
// formulas, equations, solve, backsolve, updates), and the share of the solve (the LU
// decomposition and the solutions) in the pass, all measured in the same run.
#include "driver/simulation_loop.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "aux_files.hpp"
#include "instance_files.hpp"
#include "program_pass.hpp"
#include "tests/tiny_program/tiny_program.hpp"
#include "tiny/model_description.hpp"

namespace {

namespace fs = std::filesystem;

std::int32_t scale() {
  const char* e = std::getenv("VZ_LOOP_BENCH_SCALE");
  if (e != nullptr) {
    const long v = std::atol(e);
    if (v > 0) return static_cast<std::int32_t>(v);
  }
  return 300;
}

void BM_OnePass(benchmark::State& state) {
  // The program takes its auxiliary files from beside the running program, under its name.
  const fs::path exe = fs::canonical("/proc/self/exe");
  const std::string aux = modelkit::write_aux_files(tiny_model::description, exe.string());
  if (!aux.empty()) {
    state.SkipWithError(aux.c_str());
    return;
  }
  vz::bench::phase_times t;
  for (auto _ : state) {
    state.PauseTiming();
    vz::bench::temp_dir d("vzloopbench");
    const std::string problem =
        modelkit::write_instance(tiny_model::description, tiny_model::example, d.dir.string(), scale());
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    std::ofstream(d.dir / "pass.cmf") << "verbal description = one pass ;\nfile DATA = data.har ;\n"
                                         "updated file DATA = <cmf>-data.upd ;\nexogenous p_VALUE ;\n"
                                         "rest endogenous ;\nmethod = euler ;\nsteps = 1 ;\n"
                                         "shock p_VALUE = uniform 10 ;\n";
    state.ResumeTiming();
    const std::string failed =
        vz::bench::run_program_in(d.dir, tiny_program::description, {"-cmf", "pass.cmf"}, "pass.log");
    state.PauseTiming();
    if (!failed.empty()) {
      state.SkipWithError(failed.c_str());
      return;
    }
    t.add_last_run();
    state.ResumeTiming();
  }
  state.counters["scale"] = scale();
  t.report(state);
}

BENCHMARK(BM_OnePass)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
