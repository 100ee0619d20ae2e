// The classic sparse LU path (block analysis with its own pivot search, block factorisation,
// solve) and the MA28 path on a Matrix Market matrix, for tools and tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/kvdebg.hpp"
#include "lu/block_triangular.hpp"
#include "lu/ma28.hpp"
#include "lu/ma48_analyse.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma48_factorise.hpp"
#include "lu/ma48c.hpp"
#include "lu_default_path.hpp"
#include "memory/kvmnz.hpp"

namespace vz::lutool {

// Analysis by ma48ag (suite) or ma48a (plain), factorisation by ma48bg, solve by ma48c.
class classic_lu : public ma48_store {
 public:
  classic_lu(const coo_matrix& a, bool plain, std::int32_t la_factor = 40)
      : ma48_store(a, 9), plain_(plain), la_factor_(la_factor) {}

  vz::farray<float>& cntl() { return cntl_; }
  vz::farray<std::int32_t>& icntl() { return icntl_; }

  std::int32_t analyse() {
    // la_factor 0 gives the least length the analysis accepts, 2 NE.
    const std::int32_t la =
        la_factor_ == 0 ? 2 * ne_ : std::max<std::int32_t>(2 * ne_, la_factor_ * ne_ + 4 * n_);
    kvmnz::eqcoef.allocate({la});
    kvmnz::eqrow.allocate({la});
    kvmnz::eqcol.allocate({la});
    put_values();
    put_pattern();
    vz::errmes_t errmes;
    if (plain_) {
      kvmnz::mmnz48 = la;
      ma48a(n_, n_, ne_, 1, la, kvmnz::eqcoef.view(), kvmnz::eqrow.view(), kvmnz::eqcol.view(),
            keep_.view(), cntl_.view(), icntl_.view(), iw_.view(), info_.view(), rinfo_);
    } else {
      std::int32_t s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0;
      ma48ag(n_, n_, ne_, 1, keep_.view(), cntl_.view(), icntl_.view(), iw_.view(), info_.view(),
             rinfo_, kvdebg::mmdebg, kvdebg::debg.view(), s1, s2, s3, s4, s5, errmes);
    }
    return info_(1);
  }

  // The matrix's own values, equilibrated, in input order in A(1..NE), as every factorisation
  // needs them.
  void put_values() { ma48_store::put_values(a_.val); }

  // JOB 1 a fresh factorisation, 2 with the pivots of the last one; the values are put back
  // into A(1..NE) first.
  std::int32_t factorise(std::int32_t job = 1) {
    put_values();
    return factorise_store(job);
  }

