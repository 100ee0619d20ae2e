// The classic sparse LU path (block analysis with its own pivot search, block factorisation,
// solve) and the MA28 path on a Matrix Market matrix, for tools and tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/kvdebg.hpp"
#include "equations/kvmnz.hpp"
//MA28
#include "lu/ma48_analyse.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma48_factorise.hpp"
#include "lu/ma48c.hpp"
#include "lu_default_path.hpp"

namespace vz::lutool {

// Analysis by ma48ag (suite) or ma48a (plain), factorisation by ma48bg, solve by ma48c.
class classic_lu {
 public:
  classic_lu(const coo_matrix& a, bool plain, std::int32_t la_factor = 40)
      : a_(a), n_(a.nrows), ne_(a.nnz()), plain_(plain), la_factor_(la_factor),
        eq_(pow2_equilibration(a)) {
    cntl_.allocate({5});
    icntl_.allocate({9});
    info_.allocate({12});
    ma48i(cntl_.view(), icntl_.view());
    const std::int32_t nn = std::max(n_, 1);
    keep_.allocate({static_cast<std::int64_t>(vz::ma48_keep_length(nn, nn, nn, false))});
    w_.allocate({4 * nn});
    iw_.allocate({6 * nn + 3 * nn});
  }

  const vz::farray<std::int32_t>& info() const { return info_; }
  const vz::farray<std::int32_t>& keep() const { return keep_; }
  vz::farray<float>& cntl() { return cntl_; }
  vz::farray<std::int32_t>& icntl() { return icntl_; }

  std::int32_t analyse() {
    const std::int32_t la = std::max<std::int32_t>(2 * ne_, la_factor_ * ne_ + 4 * n_);
    kvmnz::eqcoef.allocate({la});
    kvmnz::eqrow.allocate({la});
    kvmnz::eqcol.allocate({la});
    for (std::int32_t k = 1; k <= ne_; ++k) {
      const std::size_t q = static_cast<std::size_t>(k - 1);
      kvmnz::eqcoef(k) = static_cast<float>(a_.val[q] * eq_.row[static_cast<std::size_t>(a_.row[q] - 1)] *
                                            eq_.col[static_cast<std::size_t>(a_.col[q] - 1)]);
      kvmnz::eqrow(k) = a_.row[q];
      kvmnz::eqcol(k) = a_.col[q];
    }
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

  std::int32_t factorise() {
    std::int32_t job = 1;
    vz::errmes_t errmes;
    ma48bg(n_, n_, ne_, job, kvmnz::eqcol.view(), keep_.view(), cntl_.view(), icntl_.view(),
           w_.view(), iw_.view(), info_.view(), rinfo_, kvdebg::mmdebg, kvdebg::debg.view(),
           errmes);
    return info_(1);
  }

  std::int32_t solve(const std::vector<double>& b, std::vector<double>& x, std::int32_t job = 3) {
    vz::farray<float> rhs({std::max(n_, 1)}), xs({std::max(n_, 1)}), err({3});
    for (std::int32_t i = 1; i <= n_; ++i)
      rhs(i) = static_cast<float>(b[static_cast<std::size_t>(i - 1)] * eq_.row[static_cast<std::size_t>(i - 1)]);
    const std::int32_t la = std::min(kvmnz::len_eqcoef(), kvmnz::len_eqrow());
    vz::farray<std::int32_t> sinfo({12}, 0);
    ma48c(n_, n_, false, job, la, kvmnz::eqcoef.view(), kvmnz::eqrow.view(), keep_.view(),
          cntl_.view(), icntl_.view(), rhs.view(), xs.view(), err.view(), w_.view(), iw_.view(),
          sinfo.view());
    x.assign(static_cast<std::size_t>(n_), 0.0);
    for (std::int32_t i = 1; i <= n_; ++i)
      x[static_cast<std::size_t>(i - 1)] = xs(i) * eq_.col[static_cast<std::size_t>(i - 1)];
    return sinfo(1);
  }

 private:
  const coo_matrix& a_;
  std::int32_t n_, ne_;
  bool plain_;
  std::int32_t la_factor_;
  vz::farray<float> cntl_;
  vz::farray<std::int32_t> icntl_, info_, keep_;
  vz::farray<float> w_;
  vz::farray<std::int32_t> iw_;
  float rinfo_ = 0.0f;
  equilibration eq_;
};

}  // namespace vz::lutool
