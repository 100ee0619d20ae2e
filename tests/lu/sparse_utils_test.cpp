// Grouping by column, in-place permutation, scaling and the growth estimate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "lu/sparse_utils.hpp"
#include "lu_test_support.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using ivec = std::vector<std::int32_t>;
using fvec = std::vector<float>;

using lu_test::view;

TEST(Grouping, SmallCasesKeepThePlacementOrder) {
  // Groups (2, 1, 1): group 1 holds the third entry first, then the second.
  fvec a = {10, 20, 30};
  ivec inum = {1, 2, 3}, jnum = {2, 1, 1}, jptr(2);
  mc20a(2, 3, view(a), view(inum), view(jptr), view(jnum), 0);
  EXPECT_EQ(jptr, (ivec{1, 3}));
  EXPECT_EQ(inum, (ivec{3, 2, 1}));
  EXPECT_EQ(a, (fvec{30, 20, 10}));
  EXPECT_EQ(jnum, (ivec{0, 0, 0}));
  // No entries.
  ivec jp3(3, 9);
  fvec none;
  ivec ni, nj;
  mc20a(3, 0, view(none), view(ni), view(jp3), view(nj), 0);
  EXPECT_EQ(jp3, (ivec{1, 1, 1}));
}

TEST(Grouping, RandomEntriesEndUpInTheirGroups) {
  for (int jdisp : {0, -5, 3}) {
    std::mt19937 gen(7 + jdisp);
    const int nc = 40, maxa = 500;
    std::uniform_int_distribution<int> grp(1, nc);
    fvec a(maxa);
    ivec inum(maxa), jnum(maxa), jptr(nc);
    std::multiset<std::tuple<int, int, float>> before, after;
    for (int k = 0; k < maxa; ++k) {
      const int g = k % 7 == 0 ? 3 : grp(gen);  // group 3 large, others random, some empty
      a[k] = static_cast<float>(k);
      inum[k] = 1000 + k;
      jnum[k] = g - jdisp;
      before.insert({g, inum[k], a[k]});
    }
    mc20a(nc, maxa, view(a), view(inum), view(jptr), view(jnum), jdisp);
    for (int g = 1; g <= nc; ++g) {
      const int end = g == nc ? maxa + 1 : jptr[g];
      ASSERT_LE(jptr[g - 1], end);
      for (int p = jptr[g - 1]; p < end; ++p) after.insert({g, inum[p - 1], a[p - 1]});
    }
    EXPECT_EQ(before, after);
    for (int v : jnum) EXPECT_EQ(v, -jdisp);
  }
}

// Reference permutation of a row-stored matrix.
struct rows_matrix {
  int n;
  ivec icn, lenrow;
  fvec a;
};

