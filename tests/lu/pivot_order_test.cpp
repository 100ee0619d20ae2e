// The pivot order of the block analysis against a second, deliberately plain implementation of
// the same rules, written in this file: the threshold Markowitz search over column buckets with
// cached row-count bounds and the search depth, the elimination with its lazy list upkeep
// (augment lists, compaction of stale entries), and the dense-column screening against the rows
// left. Plain vectors and std::list stand in for the pools, slot arrays and look-ahead of the
// library; every rule that can decide a pivot or a tie (list orders, when lists are compacted,
// the float arithmetic of the updates and costs) is followed step by step. The two must agree
// on every pivot, on the columns set aside and on the orders returned.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "lu/lu_views.hpp"
#include "lu/ma50flo.hpp"
#include "lu/ma50flo_methods.hpp"
#include "lu_check_reader.hpp"
#include "lu_default_path.hpp"
#include "lu_model_matrix.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;
using vz::lutool::coo_matrix;

struct controls {
  float u = 0.1f;
  i32 max_search = 256;
  float eps_col = 0.05f;
  i32 max_col_dense = 45000;
};

// What an analysis of one block decides.
struct order {
  std::vector<i32> ip, iq, piv_row, piv_col;  // orders (1-based values), saved pivots 1..np
  i32 np = 0;
  i32 set_aside = 0;   // columns set aside as dense
  bool defined = true;  // false when the plain form met a case the rules leave open
};

// One square block by columns: entries of column j at col_start[j-1] .. (next start) - 1.
struct block {
  i32 n = 0;
  std::vector<float> a;
  std::vector<i32> irn, col_start;
};

// The matrix scaled as lu_check scales it (powers of two), in single precision.
block block_of(const coo_matrix& m) {
  block b;
  b.n = m.nrows;
  const vz::lutool::equilibration eq = vz::lutool::pow2_equilibration(m);
  std::vector<std::vector<std::pair<i32, float>>> cols(static_cast<std::size_t>(b.n));
  // Entries of a column in decreasing row order: the analysis sorts them itself.
  for (std::size_t k = m.row.size(); k-- > 0;) {
    const double v = m.val[k] * eq.row[static_cast<std::size_t>(m.row[k] - 1)] * eq.col[static_cast<std::size_t>(m.col[k] - 1)];
    cols[static_cast<std::size_t>(m.col[k] - 1)].emplace_back(m.row[k], static_cast<float>(v));
  }
  for (auto& c : cols) {
    b.col_start.push_back(static_cast<i32>(b.a.size()) + 1);
    for (const auto& [r, v] : c) {
      b.irn.push_back(r);
      b.a.push_back(v);
    }
  }
  return b;
}