 private:
  bool plain_;
  std::int32_t la_factor_;
};

// The MA28 path: analysis and factorisation by ma28ax, refactorisation by ma28bx, solve by
// ma28c with iterative refinement in double precision on the equilibrated matrix.
class ma28_lu {
 public:
  // Both arrays start at `space` times the entries and grow when MA28A asks for more (see
  // analyse_factorise).
  explicit ma28_lu(const coo_matrix& a, std::int32_t space = 20)
      : a_(a), n_(a.nrows), nz_(a.nnz()), eq_(pow2_equilibration(a)) {
    bdma28();
    bdma30();
    bdmc19();
    bdmc23();
    const std::int32_t nn = std::max(n_, 1);
    constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
    licn_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(space) * nz_ + 4LL * nn, nz_, most));
    lirn_ = licn_;
    val_.allocate({licn_});
    icn_.allocate({licn_});
    irn_.allocate({lirn_});
    ikeep_.allocate({5 * nn});
    iw_.allocate({8 * nn});
    w_.allocate({nn});
  }

  // Analysis and factorisation. When MA28A runs short of space, the arrays are made at least as
  // large as the classic driver makes them (IFLAG -7: both by N; -5: both to MINICN; -3, -4,
  // -6: the row array to MINIRN and the value/column array to MINICN) and the call is
  // repeated. With IFLAG -5 the factorisation ran to its end before the factors were found not
  // to fit, and MINICN and MINIRN are what the whole of it needs: the arrays take exactly
  // that. The other shortages stop part way, where the need so far says little about the need
  // at the end: the tool grows each array that has to grow to at least four times its length
  // (up to the largest length that can be indexed), so that a system whose factors need many
  // times the starting space restarts once or twice, not once for every N more positions.
  std::int32_t analyse_factorise(float u = 0.1f) {
    vz::errmes_t errmes;
    std::int32_t iflag = 0;
    constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
    auto grown = [most](std::int64_t need, std::int32_t have, std::int64_t factor) {
      if (need <= have) return static_cast<std::int64_t>(have);
      return need > most ? need : std::min<std::int64_t>(std::max<std::int64_t>(need, factor * have), most);
    };
    while (true) {
      fill(val_, true);
      ma28ax(n_, nz_, val_.view(), licn_, irn_.view(), lirn_, icn_.view(), u, ikeep_.view(),
             iw_.view(), w_.view(), iflag, errmes);
      if (iflag > -3 || iflag < -7) break;
      std::int64_t nl = licn_, nr = lirn_;
      if (iflag == -7) nl += n_, nr += n_;
      else if (iflag == -5) nl = nr = std::max(ma28f::minicn, ma28f::minirn);
      else nl = ma28f::minicn, nr = ma28f::minirn;
      const std::int64_t factor = iflag == -5 ? 1 : 4;
      nl = grown(nl, licn_, factor);
      nr = grown(nr, lirn_, factor);
      if ((nl == licn_ && nr == lirn_) || nl > most || nr > most)
        break;  // no larger arrays would help, or they cannot be indexed
      licn_ = static_cast<std::int32_t>(nl);
      lirn_ = static_cast<std::int32_t>(nr);
      val_.allocate({licn_});
      icn_.allocate({licn_});
      irn_.allocate({lirn_});
      ++regrowths_;
    }
    rank_ = (iflag >= 0 || iflag == -14 || iflag == -2) ? ma28f::irank : 0;
    srank_ = iflag == -1 ? mc23b::numnz : n_;
    return iflag;
  }

  // The rank of the last factorisation (after IFLAG -2, where MA28A stops at the first zero
  // pivot, a bound of it), the structural rank of a structurally singular matrix,
  // and the number of times the arrays were made larger.
  std::int32_t rank() const { return rank_; }
  std::int32_t structural_rank() const { return srank_; }
  std::int32_t regrowths() const { return regrowths_; }
  std::int32_t licn() const { return licn_; }

  // Refactorisation with the pivots of the last analysis.
  std::int32_t refactorise() {
    fill(val_, false);
    vz::farray<std::int32_t> iv({std::max(nz_, 1)}), jv({std::max(nz_, 1)});
    for (std::int32_t k = 1; k <= nz_; ++k) iv(k) = a_.row[k - 1], jv(k) = a_.col[k - 1];
    vz::errmes_t errmes;
    std::int32_t iflag = 0;
    ma28bx(n_, nz_, val_.view(), licn_, iv.view(), jv.view(), icn_.view(), ikeep_.view(),
           iw_.view(), w_.view(), iflag, errmes);
    return iflag;
  }

  // Solves A x = b with the factors (no refinement).
  void solve(const std::vector<double>& b, std::vector<double>& x) {
    vz::farray<float> rhs({std::max(n_, 1)}), w({std::max(n_, 1)});
    for (std::int32_t i = 1; i <= n_; ++i)
      rhs(i) = static_cast<float>(b[static_cast<std::size_t>(i - 1)] * eq_.row[static_cast<std::size_t>(i - 1)]);
    ma28c(n_, val_.view(), licn_, icn_.view(), ikeep_.view(), rhs.view(), w.view(), 1);
    x.assign(static_cast<std::size_t>(n_), 0.0);
    for (std::int32_t i = 1; i <= n_; ++i)
      x[static_cast<std::size_t>(i - 1)] = rhs(i) * eq_.col[static_cast<std::size_t>(i - 1)];
  }

  // Solves A x = b with a few steps of refinement on the residual in double precision.
  void solve(const std::vector<double>& b, std::vector<double>& x, int steps) {
    solve(b, x);
    refine_in_double(a_, b, x, [this](const std::vector<double>& r, std::vector<double>& d) { solve(r, d); },
                     steps);
  }

  const vz::farray<std::int32_t>& ikeep() const { return ikeep_; }
  const vz::farray<float>& w() const { return w_; }

 private:
  void fill(vz::farray<float>& v, bool with_indices) {
    for (std::int32_t k = 1; k <= nz_; ++k) {
      const std::size_t q = static_cast<std::size_t>(k - 1);
      v(k) = static_cast<float>(a_.val[q] * eq_.row[static_cast<std::size_t>(a_.row[q] - 1)] *
                                eq_.col[static_cast<std::size_t>(a_.col[q] - 1)]);
      if (with_indices) irn_(k) = a_.row[q], icn_(k) = a_.col[q];
    }
  }
  const coo_matrix& a_;
  std::int32_t n_, nz_;
  std::int32_t licn_ = 0, lirn_ = 0;
  std::int32_t rank_ = 0, srank_ = 0, regrowths_ = 0;
  vz::farray<float> val_, w_;
  vz::farray<std::int32_t> icn_, irn_, ikeep_, iw_;
  equilibration eq_;
};

}  // namespace vz::lutool
