// Shared by lu_check, its tests and the LU benchmark: the default sparse LU path (pivot-reusing
// analysis, factorisation, solve with refinement) on the nonzero store.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/kvdebg.hpp"
#include "core/os_memory.hpp"
#include "core/wide_vectors.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma48_factorise.hpp"
#include "lu/ma48c.hpp"
#include "lu/ma48mod.hpp"
#include "lu_check_reader.hpp"
#include "memory/kvmnz.hpp"

namespace vz::lutool {

// y = A x in double precision.
// The solution lu_check gives every system: 1, 1 + 1/7, .. 1 + 6/7, repeated; the right-hand side
// is the matrix times it.
inline std::vector<double> tool_solution(std::size_t n) {
  std::vector<double> x(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = 1.0 + static_cast<double>(i % 7) / 7.0;
  return x;
}

// y = A x in a vector the caller holds (not x), whatever it held before: its storage is kept
// when it has room for the rows, so that a refinement that forms a product at every step takes
// no new vector for it.
inline void multiply_into(const coo_matrix& a, const std::vector<double>& x, std::vector<double>& y) {
  y.assign(static_cast<std::size_t>(a.nrows), 0.0);
  for (std::size_t k = 0; k < a.row.size(); ++k)
    y[static_cast<std::size_t>(a.row[k] - 1)] += a.val[k] * x[static_cast<std::size_t>(a.col[k] - 1)];
}

inline std::vector<double> multiply(const coo_matrix& a, const std::vector<double>& x) {
  std::vector<double> y;
  multiply_into(a, x, y);
  return y;
}

// r = b - A x, A x formed in r itself (a vector the caller holds, not b or x); returns the
// largest |r(i)|, not a number when one of them is not finite (std::max passes over a NaN, which
// would make a correction of NaNs look like progress).
inline double residual_into(const coo_matrix& a, const std::vector<double>& b, const std::vector<double>& x,
                            std::vector<double>& r) {
  multiply_into(a, x, r);
  double rn = 0.0;
  bool finite = true;
  for (std::size_t i = 0; i < b.size(); ++i) {
    r[i] = b[i] - r[i];
    finite &= std::isfinite(r[i]);
    rn = std::max(rn, std::fabs(r[i]));
  }
  return finite ? rn : std::numeric_limits<double>::quiet_NaN();
}

// Normwise relative residual ||b - A x|| / (||A|| ||x|| + ||b||), infinity norms, in double.
inline double relative_residual(const coo_matrix& a, const std::vector<double>& x,
                                const std::vector<double>& b) {
  // The row sums, then A x, in one vector: one work vector of the order, not two.
  std::vector<double> t(static_cast<std::size_t>(a.nrows), 0.0);
  for (std::size_t k = 0; k < a.row.size(); ++k)
    t[static_cast<std::size_t>(a.row[k] - 1)] += std::fabs(a.val[k]);
  double rn = 0.0, an = 0.0, xn = 0.0, bn = 0.0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    an = std::max(an, t[i]);
    bn = std::max(bn, std::fabs(b[i]));
  }
  multiply_into(a, x, t);
  for (std::size_t i = 0; i < t.size(); ++i) rn = std::max(rn, std::fabs(b[i] - t[i]));
  for (double v : x) xn = std::max(xn, std::fabs(v));
  const double den = an * xn + bn;
  return den > 0.0 ? rn / den : rn;
}

// Relative difference ||x - y|| / ||y|| (infinity norms).
inline double relative_difference(const std::vector<double>& x, const std::vector<double>& y) {
  double dn = 0.0, yn = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    dn = std::max(dn, std::fabs(x[i] - y[i]));
    yn = std::max(yn, std::fabs(y[i]));
  }
  return yn > 0.0 ? dn / yn : dn;
}