// The plain form of the rules.
class plain_analysis {
 public:
  plain_analysis(const block& b, const controls& c) : n_(b.n), c_(c) {
    const std::size_t sz = static_cast<std::size_t>(n_) + 1;
    col_.resize(sz);
    row_.resize(sz);
    used_row_.assign(sz, false);
    used_col_.assign(sz, false);
    // Column lists ascending by row, row lists ascending by column.
    for (i32 j = 1; j <= n_; ++j) {
      const i32 first = b.col_start[static_cast<std::size_t>(j - 1)];
      const i32 last = j < n_ ? b.col_start[static_cast<std::size_t>(j)] - 1 : static_cast<i32>(b.a.size());
      std::vector<std::pair<i32, float>> e;
      for (i32 k = first; k <= last; ++k) e.emplace_back(b.irn[static_cast<std::size_t>(k - 1)], b.a[static_cast<std::size_t>(k - 1)]);
      std::sort(e.begin(), e.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      column& cj = col_[static_cast<std::size_t>(j)];
      for (const auto& [r, v] : e) {
        cj.rows.push_back(r);
        cj.vals.push_back(v);
        row_[static_cast<std::size_t>(r)].cols.push_back(j);
      }
      cj.nelement = static_cast<i32>(e.size());
    }
    for (i32 i = 1; i <= n_; ++i) row_[static_cast<std::size_t>(i)].nelement = static_cast<i32>(row_[static_cast<std::size_t>(i)].cols.size());
    // Buckets: columns n down to 1, each put at the front of the bucket of its count.
    buckets_.resize(sz);
    bucket_minc_.assign(sz, 0);
    where_.resize(sz);
    minc_.assign(sz, 0);
    for (i32 j = n_; j >= 1; --j) {
      column& cj = col_[static_cast<std::size_t>(j)];
      float mx = 0.0f;
      for (float v : cj.vals) mx = std::max(mx, std::fabs(v));
      cj.maxent = mx;
      cj.max_known = true;
      add_front(j);
    }
  }

  order run() {
    order o;
    o.ip.assign(static_cast<std::size_t>(n_), 0);
    o.iq.assign(static_cast<std::size_t>(n_), 0);
    ip_ = &o.ip;
    iq_ = &o.iq;
    const float eps = c_.eps_col > 0.0f ? std::min(c_.eps_col, 1.0f) : 0.0f;
    for (i32 pivot = 1; pivot <= n_; ++pivot) {
      i32 ipiv = -1, jpiv = -1;
      search(ipiv, jpiv);
      if (ipiv <= 0) {  // a singular column, or nothing found: cases these tests do not cover
        o.defined = false;
        return o;
      }
      o.ip[static_cast<std::size_t>(ipiv - 1)] = pivot;
      o.iq[static_cast<std::size_t>(pivot - 1)] = jpiv;
      o.piv_row.push_back(ipiv);
      o.piv_col.push_back(jpiv);
      apply_pivot(ipiv, jpiv, n_ - pivot, eps);
      o.np += 1;
      if (pivot + ncol_dense_ == n_) break;
    }
    i32 p = o.np;
    for (i32 j = 1; j <= n_; ++j)
      if (!used_col_[static_cast<std::size_t>(j)]) o.iq[static_cast<std::size_t>(p++)] = j;
    p = o.np;
    for (i32 i = 1; i <= n_; ++i)
      if (!used_row_[static_cast<std::size_t>(i)]) o.ip[static_cast<std::size_t>(i - 1)] = ++p;
    o.set_aside = ncol_dense_;
    return o;
  }

 private:
  struct column {
    std::vector<i32> rows, rows_aug;  // main list, augment list (stale entries included)
    std::vector<float> vals, vals_aug;
    bool has_aug = false;
    i32 nelement = 0, nelement_aug = 0;  // live entries: both lists, augment list
    float maxent = 0.0f;
    bool max_known = false;
  };
  struct row {
    std::vector<i32> cols;
    i32 nelement = 0, nscreened = 0;
  };

  column& col(i32 j) { return col_[static_cast<std::size_t>(j)]; }
  row& rw(i32 i) { return row_[static_cast<std::size_t>(i)]; }
  bool used(i32 i) const { return used_row_[static_cast<std::size_t>(i)]; }
  // The row count of the search: live entries and those in columns set aside.
  i32 count(i32 i) { return rw(i).nelement + rw(i).nscreened; }

  void add_front(i32 j) {
    auto& b = buckets_[static_cast<std::size_t>(col(j).nelement)];
    b.push_front(j);
    where_[static_cast<std::size_t>(j)] = b.begin();
    minc_[static_cast<std::size_t>(j)] = 0;
  }
  void take_out(i32 j) {
    buckets_[static_cast<std::size_t>(col(j).nelement)].erase(where_[static_cast<std::size_t>(j)]);
  }

  float maxent(i32 j) {
    column& c = col(j);
    if (c.max_known) return c.maxent;
    float mx = 0.0f;
    for (float v : c.vals) mx = std::max(mx, std::fabs(v));
    if (c.nelement_aug > 0)
      for (float v : c.vals_aug) mx = std::max(mx, std::fabs(v));
    c.maxent = mx;
    c.max_known = true;
    return mx;
  }

  // Drops the entries whose row is used.
  void compact(std::vector<i32>& rows, std::vector<float>& vals) {
    std::size_t k = 0;
    for (std::size_t p = 0; p < rows.size(); ++p)
      if (!used(rows[p])) {
        rows[k] = rows[p];
        vals[k] = vals[p];
        ++k;
      }
    rows.resize(k);
    vals.resize(k);
  }
  static void merge_into(std::vector<i32>& rows, std::vector<float>& vals, const std::vector<i32>& r2,
                         const std::vector<float>& v2) {
    std::vector<i32> r;
    std::vector<float> v;
    std::size_t p = 0, q = 0;
    while (p < rows.size() || q < r2.size()) {
      if (q == r2.size() || (p < rows.size() && rows[p] < r2[q])) {
        r.push_back(rows[p]);
        v.push_back(vals[p++]);
      } else {
        r.push_back(r2[q]);
        v.push_back(v2[q++]);
      }
    }
    rows.swap(r);
    vals.swap(v);
  }
  // Compacts the column and merges its augment list into the main list.
  void merge_col(i32 j) {
    column& c = col(j);
    if (c.has_aug) {
      if (static_cast<i32>(c.rows.size()) != c.nelement - c.nelement_aug) compact(c.rows, c.vals);
      if (static_cast<i32>(c.rows_aug.size()) != c.nelement_aug) compact(c.rows_aug, c.vals_aug);
      merge_into(c.rows, c.vals, c.rows_aug, c.vals_aug);
      c.rows_aug.clear();
      c.vals_aug.clear();
      c.has_aug = false;
      c.nelement_aug = 0;
    } else if (!c.rows.empty() && static_cast<i32>(c.rows.size()) != c.nelement) {
      compact(c.rows, c.vals);
    }
  }

  void search(i32& ipiv, i32& jpiv) {
    cntl4_ = 0.0f;
    isearch_ = 0;
    msrch_ = c_.max_search >= 1 ? c_.max_search : 1;
    pivrat_ = 0.0f;
    cpiv_ = static_cast<float>(n_) * static_cast<float>(n_);
    ipiv_ = jpiv_ = 0;
    i32 len0 = 0;
    while (len0 <= n_ && buckets_[static_cast<std::size_t>(len0)].empty()) ++len0;
    for (i32 len = len0; len <= n_; ++len) {
      const float rlen = static_cast<float>(len - 1);
      const auto& b = buckets_[static_cast<std::size_t>(len)];
      if (!b.empty() && cpiv_ > static_cast<float>(bucket_minc_[static_cast<std::size_t>(len)]) * rlen) {
        jlast_ = 0;
        search_bucket(len, rlen);
        if (jlast_ != 0 && cntl4_ >= maxent_) {
          ipiv = 0;
          jpiv = jlast_;
          return;
        }
        if (isearch_ >= msrch_ && pivrat_ > 0.0f) break;
      }
      if (rlen + 1.0f >= cpiv_) break;
    }
    ipiv = ipiv_;
    jpiv = jpiv_;
  }

  void search_bucket(i32 len, float rlen) {
    auto& b = buckets_[static_cast<std::size_t>(len)];
    float bound = rlen + 1.0f == 0.0f ? std::numeric_limits<float>::infinity() : cpiv_ / (rlen + 1.0f);
    i32& group = bucket_minc_[static_cast<std::size_t>(len)];
    const i32 pre_group = group;
    group = INT_MAX;
    const std::size_t visits = b.size();
    auto it = b.begin();
    for (std::size_t v = 0; v < visits; ++v) {
      const auto cur = it++;
      const i32 j = *cur;
      i32& mc = minc_[static_cast<std::size_t>(j)];
      if (static_cast<float>(mc) > bound) {
        group = std::min(group, mc);
        b.splice(b.end(), b, cur);
        continue;
      }
      if (static_cast<float>(mc) == bound && pivrat_ == 1.0f) {
        group = std::min(group, mc);
        continue;
      }
      jlast_ = j;
      mc = INT_MAX;
      maxent_ = maxent(j);
      if (cntl4_ >= maxent_) return;
      const float um = c_.u * maxent_;
      const float limit = std::isnan(um) ? cntl4_ : std::max(cntl4_, um);
      column& c = col(j);
      for (int part = 0; part < 2; ++part) {
        const std::vector<i32>& rows = part == 0 ? c.rows : c.rows_aug;
        const std::vector<float>& vals = part == 0 ? c.vals : c.vals_aug;
        for (std::size_t p = 0; p < rows.size(); ++p) {
          const i32 i = rows[p];
          const float a = std::fabs(vals[p]);
          if (used(i) || a < limit) continue;
          const i32 q = count(i);
          mc = std::min(mc, q);
          group = std::min(group, mc);
          const float cost = static_cast<float>(q - 1) * rlen;
          if (cost > cpiv_) continue;
          const float ratio = a / maxent_;
          if (cost == cpiv_ && pivrat_ >= ratio) continue;
          cpiv_ = cost;
          ipiv_ = i;
          jpiv_ = j;
          pivrat_ = ratio;
          bound = static_cast<float>(q);
          if (ratio == 1.0f && pre_group >= group) return;
        }
      }
      isearch_ += 1;
      if (isearch_ >= msrch_ && pivrat_ > 0.0f) return;
    }
  }

  void apply_pivot(i32 ipiv, i32 jpiv, i32 msize, float eps) {
    merge_col(jpiv);
    row& pr = rw(ipiv);
    if (static_cast<i32>(pr.cols.size()) != pr.nelement) {
      std::vector<i32> keep;
      for (i32 j : pr.cols)
        if (!used_col_[static_cast<std::size_t>(j)]) keep.push_back(j);
      pr.cols.swap(keep);
    }
    const column& pc = col(jpiv);
    std::size_t piv_pos = 0;
    for (std::size_t k = 0; k < pc.rows.size(); ++k) {
      if (pc.rows[k] == ipiv)
        piv_pos = k;
      else
        rw(pc.rows[k]).nelement -= 1;
    }
    for (i32 j : pr.cols) {
      take_out(j);
      if (j == jpiv) continue;
      update_column(ipiv, jpiv, j, piv_pos);
      col(j).max_known = false;
      add_front(j);
    }
    used_row_[static_cast<std::size_t>(ipiv)] = true;
    used_col_[static_cast<std::size_t>(jpiv)] = true;
    screen(pr.cols, eps, msize);
    col(jpiv) = column{};
    pr.cols.clear();
  }

  static i32 find(const std::vector<i32>& list, i32 t) {
    const auto it = std::lower_bound(list.begin(), list.end(), t);
    return it != list.end() && *it == t ? static_cast<i32>(it - list.begin()) : -1;
  }

  void update_column(i32 ipiv, i32 jpiv, i32 j, std::size_t piv_pos) {
    used_row_[static_cast<std::size_t>(ipiv)] = true;
    const column& pc = col(jpiv);
    column& c = col(j);
    const bool aug_before = c.nelement_aug > 0;
    float aval = 0.0f;
    i32 k = find(c.rows, ipiv);
    if (k >= 0) {
      aval = c.vals[static_cast<std::size_t>(k)];
    } else if ((k = find(c.rows_aug, ipiv)) >= 0) {
      aval = c.vals_aug[static_cast<std::size_t>(k)];
      if (c.nelement_aug > 0) c.nelement_aug -= 1;
    }
    const float amult = -aval / pc.vals[piv_pos];
    std::vector<i32> fill_rows;
    std::vector<float> fill_vals;
    for (std::size_t q = 0; q < pc.rows.size(); ++q) {
      const i32 r = pc.rows[q];
      const float add = pc.vals[q] * amult;
      i32 at = aug_before ? find(c.rows_aug, r) : -1;
      if (at >= 0) {
        c.vals_aug[static_cast<std::size_t>(at)] = c.vals_aug[static_cast<std::size_t>(at)] + add;
      } else if ((at = find(c.rows, r)) >= 0) {
        c.vals[static_cast<std::size_t>(at)] = c.vals[static_cast<std::size_t>(at)] + add;
      } else if (add != 0.0f) {
        fill_rows.push_back(r);
        fill_vals.push_back(add);
        rw(r).nelement += 1;
        rw(r).cols.push_back(j);
      }
    }
    c.nelement -= 1;
    if (!fill_rows.empty()) {
      const i32 nfill = static_cast<i32>(fill_rows.size());
      c.nelement += nfill;
      if (c.has_aug) {
        if (static_cast<i32>(c.rows_aug.size()) != c.nelement_aug) compact(c.rows_aug, c.vals_aug);
        c.nelement_aug += nfill;
        merge_into(c.rows_aug, c.vals_aug, fill_rows, fill_vals);
      } else {
        c.has_aug = true;
        c.rows_aug = fill_rows;
        c.vals_aug = fill_vals;
        c.nelement_aug = nfill;
      }
      if (c.nelement_aug > 20) merge_col(j);
    }
    if (1.0f - static_cast<float>(c.nelement - c.nelement_aug) / static_cast<float>(c.rows.size()) > 0.05f)
      merge_col(j);
    used_row_[static_cast<std::size_t>(ipiv)] = false;
  }

  void screen(const std::vector<i32>& cols, float thresh, i32 mat_size) {
    for (i32 j : cols) {
      if (ncol_dense_ >= c_.max_col_dense) return;
      if (used_col_[static_cast<std::size_t>(j)]) continue;
      const i32 ne = col(j).nelement;
      if (!(static_cast<float>(ne) / static_cast<float>(std::max(mat_size, 1)) > thresh && ne >= 30)) continue;
      (*iq_)[static_cast<std::size_t>(n_ - ncol_dense_ - 1)] = j;
      ncol_dense_ += 1;
      take_out(j);
      merge_col(j);
      for (i32 r : col(j).rows) {
        if (used(r)) continue;
        rw(r).nscreened += 1;
        rw(r).nelement -= 1;
        if (rw(r).nelement == 0) {
          used_row_[static_cast<std::size_t>(r)] = true;
          (*ip_)[static_cast<std::size_t>(r - 1)] = n_ - nrow_dense_;
          nrow_dense_ += 1;
          rw(r).cols.clear();
        }
      }
      used_col_[static_cast<std::size_t>(j)] = true;
    }
  }

  i32 n_;
  controls c_;
  std::vector<column> col_;
  std::vector<row> row_;
  std::vector<bool> used_row_, used_col_;
  std::vector<std::list<i32>> buckets_;
  std::vector<i32> bucket_minc_, minc_;
  std::vector<std::list<i32>::iterator> where_;
  std::vector<i32>* ip_ = nullptr;
  std::vector<i32>* iq_ = nullptr;
  i32 ncol_dense_ = 0, nrow_dense_ = 0;
  // The search of one pivot.
  float cntl4_ = 0.0f, pivrat_ = 0.0f, cpiv_ = 0.0f, maxent_ = 0.0f;
  i32 isearch_ = 0, msrch_ = 0, ipiv_ = 0, jpiv_ = 0, jlast_ = 0;
};

class PivotOrder : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    m_ma50flo::pivs.allocate({1});
  }

  // The library's order of the block.
  // With keep_filter, the column filter is left as the run's start left it (c.eps_col unused).
  static order library(const block& b, const controls& c, bool keep_filter = false) {
    m_ma50flo::lu_max_search = c.max_search;
    if (!keep_filter) m_ma50flo::lu_eps_col = c.eps_col;
    m_ma50flo::lu_max_col_dense = c.max_col_dense;
    m_ma50flo::lu_reuse_u = -1.0f;
    m_ma50flo::attempt_reuse = false;
    const i32 n = b.n, ne = static_cast<i32>(b.a.size());
    std::vector<float> a = b.a;
    std::vector<i32> irn = b.irn, iq = b.col_start;
    order o;
    o.ip.assign(static_cast<std::size_t>(n), 0);
    std::vector<i32> info(7, 0);
    float cntl[4] = {0.4f, c.u, 0.0f, 0.0f};
    i32 icntl[7] = {0, 0, 0, 3, 128, 0, 0};
    float rinfo = 0.0f;
    vz::farray<i32> lindepj;
    m_ma50flo::ma48interface(n, n, ne, ne, vz::view_of(a.data(), ne), vz::view_of(irn.data(), ne),
                             vz::view_of(iq.data(), n), vz::view_of(cntl, 4), vz::view_of(icntl, 7),
                             vz::view_of(o.ip.data(), n), o.np, vz::view_of(info.data(), 7), rinfo, 1,
                             lindepj);
    EXPECT_EQ(info[0], 0) << "singular";
    o.iq = iq;
    for (i32 k = 1; k <= o.np; ++k) {
      o.piv_row.push_back(m_ma50flo::pivs(1).ipiv(k));
      o.piv_col.push_back(m_ma50flo::pivs(1).jpiv(k));
    }
    return o;
  }

  static void expect_same(const order& lib, const order& ref) {
    ASSERT_TRUE(ref.defined);
    EXPECT_EQ(lib.np, ref.np);
    // The first pivot that differs, if any.
    const std::size_t len = std::min(lib.piv_col.size(), ref.piv_col.size());
    std::size_t k = 0;
    while (k < len && lib.piv_col[k] == ref.piv_col[k] && lib.piv_row[k] == ref.piv_row[k]) ++k;
    EXPECT_EQ(k, ref.piv_col.size()) << "pivots differ from step " << k + 1;
    EXPECT_EQ(lib.iq, ref.iq);
    EXPECT_EQ(lib.ip, ref.ip);
  }
};

