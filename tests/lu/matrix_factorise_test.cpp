// Factorisation of a whole matrix from an analysis: the factors of every block rebuild the
// permuted matrix, duplicates are summed, the nonzero store grows and the block factorisation
// resumes, pivots are reused, and the argument errors stop the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/kvdebg.hpp"
#include "core/vzbas1_variables.hpp"
#include "lu/block_triangular.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma48_factorise.hpp"
#include "lu_test_support.hpp"
#include "memory/kvmnz.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using ivec = std::vector<std::int32_t>;
using fvec = std::vector<float>;

using lu_test::view;

struct entry {
  int i, j;
  float v;
};

// What an analysis leaves for the factorisation: the KEEP layout, the positions JCN and the
// stored row indices. Built here from the transversal and the strong components, with runs of
// 1-by-1 blocks merged into triangular blocks; general blocks get NP = `np_share` of their
// order in sparse mode.
struct analysed {
  int m = 0, n = 0, ne = 0, nb = 0, newne = 0;
  ivec keep, jcn, irn;
  std::vector<int> block_start, block_order;
  std::vector<bool> triangular;
};

analysed analyse(int m, int n, const std::vector<entry>& e, double np_share) {
  analysed r;
  r.m = m;
  r.n = n;
  r.ne = static_cast<int>(e.size());
  const vz::ma48_keep_offsets o(m, n);
  std::vector<int> rowpos(m + 1), colof(n + 1), colpos(n + 1);
  std::vector<int> blk_of_col(n + 1, 1);
  // Unique in-range entries.
  std::map<std::pair<int, int>, int> first;
  for (int k = 0; k < r.ne; ++k)
    if (e[k].i >= 1 && e[k].i <= m && e[k].j >= 1 && e[k].j <= n) first.emplace(std::make_pair(e[k].i, e[k].j), k);
  if (m == n) {
    std::vector<ivec> rows(n + 1);
    for (auto& [ij, k] : first) rows[ij.first].push_back(ij.second);
    ivec icn, ip(n), lenr(n), iperm(n), iw(4 * n);
    for (int i = 1; i <= n; ++i) {
      ip[i - 1] = static_cast<int>(icn.size()) + 1;
      lenr[i - 1] = static_cast<int>(rows[i].size());
      icn.insert(icn.end(), rows[i].begin(), rows[i].end());
    }
    std::int32_t numnz = 0;
    mc21a(n, view(icn), static_cast<int>(icn.size()), view(ip), view(lenr), view(iperm), numnz, view(iw));
    EXPECT_EQ(numnz, n);
    ivec icn2, ip2(n), lenr2(n), ior(n), ib(n), iw3(3 * n);
    for (int k = 1; k <= n; ++k) {
      ip2[k - 1] = static_cast<int>(icn2.size()) + 1;
      lenr2[k - 1] = lenr[iperm[k - 1] - 1];
      icn2.insert(icn2.end(), rows[iperm[k - 1]].begin(), rows[iperm[k - 1]].end());
    }
    std::int32_t num = 0;
    mc13d(n, view(icn2), static_cast<int>(icn2.size()), view(ip2), view(lenr2), view(ior), view(ib), num, view(iw3));
    // Reverse to block upper triangular form.
    for (int k = 1; k <= n; ++k) {
      const int kf = n + 1 - k;
      colof[kf] = ior[k - 1];
      colpos[ior[k - 1]] = kf;
      rowpos[iperm[ior[k - 1] - 1]] = kf;
    }
    std::vector<int> sizes;
    for (int b = num; b >= 1; --b) sizes.push_back((b == num ? n + 1 : ib[b]) - ib[b - 1]);
    // Merge runs of 1-by-1 blocks.
    int start = 1;
    for (std::size_t t = 0; t < sizes.size();) {
      if (sizes[t] == 1) {
        int len = 0;
        while (t < sizes.size() && sizes[t] == 1) ++len, ++t;
        r.block_start.push_back(start);
        r.block_order.push_back(len);
        r.triangular.push_back(true);
        start += len;
      } else {
        r.block_start.push_back(start);
        r.block_order.push_back(sizes[t]);
        r.triangular.push_back(false);
        start += sizes[t];
        ++t;
      }
    }
  } else {
    for (int i = 1; i <= m; ++i) rowpos[i] = i;
    for (int j = 1; j <= n; ++j) colof[j] = colpos[j] = j;
    r.block_start = {1};
    r.block_order = {n};
    r.triangular = {false};
  }
  r.nb = static_cast<int>(r.block_start.size());
  for (int b = 0; b < r.nb; ++b)
    for (int j = r.block_start[b]; j < r.block_start[b] + r.block_order[b]; ++j) blk_of_col[j] = b;
  // Storage: diagonal-block parts by final columns, then the off-diagonal parts.
  std::vector<std::vector<std::pair<int, int>>> diag(n + 1), off(n + 1);  // (final row, entry)
  for (auto& [ij, k] : first) {
    const int fr = rowpos[ij.first], fc = colpos[ij.second];
    const bool in_block = (m != n) || blk_of_col[fr] == blk_of_col[fc];
    (in_block ? diag : off)[fc].push_back({fr, k});
  }
  r.keep.assign(static_cast<std::size_t>(vz::ma48_keep_length(m, n, r.nb, false)), 0);
  auto K = [&](int p) -> std::int32_t& { return r.keep[p - 1]; };
  for (int i = 1; i <= m; ++i) K(i) = rowpos[i];
  for (int j = 1; j <= n; ++j) K(m + j) = colof[j];
  std::vector<int> pos_of(r.ne, r.ne);
  for (int j = 1; j <= n; ++j) {
    auto& d = diag[j];
    std::stable_sort(d.begin(), d.end(), [&](auto& x, auto& y) { return (x.first == j) > (y.first == j); });
    K(o.iptrd + j) = static_cast<int>(r.irn.size()) + 1;
    for (auto [fr, k] : d) r.irn.push_back(fr), pos_of[k] = static_cast<int>(r.irn.size());
  }
  K(o.iptrd + n + 1) = static_cast<int>(r.irn.size()) + 1;
  for (int j = 1; j <= n; ++j) {
    K(o.iptro + j) = static_cast<int>(r.irn.size()) + 1;
    for (auto [fr, k] : off[j]) r.irn.push_back(fr), pos_of[k] = static_cast<int>(r.irn.size());
  }
  K(o.iptro + n + 1) = static_cast<int>(r.irn.size()) + 1;
  r.newne = static_cast<int>(r.irn.size());
  for (int b = 0; b < r.nb; ++b) {
    const int jb = b + 1;
    K(o.nblock + 3 * jb) = r.block_order[b];
    K(o.mblock + 3 * jb) = r.triangular[b] ? -r.block_order[b]
                                           : static_cast<int>(std::lround(np_share * r.block_order[b]));
  }
  K(o.kblock + 3) = r.nb;
  bool dup = false;
  r.jcn.assign(r.ne, 0);
  for (int k = 0; k < r.ne; ++k) {
    const auto it = first.find({e[k].i, e[k].j});
    if (it == first.end()) r.jcn[k] = r.ne;
    else if (it->second != k) r.jcn[k] = pos_of[it->second], dup = true;
    else r.jcn[k] = pos_of[k];
  }
  if (dup) r.jcn[0] = -r.jcn[0];
  return r;
}