// Iterative refinement in double precision around a single-precision solve: r = b - A x in
// double, A d = r by `solve`, x += d. The refinement goes on as long as the residual falls,
// however slowly: corrections with factors of an ill-conditioned system converge at the rate
// the factors allow, which may remove only a few per cent of the residual at each step for
// hundreds of steps, and every one of them is still progress. It stops when the residual is
// zero, after `steps` corrections, when the residual is no longer a finite number, or when
// `refine_patience` corrections in a row have not lowered the smallest residual so far (its
// floor is reached, or the corrections make it grow). Near a rate of one the rounding of each
// single-precision correction makes the residual wander up and down on its way: a few steps
// that do not improve on the best are no reason to stop. x is left at the smallest residual
// met. Returns the number of corrections up to that point.
inline constexpr int refine_patience = 10;
template <class Solve>
int refine_in_double(const coo_matrix& a, const std::vector<double>& b, std::vector<double>& x,
                     Solve&& solve, int steps = 1000) {
  auto residual = [&](const std::vector<double>& at, std::vector<double>& r) { return residual_into(a, b, at, r); };
  std::vector<double> r, d, best = x;
  double best_rn = residual(x, r);
  int best_step = 0, without_progress = 0;
  for (int it = 1; it <= steps && best_rn > 0.0 && std::isfinite(best_rn); ++it) {
    solve(r, d);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] += d[i];
    const double rn = residual(x, r);
    if (!(rn < best_rn)) {  // no better than the best (or not a number): count it, go on from here
      if (++without_progress == refine_patience || !std::isfinite(rn)) break;
      continue;
    }
    without_progress = 0;
    best_rn = rn;
    best = x;
    best_step = it;
  }
  x.swap(best);
  return best_step;
}

// Refinement in double precision by a Krylov method around the same single-precision solve:
// restarted flexible GMRES, each cycle from the residual b - A x in double, with the solve as
// its preconditioner (z = solve(v) for every basis vector v; the correction is the combination
// of the z that minimises the residual in the 2-norm). A cycle ends after `krylov_basis` solves
// or when its residual has fallen by `krylov_reduction`.
//
// The corrections of refine_in_double converge only while the solve's error, I - A solve,
// shrinks every vector, and only as fast as it shrinks the slowest: on a system whose condition
// number is beyond single precision (about 1e8 and more), single-precision factors may leave a
// few directions in which it grows, and that refinement then ends without progress, or a few
// in which it shrinks by a few per cent a step, and the residual, in which such directions
// hardly show, reaches the floor of double precision long before the error in them has gone.
// A Krylov cycle takes those directions out together with the rest, with the same factors.
inline constexpr int krylov_basis = 30;
inline constexpr double krylov_reduction = 1e-10;
class krylov_cycles {
 public:
  krylov_cycles(const coo_matrix& a, const std::vector<double>& b)
      : a_(a), b_(b), n_(b.size()) {}

  // r = b - A x; returns the largest |r(i)|, not a number when one of them is not finite.
  double residual(const std::vector<double>& x, std::vector<double>& r) const { return residual_into(a_, b_, x, r); }

  // One cycle from x, whose residual is r: adds its correction to x and returns the correction's
  // largest component, or 0 when the cycle found none (no finite solve, no new direction).
  template <class Solve>
  double cycle(std::vector<double>& x, const std::vector<double>& r, Solve&& solve) {
    const double beta = std::sqrt(dot(r, r));
    if (!(beta > 0.0) || !std::isfinite(beta)) return 0.0;
    v_[0].resize(n_);
    for (std::size_t i = 0; i < n_; ++i) v_[0][i] = r[i] / beta;
    std::fill(g_.begin(), g_.end(), 0.0);
    g_[0] = beta;
    std::size_t k = 0;  // basis vectors whose correction is taken
    for (std::size_t j = 0; j < m_; ++j) {
      solve(v_[j], z_[j]);
      if (z_[j].size() != n_ || !std::all_of(z_[j].begin(), z_[j].end(), [](double t) { return std::isfinite(t); }))
        break;
      std::vector<double>& w = v_[j + 1];
      multiply_into(a_, z_[j], w);
      for (std::size_t i = 0; i <= j; ++i) {  // modified Gram-Schmidt
        const double hij = dot(w, v_[i]);
        h(i, j) = hij;
        for (std::size_t q = 0; q < n_; ++q) w[q] -= hij * v_[i][q];
      }
      const double wn = std::sqrt(dot(w, w));
      for (std::size_t i = 0; i < j; ++i) {  // the rotations of the earlier columns
        const double t = cs_[i] * h(i, j) + sn_[i] * h(i + 1, j);
        h(i + 1, j) = -sn_[i] * h(i, j) + cs_[i] * h(i + 1, j);
        h(i, j) = t;
      }
      const double d = std::hypot(h(j, j), wn);
      if (!(d > 0.0) || !std::isfinite(d)) break;  // no new direction
      cs_[j] = h(j, j) / d;
      sn_[j] = wn / d;
      h(j, j) = d;
      g_[j + 1] = -sn_[j] * g_[j];
      g_[j] = cs_[j] * g_[j];
      k = j + 1;
      if (!(wn > 0.0) || std::fabs(g_[j + 1]) <= krylov_reduction * beta) break;
      for (std::size_t q = 0; q < n_; ++q) w[q] /= wn;
    }
    for (std::size_t i = k; i-- > 0;) {
      double s = g_[i];
      for (std::size_t l = i + 1; l < k; ++l) s -= h(i, l) * y_[l];
      y_[i] = s / h(i, i);
    }
    double dmax = 0.0;
    for (std::size_t q = 0; q < n_ && k > 0; ++q) {
      double dq = 0.0;
      for (std::size_t l = 0; l < k; ++l) dq += y_[l] * z_[l][q];
      x[q] += dq;
      dmax = std::max(dmax, std::fabs(dq));
    }
    return std::isfinite(dmax) ? dmax : 0.0;
  }

