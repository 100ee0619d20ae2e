// Test helpers of the LU support suites: a matrix in coordinate form factorised by the default
// MA48 path in the nonzero arrays of kvmnz, or by MA28 with an in-memory copy of the matrix behind
// its factors; and a double-precision reference solve by UMFPACK.
#pragma once

#include <umfpack.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/kvdebg.hpp"
#include "memory/kvmnz.hpp"
#include "lu/ma28.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma48_factorise.hpp"
#include "lu/ma48mod.hpp"

namespace lu_test {

struct coo {
  std::int32_t n = 0;
  std::vector<std::int32_t> row, col;  // 1-based
  std::vector<float> val;
  std::int32_t nnz() const { return static_cast<std::int32_t>(val.size()); }
  void add(std::int32_t i, std::int32_t j, float v) {
    row.push_back(i);
    col.push_back(j);
    val.push_back(v);
  }
  // A.x in double precision from the single-precision entries.
  std::vector<double> times(const std::vector<double>& x) const {
    std::vector<double> y(static_cast<std::size_t>(n), 0.0);
    for (std::size_t k = 0; k < val.size(); ++k)
      y[static_cast<std::size_t>(row[k] - 1)] += static_cast<double>(val[k]) * x[static_cast<std::size_t>(col[k] - 1)];
    return y;
  }
};

// The solution of A.x = b in double precision (UMFPACK) for the single-precision entries of A.
inline std::vector<double> reference_solve(const coo& a, const std::vector<double>& b) {
  const int n = a.n, nz = a.nnz();
  std::vector<int> ti(static_cast<std::size_t>(nz)), tj(static_cast<std::size_t>(nz));
  std::vector<double> tx(static_cast<std::size_t>(nz));
  for (int k = 0; k < nz; ++k) {
    ti[static_cast<std::size_t>(k)] = a.row[static_cast<std::size_t>(k)] - 1;
    tj[static_cast<std::size_t>(k)] = a.col[static_cast<std::size_t>(k)] - 1;
    tx[static_cast<std::size_t>(k)] = a.val[static_cast<std::size_t>(k)];
  }
  std::vector<int> ap(static_cast<std::size_t>(n) + 1), ai(static_cast<std::size_t>(nz));
  std::vector<double> ax(static_cast<std::size_t>(nz)), x(static_cast<std::size_t>(n), 0.0);
  void* sym = nullptr;
  void* num = nullptr;
  umfpack_di_triplet_to_col(n, n, nz, ti.data(), tj.data(), tx.data(), ap.data(), ai.data(), ax.data(), nullptr);
  umfpack_di_symbolic(n, n, ap.data(), ai.data(), ax.data(), &sym, nullptr, nullptr);
  umfpack_di_numeric(ap.data(), ai.data(), ax.data(), sym, &num, nullptr, nullptr);
  umfpack_di_solve(UMFPACK_A, ap.data(), ai.data(), ax.data(), x.data(), b.data(), num, nullptr, nullptr);
  umfpack_di_free_symbolic(&sym);
  umfpack_di_free_numeric(&num);
  return x;
}

// The default path's analysis and factorisation of A (or of its transpose) on kvmnz::eqcoef,
// eqrow and eqcol, with what the solves need.
struct ma48_factors {
  std::int32_t n = 0, ne = 0, la = 0;
  vz::farray<float> cntl{vz::fdim(5)}, w;
  vz::farray<std::int32_t> icntl{vz::fdim(9)}, info{vz::fdim(12)}, keep, iw, lindepj;
  float rinfo = 0.0f;

  void factorise(const coo& a, bool transpose = false) {
    n = a.n;
    ne = a.nnz();
    la = std::max(8 * ne + 8 * n, 64);
    for (auto* v : {&kvmnz::eqrow, &kvmnz::eqcol}) v->allocate({vz::fdim(la)}, 0);
    kvmnz::eqcoef.allocate({vz::fdim(la)}, 0.0f);
    kvmnz::mmnz48 = la;
    for (std::int32_t k = 1; k <= ne; ++k) {
      const auto q = static_cast<std::size_t>(k - 1);
      kvmnz::eqcoef(k) = a.val[q];
      kvmnz::eqrow(k) = transpose ? a.col[q] : a.row[q];
      kvmnz::eqcol(k) = transpose ? a.row[q] : a.col[q];
    }
    ma48i(cntl.view(), icntl.view());
    const std::int32_t nn = std::max(n, 1);
    keep.allocate({vz::fdim(vz::ma48_keep_length(nn, nn, nn, false))}, 0);
    w.allocate({vz::fdim(4 * nn)}, 0.0f);
    iw.allocate({vz::fdim(4 * nn)}, 0);
    ma48mod::ma48a_clean(n, n, ne, 1, la, kvmnz::eqcoef.view(), kvmnz::eqrow.view(), kvmnz::eqcol.view(), keep.view(),
                         cntl.view(), icntl.view(), info.view(), rinfo, lindepj);
    vz::errmes_t e;
    std::int32_t job = 1;
    ma48bg(n, n, ne, job, kvmnz::eqcol.view(), keep.view(), cntl.view(), icntl.view(), w.view(), iw.view(),
           info.view(), rinfo, kvdebg::mmdebg, kvdebg::debg.view(), e);
    la = std::min({kvmnz::len_eqcoef(), kvmnz::len_eqrow()});
  }
};

// MA28 factors of A in a and icn, with the matrix copied behind them: values and columns from
// position lhsst, rows in rows(1 ..).
struct ma28_factors {
  std::int32_t n = 0, nz = 0, licn = 0, lhsst = 0;
  vz::farray<float> a, w;
  vz::farray<std::int32_t> icn, irnwork, ikeep, iw, rows;

  void factorise(const coo& m) {
    bdma28();
    bdma30();
    bdmc19();
    bdmc23();
    n = m.n;
    nz = m.nnz();
    licn = 40 * nz + 40 * n + 40;
    a.allocate({vz::fdim(licn)}, 0.0f);
    icn.allocate({vz::fdim(licn)}, 0);
    const std::int32_t lirn = 20 * nz + 20 * n + 20;
    irnwork.allocate({vz::fdim(lirn)}, 0);
    ikeep.allocate({vz::fdim(10 * n + 7)}, 0);
    iw.allocate({vz::fdim(8 * n)}, 0);
    w.allocate({vz::fdim(4 * n)}, 0.0f);
    for (std::int32_t k = 1; k <= nz; ++k) {
      const auto q = static_cast<std::size_t>(k - 1);
      a(k) = m.val[q];
      irnwork(k) = m.row[q];
      icn(k) = m.col[q];
    }
    std::int32_t iflag = 0;
    vz::errmes_t e;
    ma28ax(n, nz, a.view(), licn, irnwork.view(), lirn, icn.view(), 0.1f, ikeep.view(), iw.view(), w.view(), iflag,
           e);
    lhsst = ma28g::idisp[1] + 1;
    rows.allocate({vz::fdim(std::max(nz, 1))}, 0);
    for (std::int32_t k = 0; k < nz; ++k) {
      const auto q = static_cast<std::size_t>(k);
      a(lhsst + k) = m.val[q];
      icn(lhsst + k) = m.col[q];
      rows(1 + k) = m.row[q];
    }
  }
};

}  // namespace lu_test
