// Sparse LU on the default path against KLU and SuperLU (single precision), in the same run, on
// the shared matrices, on the left-hand sides of the programs' passes and on generated
// model-like systems (tools/lu_model_matrix.hpp) of 10^4 to 5*10^5 rows. Each benchmark times
// this library (the reported time) and the references on the same matrix and reports the ratios
// ours/reference as counters (a second generated family, the regional systems with aggregate
// rows and global variables, runs as econ_<order>). Times are the thread's processor time, so
// that a loaded machine changes them little; the solve is timed apart from the factorisation.
//   full/<matrix>:     analyse + factorise (ours_over_klu: over KLU's analyze + factor), then a
//                      solve (solve_over_klu); the factorisation over the analysis that found its
//                      pivots (factorise_over_analyse); also the peak memory of ours and of KLU for
//                      one fresh analyse + factorise + solve (mem_ours_MB, mem_klu_MB,
//                      mem_over_klu), counted over every allocation of the library and of KLU
//   refactor/<matrix>: the analysis that reuses the pivots of an earlier one + factorise, on the
//                      next pass's values for a generated system (the same values for the others),
//                      over KLU's refactor (ours_over_klu); also our own fresh analyse +
//                      factorise on the same values (refactor_over_fresh), and the reusing
//                      analysis + factorise over that fresh analysis (refactorise_over_analyse)
//   first_ours/<file>, first_klu/<file> (the files of LU_BENCH_FILES): the first analyse +
//                      factorise of a fresh process, of ours or of KLU, one case per process
//                      (first_ms, first_faults)
// Both report the times of ours and of KLU (ours_ms, klu_ms), and the pages of memory each touched
// for the first time while it ran, the minor page faults (faults_ours, faults_klu): much of a
// first analysis is the system giving it fresh pages. The repeated cases also report the
// least of their repetitions ("_min") besides the mean, median and spread.
// At the end the run prints, for each generated family, the median times and the exponent of a
// least-squares fit of time against order (log-log), for ours and for KLU.
//
// Environment: LU_BENCH_FILES (comma-separated matrices: Matrix Market files, or the left-hand
// side of a program's pass as FILE.eq4:FILE.cmf, the Equations file a run wrote with the Command
// file of that run, see tools/lu_equations_reader.hpp; each runs like a shared matrix, named by
// its file's stem); LU_BENCH_MODEL_ORDERS (comma-separated orders, default
// 10000,20000,50000,100000,200000,500000; "0" for none); LU_BENCH_ECON_ORDERS (the same for the
// regional family, default 10000,20000,50000); LU_BENCH_SUPERLU_MAX_ORDER (default
// 20000): SuperLU is timed on generated systems up to this order only, because its column
// ordering fills these systems so much that it takes minutes from 20,000 rows on and hours at the
// larger orders, and not on the files of LU_BENCH_FILES; LU_BENCH_REPEATS (default 3): the
// repetitions of the generated systems and the files, one factorisation each (medians reported).
// Run with OPENBLAS_NUM_THREADS=1.
#include <benchmark/benchmark.h>

#include <SuiteSparse_config.h>
#include <klu.h>
#include <malloc.h>
#include <sys/resource.h>
#include <slu_sdefs.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/os_seam.hpp"
#include "csc_matrix.hpp"
#include "core/state.hpp"
#include "lu/ma50flo.hpp"
#include "lu_default_path.hpp"
#include "lu_equations_reader.hpp"
#include "lu_model_matrix.hpp"
#include "ratio_report.hpp"

// ---- Allocation accounting: live and peak bytes of every operator new and of KLU's mallocs.
namespace {
std::atomic<std::int64_t> live_bytes{0}, peak_bytes{0};
inline void count_alloc(void* p) {
  if (!p) return;
  const std::int64_t now = live_bytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p)),
                                                std::memory_order_relaxed) +
                           static_cast<std::int64_t>(malloc_usable_size(p));
  std::int64_t pk = peak_bytes.load(std::memory_order_relaxed);
  while (now > pk && !peak_bytes.compare_exchange_weak(pk, now, std::memory_order_relaxed)) {
  }
}
inline void count_free(void* p) {
  if (p) live_bytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
}
void* counted_malloc(std::size_t n) {
  void* p = std::malloc(n);
  count_alloc(p);
  return p;
}
void* counted_calloc(std::size_t n, std::size_t s) {
  void* p = std::calloc(n, s);
  count_alloc(p);
  return p;
}
void* counted_realloc(void* p, std::size_t n) {
  count_free(p);
  void* q = std::realloc(p, n);
  count_alloc(q ? q : (n == 0 ? nullptr : p));
  return q;
}
void counted_free(void* p) {
  count_free(p);
  std::free(p);
}
void* counted_new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  count_alloc(p);
  return p;
}
void* counted_new_aligned(std::size_t n, std::align_val_t al) {
  const std::size_t a = static_cast<std::size_t>(al);
  void* p = std::aligned_alloc(a, ((n ? n : 1) + a - 1) / a * a);
  if (!p) throw std::bad_alloc();
  count_alloc(p);
  return p;
}
}  // namespace