 private:
  double dot(const std::vector<double>& u, const std::vector<double>& v) const {
    double s = 0.0;
    for (std::size_t i = 0; i < n_; ++i) s += u[i] * v[i];
    return s;
  }
  double& h(std::size_t i, std::size_t j) { return h_[j * (m_ + 1) + i]; }

  const coo_matrix& a_;
  const std::vector<double>& b_;
  std::size_t n_;
  static constexpr std::size_t m_ = krylov_basis;
  // The basis and its solves, and the rotated Hessenberg matrix with its rotations and
  // right-hand side, of the cycle's fixed length: the small arrays lie in the object itself,
  // not on the heap between the vectors of the order.
  std::array<std::vector<double>, m_ + 1> v_;
  std::array<std::vector<double>, m_> z_;
  std::array<double, (m_ + 1) * m_> h_{};
  std::array<double, m_> cs_{}, sn_{}, y_{};
  std::array<double, m_ + 1> g_{};
};

// Krylov cycles from x until its relative residual (relative_residual) is at `refined_floor`
// or below. A cycle's result is kept when it lowers the largest absolute residual or reaches the
// floor; the refinement also stops when the residual is zero, after `cycles` cycles, when a cycle
// finds no correction, or when `krylov_patience` cycles in a row have kept nothing (it goes on
// from where each of them ended). x is left at the last result kept. Returns the number of
// cycles up to that point.
inline constexpr double refined_floor = 4.0 * DBL_EPSILON;
inline constexpr int krylov_patience = 3;
template <class Solve>
int refine_by_krylov(const coo_matrix& a, const std::vector<double>& b, std::vector<double>& x,
                     Solve&& solve, int cycles = 50) {
  krylov_cycles k(a, b);
  std::vector<double> r, best = x;
  double best_rn = k.residual(x, r);
  bool at_floor = relative_residual(a, x, b) <= refined_floor;
  int best_cycle = 0, without_progress = 0;
  for (int c = 1; c <= cycles && !at_floor && best_rn > 0.0 && std::isfinite(best_rn); ++c) {
    if (k.cycle(x, r, solve) == 0.0) break;
    const double rn = k.residual(x, r);
    at_floor = std::isfinite(rn) && relative_residual(a, x, b) <= refined_floor;
    if (rn < best_rn || at_floor) {
      without_progress = 0;
      best_rn = std::min(best_rn, rn);
      best = x;
      best_cycle = c;
    } else if (++without_progress == krylov_patience || !std::isfinite(rn)) {
      break;
    }
  }
  x.swap(best);
  return best_cycle;
}

