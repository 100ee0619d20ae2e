// What the benchmarks of whole runs share: a model program run in this process, through the shared
// main program, in a temporary directory of its own, with the CPU seconds of the phases of its
// passes as the loops count them.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "core/process_exit.hpp"
#include "core/state.hpp"
#include "driver/main_settings.hpp"
#include "driver/model_program.hpp"

namespace vz::bench {

namespace fs = std::filesystem;

// A temporary directory, made the current one while it lives, removed at the end.
struct temp_dir {
  fs::path dir;
  fs::path was = fs::current_path();
  temp_dir() {
    std::string tmpl = (fs::temp_directory_path() / "vzrunbench_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir = tmpl;
  }
  ~temp_dir() {
    std::error_code ec;
    fs::current_path(was, ec);
    fs::remove_all(dir, ec);
  }
};

// CPU seconds of the phases of the passes, summed over the runs.
struct phase_seconds {
  double reads = 0, equations = 0, solve = 0, backsolve = 0, updates = 0;
  double pass() const { return reads + equations + solve + backsolve + updates; }
  // Milliseconds per run of each phase, as the benchmark's counters.
  void report(benchmark::State& state) const {
    const double n = static_cast<double>(state.iterations());
    state.counters["reads_ms"] = 1000.0 * reads / n;
    state.counters["equations_ms"] = 1000.0 * equations / n;
    state.counters["solve_ms"] = 1000.0 * solve / n;
    state.counters["backsolve_ms"] = 1000.0 * backsolve / n;
    state.counters["updates_ms"] = 1000.0 * updates / n;
  }
};

// One timed run of program p with the words {"-cmf", cmf, "-los", "run.log"} in a fresh temporary
// directory: write(dir) fills it first (and says what went wrong, or ""), after(dir) reads what
// the run left; only the run itself is timed. The phases' seconds are added to sum. False, with the
// benchmark skipped and the run's own message, when the run failed.
template <class Write, class After>
bool timed_run(benchmark::State& state, const vz::model_program& p, const std::string& cmf, Write write, After after,
               phase_seconds& sum) {
  state.PauseTiming();
  temp_dir d;
  const std::string problem = write(d.dir);
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return false;
  }
  fs::current_path(d.dir);
  vz::state::reset_all();
  vz::throw_on_exit(true);
  state.ResumeTiming();
  int code = -1;
  try {
    vz::run_model_program(p, {"-cmf", cmf, "-los", "run.log"});
  } catch (const vz::ProcessExit& x) {
    code = x.code;
  }
  state.PauseTiming();
  if (code != 0) {
    std::ifstream log(d.dir / "run.log");
    std::string line, message = "the run ended with exit code " + std::to_string(code);
    while (std::getline(log, line))
      if (line.find("(E-") != std::string::npos) message += ": " + line;
    state.SkipWithError(message.c_str());
    return false;
  }
  sum.reads += kvprog::loops.cpu_reads;
  sum.equations += kvprog::loops.cpu_equations;
  sum.solve += kvprog::loops.cpu_solve;
  sum.backsolve += kvprog::loops.cpu_backsolve;
  sum.updates += kvprog::loops.cpu_updates;
  after(d.dir);
  state.ResumeTiming();
  return true;
}

}  // namespace vz::bench