void* operator new(std::size_t n) { return counted_new(n); }
void* operator new[](std::size_t n) { return counted_new(n); }
void* operator new(std::size_t n, std::align_val_t a) { return counted_new_aligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return counted_new_aligned(n, a); }
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, std::size_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { counted_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { counted_free(p); }

namespace {


// Processor time of the calling thread, in seconds.
using vz::bench::thread_seconds;

// The minor page faults of the process so far: each is a page of memory touched for the first time.
double minor_faults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_minflt);
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : 0.5 * (v[h - 1] + v[h]);
}

std::int32_t superlu_max_order() {
  const char* e = std::getenv("LU_BENCH_SUPERLU_MAX_ORDER");
  return e ? static_cast<std::int32_t>(std::strtol(e, nullptr, 10)) : 20000;
}

// Peak bytes allocated above the level at the start while f runs.
template <class F>
std::int64_t peak_of(F&& f) {
  const std::int64_t base = live_bytes.load();
  peak_bytes.store(base);
  f();
  return peak_bytes.load() - base;
}

using vz::bench::csc;
using vz::bench::to_csc;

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
  bool full(csc& a, std::vector<double>& b) {
    release();
    sym = klu_analyze(a.n, a.ap.data(), a.ai.data(), &common);
    if (!sym) return false;
    num = klu_factor(a.ap.data(), a.ai.data(), a.ax.data(), sym, &common);
    if (!num) return false;
    return klu_solve(sym, num, a.n, 1, b.data(), &common) != 0;
  }
  bool refactor(csc& a, std::vector<double>& b) {
    return refactor_only(a) && solve(a, b);
  }
  // The same, the factorisation and the solve apart.
  bool factor_only(csc& a) {
    release();
    sym = klu_analyze(a.n, a.ap.data(), a.ai.data(), &common);
    if (!sym) return false;
    num = klu_factor(a.ap.data(), a.ai.data(), a.ax.data(), sym, &common);
    return num != nullptr;
  }
  bool refactor_only(csc& a) { return klu_refactor(a.ap.data(), a.ai.data(), a.ax.data(), sym, num, &common) != 0; }
  bool solve(csc& a, std::vector<double>& b) { return klu_solve(sym, num, a.n, 1, b.data(), &common) != 0; }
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
    Destroy_SuperMatrix_Store(&a);
    StatFree(&stat);
  }
  void set_values(const csc& c) { std::copy(c.ax.begin(), c.ax.end(), val.begin()); }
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
    factored = info == 0 || info > a.ncol;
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
    factored = info == 0 || info > a.ncol;
    sCreate_Dense_Matrix(&b, a.nrow, 1, rhs.data(), a.nrow, SLU_DN, SLU_S, SLU_GE);
    sgstrs(NOTRANS, &l, &u, perm_c.data(), perm_r.data(), &b, &stat, &info);
    Destroy_SuperMatrix_Store(&b);
  }
};

// One matrix of the benchmark: a shared file, or a generated system of a given order.
struct bench_case {
  std::string path;                        // matrix file (Matrix Market or Equations), or empty
  std::string cmf;                         // the Command file of an Equations file's run
  bool reference_superlu = true;           // SuperLU is timed too
  std::string family;                      // generated system when path is empty: model or econ
  vz::lutool::model_shape shape;           // of the model family
  vz::lutool::econ_shape econ;             // of the econ family
  std::unique_ptr<vz::lutool::coo_matrix> a;
  bool generated() const { return path.empty(); }
  // The values of pass k (k = 0 the matrix's own).
  std::vector<double> values(std::int32_t k) const {
    if (!generated()) return a->val;
    return vz::lutool::pass_values(family == "econ" ? econ.seed : shape.seed, *a, k);
  }
};

bool load(bench_case& c, std::string& err) {
  if (c.a) return true;
  auto a = std::make_unique<vz::lutool::coo_matrix>();
  if (c.generated()) {
    *a = c.family == "econ" ? vz::lutool::econ_matrix(c.econ) : vz::lutool::model_matrix(c.shape);
  } else if (!vz::lutool::read_lhs_or_matrix(c.path, c.cmf, *a, err)) {
    return false;
  }
  c.a = std::move(a);
  return true;
}

