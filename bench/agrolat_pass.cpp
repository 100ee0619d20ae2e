// One Johansen pass of agrolat on the kit's instance with every set that may grow scaled 10 and 100
// times (the argument), run in this process through the shared main program: the CPU time of each
// phase of the pass (reads and formulas, equations, solve, backsolve, updates), the LU
// decomposition's time and its share of the pass (from the LOG's own CPU lines), and the peak
// resident memory of the process after the run (the runs go from the smaller instance to the
// larger, so each peak is that of its own run or of an earlier, smaller one), all in the same run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "aux_files.hpp"
#include "instance_files.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat/program.hpp"
#include "program_pass.hpp"

namespace {

namespace fs = std::filesystem;

// The seconds of every "[CPU time for LU decomposition is ... seconds.]" line of a LOG, summed.
double lu_seconds(const fs::path& log) {
  std::ifstream in(log);
  const std::string key = "CPU time for LU decomposition is ";
  double total = 0.0;
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(key);
    if (at != std::string::npos) total += std::atof(line.c_str() + at + key.size());
  }
  return total;
}

void BM_AgrolatOnePass(benchmark::State& state) {
  const auto scale = static_cast<std::int32_t>(state.range(0));
  // The program takes its auxiliary files from beside the running program, under its name.
  const fs::path exe = fs::canonical("/proc/self/exe");
  const std::string aux = modelkit::write_aux_files(agrolat_model::description, exe.string());
  if (!aux.empty()) {
    state.SkipWithError(aux.c_str());
    return;
  }
  vz::bench::phase_seconds t;
  double lu = 0.0;
  const auto write = [scale](const fs::path& dir) {
    return modelkit::write_instance(agrolat_model::description, agrolat_model::example, dir.string(), scale);
  };
  const auto after = [&lu](const fs::path& dir) { lu += lu_seconds(dir / "run.log"); };
  for (auto _ : state)
    if (!vz::bench::timed_run(state, agrolat_program::description, "johansen.cmf", write, after, t)) return;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["scale"] = scale;
  t.report(state);
  state.counters["lu_ms"] = 1000.0 * lu / static_cast<double>(state.iterations());
  state.counters["lu_share_of_pass"] = t.pass() > 0.0 ? lu / t.pass() : 0.0;
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(BM_AgrolatOnePass)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
