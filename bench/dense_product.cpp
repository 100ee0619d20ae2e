// The update after a block of the dense LU (vz::dense_product::subtract, C -= L U) against the
// BLAS library's sgemm on the same operands, in the same run (ratio_to_ref, thread processor
// time, one BLAS thread as the benchmarks are run).
//   full/<m>:    every value nonzero, K = 128, N = M: the kernel's own speed
//   sparse/<m>:  the zero structure of a sparse matrix's dense remainder (about a quarter of
//                L's rows and U's columns nonzero, in runs, a few zero steps), K = 128, N = M
#include <benchmark/benchmark.h>
#include <cblas.h>

#include <cstdint>
#include <random>
#include <vector>

#include "lu/dense_product.hpp"
#include "ratio_report.hpp"

namespace {

using vz::bench::thread_seconds;

struct operands {
  int m, k;
  std::vector<float> l, u, c;
};

operands make(int m, bool sparse) {
  constexpr int k = 128;
  operands o{m, k, std::vector<float>(static_cast<std::size_t>(m) * k), std::vector<float>(static_cast<std::size_t>(m) * m),
             std::vector<float>(static_cast<std::size_t>(m) * m)};
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::uniform_int_distribution<int> pick(0, 99);
  std::vector<bool> row(m, true), col(m, true), step(k, true);
  if (sparse) {
    for (int i = 0; i < m; ++i) row[i] = (i / 40) % 4 == 0 || pick(gen) < 5;
    for (int j = 0; j < m; ++j) col[j] = (j / 30) % 4 == 1 || pick(gen) < 5;
    for (int t = 0; t < k; ++t) step[t] = pick(gen) < 90;
  }
  for (int t = 0; t < k; ++t)
    for (int i = 0; i < m; ++i) o.l[i + static_cast<std::size_t>(t) * m] = row[i] && step[t] ? d(gen) : 0.0f;
  for (int j = 0; j < m; ++j)
    for (int t = 0; t < k; ++t) o.u[t + static_cast<std::size_t>(j) * m] = col[j] && step[t] ? d(gen) : 0.0f;
  for (auto& x : o.c) x = d(gen);
  return o;
}

void run(benchmark::State& state, bool sparse) {
  const operands o = make(static_cast<int>(state.range(0)), sparse);
  const int m = o.m;
  double ours = 0.0, ref = 0.0;
  for (auto _ : state) {
    std::vector<float> x = o.c, y = o.c;
    double t0 = thread_seconds();
    vz::dense_product::subtract(m, m, o.k, o.l.data(), o.u.data(), x.data(), m);
    ours += thread_seconds() - t0;
    t0 = thread_seconds();
    cblas_sgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, m, m, o.k, -1.0f, o.l.data(), m, o.u.data(), m, 1.0f,
                y.data(), m);
    ref += thread_seconds() - t0;
    benchmark::DoNotOptimize(x.data());
    benchmark::DoNotOptimize(y.data());
  }
  vz::bench::report_ratio(state, ours, ref);
}

void full(benchmark::State& state) { run(state, false); }
void sparse(benchmark::State& state) { run(state, true); }

BENCHMARK(full)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sparse)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
