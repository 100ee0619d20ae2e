// The classic path's analysis on arrowhead matrices (a full diagonal, one dense row and one
// dense column: the shape a numeraire or a global aggregate gives a model) against KLU's
// analyse + factorise of the same matrix, in the same run.
//
// For each order (LU_BENCH_ARROW_ORDERS, comma-separated, default 46500) the matrix has the
// diagonal, the last row and the last column. Times are the thread's processor time, the best of
// LU_BENCH_REPEATS (default 3) of each. Reported counters: analyse_s and factorise_s (ours),
// klu_s (KLU's analyse + factor, given the rows of each column sorted), analyse_over_klu and
// lu_over_klu (our analysis, and our analysis + factorisation, over KLU's).
// Run with OPENBLAS_NUM_THREADS=1.
#include <benchmark/benchmark.h>

#include <klu.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "csc_matrix.hpp"
#include "lu_check_reader.hpp"
#include "lu_classic_path.hpp"
#include "ratio_report.hpp"

namespace {

using vz::bench::thread_seconds;

int env_int(const char* name, int fallback) {
  const char* e = std::getenv(name);
  return e != nullptr && std::atoi(e) > 0 ? std::atoi(e) : fallback;
}

// The arrowhead of order n, entries by columns with their rows ascending.
vz::lutool::coo_matrix arrowhead(std::int32_t n) {
  vz::lutool::coo_matrix a;
  a.nrows = a.ncols = n;
  const auto add = [&a](std::int32_t i, std::int32_t j, double v) {
    a.row.push_back(i);
    a.col.push_back(j);
    a.val.push_back(v);
  };
  for (std::int32_t j = 1; j < n; ++j) {
    add(j, j, 2.0 + 0.1 * (j % 7));
    add(n, j, 0.25 + 0.01 * (j % 3));
  }
  for (std::int32_t i = 1; i < n; ++i) add(i, n, 0.5 + 0.01 * (i % 5));
  add(n, n, static_cast<double>(n));
  return a;
}

using vz::bench::csc;
using vz::bench::to_csc;

void BM_classic_arrowhead(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const vz::lutool::coo_matrix a = arrowhead(n);
  csc c = to_csc(a);
  const int repeats = env_int("LU_BENCH_REPEATS", 3);
  double analyse = 1e30, factorise = 1e30, klu = 1e30;
  for (auto _ : state) {
    for (int r = 0; r < repeats; ++r) {
      double t0 = thread_seconds();
      vz::lutool::classic_lu lu(a, false);
      const std::int32_t info = lu.analyse();
      const double ta = thread_seconds() - t0;
      if (info < 0 || lu.info()(10) < n) {
        state.SkipWithError("the classic analysis failed");
        return;
      }
      t0 = thread_seconds();
      const std::int32_t finfo = lu.factorise();
      const double tf = thread_seconds() - t0;
      if (finfo < 0 || lu.info()(5) < n) {
        state.SkipWithError("the classic factorisation failed");
        return;
      }
      klu_common common;
      klu_defaults(&common);
      t0 = thread_seconds();
      klu_symbolic* sym = klu_analyze(c.n, c.ap.data(), c.ai.data(), &common);
      klu_numeric* num = sym != nullptr ? klu_factor(c.ap.data(), c.ai.data(), c.ax.data(), sym, &common) : nullptr;
      const double tk = thread_seconds() - t0;
      if (num == nullptr) {
        state.SkipWithError("KLU failed");
        return;
      }
      klu_free_numeric(&num, &common);
      klu_free_symbolic(&sym, &common);
      analyse = std::min(analyse, ta);
      factorise = std::min(factorise, tf);
      klu = std::min(klu, tk);
    }
    state.SetIterationTime(analyse);
  }
  state.counters["order"] = n;
  state.counters["analyse_s"] = analyse;
  state.counters["factorise_s"] = factorise;
  state.counters["klu_s"] = klu;
  state.counters["analyse_over_klu"] = analyse / klu;
  state.counters["lu_over_klu"] = (analyse + factorise) / klu;
}

void orders(benchmark::internal::Benchmark* b) {
  const char* e = std::getenv("LU_BENCH_ARROW_ORDERS");
  std::stringstream list(e != nullptr ? e : "46500");
  for (std::string item; std::getline(list, item, ',');)
    if (std::atol(item.c_str()) >= 2) b->Arg(std::atol(item.c_str()));
}

BENCHMARK(BM_classic_arrowhead)->Apply(orders)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