// Random square matrix with a hidden block structure and a strong diagonal.
std::vector<entry> random_matrix(int n, double density, int nblocks, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> val(-1.0f, 1.0f);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<entry> e;
  ivec perm(n), blk(n);
  for (int i = 0; i < n; ++i) perm[i] = i + 1, blk[i] = i * nblocks / n;
  std::shuffle(perm.begin(), perm.end(), gen);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      if (i == j) e.push_back({perm[i], perm[j], 3.0f + val(gen)});
      else if (blk[i] <= blk[j] && u(gen) < density) e.push_back({perm[i], perm[j], val(gen)});
    }
  std::shuffle(e.begin(), e.end(), gen);
  return e;
}

struct controls {
  fvec cntl = fvec(5, 0.0f);
  ivec icntl = ivec(9, 0);
  controls() { ma48i(view(cntl), view(icntl)); }
};

class MatrixFactorise : public vz::test::VzTest {
 protected:
  ivec info = ivec(12, 0);
  float rinfo = 0.0f;
  controls c;
  fvec w;
  ivec iw;

  // Puts the matrix into the nonzero store with length la.
  void store(const analysed& an, const std::vector<entry>& e, int la) {
    kvmnz::eqcoef.allocate({la}, 0.0f);
    kvmnz::eqrow.allocate({la}, 0);
    kvmnz::eqcol.allocate({std::max(la, an.ne)}, 0);
    for (int k = 0; k < an.ne; ++k) {
      kvmnz::eqcoef(k + 1) = e[k].v;
      kvmnz::eqcol(k + 1) = an.jcn[k];
    }
    for (int p = 0; p < an.newne; ++p) kvmnz::eqrow(p + 1) = an.irn[p];
  }
  void factorise(analysed& an, int& job) {
    w.assign(an.m, 0.0f);
    iw.assign(2 * an.m + 2 * an.n, 0);
    vz::errmes_t errmes;
    auto jcn = vz::fview<std::int32_t>(kvmnz::eqcol.data(), {an.ne});
    ma48bg(an.m, an.n, an.ne, job, jcn, view(an.keep), view(c.cntl), view(c.icntl), view(w),
           view(iw), view(info), rinfo, kvdebg::mmdebg, kvdebg::debg.view(), errmes);
  }
};

