#include "lu/pivot_replay.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/state.hpp"

namespace m_ma50flo {

namespace {

using i32 = std::int32_t;

struct entry {
  i32 row;
  float val;
};

// Storage kept between calls so that a steady sequence of replays allocates nothing.
struct workspace {
  std::vector<std::vector<entry>> cols;  // live entries of each column, in no particular order
  std::vector<std::vector<i32>> rows;    // columns of each row, in insertion order, lazily pruned
  std::vector<i32> row_count;            // entries of each row in live columns
  std::vector<float> stale_max;          // largest magnitude left behind in a pivot row
  std::vector<i32> where;                // scatter map: row -> index in the column, or -1
  std::vector<std::uint8_t> used_row, used_col;
  std::vector<i32> sort_buf;
  std::vector<std::uint8_t> mark;

  void prepare(i32 m, i32 n) {
    const auto mm = static_cast<std::size_t>(m) + 1, nn = static_cast<std::size_t>(n) + 1;
    if (cols.size() < nn) cols.resize(nn);
    if (rows.size() < mm) rows.resize(mm);
    for (std::size_t j = 1; j < nn; ++j) cols[j].clear();
    for (std::size_t i = 1; i < mm; ++i) rows[i].clear();
    row_count.assign(mm, 0);
    stale_max.assign(nn, 0.0f);
    where.assign(mm, -1);
    used_row.assign(mm, 0);
    used_col.assign(nn, 0);
  }
};

workspace ws;

void release() {
  workspace fresh;
  std::swap(ws, fresh);
  replay_saved_pivots_first = true;
}

// Largest magnitude, ignoring NaN, as the column maxima of the full analysis.
inline float fold_max(float mx, float v) {
  const float x = std::fabs(v);
  return x > mx ? x : mx;
}

}  // namespace

bool replay_saved_pivots(i32 m, i32 n, i32 ne, const float* a, const i32* irn,
                         const i32* col_starts, pivot_save& ps, i32* ip, i32* iq, i32& np) {
  if (m < 0 || n < 0 || !ps.ipiv.allocated() || !ps.jpiv.allocated() || ps.ipiv.size() < n ||
      ps.jpiv.size() < n)
    return false;
  workspace& w = ws;
  w.prepare(m, n);
  for (i32 j = 1; j <= n; ++j) {
    const i32 first = col_starts[j - 1];
    const i32 last = j < n ? col_starts[j] - 1 : ne;
    std::vector<entry>& c = w.cols[static_cast<std::size_t>(j)];
    c.reserve(static_cast<std::size_t>(std::max(last - first + 1, 0)));
    for (i32 k = first; k <= last; ++k) {
      const i32 r = irn[k - 1];
      c.push_back({r, a[k - 1]});
      w.rows[static_cast<std::size_t>(r)].push_back(j);
      w.row_count[static_cast<std::size_t>(r)] += 1;
    }
  }
  std::fill(ip, ip + m, 0);
  std::fill(iq, iq + n, 0);
  np = 0;
  i32 ncol_dense = 0, nrow_dense = 0;
  const float eps_col = lu_eps_col > 0.0f ? std::min(lu_eps_col, 1.0f) : 0.0f;
  std::uint8_t* used_row = w.used_row.data();
  std::uint8_t* used_col = w.used_col.data();
  i32* where = w.where.data();

  // Column j leaves the sparse elimination as dense; rows left without a live entry go to the
  // end of the row order, in increasing row order.
  auto set_aside = [&](i32 j) {
    iq[n - ncol_dense - 1] = j;
    ncol_dense += 1;
    const std::vector<entry>& c = w.cols[static_cast<std::size_t>(j)];
    auto leave = [&](i32 r) {
      if (used_row[r]) return;
      if (--w.row_count[static_cast<std::size_t>(r)] == 0) {
        used_row[r] = 1;
        ip[r - 1] = m - nrow_dense;
        nrow_dense += 1;
      }
    };
    if (c.size() * 16 >= static_cast<std::size_t>(m)) {  // long column: rows in order by a scan
      std::vector<std::uint8_t>& mark = w.mark;
      mark.assign(static_cast<std::size_t>(m) + 1, 0);
      for (const entry& e : c) mark[static_cast<std::size_t>(e.row)] = 1;
      for (i32 r = 1; r <= m; ++r)
        if (mark[static_cast<std::size_t>(r)]) leave(r);
    } else {
      std::vector<i32>& rs = w.sort_buf;
      rs.clear();
      for (const entry& e : c) rs.push_back(e.row);
      std::sort(rs.begin(), rs.end());
      for (i32 r : rs) leave(r);
    }
    used_col[j] = 1;
  };

  for (i32 step = 1; step <= m; ++step) {
    if (np + ncol_dense >= n) break;
    const i32 pos = np + 1;
    if (pos > ps.nselect) return false;  // the rest needs the pivot search
    const i32 ipv = ps.ipiv(pos), jpv = ps.jpiv(pos);
    if (ipv < 1 || ipv > m || jpv < 1 || jpv > n || used_row[ipv] || used_col[jpv]) return false;

    // Stability of the saved pivot against the column's largest live entry. The full analysis
    // may also count values left behind in earlier pivot rows; the test is only decided here
    // when none of those can exceed the live maximum.
    std::vector<entry>& pc = w.cols[static_cast<std::size_t>(jpv)];
    float maxe = 0.0f, pivot = 0.0f;
    bool found = false;
    for (const entry& e : pc) {
      maxe = fold_max(maxe, e.val);
      if (e.row == ipv) {
        pivot = e.val;
        found = true;
      }
    }
    if (w.stale_max[static_cast<std::size_t>(jpv)] > maxe) return false;
    if (maxe == 0.0f || !found) return false;
    if (lu_reuse_u > std::fabs(pivot) / maxe) return false;

    ip[ipv - 1] = pos;
    iq[pos - 1] = jpv;
    // The pivot row: its live columns, in the order they joined it.
    std::vector<i32>& prow = w.rows[static_cast<std::size_t>(ipv)];
    {
      std::size_t k = 0;
      for (i32 c : prow)
        if (!used_col[c]) prow[k++] = c;
      prow.resize(k);
    }
    for (const entry& e : pc)
      if (e.row != ipv) w.row_count[static_cast<std::size_t>(e.row)] -= 1;
    const std::size_t plen = pc.size();
    for (i32 c : prow) {
      if (c == jpv) continue;
      std::vector<entry>& cc = w.cols[static_cast<std::size_t>(c)];
      for (std::size_t k = 0; k < cc.size(); ++k) where[cc[k].row] = static_cast<i32>(k);
      const i32 kp = where[ipv];
      const float aval = kp >= 0 ? cc[static_cast<std::size_t>(kp)].val : 0.0f;
      const float amult = -aval / pivot;
      const std::size_t clen = cc.size();
      for (std::size_t q = 0; q < plen; ++q) {
        const entry& e = pc[q];
        const i32 k = where[e.row];
        if (k >= 0) {
          cc[static_cast<std::size_t>(k)].val += e.val * amult;
        } else {
          const float value = e.val * amult;
          if (value == 0.0f) continue;
          cc.push_back({e.row, value});
          w.rows[static_cast<std::size_t>(e.row)].push_back(c);
          w.row_count[static_cast<std::size_t>(e.row)] += 1;
        }
      }
      for (std::size_t k = 0; k < clen; ++k) where[cc[k].row] = -1;
      if (kp >= 0) {  // the pivot row's entry leaves the column; its remainder stays behind
        float& sm = w.stale_max[static_cast<std::size_t>(c)];
        sm = fold_max(sm, cc[static_cast<std::size_t>(kp)].val);
        cc[static_cast<std::size_t>(kp)] = cc.back();
        cc.pop_back();
      }
    }
    used_row[ipv] = 1;
    used_col[jpv] = 1;
    np += 1;

    // Dense-column screening of the pivot row's columns.
    const float denom = static_cast<float>(std::max(m - pos, 1));
    for (i32 c : prow) {
      if (ncol_dense >= lu_max_col_dense) break;
      if (used_col[c]) continue;
      const i32 cnt = static_cast<i32>(w.cols[static_cast<std::size_t>(c)].size());
      if (static_cast<float>(cnt) / denom > eps_col && cnt >= 30) set_aside(c);
    }
  }
  ps.nselect = np;
  i32 p = np;
  for (i32 j = 1; j <= n; ++j)
    if (!used_col[j]) iq[p++] = j;
  p = np;
  for (i32 i = 1; i <= m; ++i)
    if (!used_row[i]) ip[i - 1] = ++p;
  return true;
}

namespace {
const bool registered = vz::state::register_reset(&release);
}

}  // namespace m_ma50flo
