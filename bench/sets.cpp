// Costs of the sets at run time, each against a plain std::unordered_set of the same names,
// measured in the same run, at 25,000 to 200,000 elements (the time per element stays level:
// linear growth, fitted by the O(N) complexity line):
//   - the set expression A intersect B (B holds every second name of A and as many others),
//     evaluated on the expression stacks, against the unordered_set of B probed with A's names;
//     once with the stacks already grown to the sets' sizes (as for every evaluation but the
//     first of its size in a run) and once with the stacks growing from their start sizes;
//   - the subset check of the set of every second name of A within A (the map by element names),
//     against the unordered_set of A probed with the small set's names.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/state.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "sets/set_expressions.hpp"
#include "sets/subset_checks.hpp"
#include "ratio_report.hpp"

namespace {

using vz::bench::clk;
using vz::bench::seconds;

void report(benchmark::State& state, double measured, double reference) {
  vz::bench::report_ratio(state, measured, reference);
  const double n = static_cast<double>(state.iterations());
  state.counters["ns_per_element"] = 1e9 * measured / n / static_cast<double>(state.range(0));
  state.SetComplexityN(state.range(0));
}

// Sets 1 .. count placed one after the other in the element-name store, with the names given.
void place_sets(const std::vector<std::vector<std::string>>& sets, std::int32_t numst) {
  using namespace kxkvcom1;
  vz::errmes_t e;
  vz::state::reset_all();
  std::int64_t total = 0;
  for (const auto& s : sets) total += static_cast<std::int64_t>(s.size());
  allst("p", numst, e);
  kvbas1::kvantermnsing(mmnst, e);
  kvbas1::kvasetexparray(8, e);
  kvbas1::kvasetsingletonarray(8, e);
  kvbas1::kvasetexpstack(false, e);
  dxinc3::allel("p", static_cast<std::int32_t>(total + 1), e);
  kxkvcom1::numst = numst;
  std::int32_t at = 1;
  for (std::int32_t k = 1; k <= numst; ++k) {
    stnam(k) = "S" + std::to_string(k);
    sttp(k) = "n";
    stelst(k) = "k";
    stelstorig(k) = "r";
    ssz(k) = 0;
    stadd(k) = 0;
    if (k > static_cast<std::int32_t>(sets.size())) continue;
    const auto& names = sets[static_cast<std::size_t>(k - 1)];
    ssz(k) = static_cast<std::int32_t>(names.size());
    stadd(k) = at;
    for (const auto& n : names) dxinc3::stel(at++) = n;
  }
}

std::vector<std::string> numbered(const char* stem, std::int64_t n, std::int64_t step) {
  std::vector<std::string> v;
  for (std::int64_t i = 1; i <= n; i += step) v.push_back(stem + std::to_string(i));
  return v;
}

void set_expression_intersection(benchmark::State& state, bool warm) {
  const std::int64_t n = state.range(0);
  const auto a = numbered("e", n, 1);
  auto b = numbered("e", n, 2);
  for (const auto& s : numbered("f", n / 2, 1)) b.push_back(s);
  double measured = 0.0, reference = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    place_sets({a, b}, 3);
    kvbas1::setexparray(1) = 1;
    kvbas1::setexparray(2) = -4;  // intersection
    kvbas1::setexparray(3) = 2;
    kvbas1::ntermssetexp(3) = 3;
    vz::errmes_t e;
    bool doneok = false;
    vz::ftext<20> errortype;
    std::int32_t size = 0, start = 0;
    // Once untimed, so that the timed evaluation finds the expression stacks grown to the sets'
    // sizes, as every evaluation after the first of its size does in a run.
    if (warm) kvstexp("kv", 3, 0, true, false, 0, false, 0, 0, 0, doneok, errortype, size, start, e);
    state.ResumeTiming();
    const auto t0 = clk::now();
    kvstexp("kv", 3, 0, true, false, 0, false, 0, 0, 0, doneok, errortype, size, start, e);
    const auto t1 = clk::now();
    std::unordered_set<std::string> inb(b.begin(), b.end());
    std::vector<std::string> both;
    for (const auto& s : a)
      if (inb.count(s) != 0) both.push_back(s);
    const auto t2 = clk::now();
    if (!doneok || size != static_cast<std::int32_t>(both.size())) state.SkipWithError("intersection differs");
    benchmark::DoNotOptimize(both.data());
    measured += seconds(t0, t1);
    reference += seconds(t1, t2);
    state.SetIterationTime(seconds(t0, t1));
  }
  report(state, measured, reference);
}
void BM_set_expression_intersection(benchmark::State& state) { set_expression_intersection(state, true); }
void BM_set_expression_intersection_first_of_its_size(benchmark::State& state) {
  set_expression_intersection(state, false);
}
BENCHMARK(BM_set_expression_intersection)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_set_expression_intersection_first_of_its_size)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_subset_check_by_names(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  const auto big = numbered("e", n, 1);
  const auto small = numbered("e", n, 2);
  double measured = 0.0, reference = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    place_sets({small, big}, 2);
    vz::errmes_t e;
    dxinc6::allssm("p", static_cast<std::int64_t>(small.size()) + 1, e);
    state.ResumeTiming();
    const auto t0 = clk::now();
    kvssel(1, 2, 0, e);
    const auto t1 = clk::now();
    std::unordered_set<std::string> inbig(big.begin(), big.end());
    std::int64_t found = 0;
    for (const auto& s : small) found += static_cast<std::int64_t>(inbig.count(s));
    const auto t2 = clk::now();
    if (found != static_cast<std::int64_t>(small.size()) || dxinc6::ssmp(2) != 3) state.SkipWithError("map differs");
    benchmark::DoNotOptimize(found);
    measured += seconds(t0, t1);
    reference += seconds(t1, t2);
    state.SetIterationTime(seconds(t0, t1));
  }
  report(state, measured, reference);
}
BENCHMARK(BM_subset_check_by_names)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