// Largest error of the factors of every block against the stored (summed) values.
double factor_error(const analysed& an, const float* A, const std::int32_t* IRN,
                    const std::vector<entry>& e) {
  const vz::ma48_keep_offsets o(an.m, an.n);
  auto K = [&](int p) { return an.keep[p - 1]; };
  // The permuted matrix from the original entries.
  std::map<std::pair<int, int>, double> pm;
  std::vector<int> colpos(an.n + 1);
  for (int j = 1; j <= an.n; ++j) colpos[K(an.m + j)] = j;
  for (const auto& x : e)
    if (x.i >= 1 && x.i <= an.m && x.j >= 1 && x.j <= an.n) pm[{K(x.i), colpos[x.j]}] += x.v;
  double err = 0, amax = 0;
  for (auto& [ij, v] : pm) amax = std::max(amax, std::fabs(v));
  for (int jb = 1, k1 = 1; jb <= an.nb; ++jb) {
    const int nc = K(o.nblock + 3 * jb), k2 = k1 + nc - 1;
    const int nr = an.nb == 1 ? an.m : nc;
    if (K(o.mblock + 3 * jb) >= 0) {
      const int start = an.newne + K(o.kblock + 3 * jb);
      const auto blk = lu_test::rebuild_block(nr, nc, K(o.mblock + 3 * jb), A + start - 1,
                                              IRN + start - 1, &an.keep[o.iptrl + k1 - 1],
                                              &an.keep[o.iptru + k1 - 1]);
      for (int j = 0; j < nc; ++j)
        for (int i = 0; i < nr; ++i) {
          const auto it = pm.find({k1 + i, k1 + j});
          const double want = it == pm.end() ? 0.0 : it->second;
          err = std::max(err, std::fabs(blk[i + j * nr] - want));
        }
    }
    // Every stored entry of the block's columns holds the summed value.
    for (int j = k1; j <= k2; ++j)
      for (int p = K(o.iptrd + j); p < K(o.iptrd + j + 1); ++p)
        err = std::max(err, std::fabs(A[p - 1] - pm[{IRN[p - 1], j}]));
    k1 = k2 + 1;
  }
  return err / std::max(amax, 1e-30);
}

struct matrix_case {
  const char* name;
  int n;
  double density;
  int nblocks;
  double np_share;
};

TEST_F(MatrixFactorise, FactorsOfEveryBlockRebuildThePermutedMatrix) {
  const matrix_case cases[] = {
      {"one_block", 40, 0.1, 1, 1.0},      {"several_blocks", 80, 0.08, 5, 1.0},
      {"dense_tails", 80, 0.1, 4, 0.5},    {"triangular_runs", 60, 0.05, 60, 1.0},
      {"large", 400, 0.01, 8, 0.8},
  };
  for (const auto& mc : cases) {
    SCOPED_TRACE(mc.name);
    auto e = random_matrix(mc.n, mc.density, mc.nblocks, 17);
    analysed an = analyse(mc.n, mc.n, e, mc.np_share);
    store(an, e, 20 * static_cast<int>(e.size()) + 10 * mc.n * mc.n);
    int job = 1;
    factorise(an, job);
    ASSERT_GE(info[0], 0);
    EXPECT_EQ(info[4], mc.n);
    EXPECT_LE(factor_error(an, kvmnz::eqcoef.data(), kvmnz::eqrow.data(), e), 1e-5);
    EXPECT_EQ(an.keep[vz::ma48_keep_offsets(mc.n, mc.n).kblock + 3 - 1], an.nb);
    // The stored rows are back in their global numbering.
    for (int p = 0; p < an.newne; ++p) EXPECT_EQ(kvmnz::eqrow(p + 1), an.irn[p]);
    EXPECT_GE(info[3], 2 * an.ne);
  }
}