coo_matrix read_shared(const char* name) {
  coo_matrix a;
  std::string err;
  EXPECT_TRUE(vz::lutool::read_matrix_market((std::filesystem::path(VZ_MATRIX_DIR) / name).string(), a, err)) << err;
  return a;
}

// Shared matrices (whole, as one block) under the default controls and under a short search, a
// strict threshold and a lower density threshold.
TEST_F(PivotOrder, SharedMatricesFollowTheRules) {
  const controls settings[] = {{}, {0.1f, 1, 0.05f, 45000}, {0.5f, 256, 0.05f, 45000}, {0.1f, 256, 0.01f, 45000}};
  for (const char* name : {"west0479.mtx", "bp_1200.mtx", "rajat19.mtx", "nnc1374.mtx", "olm500.mtx"}) {
    const block b = block_of(read_shared(name));
    for (const controls& c : settings) {
      SCOPED_TRACE(std::string(name) + " u " + std::to_string(c.u) + " depth " + std::to_string(c.max_search) +
                   " eps " + std::to_string(c.eps_col));
      const order ref = plain_analysis(b, c).run();
      expect_same(library(b, c), ref);
    }
  }
}

// The regional family: most of its block is eliminated before fill makes hundreds of columns
// denser than 5 % of the rows left, and they are set aside. Both forms set aside the same
// columns at the same steps.
TEST_F(PivotOrder, DenseScreeningOfTheRegionalFamilyFollowsTheRules) {
  vz::lutool::econ_shape shape;
  shape.order = 2000;
  const coo_matrix a = vz::lutool::econ_matrix(shape);
  const block b = block_of(a);
  const controls settings[] = {{}, {0.1f, 256, 0.2f, 45000}, {0.1f, 256, 0.05f, 40}};
  for (const controls& c : settings) {
    SCOPED_TRACE("eps " + std::to_string(c.eps_col) + " max dense " + std::to_string(c.max_col_dense));
    const order ref = plain_analysis(b, c).run();
    EXPECT_GT(ref.set_aside, 0);
    EXPECT_LE(ref.set_aside, c.max_col_dense);
    expect_same(library(b, c), ref);
  }
}

