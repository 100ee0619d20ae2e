// Reading a Command file of n statements into the statement store and finding every statement
// by its keyword phrase. Both should grow linearly with n (reported as the complexity fit).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "command/cmf_params.hpp"
#include "command/cmf_reader.hpp"
#include "command/stmt_access.hpp"
#include "command/vzcm.hpp"
#include "core/os_seam.hpp"
#include "core/state.hpp"

namespace {

std::string write_cmf(int n) {
  const std::string name = (std::filesystem::temp_directory_path() / ("bench_" + std::to_string(n) + ".cmf")).string();
  std::ofstream f(name);
  for (int i = 1; i <= n; ++i) f << "file f" << i << " = data" << i << ".har ; ! logical file " << i << "\n";
  return name;
}

void read_store(const std::string& name) {
  vz::state::reset_all();
  vz::ftext<512> newname;
  vz::errmes_t e;
  kvrwcmf(name, newname, e);
  vzcm::vzalcm("p", 1, 1, e);
  kvrcmf(true, e);
  vzcm::vzalcm("d", vzcm::ncm, vzcm::cmst(1), e);
  kvrcmf(false, e);
}

void quiet() {
  vz::os::current().write_terminal = [](std::string_view) {};
}

void BM_ReadCommandFile(benchmark::State& state) {
  quiet();
  const auto n = static_cast<int>(state.range(0));
  const std::string name = write_cmf(n);
  for (auto _ : state) {
    read_store(name);
    benchmark::DoNotOptimize(vzcm::ncm);
  }
  state.SetComplexityN(n);
  std::filesystem::remove(name);
}
BENCHMARK(BM_ReadCommandFile)->RangeMultiplier(2)->Range(2500, 20000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_LookUpEveryStatement(benchmark::State& state) {
  quiet();
  const auto n = static_cast<int>(state.range(0));
  const std::string name = write_cmf(n);
  std::vector<std::string> phrases;
  for (int i = 1; i <= n; ++i) phrases.push_back("file f" + std::to_string(i));
  for (auto _ : state) {
    state.PauseTiming();
    read_store(name);
    state.ResumeTiming();
    vz::errmes_t e;
    std::int32_t found = 0;
    for (const auto& p : phrases) {
      std::int32_t number = 0;
      cmgnck(p, number, e);
      found += number != 0;
    }
    if (found != n) state.SkipWithError("a statement was not found");
  }
  state.SetComplexityN(n);
  std::filesystem::remove(name);
}
BENCHMARK(BM_LookUpEveryStatement)->RangeMultiplier(2)->Range(2500, 20000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