TEST_F(MatrixFactorise, DuplicatesAreSummedAndOutOfRangeEntriesIgnored) {
  std::vector<entry> e = {{1, 1, 2.0f}, {2, 2, 3.0f}, {1, 2, 1.0f}, {2, 1, 1.0f},
                          {1, 1, 0.5f}, {3, 3, 4.0f}, {5, 1, 9.0f}, {3, 1, 1.0f}};
  analysed an = analyse(3, 3, e, 1.0);
  ASSERT_LT(an.jcn[0], 0);
  store(an, e, 100);
  int job = 1;
  factorise(an, job);
  ASSERT_EQ(info[0], 0);
  EXPECT_LE(factor_error(an, kvmnz::eqcoef.data(), kvmnz::eqrow.data(), e), 1e-6);
  // Entry 1 and entry 5 share a position holding 2.5.
  EXPECT_FLOAT_EQ(kvmnz::eqcoef(std::abs(an.jcn[0])), 2.5f);
}

TEST_F(MatrixFactorise, AllTriangularBlocksNeedNoBlockFactorisation) {
  std::vector<entry> e = {{1, 1, 2.0f}, {1, 2, 1.0f}, {2, 2, 3.0f}, {2, 3, 1.0f}, {3, 3, 4.0f}};
  analysed an = analyse(3, 3, e, 1.0);
  ASSERT_EQ(an.nb, 1);
  ASSERT_TRUE(an.triangular[0]);
  store(an, e, 10);
  int job = 1;
  factorise(an, job);
  EXPECT_EQ(info[0], 0);
  EXPECT_EQ(info[4], 3);
  EXPECT_EQ(rinfo, 0.0f);
  EXPECT_EQ(info[3], 10);
  EXPECT_EQ(kvma48b1::totnzludiag, 0);
  EXPECT_EQ(kvma48b1::maxnzludiagblocknumber, -1);
}

// The factors' column pointers IPTRL and IPTRU of a triangular block's columns are 0 after the
// factorisation, whatever KEEP held there before: a nonzero at the first column, at the last
// and first columns of two neighbouring runs of 1024, at the last column, or everywhere. A
// small diagonal, first or last, still makes the block general.
TEST_F(MatrixFactorise, TriangularColumnsGetNoFactorPointers) {
  const int n = 2600;
  std::vector<entry> e;
  for (int j = 1; j <= n; ++j) {
    e.push_back({j, j, 2.0f + static_cast<float>(j % 7)});
    if (j > 1) e.push_back({j - 1, j, 1.0f});
    if (j > 3) e.push_back({j - 3, j, -0.5f});
  }
  const vz::ma48_keep_offsets o(n, n);
  struct held {
    const char* name;
    std::vector<int> columns;  // columns whose IPTRL and IPTRU hold garbage
  };
  std::vector<int> every(n);
  for (int j = 1; j <= n; ++j) every[j - 1] = j;
  const held cases[] = {{"none", {}},          {"first", {1}},          {"end of a run", {1024}},
                        {"start of a run", {1025}}, {"last", {n}},     {"every column", every}};
  for (const held& c : cases) {
    SCOPED_TRACE(c.name);
    analysed an = analyse(n, n, e, 1.0);
    ASSERT_EQ(an.nb, 1);
    ASSERT_TRUE(an.triangular[0]);
    for (const int j : c.columns) {
      an.keep[static_cast<std::size_t>(o.iptrl + j - 1)] = 7 * j;
      an.keep[static_cast<std::size_t>(o.iptru + j - 1)] = -j;
    }
    store(an, e, 4 * an.ne);
    int job = 1;
    factorise(an, job);
    ASSERT_EQ(info[0], 0);
    EXPECT_EQ(info[4], n);
    int left = 0;
    for (int j = 1; j <= n; ++j)
      left += (an.keep[static_cast<std::size_t>(o.iptrl + j - 1)] != 0) +
              (an.keep[static_cast<std::size_t>(o.iptru + j - 1)] != 0);
    EXPECT_EQ(left, 0);
  }
  for (const int small : {1, n}) {
    SCOPED_TRACE(small);
    std::vector<entry> z = e;
    for (entry& x : z)
      if (x.i == small && x.j == small) x.v = 0.0f;
    analysed an = analyse(n, n, z, 1.0);
    ASSERT_TRUE(an.triangular[0]);
    store(an, z, 40 * an.ne);
    int job = 1;
    factorise(an, job);
    EXPECT_EQ(an.keep[o.mblock + 3 - 1], n);
    EXPECT_EQ(info[0], 2);
    EXPECT_EQ(info[4], n - 1);
  }
}