// The column filter starts at 5 %: a run that sets no filter orders the regional family's block as
// the rules do with 0.05, which this block tells apart from 0.04 and 0.06 (they set aside other
// columns, or at other steps).
TEST_F(PivotOrder, TheColumnFilterStartsAtFivePerCent) {
  vz::lutool::econ_shape shape;
  shape.order = 2000;
  const block b = block_of(vz::lutool::econ_matrix(shape));
  const order five = plain_analysis(b, {0.1f, 256, 0.05f, 45000}).run();
  for (const float other : {0.04f, 0.06f}) {
    const order o = plain_analysis(b, {0.1f, 256, other, 45000}).run();
    EXPECT_TRUE(o.set_aside != five.set_aside || o.piv_col != five.piv_col || o.piv_row != five.piv_row) << other;
  }
  expect_same(library(b, {}, true), five);
}

// The bucket layout (linked lists or slot arrays) and the column update (simple, or one pass with
// look-ahead) are chosen by the block's size, and every pairing must order a block as the rules
// do. The slot buckets' search keeps what it found of a column (its passing entries) from one
// pivot to the next until the column changes: the regional family (whose search meets most
// columns again unchanged, and whose updates change them between searches) and a shared matrix
// are ordered as the rules order them in each pairing, under the default controls and under a
// strict threshold and a short search.
TEST_F(PivotOrder, EveryBucketLayoutAndColumnUpdateFollowTheRules) {
  vz::lutool::econ_shape shape;
  shape.order = 2000;
  const block blocks[] = {block_of(vz::lutool::econ_matrix(shape)), block_of(read_shared("bp_1200.mtx"))};
  const controls settings[] = {{}, {0.5f, 256, 0.05f, 45000}, {0.1f, 4, 0.05f, 45000}};
  constexpr i32 all = 2147483647;
  struct pairing {
    i32 linked_columns, plain_columns;
    const char* name;
  } const pairings[] = {{0, 0, "slot arrays, one-pass update"},
                        {0, all, "slot arrays, simple update"},
                        {all, 0, "linked lists, one-pass update"},
                        {all, all, "linked lists, simple update"}};
  const i32 saved_linked = ma50flo_types::linked_block_columns;
  const i32 saved_plain = ma50flo_types::plain_block_columns;
  for (const pairing& p : pairings) {
    ma50flo_types::linked_block_columns = p.linked_columns;
    ma50flo_types::plain_block_columns = p.plain_columns;
    for (const block& b : blocks) {
      for (const controls& c : settings) {
        SCOPED_TRACE(std::string(p.name) + ", order " + std::to_string(b.n) + " u " + std::to_string(c.u) +
                     " depth " + std::to_string(c.max_search));
        expect_same(library(b, c), plain_analysis(b, c).run());
      }
    }
  }
  ma50flo_types::linked_block_columns = saved_linked;
  ma50flo_types::plain_block_columns = saved_plain;
}

