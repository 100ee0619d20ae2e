// The wall time of a Gragg 2-4-6 run (three multi-step calculations) with two servants doing two of
// the calculations, over the same run with the master doing all three: of the tiny model's program
// (tests/tiny_program) on the kit's instance with every set scaled (VZ_SERVANT_BENCH_SCALE, default
// 250: 750 regions by 500 commodities), and of agrolat on its kit's Gragg example (Gragg 2-4-6 over
// three subintervals), whose instance the kit writes at run time at a scale
// (VZ_SERVANT_BENCH_AGROLAT_SCALE, default 30: calculations long enough to share out), run
// VZ_SERVANT_BENCH_RUNS times each (default 3), the runs with and without servants taking turns.
// Both runs are separate processes of the program, measured in the same benchmark run; the ratio
// (of the summed times; worst_ratio the largest of one pair) is below 1 when the servants more than
// pay for their start. The servants need cores of their own: run it on a machine with at least
// four idle ones (taskset -c to four of them, say).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/os_process.hpp"
#include "instance_files.hpp"
#include "scratch.hpp"
#include "ratio_report.hpp"
#include "models/agrolat/model_description.hpp"
#include "tiny/model_description.hpp"

namespace {

namespace fs = std::filesystem;

std::int32_t scale() { return vz::bench::scale_from_environment("VZ_SERVANT_BENCH_SCALE", 250); }
// The steps of the first calculation (VZ_SERVANT_BENCH_STEPS, default 2: Gragg 2-4-6); the other
// two take twice and three times as many. More steps weigh the calculations against the fixed
// costs of a run (start-up, reading and writing the data), which servants do not share out.
std::int32_t first_steps() { return vz::bench::scale_from_environment("VZ_SERVANT_BENCH_STEPS", 2); }

struct temp_dir : vz::bench::temp_dir {
  temp_dir() : vz::bench::temp_dir("vzservbench") {}
};

// Runs the program on the Command file name in dir; its exit code.
int run_program(const fs::path& dir, const std::string& cmf) {
  const std::string binary = (fs::path(VZ_TINY_BINARY_DIR) / "tiny").string();
  vz::os::child_process p(binary, {binary, "-cmf", cmf, "-los", cmf + ".log"}, dir.string());
  return p.started() ? p.wait() : -1;
}

void BM_ThreeCalculationsWithServantsOverWithout(benchmark::State& state) {
  temp_dir d;
  const std::string problem =
      modelkit::write_instance(tiny_model::description, tiny_model::example, d.dir.string(), scale());
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  const std::string base =
      "verbal description = three calculations ;\nfile DATA = data.har ;\nupdated file DATA = <cmf>-data.upd ;\n"
      "exogenous p_VALUE ;\nrest endogenous ;\nmethod = gragg ;\nsteps = " + std::to_string(first_steps()) + " " +
      std::to_string(2 * first_steps()) + " " + std::to_string(3 * first_steps()) +
      " ;\nshock p_VALUE = uniform 10 ;\n";
  std::ofstream(d.dir / "alone.cmf") << base;
  std::ofstream(d.dir / "served.cmf") << base << "servants = 2 ;\n";
  double with = 0.0, without = 0.0;
  for (auto _ : state) {
    const auto t0 = vz::bench::clk::now();
    const int a = run_program(d.dir, "alone.cmf");
    const auto t1 = vz::bench::clk::now();
    const int b = run_program(d.dir, "served.cmf");
    const auto t2 = vz::bench::clk::now();
    if (a != 0 || b != 0) {
      state.SkipWithError("a run ended with an error (see alone.cmf.log, served.cmf.log)");
      return;
    }
    without += vz::bench::seconds(t0, t1);
    with += vz::bench::seconds(t1, t2);
  }
  state.counters["scale"] = scale();
  state.counters["steps"] = first_steps();
  vz::bench::report_ratio(state, with, without);
}

BENCHMARK(BM_ThreeCalculationsWithServantsOverWithout)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs agrolat on the Command file name in dir; its exit code.
int run_agrolat(const fs::path& dir, const std::string& cmf) {
  const std::string binary = (fs::path(VZ_AGROLAT_BINARY_DIR) / "agrolat").string();
  vz::os::child_process p(binary, {binary, "-cmf", cmf, "-los", cmf + ".log"}, dir.string());
  return p.started() ? p.wait() : -1;
}

std::int32_t agrolat_runs() { return vz::bench::scale_from_environment("VZ_SERVANT_BENCH_RUNS", 3); }

void BM_AgrolatGraggWithServantsOverWithout(benchmark::State& state) {
  temp_dir d;
  const std::int32_t s = vz::bench::scale_from_environment("VZ_SERVANT_BENCH_AGROLAT_SCALE", 30);
  const std::string problem =
      modelkit::write_instance(agrolat_model::description, agrolat_model::example, d.dir.string(), s);
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  std::ifstream in(d.dir / "gragg.cmf", std::ios::binary);
  const std::string base((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(d.dir / "alone.cmf") << base;
  std::ofstream(d.dir / "served.cmf") << base << "servants = 2 ;\n";
  double with = 0.0, without = 0.0, worst = 0.0;
  for (auto _ : state) {
    const auto t0 = vz::bench::clk::now();
    const int a = run_agrolat(d.dir, "alone.cmf");
    const auto t1 = vz::bench::clk::now();
    const int b = run_agrolat(d.dir, "served.cmf");
    const auto t2 = vz::bench::clk::now();
    if (a != 0 || b != 0) {
      state.SkipWithError("a run ended with an error (see alone.cmf.log, served.cmf.log)");
      return;
    }
    without += vz::bench::seconds(t0, t1);
    with += vz::bench::seconds(t1, t2);
    worst = std::max(worst, vz::bench::seconds(t1, t2) / vz::bench::seconds(t0, t1));
  }
  state.counters["scale"] = s;
  state.counters["worst_ratio"] = worst;
  vz::bench::report_ratio(state, with, without);
}

BENCHMARK(BM_AgrolatGraggWithServantsOverWithout)
    ->Iterations(agrolat_runs())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
