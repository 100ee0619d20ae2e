// One Johansen pass of a model program on its kit's example instance with every set that may grow
// scaled (the benchmark's argument), run in this process through the shared main program: the CPU
// time of each phase of the pass (reads and formulas, equations, solve, backsolve, updates), the
// LU decomposition's time and its share of the pass (from the LU's own CPU lines in the LOG, to
// 0.01 s), the nonzeros of the pass's left-hand side and their bytes (12 per nonzero: value, row,
// column), and the peak resident memory of the run against those bytes. The scales run in
// increasing order; each scale after the first also reports how the run's CPU time grew against the
// left-hand side's nonzeros since the first scale of the same benchmark: the exponent e of
// time ~ nonzeros^e (1 is linear). The CPU times are the process's: run with
// OPENBLAS_NUM_THREADS=1, or idle BLAS threads count into the phases that call it.
//
// A second benchmark runs the kit's gragg.cmf (Gragg 2-4-6 over 3 subintervals) and johansen.cmf
// on one instance, each as a whole run of the built program, and reports the ratio of their CPU
// times.
#pragma once

#include <malloc.h>
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "aux_files.hpp"
#include "core/os_process.hpp"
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

// The nonzeros of the left-hand side of the LOG's first solve ("... in the left hand side matrix
// is N.)"), 0 when the LOG has none.
inline double lhs_nonzeros(const fs::path& log) {
  std::ifstream in(log);
  const std::string key = "left hand side matrix is ";
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(key);
    if (at != std::string::npos) return std::atof(line.c_str() + at + key.size());
  }
  return 0.0;
}

// The CPU seconds (user and system) of this process so far.
inline double process_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The peak resident memory of this process is measured from here on: the heap is given back to
// the system first, then the peak is reset to what is resident now.
inline void reset_peak_memory() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}
// The peak resident memory (bytes) since the last reset_peak_memory() (VmHWM).
inline double peak_memory_bytes() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return 1024.0 * std::atof(line.c_str() + 6);
  return 0.0;
}

// The program's auxiliary files beside this benchmark, as the program looks for them; "" or what
// went wrong.
inline std::string write_program_files(const vz::model_desc::model& description) {
  const fs::path exe = fs::canonical("/proc/self/exe");
  return modelkit::write_aux_files(description, exe.string());
}

// The first scale's CPU seconds and nonzeros of each benchmark, for the growth exponent.
struct first_scale {
  double cpu = 0.0, nonzeros = 0.0;
};
inline std::map<std::string, first_scale>& first_scales() {
  static std::map<std::string, first_scale> m;
  return m;
}

inline void johansen_pass(benchmark::State& state, const std::string& name, const vz::model_desc::model& description,
                          const vz::model_desc::instance& example, const vz::model_program& program) {
  const auto scale = static_cast<std::int32_t>(state.range(0));
  const std::string aux = write_program_files(description);
  if (!aux.empty()) {
    state.SkipWithError(aux.c_str());
    return;
  }
  phase_times t;
  double lu = 0, cpu = 0, nonzeros = 0, peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    temp_dir d("vzpassbench");
    // The commodity sets keep their default size: scaled, they add mostly exogenous components (the
    // crop demands of the food commodities the equations do not name), a hundred times more of them
    // at 100 times the example than the pass can hold.
    // An earlier run of this process left its files' state in a run, where new files are put in
    // place only at the run's end: the instance's files are written from the start state.
    vz::state::reset_all();
    const std::string problem = modelkit::write_instance(description, example, d.dir.string(), scale, 1);
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    reset_peak_memory();
    const double cpu0 = process_cpu_seconds();
    state.ResumeTiming();
    const std::string failed = run_program_in(d.dir, program, {"-cmf", "johansen.cmf"}, "pass.log");
    state.PauseTiming();
    cpu += process_cpu_seconds() - cpu0;
    peak = std::max(peak, peak_memory_bytes());
    if (!failed.empty()) {
      state.SkipWithError(failed.c_str());
      return;
    }
    t.add_last_run();
    lu += lu_seconds(d.dir / "pass.log");
    nonzeros = lhs_nonzeros(d.dir / "pass.log");
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["scale"] = scale;
  t.report(state);
  state.counters["run_cpu_ms"] = 1000.0 * cpu / n;
  state.counters["lu_ms"] = 1000.0 * lu / n;
  state.counters["lu_share_of_pass"] = t.pass() > 0.0 ? lu / t.pass() : 0.0;
  state.counters["lhs_nonzeros"] = nonzeros;
  state.counters["lhs_MB"] = 12.0 * nonzeros / 1e6;
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["peak_over_lhs_bytes"] = nonzeros > 0.0 ? peak / (12.0 * nonzeros) : 0.0;
  // The growth since the first scale of this benchmark in this run.
  auto& firsts = first_scales();
  const auto f = firsts.find(name);
  if (f == firsts.end()) {
    firsts[name] = first_scale{cpu / n, nonzeros};
  } else if (nonzeros > f->second.nonzeros && f->second.cpu > 0.0) {
    state.counters["cpu_over_first_scale"] = (cpu / n) / f->second.cpu;
    state.counters["nonzeros_over_first_scale"] = nonzeros / f->second.nonzeros;
    state.counters["time_exponent_vs_nonzeros"] =
        std::log((cpu / n) / f->second.cpu) / std::log(nonzeros / f->second.nonzeros);
  }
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
  const std::string name = benchmark_name;
  auto* b =
      benchmark::RegisterBenchmark(benchmark_name, [name, &description, &example, &program](benchmark::State& s) {
        johansen_pass(s, name, description, example, program);
      });
  for (const std::int64_t s : scales_from(scales_variable)) b->Arg(s);
  return b->Iterations(1)->Unit(benchmark::kMillisecond);
}