TEST_F(MatrixFactorise, ZeroOnATriangularDiagonalMakesTheBlockGeneral) {
  // Upper triangular pattern whose diagonal value at (2,2) is zero.
  std::vector<entry> e = {{1, 1, 2.0f}, {1, 2, 1.0f}, {2, 2, 0.0f}, {2, 3, 1.0f},
                          {3, 3, 4.0f}, {3, 2, 0.0f}};
  // The pattern (3,2) makes columns 2,3 a 2-by-2 block; rebuild without it for a triangle.
  e.pop_back();
  analysed an = analyse(3, 3, e, 1.0);
  const vz::ma48_keep_offsets o(3, 3);
  store(an, e, 50);
  int job = 2;
  factorise(an, job);
  EXPECT_EQ(info[0], -7);
  // The exit left block 1's slot in KEEP: a factorisation needs a new analysis first.
  EXPECT_EQ(exit_code_of([&] { factorise(an, job); }), 4);
  EXPECT_NE(out().find("E-Analysis does not fit the matrix"), std::string::npos);
  an = analyse(3, 3, e, 1.0);
  job = 1;
  store(an, e, 50);
  factorise(an, job);
  EXPECT_EQ(an.keep[o.mblock + 3 - 1], 3);
  EXPECT_EQ(info[0], 2);  // rank deficient
  EXPECT_EQ(info[4], 2);
}

TEST_F(MatrixFactorise, ShortArraysGrowAndGiveTheSameFactors) {
  auto e = random_matrix(120, 0.06, 3, 23);
  analysed big = analyse(120, 120, e, 0.7);
  analysed small = big;
  store(big, e, 200000);
  int job = 1;
  factorise(big, job);
  ASSERT_EQ(info[0], 0);
  const fvec a_big(kvmnz::eqcoef.data(), kvmnz::eqcoef.data() + 200000);
  const ivec r_big(kvmnz::eqrow.data(), kvmnz::eqrow.data() + 200000);
  const ivec info_big = info;

  kvdebg::debg(178) = 1;
  clear_output();
  store(small, e, 2 * small.ne);
  factorise(small, job);
  ASSERT_EQ(info[0], 0);
  EXPECT_EQ(small.keep, big.keep);
  EXPECT_EQ(info[4], info_big[4]);
  EXPECT_GT(kvmnz::len_eqcoef(), 2 * small.ne);
  // Same stored matrix, same factor layout (KEEP above) and values to the last bit.
  for (int p = 0; p < small.newne; ++p) {
    ASSERT_EQ(kvmnz::eqrow(p + 1), r_big[p]) << p;
    ASSERT_EQ(kvmnz::eqcoef(p + 1), a_big[p]) << p;
  }
  EXPECT_LE(factor_error(small, kvmnz::eqcoef.data(), kvmnz::eqrow.data(), e), 1e-5);
  EXPECT_NE(out().find(" reallocations of MMNZ etc in MA48BG via routine KVSVRAMNZ."), std::string::npos);
  EXPECT_NE(out().find("  CPU time for these reallocations was "), std::string::npos);
}

TEST_F(MatrixFactorise, ReuseOfPivotsWithShortArrays) {
  auto e = random_matrix(100, 0.08, 2, 29);
  analysed an = analyse(100, 100, e, 0.6);
  // JOB 81 does not enlarge after a stop: the caller redoes the factorisation.
  store(an, e, 2 * an.ne);
  int job = 81;
  factorise(an, job);
  EXPECT_EQ(job, 1);
  EXPECT_EQ(info[0], -7);
  EXPECT_NE(out().find("Since JOB=1, will redo LU from scratch rather than increasing MMNZ."),
            std::string::npos);
  // With debug switch 36 it enlarges like JOB 1.
  analysed an2 = analyse(100, 100, e, 0.6);
  kvdebg::debg(36) = 1;
  store(an2, e, 2 * an2.ne);
  job = 81;
  factorise(an2, job);
  EXPECT_EQ(info[0], 0);
  EXPECT_LE(factor_error(an2, kvmnz::eqcoef.data(), kvmnz::eqrow.data(), e), 1e-5);
  // JOB 2 on new values reuses the pivots.
  for (int k = 0; k < an2.ne; ++k) kvmnz::eqcoef(k + 1) = e[k].v *= 1.1f;
  job = 2;
  factorise(an2, job);
  EXPECT_EQ(info[0], 0);
  EXPECT_LE(factor_error(an2, kvmnz::eqcoef.data(), kvmnz::eqrow.data(), e), 1e-5);
}