// A random square block of order n: the diagonal and, in each column, up to `extra` entries in
// other rows. The magnitudes come from a few powers of two, so that many entries of a column and
// many candidates of a search tie on magnitude, on ratio and on cost.
block random_block(i32 n, i32 extra, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<i32> row(1, n), count(0, extra), power(-2, 2), sign(0, 1);
  block b;
  b.n = n;
  for (i32 j = 1; j <= n; ++j) {
    b.col_start.push_back(static_cast<i32>(b.a.size()) + 1);
    std::vector<i32> rows{j};
    for (i32 k = count(gen); k > 0; --k) {
      const i32 r = row(gen);
      if (std::find(rows.begin(), rows.end(), r) == rows.end()) rows.push_back(r);
    }
    for (const i32 r : rows) {
      b.irn.push_back(r);
      b.a.push_back((sign(gen) != 0 ? -1.0f : 1.0f) * std::ldexp(1.0f, power(gen)) * (r == j ? 3.0f : 1.0f));
    }
  }
  return b;
}

// The slot buckets' search takes aside what it reads of a column it meets unchanged and reads
// that instead of the column's lists until an update changes the column. On random blocks whose
// columns of two or three entries tie everywhere (the shape of the general blocks of the
// agrolat passes: long searches that meet the same columns again and again), on the regional
// family and on a shared matrix, under thresholds that let nearly every entry pass, few pass (columns
// of more passing entries than are taken aside, columns whose passing set shrinks) and a short
// search, the order is the order of the rules and of the search that reads the lists each time.
TEST_F(PivotOrder, ColumnsTakenAsideBySlotSearchesFollowTheRules) {
  vz::lutool::econ_shape shape;
  shape.order = 2000;
  const block blocks[] = {random_block(600, 1, 11), random_block(900, 2, 12), random_block(400, 5, 13),
                          random_block(2000, 2, 25),
                          block_of(vz::lutool::econ_matrix(shape)), block_of(read_shared("west0479.mtx"))};
  const controls settings[] = {{}, {0.01f, 256, 0.05f, 45000}, {0.6f, 256, 0.05f, 45000}, {0.1f, 3, 0.05f, 45000}};
  constexpr i32 all = 2147483647;
  const i32 saved_linked = ma50flo_types::linked_block_columns;
  const i32 saved_plain = ma50flo_types::plain_block_columns;
  const bool saved_keep = ma50flo_methods::keep_column_scans;
  ma50flo_types::linked_block_columns = 0;
  for (const i32 plain_columns : {all, 0}) {
    ma50flo_types::plain_block_columns = plain_columns;
    for (const block& b : blocks) {
      for (const controls& c : settings) {
        SCOPED_TRACE(std::string(plain_columns == 0 ? "one-pass" : "simple") + " update, order " +
                     std::to_string(b.n) + " u " + std::to_string(c.u) + " depth " + std::to_string(c.max_search));
        ma50flo_methods::keep_column_scans = true;
        const order kept = library(b, c);
        ma50flo_methods::keep_column_scans = false;
        const order read = library(b, c);
        expect_same(kept, read);
        expect_same(kept, plain_analysis(b, c).run());
      }
    }
  }
  ma50flo_methods::keep_column_scans = saved_keep;
  ma50flo_types::linked_block_columns = saved_linked;
  ma50flo_types::plain_block_columns = saved_plain;
}