// The CPU seconds (user and system) of the ended and collected children of this process so far.
inline double children_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Runs the program binary (a separate process, as a user runs it) in folder dir on a Command file;
// its CPU seconds, or a negative number when it did not end with exit 0.
inline double program_run_cpu(const std::string& binary, const fs::path& dir, const std::string& cmf,
                              const std::string& log) {
  const double before = children_cpu_seconds();
  vz::os::child_process p(binary, {binary, "-cmf", cmf, "-los", log}, dir.string());
  if (!p.started() || p.wait() != 0) return -1.0;
  return children_cpu_seconds() - before;
}

// The kit's gragg.cmf (Gragg 2-4-6 over 3 subintervals) and johansen.cmf on one instance at the
// scale of the argument, each a whole run of the program binary in a process of its own: the CPU
// seconds of each run and their ratio, and the phases of the Gragg run summed from its LOG.
inline void gragg_over_johansen(benchmark::State& state, const vz::model_desc::model& description,
                                const vz::model_desc::instance& example, const std::string& binary) {
  const auto scale = static_cast<std::int32_t>(state.range(0));
  double johansen = 0, gragg = 0;
  std::map<std::string, double> phases;
  for (auto _ : state) {
    temp_dir d("vzgraggbench");
    vz::state::reset_all();  // as in johansen_pass: the instance's files written outside a run
    const std::string problem = modelkit::write_instance(description, example, d.dir.string(), scale);
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    const double j = program_run_cpu(binary, d.dir, "johansen.cmf", "johansen.log");
    const double g = j < 0.0 ? -1.0 : program_run_cpu(binary, d.dir, "gragg.cmf", "gragg.log");
    if (j < 0.0 || g < 0.0) {
      state.SkipWithError("a run of the program failed");
      return;
    }
    johansen += j;
    gragg += g;
    // The phases the LOG reports ("[CPU for <phase> is S seconds.]"), summed over the passes.
    std::ifstream in(d.dir / "gragg.log");
    for (std::string line; std::getline(in, line);) {
      const std::size_t a = line.find("[CPU for "), b = line.find(" is ");
      if (a == std::string::npos || b == std::string::npos || b < a) continue;
      const std::string phase = line.substr(a + 9, b - a - 9);
      if (phase.rfind("subinterval", 0) == 0) continue;
      phases[phase] += std::atof(line.c_str() + b + 4);
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["scale"] = scale;
  state.counters["johansen_cpu_ms"] = 1000.0 * johansen / n;
  state.counters["gragg_cpu_ms"] = 1000.0 * gragg / n;
  state.counters["gragg_over_johansen"] = johansen > 0.0 ? gragg / johansen : 0.0;
  for (const auto& [phase, seconds] : phases) {
    std::string key = "gragg_" + phase + "_ms";
    for (char& c : key)
      if (c == ' ' || c == ',') c = '_';
    state.counters[key] = 1000.0 * seconds / n;
  }
}

// Registers the Gragg-against-Johansen runs of the program binary at the scale that the environment
// variable gives (10 without it).
inline benchmark::internal::Benchmark* register_gragg_over_johansen(const char* benchmark_name,
                                                                     const char* scale_variable,
                                                                     const vz::model_desc::model& description,
                                                                     const vz::model_desc::instance& example,
                                                                     const std::string& binary) {
  auto* b = benchmark::RegisterBenchmark(benchmark_name, [&description, &example, binary](benchmark::State& s) {
    gragg_over_johansen(s, description, example, binary);
  });
  b->Arg(scale_from_environment(scale_variable, 10));
  return b->Iterations(1)->Unit(benchmark::kMillisecond);
}

}  // namespace vz::bench
