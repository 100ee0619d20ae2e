// Indexing a Header Array file of N headers and reading 1,000 of them by name, for N from 1,250 to
// 10,000: the complexity fit reports how the cost grows with the number of headers (expected:
// linearly, the indexing walk; the reads by name cost the same for every N).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "headerarray/ha_calls.hpp"
#include "core/vzrun.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/read_header_methods.hpp"

namespace {

constexpr std::int32_t unit = 71;

void open_unit(const std::string& path, bool old) {
  vz::io::open_spec how;
  how.file = path;
  how.status = old ? vz::io::status_t::old_file : vz::io::status_t::replace;
  how.access = vz::io::access_t::stream;
  how.form = vz::io::form_t::unformatted;
  how.action = vz::io::action_t::readwrite;
  vz::io::open(unit, how);
  read_header_methods::create_har_file_index(unit);
}

std::string name_of(std::int64_t k) {
  char b[8];
  std::snprintf(b, sizeof b, "H%03lld", static_cast<long long>(k % 1000));
  std::string s(b);
  s[0] = static_cast<char>('A' + (k / 1000) % 26);
  return s;
}

// A file of n headers, each a 4 x 3 real matrix, made once per n.
const std::string& file_of(std::int64_t n) {
  static std::map<std::int64_t, std::string> made;
  auto it = made.find(n);
  if (it != made.end()) return it->second;
  const std::string path = (std::filesystem::temp_directory_path() / ("bench_ha_index_" + std::to_string(n) + ".har")).string();
  vzrun::vzrcon.at(13) = 'n';
  open_unit(path, false);
  std::vector<float> a(12);
  vz::errmes_t e;
  for (std::int64_t k = 0; k < n; ++k) {
    for (std::size_t j = 0; j < a.size(); ++j) a[j] = static_cast<float>(k + static_cast<std::int64_t>(j));
    putrm(unit, name_of(k), a.data(), 4, 3, 4, 3, "bench matrix", e);
  }
  har_files::remove_har_file_index(unit);
  vz::io::close(unit);
  return made.emplace(n, path).first->second;
}

void BM_IndexAndRead(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  const std::string& path = file_of(n);
  vzrun::vzrcon.at(13) = 'n';
  std::vector<float> a(12);
  vz::errmes_t e;
  vz::ftext<70> ln;
  const std::int64_t reads = 1000;
  for (auto _ : state) {
    open_unit(path, true);
    for (std::int64_t r = 0; r < reads; ++r) getrmc(unit, name_of((r * 7919) % n), a.data(), 4, 3, 4, 3, ln, e);
    benchmark::DoNotOptimize(a.data());
    har_files::remove_har_file_index(unit);
    vz::io::close(unit);
  }
  state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_IndexAndRead)->RangeMultiplier(2)->Range(1250, 10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
