// Cost of the call-information stack with tracing off: a push/pop pair wraps every routine of
// the system. Reported against a reference measured in the same run: a pair of empty calls
// through function pointers (the least a non-inlined entry/exit hook can cost).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string_view>

#include "core/vz_callinfo.hpp"

namespace {

constexpr std::string_view routine_name = "KVBENCHROUTINE";
constexpr int pairs_per_round = 1000;

void empty_hook(std::string_view, std::int32_t) { benchmark::ClobberMemory(); }
void (*volatile ref_enter)(std::string_view, std::int32_t) = empty_hook;
void (*volatile ref_leave)(std::string_view, std::int32_t) = empty_hook;

void with_scope() { VZ_ROUTINE("KVBENCHROUTINE"); benchmark::ClobberMemory(); }

using clk = std::chrono::steady_clock;

template <class Pair>
void measure(benchmark::State& state, Pair pair) {
  vz_callinfo::reset();  // no "--trace=": nothing is timed
  double measured = 0.0, reference = 0.0;
  for (auto _ : state) {
    const auto t0 = clk::now();
    for (int i = 0; i < pairs_per_round; ++i) pair();
    const auto t1 = clk::now();
    for (int i = 0; i < pairs_per_round; ++i) {
      ref_enter(routine_name, 1);
      ref_leave(routine_name, 1);
    }
    const auto t2 = clk::now();
    measured += std::chrono::duration<double, std::nano>(t1 - t0).count();
    reference += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations()) * pairs_per_round;
  state.counters["ns_per_pair"] = measured / n;
  state.counters["ref_ns_per_pair"] = reference / n;
  state.counters["ratio_to_ref"] = reference > 0.0 ? measured / reference : 0.0;
}

void BM_push_pop_pair(benchmark::State& state) {
  measure(state, [] {
    vz_callinfo::callinfo_push(routine_name);
    vz_callinfo::callinfo_pop(routine_name);
  });
}
BENCHMARK(BM_push_pop_pair);

void BM_routine_scope(benchmark::State& state) { measure(state, [] { with_scope(); }); }
BENCHMARK(BM_routine_scope);

}  // namespace

BENCHMARK_MAIN();
