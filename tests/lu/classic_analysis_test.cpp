#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/vzbas1_variables.hpp"
#include "core/kvdebg.hpp"
#include "lu/ma48_analyse.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma50_analyse.hpp"
#include "lu_classic_path.hpp"
#include "memory/kvmnz.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;
using ivec = std::vector<i32>;
using fvec = std::vector<float>;

template <class T>
vz::fview<T> view(std::vector<T>& v) {
  return vz::fview<T>(v.data(), {static_cast<std::int64_t>(v.size())});
}

struct triplet {
  i32 i, j;
  float v;
};

// Random m-by-n pattern with a full diagonal and the given density of further entries; with
// `full` (1-based) also a full row and a full column at that line.
std::vector<triplet> random_block(i32 m, i32 n, double density, unsigned seed, i32 full = 0) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> val(-1.0f, 1.0f);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<triplet> e;
  for (i32 j = 1; j <= n; ++j)
    for (i32 i = 1; i <= m; ++i)
      if (i == j || i == full || j == full || u(gen) < density) e.push_back({i, j, i == j ? 0.1f * val(gen) : val(gen)});
  return e;
}

// Inputs of the block analysis: entries by columns with their starts.
struct block_input {
  i32 m, n, ne;
  fvec a;
  ivec irn, iq;
};

block_input by_columns(i32 m, i32 n, const std::vector<triplet>& e) {
  block_input b{m, n, static_cast<i32>(e.size()), {}, {}, ivec(n)};
  for (i32 j = 1; j <= n; ++j) {
    b.iq[j - 1] = static_cast<i32>(b.a.size()) + 1;
    for (const auto& t : e)
      if (t.j == j) b.a.push_back(t.v), b.irn.push_back(t.i);
  }
  return b;
}

// One analysis of a block with its work arrays; la is the starting length.
struct block_run {
  i32 m, n, la;
  fvec a;
  ivec irn, jcn, iq, ip, jfirst, lenr, lastr, nextr, iw, ifirst, lenc, lastc, nextc;
  ivec info = ivec(7, 0), hold = ivec(58, 0);
  fvec holdr = fvec(11, 0.0f);
  float rinfo = 0.0f, cpu = 0.0f;
  i32 np = 0, calls = 0;

  block_run(const block_input& b, i32 la_)
      : m(b.m), n(b.n), la(la_), a(la_), irn(la_), jcn(la_), iq(b.iq), ip(b.m), jfirst(b.m),
        lenr(b.m), lastr(b.m), nextr(b.m), iw(b.m), ifirst(b.n), lenc(b.n), lastc(b.n),
        nextc(b.n) {
    std::copy(b.a.begin(), b.a.end(), a.begin());
    std::copy(b.irn.begin(), b.irn.end(), irn.begin());
  }

  void call(i32 ne, fvec& cntl, ivec& icntl, std::string_view mode) {
    ++calls;
    vz::errmes_t e;
    ma50ag(m, n, ne, la, view(a), view(irn), view(jcn), view(iq), view(cntl), view(icntl),
           view(ip), np, view(jfirst), view(lenr), view(lastr), view(nextr), view(iw),
           view(ifirst), view(lenc), view(lastc), view(nextc), view(info), rinfo,
           kvdebg::mmdebg, kvdebg::debg.view(), view(hold), view(holdr), mode, false, cpu, e);
  }
  // Calls until done, growing the arrays (contents kept) to what the routine asks for.
  void run(i32 ne, fvec& cntl, ivec& icntl, std::string_view mode) {
    call(ne, cntl, icntl, mode);
    while (info[0] == 11) {
      la = hold[56];
      a.resize(la);
      irn.resize(la);
      jcn.resize(la);
      call(ne, cntl, icntl, mode);
    }
  }
};

fvec block_cntl(float u) { return {0.4f, u, 0.0f, 0.0f}; }

class ClassicAnalysis : public vz::test::VzTest {};

