// Sparse LU on the default path against SuperLU (single precision) and KLU, on the shared
// matrices, in the same run. Each benchmark times this library (the reported time) and both
// references on the same matrix and reports the ratios ours/reference as counters:
//   full/<matrix>:     analyse + factorise + solve
//   refactor/<matrix>: refactorise with the pivots of an earlier analysis + solve; also times
//                      our own fresh analyse + factorise + solve on the same matrix and reports
//                      refactor_over_fresh (the time with reused pivots over the fresh time)
#include <benchmark/benchmark.h>

#include <klu.h>
#include <slu_sdefs.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/os_seam.hpp"
#include "core/state.hpp"
#include "lu/ma50flo.hpp"
#include "lu_default_path.hpp"

namespace {

using clock_type = std::chrono::steady_clock;
double seconds_since(clock_type::time_point t0) {
  return std::chrono::duration<double>(clock_type::now() - t0).count();
}

// Compressed columns (0-based) of a coordinate matrix, duplicates summed.
struct csc {
  int n = 0;
  std::vector<int> ap, ai;
  std::vector<double> ax;
};

csc to_csc(const vz::lutool::coo_matrix& a) {
  csc c;
  c.n = a.nrows;
  std::vector<std::vector<std::pair<int, double>>> cols(static_cast<std::size_t>(a.ncols));
  for (std::size_t k = 0; k < a.row.size(); ++k)
    cols[static_cast<std::size_t>(a.col[k] - 1)].emplace_back(a.row[k] - 1, a.val[k]);
  c.ap.push_back(0);
  for (auto& col : cols) {
    std::sort(col.begin(), col.end());
    for (std::size_t q = 0; q < col.size(); ++q) {
      if (q > 0 && col[q].first == col[q - 1].first) {
        c.ax.back() += col[q].second;
        continue;
      }
      c.ai.push_back(col[q].first);
      c.ax.push_back(col[q].second);
    }
    c.ap.push_back(static_cast<int>(c.ai.size()));
  }
  return c;
}

// KLU: analyse + factor + solve, or refactor + solve with a kept symbolic/numeric pair.
struct klu_ref {
  klu_common common;
  klu_symbolic* sym = nullptr;
  klu_numeric* num = nullptr;
  klu_ref() { klu_defaults(&common); }
  ~klu_ref() { release(); }
  void release() {
    if (num) klu_free_numeric(&num, &common);
    if (sym) klu_free_symbolic(&sym, &common);
  }
  void full(csc& a, std::vector<double>& b) {
    release();
    sym = klu_analyze(a.n, a.ap.data(), a.ai.data(), &common);
    num = klu_factor(a.ap.data(), a.ai.data(), a.ax.data(), sym, &common);
    klu_solve(sym, num, a.n, 1, b.data(), &common);
  }
  void refactor(csc& a, std::vector<double>& b) {
    klu_refactor(a.ap.data(), a.ai.data(), a.ax.data(), sym, num, &common);
    klu_solve(sym, num, a.n, 1, b.data(), &common);
  }
};

// SuperLU single precision: sgssv, or a refactorisation with the column order kept.
struct superlu_ref {
  std::vector<float> val;
  std::vector<int> ai, ap, perm_c, perm_r, etree;
  SuperMatrix a{}, l{}, u{}, b{};
  bool factored = false;
  superlu_options_t options{};
  SuperLUStat_t stat{};
  explicit superlu_ref(const csc& c)
      : val(c.ax.begin(), c.ax.end()), ai(c.ai), ap(c.ap), perm_c(static_cast<std::size_t>(c.n)),
        perm_r(static_cast<std::size_t>(c.n)), etree(static_cast<std::size_t>(c.n)) {
    sCreate_CompCol_Matrix(&a, c.n, c.n, static_cast<int>(val.size()), val.data(), ai.data(), ap.data(),
                           SLU_NC, SLU_S, SLU_GE);
    StatInit(&stat);
  }
  ~superlu_ref() {
    free_factors();
    StatFree(&stat);
  }
  void free_factors() {
    if (factored) {
      Destroy_SuperNode_Matrix(&l);
      Destroy_CompCol_Matrix(&u);
      factored = false;
    }
  }
  void full(std::vector<float>& rhs) {
    free_factors();
    set_default_options(&options);
    sCreate_Dense_Matrix(&b, a.nrow, 1, rhs.data(), a.nrow, SLU_DN, SLU_S, SLU_GE);
    int info = 0;
    sgssv(&options, &a, perm_c.data(), perm_r.data(), &l, &u, &b, &stat, &info);
    Destroy_SuperMatrix_Store(&b);
    factored = info == 0;
  }
  void refactor(std::vector<float>& rhs) {
    free_factors();
    set_default_options(&options);
    options.ColPerm = MY_PERMC;
    SuperMatrix ac;
    sp_preorder(&options, &a, perm_c.data(), etree.data(), &ac);
    GlobalLU_t glu;
    int info = 0;
    sgstrf(&options, &ac, sp_ienv(2), sp_ienv(1), etree.data(), nullptr, 0, perm_c.data(),
           perm_r.data(), &l, &u, &glu, &stat, &info);
    Destroy_CompCol_Permuted(&ac);
    factored = info == 0;
    sCreate_Dense_Matrix(&b, a.nrow, 1, rhs.data(), a.nrow, SLU_DN, SLU_S, SLU_GE);
    sgstrs(NOTRANS, &l, &u, perm_c.data(), perm_r.data(), &b, &stat, &info);
    Destroy_SuperMatrix_Store(&b);
  }
};

void run(benchmark::State& state, const std::string& path, bool refactor) {
  vz::lutool::coo_matrix a;
  std::string err;
  if (!vz::lutool::read_matrix_market(path, a, err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  vz::state::reset_all();
  vz::os::current().write_terminal = [](std::string_view) {};
  std::vector<double> xt(static_cast<std::size_t>(a.nrows), 1.0);
  const std::vector<double> rhs = vz::lutool::multiply(a, xt);
  csc c = to_csc(a);
  vz::lutool::default_lu lu(a);
  klu_ref klu;
  superlu_ref slu(c);
  std::vector<double> x, bk;
  std::vector<float> bs;
  if (refactor) {  // the first analysis and factorisation whose pivots are reused
    m_ma50flo::attempt_reuse = false;
    if (lu.analyse(a.val) < 0 || lu.factorise() < 0) {
      state.SkipWithError("factorisation failed");
      return;
    }
    bk = rhs;
    klu.full(c, bk);
    bs.assign(rhs.begin(), rhs.end());
    slu.full(bs);
  }
  double t_ours = 0.0, t_klu = 0.0, t_slu = 0.0, t_fresh = 0.0;
  std::vector<double> xf;
  for (auto _ : state) {
    auto t0 = clock_type::now();
    if (!refactor) m_ma50flo::attempt_reuse = false;
    lu.analyse(a.val);
    lu.factorise();
    lu.solve(rhs, x, 1);
    const double t = seconds_since(t0);
    t_ours += t;
    state.SetIterationTime(t);

    bk = rhs;
    t0 = clock_type::now();
    if (refactor)
      klu.refactor(c, bk);
    else
      klu.full(c, bk);
    t_klu += seconds_since(t0);

    bs.assign(rhs.begin(), rhs.end());
    t0 = clock_type::now();
    if (refactor)
      slu.refactor(bs);
    else
      slu.full(bs);
    t_slu += seconds_since(t0);

    if (refactor) {  // a fresh analysis of ours; the next analysis reuses its pivots again
      t0 = clock_type::now();
      m_ma50flo::attempt_reuse = false;
      lu.analyse(a.val);
      lu.factorise();
      lu.solve(rhs, xf, 1);
      t_fresh += seconds_since(t0);
    }
  }
  if (refactor) state.counters["refactor_over_fresh"] = t_ours / t_fresh;
  state.counters["ours_over_klu"] = t_ours / t_klu;
  state.counters["ours_over_superlu"] = t_ours / t_slu;
  state.counters["residual"] = vz::lutool::relative_residual(a, x, rhs);
  vz::os::restore_defaults();
}

const bool registered = [] {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(LU_MATRIX_DIR))
    if (e.path().extension() == ".mtx") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    const std::string name = std::filesystem::path(f).stem().string();
    benchmark::RegisterBenchmark(("full/" + name).c_str(), [f](benchmark::State& s) { run(s, f, false); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("refactor/" + name).c_str(), [f](benchmark::State& s) { run(s, f, true); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
