// The first sort of a pass's left-hand side into column order (vz::kept_column_sort, which finds
// mc20a's order over the columns alone and then takes the values and rows through it) against
// mc20a's in-place sort of the same entries, in the same run. Each iteration sorts a fresh copy of
// the entries both ways, checks that the two agree entry for entry (values, rows, columns, starts)
// and reports the ratio of the times (ours_over_mc20a, thread processor time).
//   random/<nz>:  nz entries in random order over nz / 1.45 columns (1M, 5M, 22M)
//   file/<name>:  the left-hand side of a pass read from COLUMN_SORT_BENCH_FILES (comma-separated
//                 FILE.eq4:FILE.cmf, the Equations file a run wrote with the Command file of that
//                 run, see tools/lu_equations_reader.hpp), its entries taken row by row (within a
//                 row in column order), the order in which the equations give them
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/farray.hpp"
#include "lu/column_sort.hpp"
#include "lu/sparse_utils.hpp"
#include "lu_equations_reader.hpp"
#include "ratio_report.hpp"

namespace {

using i32 = std::int32_t;

struct entries {
  i32 ncol = 0;
  std::vector<float> a;
  std::vector<i32> rows, cols;
};

using vz::bench::thread_seconds;

template <class T>
vz::fview<T> view(std::vector<T>& v) {
  return vz::fview<T>(v.data(), {vz::fdim(static_cast<std::int64_t>(v.size()))});
}

void run(benchmark::State& state, const entries& e) {
  const i32 nz = static_cast<i32>(e.a.size());
  double ours = 0.0, ref = 0.0;
  bool same = true;
  for (auto _ : state) {
    entries x = e, y = e;
    std::vector<i32> sx(static_cast<std::size_t>(e.ncol) + 1), sy(sx.size());
    vz::kept_column_sort sorter;
    double t0 = thread_seconds();
    sorter.sort(e.ncol, nz, x.a, x.rows, x.cols, sx);
    const double t_ours = thread_seconds() - t0;
    t0 = thread_seconds();
    mc20a(e.ncol, nz, view(y.a), view(y.rows), view(sy), view(y.cols), 0);
    const double t_ref = thread_seconds() - t0;
    state.SetIterationTime(t_ours);
    ours += t_ours;
    ref += t_ref;
    sy[static_cast<std::size_t>(e.ncol)] = nz + 1;
    for (i32 c = 1; c <= e.ncol; ++c) {
      const auto first = static_cast<std::ptrdiff_t>(sy[static_cast<std::size_t>(c - 1)] - 1);
      const auto last = static_cast<std::ptrdiff_t>(sy[static_cast<std::size_t>(c)] - 1);
      std::fill(y.cols.begin() + first, y.cols.begin() + last, c);
    }
    same = same && x.a == y.a && x.rows == y.rows && x.cols == y.cols && sx == sy;
  }
  if (!same) state.SkipWithError("the sorts differ");
  state.counters["ours_over_mc20a"] = ours / ref;
  state.counters["mc20a_ms"] = 1e3 * ref / static_cast<double>(state.iterations());
  state.counters["nz"] = nz;
  state.counters["ncol"] = e.ncol;
}

entries random_entries(i32 nz) {
  entries e;
  e.ncol = static_cast<i32>(nz / 1.45);
  std::mt19937 gen(static_cast<std::uint32_t>(nz));
  std::uniform_int_distribution<i32> col(1, e.ncol), row(1, e.ncol);
  for (i32 k = 0; k < nz; ++k) {
    e.a.push_back(static_cast<float>(k) + 0.5F);
    e.rows.push_back(row(gen));
    e.cols.push_back(col(gen));
  }
  return e;
}

entries file_entries(const std::string& eq4, const std::string& cmf) {
  vz::lutool::coo_matrix m;
  std::string err;
  entries e;
  if (!vz::lutool::read_equations_lhs(eq4, cmf, m, err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return e;
  }
  std::vector<std::size_t> by_row(m.row.size());
  std::iota(by_row.begin(), by_row.end(), std::size_t{0});
  std::stable_sort(by_row.begin(), by_row.end(), [&](std::size_t p, std::size_t q) { return m.row[p] < m.row[q]; });
  e.ncol = m.ncols;
  for (const std::size_t p : by_row) {
    e.a.push_back(static_cast<float>(m.val[p]));
    e.rows.push_back(m.row[p]);
    e.cols.push_back(m.col[p]);
  }
  return e;
}

const bool registered = [] {
  for (const i32 nz : {1000000, 5000000, 22000000}) {
    benchmark::RegisterBenchmark(("random/" + std::to_string(nz)).c_str(),
                                 [nz](benchmark::State& s) { run(s, random_entries(nz)); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(nz > 5000000 ? 3 : 5);
  }
  const char* files = std::getenv("COLUMN_SORT_BENCH_FILES");
  std::string list = files ? files : "";
  for (std::size_t p = 0; p < list.size();) {
    std::size_t q = list.find(',', p);
    if (q == std::string::npos) q = list.size();
    const std::string item = list.substr(p, q - p);
    p = q + 1;
    const std::size_t colon = item.find(':');
    if (colon == std::string::npos) continue;
    const std::string eq4 = item.substr(0, colon), cmf = item.substr(colon + 1);
    benchmark::RegisterBenchmark(("file/" + std::filesystem::path(eq4).stem().string()).c_str(),
                                 [eq4, cmf](benchmark::State& s) {
                                   const entries e = file_entries(eq4, cmf);
                                   if (e.a.empty()) {
                                     s.SkipWithError("cannot read the file");
                                     for (auto _ : s) {
                                     }
                                     return;
                                   }
                                   run(s, e);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