// Replays the elimination in double precision and checks that every pivot chosen in sparse
// mode is at least u times the largest entry of its column in the reduced matrix.
void expect_threshold_on_every_pivot(const block_input& b, const block_run& r, float u) {
  std::vector<double> d(static_cast<std::size_t>(b.m) * b.n, 0.0);
  auto D = [&](i32 i, i32 j) -> double& { return d[(i - 1) + static_cast<std::size_t>(j - 1) * b.m]; };
  for (i32 j = 1; j <= b.n; ++j)
    for (i32 k = b.iq[j - 1]; k < (j < b.n ? b.iq[j] : b.ne + 1); ++k) D(b.irn[k - 1], j) = b.a[k - 1];
  ivec rowat(b.m + 1);
  for (i32 i = 1; i <= b.m; ++i) rowat[r.ip[i - 1]] = i;
  for (i32 k = 1; k <= r.np; ++k) {
    const i32 j = r.iq[k - 1], pr = rowat[k];
    double cmax = 0.0;
    for (i32 q = k; q <= b.m; ++q) cmax = std::max(cmax, std::fabs(D(rowat[q], j)));
    ASSERT_GE(std::fabs(D(pr, j)), u * cmax * (1.0 - 1e-3) - 1e-6) << "pivot " << k;
    if (D(pr, j) == 0.0) continue;
    for (i32 q = k + 1; q <= b.m; ++q) {
      const i32 i = rowat[q];
      const double f = D(i, j) / D(pr, j);
      if (f == 0.0) continue;
      for (i32 c = 1; c <= b.n; ++c) D(i, c) -= f * D(pr, c);
    }
  }
}

struct threshold_case {
  const char* name;
  i32 n;
  double density;
  float u;
  i32 icntl4;
  float dense_switch;
};

