// Writing a scaled example instance with the model kit (every set 100 times its default size),
// against writing the same number of bytes with plain fwrite in the same run.
//
// VZ_KIT_BENCH_SCALE sets another scale for quick runs. The files go to a temporary directory
// that is removed at the end. The counters give the instance's size in MB and the ratio of the
// kit's time to the plain writes' time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "core/vzrun.hpp"
#include "descriptions.hpp"
#include "instance_files.hpp"
#include "scratch.hpp"

namespace {

namespace fs = std::filesystem;

std::int32_t scale() { return vz::bench::scale_from_environment("VZ_KIT_BENCH_SCALE", 100); }

struct temp_dir : vz::bench::temp_dir {
  temp_dir() : vz::bench::temp_dir("vzkitbench") {}
};

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Plain fwrite of n bytes in 1 MB blocks into one file; the seconds it took.
double plain_write(const fs::path& path, std::uintmax_t n) {
  std::vector<char> block(std::size_t{1} << 20, 'x');
  const auto t0 = std::chrono::steady_clock::now();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error("cannot write " + path.string());
  for (std::uintmax_t done = 0; done < n; done += block.size()) {
    const std::size_t k = static_cast<std::size_t>(std::min<std::uintmax_t>(block.size(), n - done));
    if (std::fwrite(block.data(), 1, k, f) != k) throw std::runtime_error("write failed");
  }
  std::fclose(f);
  return seconds_since(t0);
}

void BM_ScaledInstance(benchmark::State& state, const char* program) {
  const auto* k = modelkit::find_model(program);
  if (k == nullptr) {
    state.SkipWithError("no such model");
    return;
  }
  vz::errmes_t e;
  vzseha("off", e);
  const std::int32_t s = scale();
  double kit = 0.0, plain = 0.0;
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    temp_dir d;
    const auto t0 = std::chrono::steady_clock::now();
    const std::string problem = modelkit::write_instance(*k->model, *k->instance, d.dir.string(), s);
    kit += seconds_since(t0);
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    bytes = 0;
    for (const auto& f : fs::directory_iterator(d.dir)) bytes += fs::file_size(f.path());
    plain += plain_write(d.dir / "plain.bin", bytes);
  }
  state.counters["scale"] = s;
  state.counters["MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["kit_s"] = kit / static_cast<double>(state.iterations());
  state.counters["ratio_vs_fwrite"] = plain > 0.0 ? kit / plain : 0.0;
}

BENCHMARK_CAPTURE(BM_ScaledInstance, agrolat, "agrolat")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ScaledInstance, agrolat_noAdapt_ghg, "agrolat_noAdapt_ghg")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