// The refinement in double that lu_check reports: the corrections of refine_in_double, then,
// when they end above the floor, the Krylov cycles of refine_by_krylov. When they end at the
// floor, a Krylov cycle tells whether the error has gone with the residual: its correction is
// the error that is left, and the correction of a second cycle after it that of a point at the
// floor. The first cycle's result is kept when its correction is more than `krylov_noise_ratio`
// times the second's (the error was more than the floor's), otherwise the point of the
// corrections stays.
inline constexpr double krylov_noise_ratio = 16.0;
struct refinement_count {
  int steps = 0;   // corrections of refine_in_double
  int cycles = 0;  // Krylov cycles after them
};
template <class Solve>
refinement_count refine_to_floor(const coo_matrix& a, const std::vector<double>& b, std::vector<double>& x,
                                 Solve&& solve) {
  refinement_count c;
  c.steps = refine_in_double(a, b, x, solve);
  if (relative_residual(a, x, b) > refined_floor) {
    c.cycles = refine_by_krylov(a, b, x, solve);
    return c;
  }
  krylov_cycles k(a, b);
  std::vector<double> r, x1 = x;
  k.residual(x1, r);
  const double c1 = k.cycle(x1, r, solve);
  if (!(std::isfinite(k.residual(x1, r)) && relative_residual(a, x1, b) <= refined_floor)) return c;
  std::vector<double> x2 = x1;
  const double c2 = k.cycle(x2, r, solve);
  if (c1 > krylov_noise_ratio * c2) {
    x.swap(x1);
    c.cycles = 1;
  }
  return c;
}

// Row and column factors, powers of two, that bring the largest entry of every row and then of
// every column of the matrix to [1, 2). Exact in binary; applied in double precision before
// the entries are stored in single precision, whose range some test matrices exceed.
struct equilibration {
  std::vector<double> row, col;
};

inline equilibration pow2_equilibration(const coo_matrix& a) {
  equilibration e;
  e.row.assign(static_cast<std::size_t>(a.nrows), 1.0);
  e.col.assign(static_cast<std::size_t>(a.ncols), 1.0);
  std::vector<double> mx(static_cast<std::size_t>(a.nrows), 0.0);
  for (std::size_t k = 0; k < a.row.size(); ++k) {
    double& m = mx[static_cast<std::size_t>(a.row[k] - 1)];
    m = std::max(m, std::fabs(a.val[k]));
  }
  for (std::size_t i = 0; i < mx.size(); ++i)
    if (mx[i] > 0.0 && std::isfinite(mx[i])) e.row[i] = std::ldexp(1.0, -std::ilogb(mx[i]));
  std::vector<double> cx(static_cast<std::size_t>(a.ncols), 0.0);
  for (std::size_t k = 0; k < a.row.size(); ++k) {
    double& m = cx[static_cast<std::size_t>(a.col[k] - 1)];
    m = std::max(m, std::fabs(a.val[k] * e.row[static_cast<std::size_t>(a.row[k] - 1)]));
  }
  for (std::size_t j = 0; j < cx.size(); ++j)
    if (cx[j] > 0.0 && std::isfinite(cx[j])) e.col[j] = std::ldexp(1.0, -std::ilogb(cx[j]));
  return e;
}

// Solves A x = b with the MA48 factors in the nonzero store of the equilibrated matrix (row
// factors applied to b, column factors to x). Returns INFO(1) of the solve.
inline std::int32_t solve_equilibrated(std::int32_t n, const equilibration& eq,
                                       vz::farray<std::int32_t>& keep, vz::farray<float>& cntl,
                                       vz::farray<std::int32_t>& icntl, vz::farray<float>& w,
                                       vz::farray<std::int32_t>& iw, const std::vector<double>& b,
                                       std::vector<double>& x, std::int32_t job) {
  vz::farray<float> rhs({std::max(n, 1)}), xs({std::max(n, 1)}), err({3});
  for (std::int32_t i = 1; i <= n; ++i)
    rhs(i) = static_cast<float>(b[static_cast<std::size_t>(i - 1)] * eq.row[static_cast<std::size_t>(i - 1)]);
  const std::int32_t la = std::min(kvmnz::len_eqcoef(), kvmnz::len_eqrow());
  vz::farray<std::int32_t> sinfo({12}, 0);
  ma48c(n, n, false, job, la, kvmnz::eqcoef.view(), kvmnz::eqrow.view(), keep.view(), cntl.view(),
        icntl.view(), rhs.view(), xs.view(), err.view(), w.view(), iw.view(), sinfo.view());
  x.assign(static_cast<std::size_t>(n), 0.0);
  for (std::int32_t i = 1; i <= n; ++i)
    x[static_cast<std::size_t>(i - 1)] = xs(i) * eq.col[static_cast<std::size_t>(i - 1)];
  return sinfo(1);
}