// Per generated family and order: the times of single iterations, for the closing fit.
struct family_times {
  std::vector<double> ours_full, klu_full, ours_refactor, klu_refactor;
};
std::map<std::string, std::map<std::int32_t, family_times>>& families() {
  static std::map<std::string, std::map<std::int32_t, family_times>> f;
  return f;
}

// The case's matrix, loaded on its first use, and the library in its start state with its
// terminal silent; none (the case skipped) when the matrix cannot be read.
const vz::lutool::coo_matrix* ready(benchmark::State& state, bench_case& bc) {
  std::string err;
  if (!load(bc, err)) {
    state.SkipWithError(err.c_str());
    return nullptr;
  }
  vz::state::reset_all();
  vz::os::current().write_terminal = [](std::string_view) {};
  return bc.a.get();
}

void run(benchmark::State& state, bench_case& bc, bool refactor) {
  const vz::lutool::coo_matrix* const ap = ready(state, bc);
  if (!ap) return;
  const vz::lutool::coo_matrix& a = *ap;
  std::vector<double> xt(static_cast<std::size_t>(a.nrows), 1.0);
  const std::vector<double> rhs = vz::lutool::multiply(a, xt);
  csc c = to_csc(a);
  std::vector<double> x, bk;
  std::vector<float> bs;

  if (!refactor) {  // peak memory of one fresh solve each, from the library's start state
    const std::int64_t mem_ours = peak_of([&] {
      vz::lutool::default_lu lu(a);
      m_ma50flo::attempt_reuse = false;
      if (lu.analyse(a.val) >= 0 && lu.factorise() >= 0) lu.solve(rhs, x, 1);
      vz::state::reset_all();
      vz::os::current().write_terminal = [](std::string_view) {};
    });
    const std::int64_t mem_klu = peak_of([&] {
      klu_ref k;
      bk = rhs;
      k.full(c, bk);
    });
    state.counters["mem_ours_MB"] = static_cast<double>(mem_ours) / 1048576.0;
    state.counters["mem_klu_MB"] = static_cast<double>(mem_klu) / 1048576.0;
    state.counters["mem_over_klu"] = static_cast<double>(mem_ours) / static_cast<double>(std::max<std::int64_t>(mem_klu, 1));
  }

  vz::lutool::default_lu lu(a);
  klu_ref klu;
  superlu_ref slu(c);
  const bool with_superlu = bc.reference_superlu && (!bc.generated() || a.nrows <= superlu_max_order());
  if (refactor) {  // the first analysis and factorisation whose pivots are reused
    m_ma50flo::attempt_reuse = false;
    if (lu.analyse(a.val) < 0 || lu.factorise() < 0) {
      state.SkipWithError("factorisation failed");
      return;
    }
    bk = rhs;
    klu.full(c, bk);
    bs.assign(rhs.begin(), rhs.end());
    if (with_superlu) slu.full(bs);
  }
  double t_ours = 0.0, t_klu = 0.0, t_slu = 0.0, t_fresh = 0.0, t_solve = 0.0, t_klu_solve = 0.0;
  double t_analyse = 0.0, t_factorise = 0.0, t_fresh_analyse = 0.0;
  double f_ours = 0.0, f_klu = 0.0;  // pages touched afresh
  std::vector<double> xf, vals = a.val;
  std::int32_t pass = 0;
  family_times* ft = bc.generated() ? &families()[bc.family][a.nrows] : nullptr;
  for (auto _ : state) {
    if (refactor && bc.generated()) {  // the next pass's values on the same pattern
      vals = bc.values(++pass);
      c.set_values(vals);
      slu.set_values(c);
    }
    const double f0 = minor_faults();
    double t0 = thread_seconds();
    if (!refactor) m_ma50flo::attempt_reuse = false;
    lu.analyse(vals);
    const double ta = thread_seconds() - t0;
    lu.factorise();
    const double t = thread_seconds() - t0;
    f_ours += minor_faults() - f0;
    t_analyse += ta;
    t_factorise += t - ta;
    t0 = thread_seconds();
    lu.solve(rhs, x, 1);
    t_solve += thread_seconds() - t0;
    t_ours += t;
    state.SetIterationTime(t);

    bk = rhs;
    const double fk0 = minor_faults();
    t0 = thread_seconds();
    if (refactor)
      klu.refactor_only(c);
    else
      klu.factor_only(c);
    const double tk = thread_seconds() - t0;
    f_klu += minor_faults() - fk0;
    t0 = thread_seconds();
    klu.solve(c, bk);
    t_klu_solve += thread_seconds() - t0;
    t_klu += tk;

    if (with_superlu) {
      bs.assign(rhs.begin(), rhs.end());
      t0 = thread_seconds();
      if (refactor)
        slu.refactor(bs);
      else
        slu.full(bs);
      t_slu += thread_seconds() - t0;
    }

    if (refactor) {  // a fresh analysis of ours; the next analysis reuses its pivots again
      t0 = thread_seconds();
      m_ma50flo::attempt_reuse = false;
      lu.analyse(vals);
      t_fresh_analyse += thread_seconds() - t0;
      lu.factorise();
      t_fresh += thread_seconds() - t0;
    }
    if (ft) {
      (refactor ? ft->ours_refactor : ft->ours_full).push_back(t);
      (refactor ? ft->klu_refactor : ft->klu_full).push_back(tk);
    }
  }
  if (refactor) {
    state.counters["refactor_over_fresh"] = t_ours / t_fresh;
    state.counters["refactorise_over_analyse"] = t_ours / t_fresh_analyse;
  } else {
    state.counters["factorise_over_analyse"] = t_factorise / t_analyse;
  }
  state.counters["ours_over_klu"] = t_ours / t_klu;
  // The times themselves (per iteration), so that a script can take the least of repetitions.
  const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["ours_ms"] = 1000.0 * t_ours / iterations;
  state.counters["klu_ms"] = 1000.0 * t_klu / iterations;
  state.counters["faults_ours"] = f_ours / iterations;
  state.counters["faults_klu"] = f_klu / iterations;
  state.counters["solve_over_klu"] = t_solve / t_klu_solve;
  if (with_superlu) state.counters["ours_over_superlu"] = t_ours / t_slu;
  // The residual of the last solve, for the values it was computed with.
  vz::lutool::coo_matrix av = a;
  av.val = vals;
  state.counters["residual"] = vz::lutool::relative_residual(av, x, rhs);
  vz::os::restore_defaults();
}

