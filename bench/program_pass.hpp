// What the benchmarks of a model program's passes share: a temporary folder to run in, a run of
// the program in this process through the shared main program, and the CPU seconds of the phases
// of its passes, summed over the iterations and reported per iteration.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/process_exit.hpp"
#include "core/state.hpp"
#include "driver/main_settings.hpp"
#include "driver/model_program.hpp"
#include "scratch.hpp"

namespace vz::bench {

namespace fs = std::filesystem;

// Runs the program in folder dir with the command-line words args (its LOG to the file log of
// dir), from the start state. "" when it ended with exit 0, else the exit code and the run's own
// error lines from its LOG.
inline std::string run_program_in(const fs::path& dir, const vz::model_program& p, const std::vector<std::string>& args,
                                  const std::string& log) {
  fs::current_path(dir);
  vz::state::reset_all();
  vz::throw_on_exit(true);
  int code = -1;
  try {
    std::vector<std::string> words = args;
    words.insert(words.end(), {"-los", log});
    vz::run_model_program(p, words);
  } catch (const vz::ProcessExit& x) {
    code = x.code;
  }
  if (code == 0) return {};
  std::ifstream in(dir / log);
  std::string line, message = "the run ended with exit code " + std::to_string(code);
  while (std::getline(in, line))
    if (line.find("(E-") != std::string::npos) message += ": " + line;
  return message;
}

// The CPU seconds of the phases of the passes of the runs, summed.
struct phase_times {
  double reads = 0, equations = 0, solve = 0, backsolve = 0, updates = 0;
  // Adds the phases of the run that just ended in this process.
  void add_last_run() {
    reads += kvprog::loops.cpu_reads;
    equations += kvprog::loops.cpu_equations;
    solve += kvprog::loops.cpu_solve;
    backsolve += kvprog::loops.cpu_backsolve;
    updates += kvprog::loops.cpu_updates;
  }
  double pass() const { return reads + equations + solve + backsolve + updates; }
  // The milliseconds of each phase per iteration, and the solve's share of the pass.
  void report(benchmark::State& state) const {
    const double n = static_cast<double>(state.iterations());
    state.counters["reads_ms"] = 1000.0 * reads / n;
    state.counters["equations_ms"] = 1000.0 * equations / n;
    state.counters["solve_ms"] = 1000.0 * solve / n;
    state.counters["backsolve_ms"] = 1000.0 * backsolve / n;
    state.counters["updates_ms"] = 1000.0 * updates / n;
    state.counters["solve_share_of_pass"] = pass() > 0.0 ? solve / pass() : 0.0;
  }
};

}  // namespace vz::bench