TEST_F(MatrixFactorise, RectangularMatrixIsOneBlock) {
  for (auto [m, n] : {std::pair{9, 6}, std::pair{6, 9}}) {
    SCOPED_TRACE(std::to_string(m) + "x" + std::to_string(n));
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> val(-1.0f, 1.0f);
    std::vector<entry> e;
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= m; ++i)
        if (i == j || (i + 2 * j) % 3 == 0) e.push_back({i, j, (i == j ? 3.0f : 0.0f) + val(gen)});
    analysed an = analyse(m, n, e, 1.0);
    store(an, e, 1000);
    int job = 1;
    factorise(an, job);
    ASSERT_GE(info[0], 0);
    EXPECT_EQ(info[4], std::min(m, n));
    EXPECT_LE(factor_error(an, kvmnz::eqcoef.data(), kvmnz::eqrow.data(), e), 1e-5);
  }
}

TEST_F(MatrixFactorise, DebugStopsComeAfterTheValuesAreRearranged) {
  std::vector<entry> e = {{1, 1, 2.0f}, {2, 1, 1.0f}, {1, 2, 1.0f}, {2, 2, 3.0f}};
  analysed an = analyse(2, 2, e, 1.0);
  store(an, e, 20);
  kvdebg::debg(31) = 1;
  int job = 2;
  factorise(an, job);
  EXPECT_EQ(info[0], -7);
  EXPECT_NE(out().find("debg_loc(31). Pretending MA48BG failed (JOB=2)"), std::string::npos);
  kvdebg::debg(33) = 1;
  store(an, e, 20);
  job = 81;
  factorise(an, job);
  EXPECT_EQ(info[0], -7);
  EXPECT_NE(out().find("debg_loc(33). Pretending MA48BG failed (ReuseJob1)"), std::string::npos);
}

TEST_F(MatrixFactorise, ArgumentErrorsStopTheRun) {
  std::vector<entry> e = {{1, 1, 2.0f}, {2, 1, 1.0f}, {1, 2, 1.0f}, {2, 2, 3.0f}};
  struct bad_case {
    const char* name;
    int m, n, ne, job, la;
    const char* line;
    const char* message;
  };
  const bad_case cases[] = {
      {"rows", 0, 2, 4, 1, 20, nullptr, "E-Expect M and N > 0"},
      {"entries", 2, 2, 0, 1, 20, nullptr, "E-Expect NE > 0"},
      {"la_short", 2, 2, 4, 1, 7, "LA=7, NE=4", "E-Expect LA >= 2*NE"},
      {"job_zero", 2, 2, 4, 0, 20, "JOB=0", "E-Unexpected JOB"},
      {"job_four", 2, 2, 4, 4, 20, "JOB=4", "E-Unexpected JOB"},
  };
  for (const auto& bc : cases) {
    SCOPED_TRACE(bc.name);
    analysed an = analyse(2, 2, e, 1.0);
    store(an, e, bc.la);
    clear_output();
    int job = bc.job;
    an.m = bc.m;
    an.ne = bc.ne;
    const int code = exit_code_of([&] { factorise(an, job); });
    EXPECT_EQ(code, 4);
    if (bc.line) {
      EXPECT_NE(out().find(bc.line), std::string::npos) << out();
    }
    EXPECT_NE(out().find(bc.message), std::string::npos) << out();
  }
  // LA = 2 NE is accepted.
  analysed an = analyse(2, 2, e, 1.0);
  store(an, e, 8);
  int job = 1;
  factorise(an, job);
  EXPECT_EQ(info[0], 0);
}