// What the MA48 paths share: the equilibrated matrix, the control and information arrays, the
// factorisation by ma48bg on the nonzero store of kvmnz, and the solve.
class ma48_store {
 public:
  const vz::farray<std::int32_t>& info() const { return info_; }
  const vz::farray<std::int32_t>& keep() const { return keep_; }

  // Solves A x = b, by default with iterative refinement (JOB 3). Returns INFO(1) of the solve.
  std::int32_t solve(const std::vector<double>& b, std::vector<double>& x, std::int32_t job = 3) {
    return solve_equilibrated(n_, eq_, keep_, cntl_, icntl_, w_, iw_, b, x, job);
  }

 protected:
  // `iw_per_order` integers of work space per row.
  ma48_store(const coo_matrix& a, std::int32_t iw_per_order)
      : a_(a), n_(a.nrows), ne_(a.nnz()), eq_(pow2_equilibration(a)) {
    cntl_.allocate({5});
    icntl_.allocate({9});
    info_.allocate({12});
    ma48i(cntl_.view(), icntl_.view());
    const std::int32_t nn = std::max(n_, 1);
    keep_.allocate({static_cast<std::int64_t>(vz::ma48_keep_length(nn, nn, nn, false))});
    w_.allocate({4 * nn});
    iw_.allocate({iw_per_order * nn});
    // The factorisation and the solve touch of these work arrays only the parts their blocks
    // and steps use (the factorisation of a matrix whose largest block is small a few pages):
    // on large pages each first touch would clear 2 MB.
    vz::os::advise_small_pages(w_.data(), sizeof(float) * static_cast<std::size_t>(w_.size()));
    vz::os::advise_small_pages(iw_.data(), sizeof(std::int32_t) * static_cast<std::size_t>(iw_.size()));
    // Factors in [2^-200, 2^200]: their product is exact (see put_values).
    const auto moderate = [](const std::vector<double>& f) {
      return std::all_of(f.begin(), f.end(), [](double x) { return x >= 0x1p-200 && x <= 0x1p200; });
    };
    if (moderate(eq_.row) && moderate(eq_.col)) {
      entry_scale_.resize(static_cast<std::size_t>(ne_));
      for (std::size_t q = 0; q < entry_scale_.size(); ++q)
        entry_scale_[q] = static_cast<std::int16_t>(std::ilogb(eq_.row[static_cast<std::size_t>(a_.row[q] - 1)]) +
                                                    std::ilogb(eq_.col[static_cast<std::size_t>(a_.col[q] - 1)]));
    }
  }

  // The given values, equilibrated, in input order in A(1..NE).
  void put_values(const std::vector<double>& values) {
    // Each value times its entry's two factors in one multiplication. Where that comes out a
    // finite nonzero single, the value lies in [2^-550, 2^528]: every step of the two
    // multiplications below stays within the normal doubles and is exact, and they give the
    // same. The other entries are taken again as below.
    if (!entry_scale_.empty()) {
      float* const out = kvmnz::eqcoef.data();  // out[k - 1] is A(k)
      const double* const v = values.data();
      const std::int16_t* const sc = entry_scale_.data();
      // In runs of entries, each marked without a branch when one of them needs taking again.
      constexpr std::int32_t run = whole_run;
      for (std::int32_t q0 = 0; q0 < ne_; q0 += run) {
        const std::int32_t q1 = std::min(ne_, q0 + run);
        const bool whole = q1 - q0 == run;
        if (!(whole ? (vz::has_wide_vectors() ? scale_run_wide(v + q0, sc + q0, out + q0) : scale_run<run>(v + q0, sc + q0, out + q0))
                    : scale_run(v + q0, sc + q0, out + q0, q1 - q0)))
          continue;
        for (std::int32_t q = q0; q < q1; ++q) {
          const float y = std::fabs(out[q]);
          if (y == 0.0f || !(y <= std::numeric_limits<float>::max())) {
            const std::size_t e = static_cast<std::size_t>(q);
            out[q] = static_cast<float>(v[q] * eq_.row[static_cast<std::size_t>(a_.row[e] - 1)] *
                                        eq_.col[static_cast<std::size_t>(a_.col[e] - 1)]);
          }
        }
      }
      return;
    }
    for (std::int32_t k = 1; k <= ne_; ++k) {
      const std::size_t q = static_cast<std::size_t>(k - 1);
      kvmnz::eqcoef(k) = static_cast<float>(values[q] * eq_.row[static_cast<std::size_t>(a_.row[q] - 1)] *
                                            eq_.col[static_cast<std::size_t>(a_.col[q] - 1)]);
    }
  }

