// One Johansen pass of a model program on its kit's example instance with every set that may grow
// scaled (the benchmark's argument), run in this process through the shared main program: the CPU
// time of each phase of the pass (reads and formulas, equations, solve, backsolve, updates), the
// LU decomposition's time and its share of the pass (from the LU's own CPU lines in the LOG, to
// 0.01 s), and the process's peak resident memory after the run. The scales run in increasing
// order, so the peak after each is its own. The CPU times are the process's: run with
// OPENBLAS_NUM_THREADS=1, or idle BLAS threads count into the phases that call it.
#pragma once

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "aux_files.hpp"
#include "instance_files.hpp"
#include "program_pass.hpp"

namespace vz::bench {

// The seconds of every "[CPU time for LU decomposition is ... seconds.]" line of a LOG, summed.
inline double lu_seconds(const fs::path& log) {
  std::ifstream in(log);
  const std::string key = "CPU time for LU decomposition is ";
  double total = 0.0;
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(key);
    if (at != std::string::npos) total += std::atof(line.c_str() + at + key.size());
  }
  return total;
}

inline void johansen_pass(benchmark::State& state, const vz::model_desc::model& description,
                          const vz::model_desc::instance& example, const vz::model_program& program) {
  const auto scale = static_cast<std::int32_t>(state.range(0));
  // The program takes its auxiliary files from beside the running program, under its name.
  const fs::path exe = fs::canonical("/proc/self/exe");
  const std::string aux = modelkit::write_aux_files(description, exe.string());
  if (!aux.empty()) {
    state.SkipWithError(aux.c_str());
    return;
  }
  phase_times t;
  double lu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    temp_dir d("vzpassbench");
    // The commodity sets keep their default size: scaled, they add mostly exogenous components (the
    // crop demands of the food commodities the equations do not name), a hundred times more of them
    // at 100 times the example than the pass can hold.
    const std::string problem = modelkit::write_instance(description, example, d.dir.string(), scale, 1);
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    state.ResumeTiming();
    const std::string failed = run_program_in(d.dir, program, {"-cmf", "johansen.cmf"}, "pass.log");
    state.PauseTiming();
    if (!failed.empty()) {
      state.SkipWithError(failed.c_str());
      return;
    }
    t.add_last_run();
    lu += lu_seconds(d.dir / "pass.log");
    state.ResumeTiming();
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["scale"] = scale;
  t.report(state);
  state.counters["lu_ms"] = 1000.0 * lu / static_cast<double>(state.iterations());
  state.counters["lu_share_of_pass"] = t.pass() > 0.0 ? lu / t.pass() : 0.0;
  state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The scales from the environment variable name (e.g. "10,100,300"), else 10 and 100.
inline std::vector<std::int64_t> scales_from(const char* name) {
  std::vector<std::int64_t> s;
  const char* e = std::getenv(name);
  std::istringstream in(e != nullptr ? e : "10,100");
  std::string word;
  while (std::getline(in, word, ','))
    if (std::atol(word.c_str()) > 0) s.push_back(std::atol(word.c_str()));
  return s;
}

// Registers the pass of one program at the scales that name gives.
inline benchmark::internal::Benchmark* register_johansen_pass(const char* benchmark_name, const char* scales_variable,
                                                               const vz::model_desc::model& description,
                                                               const vz::model_desc::instance& example,
                                                               const vz::model_program& program) {
  auto* b = benchmark::RegisterBenchmark(benchmark_name, [&description, &example, &program](benchmark::State& s) {
    johansen_pass(s, description, example, program);
  });
  for (const std::int64_t s : scales_from(scales_variable)) b->Arg(s);
  return b->Iterations(1)->Unit(benchmark::kMillisecond);
}

}  // namespace vz::bench