TEST(Permuting, RowsAndColumnsMoveInPlace) {
  std::mt19937 gen(11);
  for (int n : {1, 7, 60}) {
    rows_matrix m{n, {}, {}, {}};
    std::uniform_int_distribution<int> col(1, n), len(0, 5);
    std::vector<std::vector<std::pair<int, float>>> rows(n);
    float v = 1;
    for (int i = 0; i < n; ++i) {
      const int l = len(gen);
      for (int t = 0; t < l; ++t) rows[i].push_back({col(gen), v++});
      m.lenrow.push_back(l);
      for (auto [c, x] : rows[i]) m.icn.push_back(c), m.a.push_back(x);
    }
    ivec ip(n), iq(n);
    for (int i = 0; i < n; ++i) ip[i] = iq[i] = i + 1;
    std::shuffle(ip.begin(), ip.end(), gen);
    std::shuffle(iq.begin(), iq.end(), gen);
    if (n > 2) ip[1] = -ip[1];  // block-end marks are ignored
    ivec newcol(n + 1);
    for (int k = 1; k <= n; ++k) newcol[iq[k - 1]] = k;
    ivec want_icn, want_len;
    fvec want_a;
    for (int k = 1; k <= n; ++k) {
      const auto& r = rows[std::abs(ip[k - 1]) - 1];
      want_len.push_back(static_cast<int>(r.size()));
      for (auto [c, x] : r) want_icn.push_back(newcol[c]), want_a.push_back(x);
    }
    const int nz = static_cast<int>(m.a.size());
    ivec iw(2 * n), iw1(std::max(nz, 1));
    mc22a(n, view(m.icn), view(m.a), nz, view(m.lenrow), view(ip), view(iq), view(iw), view(iw1));
    if (nz == 0) continue;
    EXPECT_EQ(m.icn, want_icn) << n;
    EXPECT_EQ(m.a, want_a) << n;
    EXPECT_EQ(m.lenrow, want_len) << n;
  }
  // Identity: only the column numbers are rewritten, to themselves.
  ivec icn = {2, 1, 3}, len = {2, 0, 1}, ip = {1, 2, 3}, iq = {1, 2, 3}, iw(6), iw1(3);
  fvec a = {1, 2, 3};
  mc22a(3, view(icn), view(a), 3, view(len), view(ip), view(iq), view(iw), view(iw1));
  EXPECT_EQ(icn, (ivec{2, 1, 3}));
  EXPECT_EQ(a, (fvec{1, 2, 3}));
}

// Mean square of log|a| + r(I) + c(J) over the nonzero entries.
double log_spread(const fvec& a, const ivec& irn, const ivec& icn, const fvec& r, const fvec& c) {
  double s = 0;
  int cnt = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k] == 0.0f) continue;
    const double l = std::log(std::fabs(a[k])) + r[irn[k] - 1] + c[icn[k] - 1];
    s += l * l;
    ++cnt;
  }
  return s / cnt;
}

struct scaled_case {
  const char* name;
  int m, n;
  double density;
  bool separable;  // entries exp(u_i + v_j): an exact scaling exists
};

TEST(Scaling, LeastSquaresOnLogarithmsEqualisesTheEntries) {
  const scaled_case cases[] = {
      {"separable_square", 30, 30, 0.3, true},
      {"separable_rectangular", 20, 35, 0.4, true},
      {"random_square", 50, 50, 0.1, false},
  };
  for (const auto& sc : cases) {
    SCOPED_TRACE(sc.name);
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> u(0, 1), mag(-6, 6);
    std::vector<double> ru(sc.m), cv(sc.n);
    for (auto& x : ru) x = mag(gen);
    for (auto& x : cv) x = mag(gen);
    fvec a;
    ivec irn, icn;
    for (int i = 1; i <= sc.m; ++i)
      for (int j = 1; j <= sc.n; ++j)
        if (i == j || u(gen) < sc.density) {
          const double l = sc.separable ? ru[i - 1] + cv[j - 1] : mag(gen);
          a.push_back(static_cast<float>((u(gen) < 0.5 ? -1 : 1) * std::exp(l)));
          irn.push_back(i);
          icn.push_back(j);
        }
    const int ne = static_cast<int>(a.size());
    fvec r(sc.m), c(sc.n), w(2 * sc.m + 3 * sc.n);
    std::int32_t ifail = 7;
    mc29a(sc.m, sc.n, ne, view(a), view(irn), view(icn), view(r), view(c), view(w), 0, ifail);
    EXPECT_EQ(ifail, 0);
    const fvec zr(sc.m, 0.0f), zc(sc.n, 0.0f);
    const double before = log_spread(a, irn, icn, zr, zc);
    const double after = log_spread(a, irn, icn, r, c);
    EXPECT_LT(after, before);
    if (sc.separable) {
      EXPECT_LT(after, 0.05 * before);
    }
    if (sc.m == sc.n) {
      // The square form gives the same factors.
      fvec r2(sc.n), c2(sc.n), w2(5 * sc.n);
      vz::errmes_t errmes;
      mc19ax(sc.n, ne, view(a), view(irn), view(icn), view(r2), view(c2), view(w2), errmes);
      EXPECT_EQ(mc19b::ifail, 0);
      EXPECT_EQ(r2, r);
      EXPECT_EQ(c2, c);
    }
  }
}