  // out = v * 2^e over `len` values (a fixed length the compiler can unroll and vectorise);
  // true when one of them comes out zero, infinite or NaN. The power of two is made from its
  // exponent's bits (|e| <= 400, a normal double).
  template <std::int32_t len>
  static bool scale_run(const double* v, const std::int16_t* e, float* out) {
    return scale_run(v, e, out, len);
  }
  [[gnu::always_inline]] static inline bool scale_run(const double* v, const std::int16_t* e, float* out,
                                                     std::int32_t len) {
    int again = 0;
    for (std::int32_t q = 0; q < len; ++q) {
      const double sc = std::bit_cast<double>(static_cast<std::uint64_t>(e[q] + 1023) << 52);
      const float x = static_cast<float>(v[q] * sc);
      out[q] = x;
      const float y = std::fabs(x);
      again |= (y == 0.0f) | !(y <= std::numeric_limits<float>::max());
    }
    return again != 0;
  }
  // The same over a whole run (whole_run values) in the wider vectors of a processor that has
  // them: the same products and roundings, in half the instructions.
  static constexpr std::int32_t whole_run = 512;
#if defined(__x86_64__)
  __attribute__((target("avx2"))) static bool scale_run_wide(const double* v, const std::int16_t* e, float* out) {
    return scale_run(v, e, out, whole_run);
  }
#else
  static bool scale_run_wide(const double* v, const std::int16_t* e, float* out) { return scale_run<whole_run>(v, e, out); }
#endif

  // The entries' rows and columns in input order in IRN/JCN(1..NE).
  void put_pattern() {
    std::copy(a_.row.begin(), a_.row.begin() + ne_, kvmnz::eqrow.data());
    std::copy(a_.col.begin(), a_.col.begin() + ne_, kvmnz::eqcol.data());
  }

  // ma48bg on the values in A(1..NE): JOB 1 a fresh factorisation, 2 with the last pivots.
  std::int32_t factorise_store(std::int32_t job) {
    vz::errmes_t errmes;
    ma48bg(n_, n_, ne_, job, kvmnz::eqcol.view(), keep_.view(), cntl_.view(), icntl_.view(), w_.view(), iw_.view(),
           info_.view(), rinfo_, kvdebg::mmdebg, kvdebg::debg.view(), errmes);
    return info_(1);
  }
  // The same directly after analyse(), on the values placed by the analysis where it left them
  // ready and the store has not grown since (ma48bg_after_analysis).
  std::int32_t factorise_after_analysis(bool store_grown) {
    vz::errmes_t errmes;
    std::int32_t job = 1;
    ma48bg_after_analysis(n_, n_, ne_, job, kvmnz::eqcol.view(), keep_.view(), cntl_.view(), icntl_.view(),
                          w_.view(), iw_.view(), info_.view(), rinfo_, kvdebg::mmdebg, kvdebg::debg.view(), errmes,
                          store_grown);
    return info_(1);
  }

  const coo_matrix& a_;
  std::int32_t n_;
  std::int32_t ne_;
  vz::farray<float> cntl_;
  vz::farray<std::int32_t> icntl_;
  vz::farray<std::int32_t> info_;
  vz::farray<std::int32_t> keep_;
  vz::farray<float> w_;
  vz::farray<std::int32_t> iw_;
  float rinfo_ = 0.0f;
  equilibration eq_;
  // The exponent of the row times the column factor of each entry (see put_values).
  std::vector<std::int16_t> entry_scale_;
};