TEST_F(ClassicAnalysis, EveryPivotPassesTheThresholdTest) {
  const threshold_case cases[] = {
      {"default_search", 60, 0.05, 0.1f, 3, 0.4f},
      {"full_markowitz", 60, 0.05, 0.1f, 0, 0.4f},
      {"strict_threshold", 50, 0.08, 0.9f, 3, 1.0f},
      {"partial_pivoting", 40, 0.1, 1.0f, 0, 1.0f},
      {"sparse_to_the_end", 80, 0.03, 0.5f, 2, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const block_input b = by_columns(c.n, c.n, random_block(c.n, c.n, c.density, 7u + c.n));
    block_run r(b, 40 * b.ne);
    fvec cntl = block_cntl(c.u);
    cntl[0] = c.dense_switch;
    ivec icntl = {0, 0, 0, c.icntl4, 32, 0, 0};
    r.run(b.ne, cntl, icntl, "yes");
    ASSERT_EQ(r.info[0], 0);
    EXPECT_GT(r.np, c.n / 4);
    ivec seen(c.n, 0);
    for (i32 k = 0; k < c.n; ++k) seen[r.iq[k] - 1] += 1, seen[r.ip[k] - 1] += 10;
    for (i32 s : seen) ASSERT_EQ(s, 11);
    expect_threshold_on_every_pivot(b, r, c.u);
  }
}

// An arrowhead (a full diagonal, one dense row and one dense column, the shape a numeraire or a
// global aggregate gives a model) long enough for the dense lines to be followed by the places
// of their entries. The rule: every column but the dense one has two entries, the diagonal
// (the largest) and the dense row's, and the diagonal's row has two entries too, so that the
// Markowitz search takes the diagonal entries of those columns in the order of their count list
// (ascending) and leaves the dense row and column to the end; the rows and columns the sparse
// stage leaves follow in ascending order. With the dense lines last and first, with and without
// a search limit; every pivot also passes the threshold test in a replay in double.
TEST_F(ClassicAnalysis, ArrowheadPivotsFollowTheDiagonalAndLeaveTheDenseLinesLast) {
  constexpr i32 n = 2000;
  for (const i32 dense : {n, 1}) {
    for (const i32 icntl4 : {0, 3}) {
      SCOPED_TRACE("dense line " + std::to_string(dense) + " search " + std::to_string(icntl4));
      std::vector<triplet> e;
      for (i32 j = 1; j <= n; ++j)
        for (i32 i = 1; i <= n; ++i) {
          if (j == dense && i == dense) e.push_back({i, j, static_cast<float>(n)});
          else if (i == j) e.push_back({i, j, 2.0f + 0.1f * static_cast<float>(j % 7)});
          else if (i == dense) e.push_back({i, j, 0.25f + 0.01f * static_cast<float>(j % 3)});
          else if (j == dense) e.push_back({i, j, 0.5f + 0.01f * static_cast<float>(i % 5)});
        }
      const block_input b = by_columns(n, n, e);
      block_run r(b, 8 * b.ne);
      fvec cntl = block_cntl(0.1f);
      ivec icntl = {0, 0, 0, icntl4, 32, 0, 0};
      r.run(b.ne, cntl, icntl, "yes");
      ASSERT_EQ(r.info[0], 0);
      ASSERT_GE(r.np, n - 50);
      // The expected order: the diagonal entries of the sparse columns ascending, then the
      // lines left in ascending order.
      ivec order;
      for (i32 k = 1; k <= n; ++k)
        if (k != dense) order.push_back(k);
      ivec left(order.begin() + r.np, order.end());
      order.resize(static_cast<std::size_t>(r.np));
      left.push_back(dense);
      std::sort(left.begin(), left.end());
      order.insert(order.end(), left.begin(), left.end());
      ivec rowat(n + 1, 0);
      for (i32 i = 1; i <= n; ++i) rowat[r.ip[i - 1]] = i;
      for (i32 k = 1; k <= n; ++k) {
        ASSERT_EQ(r.iq[k - 1], order[k - 1]) << "column at position " << k;
        ASSERT_EQ(rowat[k], order[k - 1]) << "row at position " << k;
      }
      expect_threshold_on_every_pivot(b, r, 0.1f);
    }
  }
}

// A random n-by-n pattern with a full diagonal, the given density of further entries, and a full
// row and a full column at line `full` (long enough for the analysis to follow the places of
// their entries).
std::vector<triplet> random_block_with_full_lines(i32 n, double density, i32 full, unsigned seed) {
  return random_block(n, n, density, seed, full);
}

struct resume_case {
  const char* name;
  const char* mode;
  i32 la_factor;  // starting LA in units of NE/4
  i32 icntl4;
  i32 full_lines = 0;  // the order of a block with a full row and column (0: the 70 by 70 block)
};

TEST_F(ClassicAnalysis, ResumedAnalysisMatchesOneCallWithLargeArrays) {
  const resume_case cases[] = {
      {"no_compression", "no ", 4, 3},
      {"few_compressions", "few", 5, 3},
      {"compress_then_grow", "yes", 4, 0},
      {"no_compression_markowitz", "no ", 4, 0},
      // Compressions while a line of more than 512 entries is followed by the places of its entries.
      {"compress_then_grow_with_full_lines", "yes", 4, 0, 600},
      {"few_compressions_with_full_lines", "few", 5, 3, 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const block_input b = c.full_lines > 0
                              ? by_columns(c.full_lines, c.full_lines,
                                           random_block_with_full_lines(c.full_lines, 0.004, c.full_lines / 3, 7u))
                              : by_columns(70, 70, random_block(70, 70, 0.06, 99u));
    fvec cntl = block_cntl(0.1f);
    cntl[0] = 1.0f;
    ivec icntl = {0, 0, 0, c.icntl4, 32, 0, 0};
    block_run big(b, 60 * b.ne);
    big.run(b.ne, cntl, icntl, c.mode);
    ASSERT_EQ(big.info[0], 0);
    ASSERT_EQ(big.calls, 1);
    block_run small(b, b.ne * c.la_factor / 4);
    small.run(b.ne, cntl, icntl, c.mode);
    ASSERT_EQ(small.info[0], 0);
    EXPECT_GT(small.calls, 1);
    EXPECT_GT(small.info[1], 0);
    EXPECT_EQ(small.ip, big.ip);
    EXPECT_EQ(small.iq, big.iq);
    EXPECT_EQ(small.np, big.np);
    EXPECT_FLOAT_EQ(small.rinfo, big.rinfo);
    for (int k : {3, 4, 5, 6}) EXPECT_EQ(small.info[k], big.info[k]) << "INFO(" << k + 1 << ")";
  }
}

TEST_F(ClassicAnalysis, ShortageWithoutResumptionEndsWithMinusThree) {
  const block_input b = by_columns(40, 40, random_block(40, 40, 0.1, 5u));
  fvec cntl = block_cntl(0.1f);
  cntl[0] = 1.0f;
  ivec icntl = {0, 0, 0, 3, 32, 0, 0};
  kvdebg::debg(109) = 1;
  block_run r(b, b.ne);
  r.call(b.ne, cntl, icntl, "no ");
  EXPECT_EQ(r.info[0], -3);
  EXPECT_GT(r.info[2], b.ne);
  kvdebg::debg(109) = 0;
  // The plain variant compresses first and reports the need the same way.
  block_run p(b, b.ne);
  ma50a(p.m, p.n, b.ne, p.la, view(p.a), view(p.irn), view(p.jcn), view(p.iq), view(cntl),
        view(icntl), view(p.ip), p.np, view(p.jfirst), view(p.lenr), view(p.lastr),
        view(p.nextr), view(p.iw), view(p.ifirst), view(p.lenc), view(p.lastc), view(p.nextc),
        view(p.info), p.rinfo);
  EXPECT_EQ(p.info[0], -3);
  EXPECT_GT(p.info[1], 0);
}

struct block_error_case {
  const char* name;
  i32 m, n, ne, la;
  bool duplicate;
  i32 icntl4, icntl7;
  i32 want;
};

TEST_F(ClassicAnalysis, BlockAnalysisErrorCodes) {
  const block_error_case cases[] = {
      {"no_rows", 0, 3, 3, 10, false, 3, 0, -1},
      {"no_entries", 3, 3, 0, 10, false, 3, 0, -2},
      {"la_below_ne", 3, 3, 3, 2, false, 3, 0, -3},
      {"duplicate", 3, 3, 4, 10, true, 3, 0, -4},
      {"bad_column_order", 3, 3, 3, 10, false, 1, 2, -5},
      {"order_needs_limit_one", 3, 3, 3, 10, false, 3, 2, -6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    block_input b{std::max(c.m, 1), 3, 3, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
    if (c.duplicate) b = block_input{3, 3, 4, {1, 2, 2, 3}, {1, 2, 2, 3}, {1, 2, 4}};
    block_run r(b, std::max(c.la, c.ne));
    for (i32 k = 1; k <= 3; ++k) r.ifirst[k - 1] = k == 2 ? 7 : k;
    fvec cntl = block_cntl(0.1f);
    cntl[0] = 1.0f;  // sparse to the end
    ivec icntl = {0, 0, 0, c.icntl4, 32, 0, c.icntl7};
    vz::errmes_t e;
    ma50a(c.m, c.n, c.ne, c.la, view(r.a), view(r.irn), view(r.jcn), view(r.iq), view(cntl),
          view(icntl), view(r.ip), r.np, view(r.jfirst), view(r.lenr), view(r.lastr),
          view(r.nextr), view(r.iw), view(r.ifirst), view(r.lenc), view(r.lastc),
          view(r.nextc), view(r.info), r.rinfo);
    EXPECT_EQ(r.info[0], c.want);
  }
}

TEST_F(ClassicAnalysis, ZeroColumnLowersTheRankAndEmptyRowsGoLast) {
  // Column 2 holds only a tiny entry, row 3 is empty.
  block_input b{4, 3, 4, {2.0f, 1e-9f, 3.0f, 1.0f}, {1, 2, 4, 1}, {1, 2, 3}};
  b.a = {2.0f, 1e-9f, 3.0f, 1.0f};
  b.irn = {1, 2, 4, 1};
  b.iq = {1, 2, 3};
  block_run r(b, 40);
  fvec cntl = {0.4f, 0.1f, 0.0f, 1e-6f};
  ivec icntl = {0, 0, 0, 3, 32, 0, 0};
  r.run(b.ne, cntl, icntl, "yes");
  EXPECT_EQ(r.info[0], 1);
  EXPECT_EQ(r.info[4], 2);
  EXPECT_EQ(r.ip[2], 4);  // the empty row takes the last position
}

// Places a coordinate matrix into the nonzero store with length la.
void store(const vz::lutool::coo_matrix& a, i32 la) {
  kvmnz::eqcoef.allocate({la}, 0.0f);
  kvmnz::eqrow.allocate({la}, 0);
  kvmnz::eqcol.allocate({la}, 0);
  for (i32 k = 1; k <= a.nnz(); ++k) {
    kvmnz::eqcoef(k) = static_cast<float>(a.val[k - 1]);
    kvmnz::eqrow(k) = a.row[k - 1];
    kvmnz::eqcol(k) = a.col[k - 1];
  }
}

struct whole_result {
  ivec keep, irn, jcn, info;
  float rinfo = 0.0f;
  i32 stats[5] = {0, 0, 0, 0, 0};
};

whole_result suite_analysis(const vz::lutool::coo_matrix& a, i32 la) {
  store(a, la);
  const i32 n = a.nrows, ne = a.nnz();
  whole_result r;
  r.keep.assign(vz::ma48_keep_length(n, n, n, false), 0);
  r.info.assign(12, 0);
  fvec cntl(5);
  ivec icntl(9), iw(9 * n);
  ma48i(view(cntl), view(icntl));
  vz::errmes_t e;
  ma48ag(n, n, ne, 1, view(r.keep), view(cntl), view(icntl), view(iw), view(r.info), r.rinfo,
         kvdebg::mmdebg, kvdebg::debg.view(), r.stats[0], r.stats[1], r.stats[2], r.stats[3],
         r.stats[4], e);
  const i32 nz = r.info[0] >= 0 ? r.keep[vz::ma48_keep_offsets(n, n).kblock - 1] - 1 : 0;
  r.irn.assign(kvmnz::eqrow.data(), kvmnz::eqrow.data() + nz);
  r.jcn.assign(kvmnz::eqcol.data(), kvmnz::eqcol.data() + ne);
  return r;
}

vz::lutool::coo_matrix load(const std::string& name) {
  vz::lutool::coo_matrix a;
  std::string err;
  EXPECT_TRUE(vz::lutool::read_matrix_market(std::string(VZ_MATRIX_DIR "/") + name + ".mtx", a, err)) << err;
  return a;
}

TEST_F(ClassicAnalysis, SuiteAndPlainAnalysesAgreeOnArraysThatFit) {
  vzbas1_variables::compressma48a = "yes";  // both compress when short
  for (const char* name : {"west0067", "west0479", "impcol_a", "olm500"}) {
    SCOPED_TRACE(name);
    const auto a = load(name);
    const i32 n = a.nrows, ne = a.nnz(), la = 40 * ne;
    const whole_result s = suite_analysis(a, la);
    ASSERT_EQ(s.info[0], 0);
    fvec av(la), cntl(5);
    ivec irn(la), jcn(la), keep(s.keep.size()), icntl(9), iw(9 * n), info(12);
    for (i32 k = 0; k < ne; ++k) av[k] = static_cast<float>(a.val[k]), irn[k] = a.row[k], jcn[k] = a.col[k];
    ma48i(view(cntl), view(icntl));
    float rinfo = 0.0f;
    ma48a(n, n, ne, 1, la, view(av), view(irn), view(jcn), view(keep), view(cntl), view(icntl),
          view(iw), view(info), rinfo);
    EXPECT_EQ(info, s.info);
    EXPECT_EQ(rinfo, s.rinfo);
    EXPECT_EQ(keep, s.keep);
    EXPECT_EQ(ivec(irn.begin(), irn.begin() + s.irn.size()), s.irn);
    EXPECT_EQ(ivec(jcn.begin(), jcn.begin() + ne), s.jcn);
    EXPECT_EQ(kvma48a1::maxnzbeforediag, s.stats[0]);
    EXPECT_EQ(kvma48a1::maxnzbeforediagblocknumber, s.stats[1]);
    EXPECT_EQ(kvma48a1::maxnzbeforediagblocksize, s.stats[2]);
    EXPECT_EQ(kvma48a2::totnztriangblocks, s.stats[3]);
    EXPECT_EQ(kvma48a2::totnzoffdiagonal, s.stats[4]);
  }
}

TEST_F(ClassicAnalysis, EnlargedNonzeroArraysGiveTheSameAnalysisAndFactors) {
  vzbas1_variables::compressma48a = "no ";
  for (const char* name : {"west0479", "bp_1200"}) {
    SCOPED_TRACE(name);
    const auto a = load(name);
    const i32 n = a.nrows;
    vz::lutool::classic_lu big(a, false, 40);
    ASSERT_EQ(big.analyse(), 0);
    ASSERT_EQ(big.factorise(), 0);
    const auto xt = std::vector<double>(n, 1.0);
    const auto b = vz::lutool::multiply(a, xt);
    std::vector<double> xbig, xsmall;
    big.solve(b, xbig, 1);
    const ivec keepbig(big.keep().data(), big.keep().data() + big.keep().size());
    vz::lutool::classic_lu small(a, false, 0);  // LA = 2 NE
    ASSERT_EQ(small.analyse(), 0);
    EXPECT_NE(out().find("[Exit from MA50AG since must increase MMNZ"), std::string::npos);
    ASSERT_EQ(small.factorise(), 0);
    EXPECT_EQ(ivec(small.keep().data(), small.keep().data() + small.keep().size()), keepbig);
    small.solve(b, xsmall, 1);
    EXPECT_EQ(xsmall, xbig);
    EXPECT_LT(vz::lutool::relative_residual(a, xsmall, b), 1e-5);
  }
}

struct plain_error_case {
  const char* name;
  i32 m, n, ne, job, la_minus;
  bool bad_perm, singular;
  i32 want;
};

TEST_F(ClassicAnalysis, PlainAnalysisErrorCodes) {
  const plain_error_case cases[] = {
      {"no_rows", 0, 3, 3, 1, 0, false, false, -1},
      {"no_entries", 3, 3, 0, 1, 0, false, false, -2},
      {"la_below_twice_ne", 3, 3, 3, 1, 1, false, false, -3},
      {"job_out_of_range", 3, 3, 3, 4, 0, false, false, -6},
      {"faulty_permutation", 3, 3, 3, 2, 0, true, false, -5},
      {"structurally_singular", 3, 3, 3, 1, 0, false, true, -4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const i32 la = 2 * std::max(c.ne, 1) - c.la_minus;
    fvec a(8, 1.0f), cntl(5);
    ivec irn = {1, 2, 3, 0, 0, 0, 0, 0}, jcn = {1, 2, 3, 0, 0, 0, 0, 0};
    if (c.singular) jcn = {1, 1, 3, 0, 0, 0, 0, 0};
    ivec keep(40, 0), icntl(9), iw(30), info(12, 0);
    for (i32 k = 1; k <= 6; ++k) keep[k - 1] = k <= 3 ? k : k - 3;
    if (c.bad_perm) keep[1] = 1;
    ma48i(view(cntl), view(icntl));
    float rinfo = 0.0f;
    ma48a(c.m, c.n, c.ne, c.job, la, view(a), view(irn), view(jcn), view(keep), view(cntl),
          view(icntl), view(iw), view(info), rinfo);
    EXPECT_EQ(info[0], c.want);
    if (c.want == -3) { EXPECT_EQ(info[2], 6); }
    if (c.want == -4) { EXPECT_EQ(info[9], 2); }
  }
}

struct fatal_case {
  const char* name;
  i32 m, ne, job, la;
  i32 row2;
  const char* message;
};

TEST_F(ClassicAnalysis, SuiteAnalysisStopsOnBadArguments) {
  const fatal_case cases[] = {
      {"no_rows", 0, 3, 1, 6, 2, "E-Expect M and N > 0"},
      {"no_entries", 3, 0, 1, 6, 2, "E-Expect NE > 0"},
      {"la_below_twice_ne", 3, 3, 1, 5, 2, "E-Expect LA >= 2*NE"},
      {"job_out_of_range", 3, 3, 5, 6, 2, "E-Unexpected JOB"},
      {"index_out_of_range", 3, 3, 1, 6, 9, "E-Index out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kvmnz::eqcoef.allocate({c.la}, 1.0f);
    kvmnz::eqrow.allocate({c.la}, 0);
    kvmnz::eqcol.allocate({c.la}, 0);
    for (i32 k = 1; k <= 3; ++k) kvmnz::eqrow(k) = k, kvmnz::eqcol(k) = k;
    kvmnz::eqrow(2) = c.row2;
    fvec cntl(5);
    ivec icntl(9), iw(30), info(12), keep(40);
    ma48i(view(cntl), view(icntl));
    float rinfo = 0.0f;
    i32 s[5] = {};
    vz::errmes_t e;
    const int code = exit_code_of([&] {
      ma48ag(c.m, 3, c.ne, c.job, view(keep), view(cntl), view(icntl), view(iw), view(info),
             rinfo, kvdebg::mmdebg, kvdebg::debg.view(), s[0], s[1], s[2], s[3], s[4], e);
    });
    EXPECT_NE(code, 0);
    EXPECT_NE(out().find(c.message), std::string::npos) << out();
  }
}

TEST_F(ClassicAnalysis, DiagonalMatrixIsOneTriangularBlock) {
  vz::lutool::coo_matrix a;
  a.nrows = a.ncols = 5;
  for (i32 i = 1; i <= 5; ++i) a.row.push_back(i), a.col.push_back(i), a.val.push_back(i == 3 ? 0.0 : i);
  const whole_result r = suite_analysis(a, 10);
  const vz::ma48_keep_offsets o(5, 5);
  EXPECT_EQ(r.info[0], 0);
  EXPECT_EQ(r.info[4], 4);  // the zero diagonal entry does not count towards the rank
  EXPECT_EQ(r.keep[o.kblock + 3 - 1], 1);
  EXPECT_EQ(r.keep[o.mblock + 3 - 1], -5);
  EXPECT_NE(out().find("Minimum value of MMNZ to analyse is 10."), std::string::npos);
}

TEST_F(ClassicAnalysis, PlainAnalysisSumsDuplicatesAndFlagsThem) {
  // Two copies of entry (2,2); the rest a 3-by-3 with a full diagonal.
  fvec a = {4.0f, 1.0f, 2.0f, 3.0f, 0, 0, 0, 0, 0, 0};
  ivec irn = {1, 2, 2, 3, 0, 0, 0, 0, 0, 0}, jcn = {1, 2, 2, 3, 0, 0, 0, 0, 0, 0};
  fvec cntl(5);
  ivec icntl(9), iw(30), info(12), keep(40);
  ma48i(view(cntl), view(icntl));
  float rinfo = 0.0f;
  ma48a(3, 3, 4, 1, 10, view(a), view(irn), view(jcn), view(keep), view(cntl), view(icntl),
        view(iw), view(info), rinfo);
  EXPECT_EQ(info[0], 1);
  EXPECT_EQ(info[10], 1);
  EXPECT_LT(jcn[0], 0);
  EXPECT_EQ(jcn[1], jcn[2]);  // both copies point to one stored entry
}

}  // namespace VZ_TEST_FILE
}  // namespace

namespace {
namespace VZ_TEST_FILE {

TEST_F(ClassicAnalysis, GivenPermutationsAreKeptAndDuplicatesSummedWithJobTwo) {
  // 3-by-3 with entry (2,2) given twice; rows and columns given in reverse order.
  const i32 la = 12;
  kvmnz::eqcoef.allocate({la}, 0.0f);
  kvmnz::eqrow.allocate({la}, 0);
  kvmnz::eqcol.allocate({la}, 0);
  const ivec r = {1, 2, 2, 3, 1, 3}, c = {1, 2, 2, 3, 3, 1};
  const fvec v = {4, 1, 2, 5, 1, 1};
  for (i32 k = 1; k <= 6; ++k)
    kvmnz::eqcoef(k) = v[k - 1], kvmnz::eqrow(k) = r[k - 1], kvmnz::eqcol(k) = c[k - 1];
  fvec cntl(5);
  ivec icntl(9), iw(30), info(12), keep(40, 0);
  ma48i(view(cntl), view(icntl));
  const ivec perm = {3, 2, 1, 3, 2, 1};
  std::copy(perm.begin(), perm.end(), keep.begin());
  float rinfo = 0.0f;
  i32 s[5] = {};
  vz::errmes_t e;
  ma48ag(3, 3, 6, 2, view(keep), view(cntl), view(icntl), view(iw), view(info), rinfo,
         kvdebg::mmdebg, kvdebg::debg.view(), s[0], s[1], s[2], s[3], s[4], e);
  EXPECT_EQ(info[0], 1);
  EXPECT_EQ(info[10], 1);
  EXPECT_LT(kvmnz::eqcol(1), 0);
  EXPECT_EQ(kvmnz::eqcol(2), kvmnz::eqcol(3));
  EXPECT_EQ(info[4], 3);
  // A single general block whose pivots follow the given order: the permutations stay.
  EXPECT_EQ(ivec(keep.begin(), keep.begin() + 6), perm);
}

TEST_F(ClassicAnalysis, DuplicateWhileSeekingTheBlockFormStopsTheSuiteVariant) {
  kvmnz::eqcoef.allocate({8}, 1.0f);
  kvmnz::eqrow.allocate({8}, 0);
  kvmnz::eqcol.allocate({8}, 0);
  const ivec r = {1, 2, 2, 3}, c = {1, 2, 2, 3};
  for (i32 k = 1; k <= 4; ++k) kvmnz::eqrow(k) = r[k - 1], kvmnz::eqcol(k) = c[k - 1];
  fvec cntl(5);
  ivec icntl(9), iw(30), info(12), keep(40, 0);
  ma48i(view(cntl), view(icntl));
  float rinfo = 0.0f;
  i32 s[5] = {};
  vz::errmes_t e;
  EXPECT_NE(exit_code_of([&] {
              ma48ag(3, 3, 4, 1, view(keep), view(cntl), view(icntl), view(iw), view(info),
                     rinfo, kvdebg::mmdebg, kvdebg::debg.view(), s[0], s[1], s[2], s[3], s[4], e);
            }),
            0);
  EXPECT_NE(out().find("Duplicate entry in position 3 with indices 2 and 2."), std::string::npos)
      << out();
  EXPECT_NE(out().find("E-Duplicate entry"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