// An entry whose position lies outside the stored matrix stops the run, wherever it sits among
// the entries (the first, at either side of a boundary of the runs the values are copied in,
// the last) and whichever way it is out (zero, one past the entries, negative).
TEST_F(MatrixFactorise, EntryMapOutsideTheStoredMatrixStopsTheRun) {
  const std::vector<entry> e = random_matrix(40, 0.9, 1, 917u);
  analysed good = analyse(40, 40, e, 0.5);
  ASSERT_GT(good.ne, 1100);
  store(good, e, 6 * good.ne);
  int job = 1;
  factorise(good, job);
  ASSERT_EQ(info[0], 0);
  EXPECT_LE(factor_error(good, kvmnz::eqcoef.data(), kvmnz::eqrow.data(), e), 1e-5);
  const int at[] = {0, 511, 512, 1023, good.ne - 1};
  for (int k : at) {
    for (int bad : {0, good.ne + 1, -(good.ne + 1)}) {
      SCOPED_TRACE("entry " + std::to_string(k + 1) + " at " + std::to_string(bad));
      analysed an = analyse(40, 40, e, 0.5);
      an.jcn[static_cast<std::size_t>(k)] = bad;
      store(an, e, 6 * an.ne);
      clear_output();
      int j = 1;
      EXPECT_EQ(exit_code_of([&] { factorise(an, j); }), 4);
      EXPECT_NE(out().find("E-Analysis does not fit the matrix"), std::string::npos) << out();
    }
  }
}

// Column starts in KEEP that do not describe the stored matrix stop the run, wherever they go
// wrong: the first below 1, one that falls (inside a run of the check, at the last place of a
// run, at the first after it, the last), the last past the stored entries.
TEST_F(MatrixFactorise, ColumnStartsOutsideTheStoredMatrixStopTheRun) {
  const int n = 1100;
  const std::vector<entry> e = random_matrix(n, 0.004, 1, 4271u);
  const vz::ma48_keep_offsets o(n, n);
  {
    analysed good = analyse(n, n, e, 0.5);
    store(good, e, 6 * good.ne);
    int job = 1;
    factorise(good, job);
    ASSERT_EQ(info[0], 0);
  }
  struct bad_start {
    const char* name;
    int j;     // IPTRD(j) is written over
    int kind;  // 0: 0, 1: one less than IPTRD(j-1), 2: two past the stored entries
  };
  const bad_start cases[] = {{"first below 1", 1, 0},         {"falls inside a run", 600, 1},
                             {"falls at a run's end", 1025, 1}, {"falls after it", 1026, 1},
                             {"last falls", n + 1, 1},         {"last past the entries", n + 1, 2}};
  for (const bad_start& c : cases) {
    SCOPED_TRACE(c.name);
    analysed an = analyse(n, n, e, 0.5);
    int& at = an.keep[static_cast<std::size_t>(o.iptrd + c.j - 1)];
    at = c.kind == 0 ? 0 : c.kind == 1 ? an.keep[static_cast<std::size_t>(o.iptrd + c.j - 2)] - 1 : an.newne + 2;
    store(an, e, 6 * an.ne);
    clear_output();
    int job = 1;
    EXPECT_EQ(exit_code_of([&] { factorise(an, job); }), 4);
    EXPECT_NE(out().find("E-Analysis does not fit the matrix"), std::string::npos) << out();
  }
}

TEST_F(MatrixFactorise, PlainVariantReportsShortageAndRerunSucceeds) {
  auto e = random_matrix(60, 0.1, 2, 31);
  analysed an = analyse(60, 60, e, 0.5);
  int la = 2 * an.ne;
  for (int tries = 0; tries < 8; ++tries) {
    fvec a(la, 0.0f);
    ivec irn(la, 0);
    for (int k = 0; k < an.ne; ++k) a[k] = e[k].v;
    std::copy(an.irn.begin(), an.irn.end(), irn.begin());
    analysed run = an;
    fvec w(60, 0.0f);
    ivec iw2(240, 0);
    ma48b(60, 60, an.ne, 1, la, view(a), view(irn), view(run.jcn), view(run.keep), view(c.cntl),
          view(c.icntl), view(w), view(iw2), view(info), rinfo);
    if (info[0] == -3) {
      ASSERT_GT(info[3], la);
      la = info[3];
      continue;
    }
    ASSERT_EQ(info[0], 0);
    EXPECT_LE(factor_error(run, a.data(), irn.data(), e), 1e-5);
    return;
  }
  FAIL() << "no complete factorisation";
}

}  // namespace VZ_TEST_FILE
}  // namespace
