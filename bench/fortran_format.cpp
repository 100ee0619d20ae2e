// Number editing and list-directed reading against the C library on the same values.
//
// Writing: a batch of reals edited by 1PG15.7E2 (the default real format of messages and
// text output) against snprintf "%15.7E", and by F12.4 against snprintf "%12.4f". Reading: the
// same batch read list-directed from one long record against strtod. Each benchmark reports
// the ratio of its time to the reference measured in the same iterations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/fortran_format.hpp"

namespace {

constexpr int batch = 10000;

std::vector<double> make_values() {
  std::mt19937_64 g(42);
  std::uniform_real_distribution<double> mant(-10.0, 10.0);
  std::uniform_int_distribution<int> ex(-8, 8);
  std::vector<double> v(batch);
  for (double& x : v) x = mant(g) * std::pow(10.0, ex(g));
  return v;
}

void edit(benchmark::State& state, const char* desc, const char* cfmt) {
  const auto values = make_values();
  vz::fmt::edit_desc d;
  vz::fmt::parse_desc(desc, d);
  std::string out, ref;
  out.reserve(batch * 16);
  ref.reserve(batch * 16);
  using clk = std::chrono::steady_clock;
  double t_vz = 0, t_ref = 0;
  for (auto _ : state) {
    out.clear();
    ref.clear();
    const auto a = clk::now();
    for (double x : values) vz::fmt::append_real(out, x, d);
    const auto b = clk::now();
    char buf[64];
    for (double x : values) ref.append(buf, static_cast<std::size_t>(std::snprintf(buf, sizeof buf, cfmt, x)));
    const auto c = clk::now();
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(ref.data());
    t_vz += std::chrono::duration<double>(b - a).count();
    t_ref += std::chrono::duration<double>(c - b).count();
    state.SetIterationTime(std::chrono::duration<double>(b - a).count());
  }
  state.counters["ratio_to_snprintf"] = t_ref > 0 ? t_vz / t_ref : 0;
  state.counters["values_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * batch, benchmark::Counter::kIsRate);
}

void BM_edit_1PG15_7E2(benchmark::State& state) { edit(state, "1PG15.7E2", "%15.7E"); }
void BM_edit_F12_4(benchmark::State& state) { edit(state, "F12.4", "%12.4f"); }

void BM_list_read_doubles(benchmark::State& state) {
  const auto values = make_values();
  std::string record;
  for (double x : values) vz::fmt::append_list_item(record, x);
  using clk = std::chrono::steady_clock;
  double t_vz = 0, t_ref = 0, sum_vz = 0, sum_ref = 0;
  for (auto _ : state) {
    const auto a = clk::now();
    vz::fmt::list_reader r(record);
    double x = 0;
    for (int i = 0; i < batch; ++i) {
      r.read(x);
      sum_vz += x;
    }
    const auto b = clk::now();
    const char* p = record.c_str();
    char* end = nullptr;
    for (int i = 0; i < batch; ++i, p = end) sum_ref += std::strtod(p, &end);
    const auto c = clk::now();
    t_vz += std::chrono::duration<double>(b - a).count();
    t_ref += std::chrono::duration<double>(c - b).count();
    state.SetIterationTime(std::chrono::duration<double>(b - a).count());
  }
  benchmark::DoNotOptimize(sum_vz);
  benchmark::DoNotOptimize(sum_ref);
  state.counters["ratio_to_strtod"] = t_ref > 0 ? t_vz / t_ref : 0;
}

BENCHMARK(BM_edit_1PG15_7E2)->UseManualTime();
BENCHMARK(BM_edit_F12_4)->UseManualTime();
BENCHMARK(BM_list_read_doubles)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
