// Costs of the model tables' services, each against a reference measured in the same run:
//   - the duplicate-name hash table built over 100,000 names and probed with each of them,
//     against a std::unordered_set of the same names;
//   - the names of a product of two 1,000-element sets (short and long names), against a plain
//     loop that joins the same names into the same stores;
//   - a stack grower appending 10^7 entries (growing to twice the need when full), against
//     std::vector::push_back.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/ftext.hpp"
#include "core/state.hpp"
#include "core/vzdup1.hpp"
#include "model/dxinc3.hpp"
#include "model/kxstack.hpp"
#include "model/product_sets.hpp"
#include "ratio_report.hpp"

namespace {

using vz::bench::clk;
using vz::bench::seconds;
constexpr auto& report = vz::bench::report_ratio;

std::vector<vz::ftext<12>> names(std::int32_t n, const char* stem) {
  std::vector<vz::ftext<12>> v(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = stem + std::to_string(i + 1);
  return v;
}

void BM_hash_build_and_probe_100000_names(benchmark::State& state) {
  constexpr std::int32_t n = 100000;
  const auto list = names(n, "elt");
  vz::errmes_t e;
  double measured = 0.0, reference = 0.0;
  for (auto _ : state) {
    const auto t0 = clk::now();
    vzdup1::allhst("p", 3 * n, e);
    std::int32_t pos = 0, stat = 0, skips = 0, found = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
      vzdup1::vzhashpr(list[static_cast<std::size_t>(k - 1)].view(), list, n, 12, 12, false, vzdup1::hashtable,
                       vzdup1::lenhashtable, pos, stat, skips, e);
      vzdup1::hashtable(pos) = k;
    }
    for (std::int32_t k = 1; k <= n; ++k) {
      vzdup1::vzhashpr(list[static_cast<std::size_t>(k - 1)].view(), list, n, 12, 12, false, vzdup1::hashtable,
                       vzdup1::lenhashtable, pos, stat, skips, e);
      found += stat;
    }
    vzdup1::dallhst(e);
    const auto t1 = clk::now();
    std::unordered_set<std::string> set;
    set.reserve(static_cast<std::size_t>(n));
    for (const auto& s : list) set.insert(std::string(s.view()));
    std::int32_t found_ref = 0;
    for (const auto& s : list) found_ref += set.count(std::string(s.view())) ? 1 : 0;
    const auto t2 = clk::now();
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(found_ref);
    measured += seconds(t0, t1);
    reference += seconds(t1, t2);
  }
  report(state, measured, reference);
}
BENCHMARK(BM_hash_build_and_probe_100000_names)->Unit(benchmark::kMillisecond);

void BM_product_names_1000_by_1000(benchmark::State& state) {
  constexpr std::int64_t n = 1000;
  const auto set1 = names(n, "reg");
  const auto set2 = names(n, "com");
  vz::errmes_t e;
  double measured = 0.0, reference = 0.0;
  for (auto _ : state) {
    vz::state::reset_all();
    dxinc3::allel("p", static_cast<std::int32_t>(2 * n + n * n), e);
    for (std::int64_t i = 0; i < n; ++i) {
      dxinc3::stel(1 + i) = set1[static_cast<std::size_t>(i)];
      dxinc3::stel(1 + n + i) = set2[static_cast<std::size_t>(i)];
    }
    bool doneok = false;
    vz::ftext<12> p1, p2, o1, o2;
    std::int64_t b1 = 0, b2 = 0;
    std::int32_t which = 0;
    const auto t0 = clk::now();
    kvelpr(0, dxinc3::mmel, dxinc3::stel, "REG", "COM", "PROD", 1, 1 + n, 1 + 2 * n, n, n, doneok, p1, p2, b1, b2,
           which, o1, o2, e);
    const auto t1 = clk::now();
    // The same names joined by a plain loop into the same stores.
    std::int64_t k = 1 + 2 * n;
    for (std::int64_t j = 0; j < n; ++j) {
      const auto b = set2[static_cast<std::size_t>(j)].trimmed();
      for (std::int64_t i = 0; i < n; ++i, ++k) {
        const auto a = set1[static_cast<std::size_t>(i)].trimmed();
        std::string s(a);
        s += '_';
        s += b;
        dxinc3::stel(k) = s;
        std::string l(a);
        l += '.';
        l += b;
        dxinc3::longstel(k) = l;
      }
    }
    const auto t2 = clk::now();
    benchmark::DoNotOptimize(doneok);
    measured += seconds(t0, t1);
    reference += seconds(t1, t2);
  }
  report(state, measured, reference);
}
BENCHMARK(BM_product_names_1000_by_1000)->Unit(benchmark::kMillisecond);

void BM_grower_append_10000000(benchmark::State& state) {
  constexpr std::int32_t n = 10000000;
  vz::errmes_t e;
  double measured = 0.0, reference = 0.0;
  for (auto _ : state) {
    vz::state::reset_all();
    const auto t0 = clk::now();
    kxstack::kxavek("p", 100, 100, e);
    kxstack::tpvesk = 0;
    const vz::ftext<4> word("ab");
    for (std::int32_t i = 0; i < n; ++i) {
      if (kxstack::tpvesk == kxstack::mmvesk) kxstack::kxavek("d", 2 * (kxstack::tpvesk + 1), kxstack::tpvesk + 1, e);
      kxstack::vesk(++kxstack::tpvesk) = word;
    }
    const auto t1 = clk::now();
    std::vector<vz::ftext<4>> v;
    for (std::int32_t i = 0; i < n; ++i) v.push_back(word);
    const auto t2 = clk::now();
    benchmark::DoNotOptimize(v.data());
    benchmark::DoNotOptimize(kxstack::vesk.data());
    measured += seconds(t0, t1);
    reference += seconds(t1, t2);
  }
  report(state, measured, reference);
}
BENCHMARK(BM_grower_append_10000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
