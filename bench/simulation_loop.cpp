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
#include <stdexcept>
#include <string>
#include <vector>

#include "aux_files.hpp"
#include "core/process_exit.hpp"
#include "core/state.hpp"
#include "instance_files.hpp"
#include "scratch.hpp"
#include "tests/tiny_program/tiny_program.hpp"
#include "tiny/model_description.hpp"

namespace {

namespace fs = std::filesystem;

std::int32_t scale() { return vz::bench::scale_from_environment("VZ_LOOP_BENCH_SCALE", 300); }

struct temp_dir : vz::bench::temp_dir {
  temp_dir() : vz::bench::temp_dir("vzloopbench") {}
};

void BM_OnePass(benchmark::State& state) {
  // The program takes its auxiliary files from beside the running program, under its name.
  const fs::path exe = fs::canonical("/proc/self/exe");
  const std::string aux = modelkit::write_aux_files(tiny_model::description, exe.string());
  if (!aux.empty()) {
    state.SkipWithError(aux.c_str());
    return;
  }
  vz::throw_on_exit(true);
  double reads = 0, equations = 0, solve = 0, backsolve = 0, updates = 0;
  for (auto _ : state) {
    state.PauseTiming();
    temp_dir d;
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
    fs::current_path(d.dir);
    vz::state::reset_all();
    vz::throw_on_exit(true);
    state.ResumeTiming();
    int code = -1;
    try {
      vz::run_model_program(tiny_program::description, {"-cmf", "pass.cmf", "-los", "pass.log"});
    } catch (const vz::ProcessExit& x) {
      code = x.code;
    }
    state.PauseTiming();
    if (code != 0) {
      // The run's own message, from its LOG.
      std::ifstream log(d.dir / "pass.log");
      std::string line, message = "the pass ended with exit code " + std::to_string(code);
      while (std::getline(log, line))
        if (line.find("(E-") != std::string::npos) message += ": " + line;
      state.SkipWithError(message.c_str());
      return;
    }
    reads += kvprog::loops.cpu_reads;
    equations += kvprog::loops.cpu_equations;
    solve += kvprog::loops.cpu_solve;
    backsolve += kvprog::loops.cpu_backsolve;
    updates += kvprog::loops.cpu_updates;
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  const double pass = reads + equations + solve + backsolve + updates;
  state.counters["scale"] = scale();
  state.counters["reads_ms"] = 1000.0 * reads / n;
  state.counters["equations_ms"] = 1000.0 * equations / n;
  state.counters["solve_ms"] = 1000.0 * solve / n;
  state.counters["backsolve_ms"] = 1000.0 * backsolve / n;
  state.counters["updates_ms"] = 1000.0 * updates / n;
  state.counters["solve_share_of_pass"] = pass > 0.0 ? solve / pass : 0.0;
}

BENCHMARK(BM_OnePass)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