TEST(Scaling, UnitEntriesNeedNoScalingAndBadSizesFail) {
  fvec a = {1, -1, 1, 1};
  ivec irn = {1, 2, 2, 3}, icn = {1, 1, 2, 3};
  fvec r(3, 5.0f), c(3, 5.0f), w(15);
  std::int32_t ifail = 9;
  mc29a(3, 3, 4, view(a), view(irn), view(icn), view(r), view(c), view(w), 0, ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(r, fvec(3, 0.0f));
  EXPECT_EQ(c, fvec(3, 0.0f));
  mc29a(3, 3, 0, view(a), view(irn), view(icn), view(r), view(c), view(w), 0, ifail);
  EXPECT_EQ(ifail, -2);
  mc29a(0, 3, 4, view(a), view(irn), view(icn), view(r), view(c), view(w), 0, ifail);
  EXPECT_EQ(ifail, -1);
}

class SquareScaling : public vz::test::VzTest {};

TEST_F(SquareScaling, FaultyEntriesAreReported) {
  fvec a = {2, 3, 0, 4};
  ivec irn = {1, 7, 9, 2}, icn = {1, 2, 9, 2};
  fvec r(2), c(2), w(10);
  vz::errmes_t errmes;
  mc19ax(2, 4, view(a), view(irn), view(icn), view(r), view(c), view(w), errmes);
  EXPECT_EQ(mc19b::ifail, 3);
  EXPECT_NE(out().find(" MC19 ERROR. ELEMENT    2 IS IN ROW    7 AND COL    2"), std::string::npos)
      << out();
  // The zero entry out of range is not reported.
  EXPECT_EQ(out().find("ELEMENT    3"), std::string::npos);
  EXPECT_NE(out().find(" Error return 3 from MC19."), std::string::npos);
  clear_output();
  mc19ax(0, 4, view(a), view(irn), view(icn), view(r), view(c), view(w), errmes);
  EXPECT_EQ(mc19b::ifail, 1);
  EXPECT_NE(out().find(" Error return 1 from MC19."), std::string::npos);
  clear_output();
  mc19ax(2, 0, view(a), view(irn), view(icn), view(r), view(c), view(w), errmes);
  EXPECT_EQ(mc19b::ifail, 0);
  EXPECT_EQ(out(), "");
  EXPECT_EQ(r, fvec(2, 0.0f));
}

TEST(GrowthEstimate, LargestLRowSumTimesLargestUEntry) {
  // Row 1: U only (pivot 4, entry -3 in column 2). Row 2: L 1, -2; U pivot 5, entry 6 in col 3.
  // Row 3: empty. Row 4: L 0.5; U pivot 1.
  ivec icn = {1, 2, 1, 2, 2, 3, 3, 4};
  fvec a = {4, -3, 1, -2, 5, 6, 0.5f, 1};
  ivec lenr = {2, 4, 0, 2}, lenrl = {0, 2, 0, 1};
  fvec w(4);
  mc24a(4, view(icn), view(a), 8, view(lenr), view(lenrl), view(w));
  EXPECT_FLOAT_EQ(w[0], 3.0f * 6.0f);
  // Without L parts the estimate is 0.
  ivec none = {0, 0, 0, 0};
  mc24a(4, view(icn), view(a), 8, view(lenr), view(none), view(w));
  EXPECT_EQ(w[0], 0.0f);
  fvec w1(1, 3.0f);
  mc24a(0, view(icn), view(a), 8, view(lenr), view(none), view(w1));
  EXPECT_EQ(w1[0], 0.0f);
}

}  // namespace VZ_TEST_FILE
}  // namespace