// The first factorisation of a fresh process, of ours (first_ours/) or of KLU (first_klu/), on
// a matrix of LU_BENCH_FILES: run one case alone in its own process (a filter naming it), so that
// neither finds the pages, caches or heap the other or an earlier repetition left. The time
// (first_ms) and the pages touched afresh (first_faults) of analyse + factorise.
void run_first(benchmark::State& state, bench_case& bc, bool klu) {
  const vz::lutool::coo_matrix* const ap = ready(state, bc);
  if (!ap) return;
  const vz::lutool::coo_matrix& a = *ap;
  csc c = to_csc(a);
  bool done = false;
  for (auto _ : state) {
    klu_ref k;
    std::optional<vz::lutool::default_lu> lu;
    if (!klu) lu.emplace(a);  // as lu_check: the store is made before the clock starts
    const double f0 = minor_faults();
    const double t0 = thread_seconds();
    if (klu)
      done = k.factor_only(c);
    else
      done = lu->analyse(a.val) >= 0 && lu->factorise() >= 0;
    const double t = thread_seconds() - t0;
    state.SetIterationTime(t);
    state.counters["first_ms"] = 1000.0 * t;
    state.counters["first_faults"] = minor_faults() - f0;
  }
  if (!done) state.SkipWithError("factorisation failed");
  vz::os::restore_defaults();
}

std::vector<std::int32_t> orders(const char* variable, std::vector<std::int32_t> v) {
  if (const char* e = std::getenv(variable)) {
    v.clear();
    std::string s(e);
    std::size_t p = 0;
    while (p <= s.size()) {
      const std::size_t q = std::min(s.find(',', p), s.size());
      const long n = std::strtol(s.substr(p, q - p).c_str(), nullptr, 10);
      if (n >= 10) v.push_back(static_cast<std::int32_t>(n));
      p = q + 1;
    }
  }
  return v;
}

std::vector<std::unique_ptr<bench_case>>& cases() {
  static std::vector<std::unique_ptr<bench_case>> c;
  return c;
}

// Repetitions of a large case (one factorisation each): LU_BENCH_REPEATS, default 3. The passes of
// the small instances take a few milliseconds, so that their medians need more than three.
int large_repeats() {
  const char* e = std::getenv("LU_BENCH_REPEATS");
  const long n = e ? std::strtol(e, nullptr, 10) : 3;
  return n >= 1 && n <= 1000 ? static_cast<int>(n) : 3;
}

