// One Johansen pass of agrolat_noAdapt_ghg on the kit's example instance with every read set scaled
// 10 and 100 times (VZ_NOADAPT_BENCH_SCALES, e.g. "10,100,300", sets others), run in this process
// through the shared main program: the CPU time of each phase of the pass (reads and formulas,
// equations, solve, backsolve, updates), the share of the LU decomposition in the pass (from the
// LU's own CPU line in the LOG, to 0.01 s) and of the whole solve, and the process's peak resident
// memory after the run. The scales run in increasing order, so the peak after each is its own.
// The CPU times are the process's: run with OPENBLAS_NUM_THREADS=1, or idle BLAS threads count into
// the phases that call it.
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
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/program.hpp"
#include "program_pass.hpp"

namespace {

namespace fs = std::filesystem;

// The seconds of the first LOG line that starts (after blanks) with what, followed by a number.
double seconds_in_log(const fs::path& log, const std::string& what) {
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t at = line.find(what);
    if (at == std::string::npos) continue;
    std::istringstream rest(line.substr(at + what.size()));
    double s = 0.0;
    if (rest >> s) return s;
  }
  return 0.0;
}

void BM_NoadaptJohansenPass(benchmark::State& state) {
  const auto scale = static_cast<std::int32_t>(state.range(0));
  // The program takes its auxiliary files from beside the running program, under its name.
  const fs::path exe = fs::canonical("/proc/self/exe");
  const std::string aux = modelkit::write_aux_files(agrolat_noadapt_ghg_model::description, exe.string());
  if (!aux.empty()) {
    state.SkipWithError(aux.c_str());
    return;
  }
  vz::bench::phase_times t;
  double lu = 0;
  long peak_kb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    vz::bench::temp_dir d;
    const std::string problem = modelkit::write_instance(agrolat_noadapt_ghg_model::description,
                                                         agrolat_noadapt_ghg_model::example, d.dir.string(), scale);
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    state.ResumeTiming();
    const std::string failed = vz::bench::run_program_in(d.dir, agrolat_noadapt_ghg_program::description,
                                                         {"-cmf", "johansen.cmf"}, "pass.log");
    state.PauseTiming();
    if (!failed.empty()) {
      state.SkipWithError(failed.c_str());
      return;
    }
    t.add_last_run();
    lu += seconds_in_log(d.dir / "pass.log", "[CPU time for LU decomposition is");
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    peak_kb = u.ru_maxrss;
    state.ResumeTiming();
  }
  state.counters["scale"] = scale;
  t.report(state);
  state.counters["lu_ms"] = 1000.0 * lu / static_cast<double>(state.iterations());
  state.counters["lu_share_of_pass"] = t.pass() > 0.0 ? lu / t.pass() : 0.0;
  state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024.0;
}

std::vector<std::int64_t> scales() {
  std::vector<std::int64_t> s;
  const char* e = std::getenv("VZ_NOADAPT_BENCH_SCALES");
  std::istringstream in(e != nullptr ? e : "10,100");
  std::string word;
  while (std::getline(in, word, ','))
    if (std::atol(word.c_str()) > 0) s.push_back(std::atol(word.c_str()));
  return s;
}

const auto* registered = [] {
  auto* b = benchmark::RegisterBenchmark("BM_NoadaptJohansenPass", BM_NoadaptJohansenPass);
  for (const std::int64_t s : scales()) b->Arg(s);
  return b->Iterations(1)->Unit(benchmark::kMillisecond);
}();

}  // namespace

BENCHMARK_MAIN();
