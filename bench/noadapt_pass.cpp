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
#include <stdexcept>
#include <string>
#include <vector>

#include "aux_files.hpp"
#include "core/process_exit.hpp"
#include "core/state.hpp"
#include "driver/main_settings.hpp"
#include "driver/model_program.hpp"
#include "instance_files.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/program.hpp"

namespace {

namespace fs = std::filesystem;

struct temp_dir {
  fs::path dir;
  fs::path was = fs::current_path();
  temp_dir() {
    std::string tmpl = (fs::temp_directory_path() / "vznoadaptbench_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir = tmpl;
  }
  ~temp_dir() {
    std::error_code ec;
    fs::current_path(was, ec);
    fs::remove_all(dir, ec);
  }
};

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
  double reads = 0, equations = 0, solve = 0, backsolve = 0, updates = 0, lu = 0;
  long peak_kb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    temp_dir d;
    const std::string problem = modelkit::write_instance(agrolat_noadapt_ghg_model::description,
                                                         agrolat_noadapt_ghg_model::example, d.dir.string(), scale);
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    fs::current_path(d.dir);
    vz::state::reset_all();
    vz::throw_on_exit(true);
    state.ResumeTiming();
    int code = -1;
    try {
      vz::run_model_program(agrolat_noadapt_ghg_program::description, {"-cmf", "johansen.cmf", "-los", "pass.log"});
    } catch (const vz::ProcessExit& x) {
      code = x.code;
    }
    state.PauseTiming();
    if (code != 0) {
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
    lu += seconds_in_log(d.dir / "pass.log", "[CPU time for LU decomposition is");
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    peak_kb = u.ru_maxrss;
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  const double pass = reads + equations + solve + backsolve + updates;
  state.counters["scale"] = scale;
  state.counters["reads_ms"] = 1000.0 * reads / n;
  state.counters["equations_ms"] = 1000.0 * equations / n;
  state.counters["solve_ms"] = 1000.0 * solve / n;
  state.counters["lu_ms"] = 1000.0 * lu / n;
  state.counters["backsolve_ms"] = 1000.0 * backsolve / n;
  state.counters["updates_ms"] = 1000.0 * updates / n;
  state.counters["lu_share_of_pass"] = pass > 0.0 ? lu / pass : 0.0;
  state.counters["solve_share_of_pass"] = pass > 0.0 ? solve / pass : 0.0;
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