void register_case(const std::string& name, std::unique_ptr<bench_case> bc, bool large = false) {
  bench_case* p = bc.get();
  cases().push_back(std::move(bc));
  large = large || p->generated();
  for (bool refactor : {false, true}) {
    auto* b = benchmark::RegisterBenchmark(((refactor ? "refactor/" : "full/") + name).c_str(),
                                           [p, refactor](benchmark::State& s) { run(s, *p, refactor); });
    b->UseManualTime()->Unit(large ? benchmark::kMillisecond : benchmark::kMicrosecond);
    if (large) {
      b->Iterations(1)->Repetitions(large_repeats())->ReportAggregatesOnly(true);
      b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    }
  }
}

// Least-squares slope of log(t) against log(n).
double fitted_exponent(const std::vector<std::pair<double, double>>& pts) {
  if (pts.size() < 2) return 0.0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [n, t] : pts) {
    const double x = std::log(n), y = std::log(t);
    sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  const double k = static_cast<double>(pts.size());
  return (k * sxy - sx * sy) / (k * sxx - sx * sx);
}

void print_family_summary(const std::string& name, const std::map<std::int32_t, family_times>& family) {
  std::printf("\nGenerated %s systems: median seconds per solve\n", name.c_str());
  std::printf("%10s %12s %12s %12s %12s\n", "order", "ours_full", "klu_full", "ours_refact", "klu_refact");
  std::vector<std::pair<double, double>> of, kf, orf, kr;
  for (const auto& [n, t] : family) {
    const double a = median(t.ours_full), b = median(t.klu_full), c = median(t.ours_refactor),
                 d = median(t.klu_refactor);
    std::printf("%10d %12.4f %12.4f %12.4f %12.4f\n", n, a, b, c, d);
    if (a > 0) of.emplace_back(n, a);
    if (b > 0) kf.emplace_back(n, b);
    if (c > 0) orf.emplace_back(n, c);
    if (d > 0) kr.emplace_back(n, d);
  }
  std::printf("fitted exponent of time against order: ours fresh %.2f, KLU fresh %.2f, "
              "ours reused %.2f, KLU refactor %.2f\n",
              fitted_exponent(of), fitted_exponent(kf), fitted_exponent(orf), fitted_exponent(kr));
}

void register_all() {
  SuiteSparse_config.malloc_func = counted_malloc;
  SuiteSparse_config.calloc_func = counted_calloc;
  SuiteSparse_config.realloc_func = counted_realloc;
  SuiteSparse_config.free_func = counted_free;
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(LU_MATRIX_DIR))
    if (e.path().extension() == ".mtx") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    auto bc = std::make_unique<bench_case>();
    bc->path = f;
    const std::string name = std::filesystem::path(f).stem().string();
    register_case(name, std::move(bc));
  }
  if (const char* e = std::getenv("LU_BENCH_FILES")) {
    std::string list(e);
    std::size_t p = 0;
    while (p < list.size()) {
      const std::size_t q = std::min(list.find(',', p), list.size());
      const std::string item = list.substr(p, q - p);
      p = q + 1;
      if (item.empty()) continue;
      auto bc = std::make_unique<bench_case>();
      const std::size_t colon = item.find(':');
      bc->path = item.substr(0, colon);
      if (colon != std::string::npos) bc->cmf = item.substr(colon + 1);
      bc->reference_superlu = false;
      const std::string name = std::filesystem::path(bc->path).parent_path().filename().string() + "_" +
                               std::filesystem::path(bc->path).stem().string();
      bench_case* p = bc.get();
      register_case(name, std::move(bc), true);
      for (bool klu : {false, true})
        benchmark::RegisterBenchmark(((klu ? "first_klu/" : "first_ours/") + name).c_str(),
                                     [p, klu](benchmark::State& s) { run_first(s, *p, klu); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(1);
    }
  }
  for (std::int32_t n : orders("LU_BENCH_MODEL_ORDERS", {10000, 20000, 50000, 100000, 200000, 500000})) {
    auto bc = std::make_unique<bench_case>();
    bc->family = "model";
    bc->shape = vz::lutool::model_shape_for_order(n);
    const std::string name = "model_" + std::to_string(bc->shape.order());
    register_case(name, std::move(bc));
  }
  for (std::int32_t n : orders("LU_BENCH_ECON_ORDERS", {10000, 20000, 50000})) {
    auto bc = std::make_unique<bench_case>();
    bc->family = "econ";
    bc->econ.order = n;
    register_case("econ_" + std::to_string(n), std::move(bc));
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_all();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [name, family] : families()) print_family_summary(name, family);
  return 0;
}