// The default sparse LU path on the nonzero store of kvmnz, for the equilibrated matrix.
class default_lu : public ma48_store {
 public:
  // The nonzero store starts at `initial_store` positions (by default, and at least, twice the
  // entries, what the analysis needs); before the factorisation it grows once to what the
  // analysis found the factorisation needs, and the factorisation grows it further should that
  // not be enough. The column array holds the entries only.
  explicit default_lu(const coo_matrix& a, std::int32_t initial_store = 0) : ma48_store(a, 4) {
    initial_store_ = std::max<std::int32_t>(2 * std::max(ne_, 1), initial_store);
  }

  std::int32_t order() const { return n_; }

  // Puts the entries (with the given values, equilibrated) into the nonzero store and analyses
  // them; the analysis reuses the previous pivots when the pattern allows. Returns INFO(1).
  std::int32_t analyse(const std::vector<double>& values) {
    const std::int32_t la = initial_store_;
    if (kvmnz::len_eqcoef() < la) kvmnz::eqcoef.allocate({la});
    if (kvmnz::len_eqrow() < la) kvmnz::eqrow.allocate({la});
    // The entries' rows and columns are read from the matrix itself, and compared with those
    // the last analysis kept, as the programs' store is. The factors of an earlier
    // factorisation are not read again: before a whole analysis, the store past what the
    // analysis starts with goes back to the system, and comes back as far as the next
    // factorisation writes it, so that the analysis's own work does not come on top of them.
    // An analysis that reuses the last one's structure needs little work of its own, and the
    // store stays for the factorisation.
    const std::function<void()> forget_factors = [la] {
      forget_beyond(kvmnz::eqcoef, la);
      forget_beyond(kvmnz::eqrow, la);
    };
    if (kvmnz::len_eqcol() < ne_) kvmnz::eqcol.allocate({std::max(ne_, 1)});
    put_values(values);
    const std::int32_t lac = std::min(kvmnz::len_eqcoef(), kvmnz::len_eqrow());
    lindepj_.deallocate();
    ma48mod::ma48a_clean_given(n_, n_, ne_, 1, lac, kvmnz::eqcoef.view(), kvmnz::eqrow.view(),
                               kvmnz::eqcol.view(), keep_.view(), cntl_.view(), icntl_.view(),
                               info_.view(), rinfo_, lindepj_, a_.row.data(), a_.col.data(), forget_factors);
    return info_(1);
  }

  // Numerical factorisation after analyse(), in a store of the length the analysis found the
  // factorisation needs. Returns INFO(1).
  // After an analysis that reused the last one's structure, the values are put in the
  // structure's order from where that analysis left them (ma48mod::place_values), unless the
  // store grows first.
  std::int32_t factorise() {
    const std::int64_t need = ma48mod::factor_space;
    bool grown = false;
    if (size_from_analysis_ && need > std::min(kvmnz::len_eqcoef(), kvmnz::len_eqrow()) &&
        need <= std::numeric_limits<std::int32_t>::max()) {
      bool notdone = false;
      vz::errmes_t errmes;
      kvmnz::kvsvramnz("ma48bg", "fr", false, static_cast<std::int32_t>(need), notdone, errmes);
      grown = true;
    }
    return factorise_after_analysis(grown);
  }

  // Structural rank after a structurally singular analysis.
  std::int32_t structural_rank() const { return info_(10); }

  // Off: the store is not grown before the factorisation, which then grows it as it runs short.
  void size_store_from_analysis(bool on) { size_from_analysis_ = on; }

 private:
  template <class T>
  static void forget_beyond(vz::farray<T>& a, std::int64_t keep) {
    if (a.size() > keep)
      vz::os::discard_pages(a.data() + keep, sizeof(T) * static_cast<std::size_t>(a.size() - keep));
  }

  std::int32_t initial_store_ = 0;
  bool size_from_analysis_ = true;
  vz::farray<std::int32_t> lindepj_;
};

}  // namespace vz::lutool