// The buckets of a large block are emptied only as columns enter them, up to the highest count
// met; the storage of the buckets stays from one block to the next. A block whose columns, by
// fill-in, climb into buckets that an earlier block left full (of its own columns, slots and
// layout) must still be ordered as the rules order it: blocks of long columns (counts of 40 and
// more) and blocks of short columns whose fill climbs, in each layout, one after another in both
// orders and after a block of the other layout.
TEST_F(PivotOrder, BucketsLeftFullByAnEarlierBlockAreEmptiedForTheNext) {
  vz::lutool::econ_shape shape;
  shape.order = 2000;
  const block blocks[] = {random_block(900, 60, 31), random_block(600, 1, 32), block_of(vz::lutool::econ_matrix(shape)),
                          random_block(1500, 3, 33), random_block(300, 45, 34), random_block(800, 2, 35)};
  const controls c{};
  constexpr i32 all = 2147483647;
  const i32 saved_linked = ma50flo_types::linked_block_columns;
  const i32 saved_plain = ma50flo_types::plain_block_columns;
  // Each block's order under the rules, taken once.
  std::vector<order> ref;
  for (const block& b : blocks) ref.push_back(plain_analysis(b, c).run());
  for (const i32 linked_columns : {0, all, 1000}) {
    ma50flo_types::linked_block_columns = linked_columns;
    for (const i32 plain_columns : {all, 0}) {
      ma50flo_types::plain_block_columns = plain_columns;
      for (const bool backwards : {false, true}) {
        for (std::size_t q = 0; q < std::size(blocks); ++q) {
          const std::size_t k = backwards ? std::size(blocks) - 1 - q : q;
          SCOPED_TRACE("linked up to " + std::to_string(linked_columns) + " columns, " +
                       (plain_columns == 0 ? "one-pass" : "simple") + " update, block " + std::to_string(k) +
                       (backwards ? " (last to first)" : ""));
          expect_same(library(blocks[k], c), ref[k]);
        }
      }
    }
  }
  ma50flo_types::linked_block_columns = saved_linked;
  ma50flo_types::plain_block_columns = saved_plain;
}

}  // namespace VZ_TEST_FILE
}  // namespace
