#include "lu/pivot_replay.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory_resource>
#include <optional>
#include <span>
#include <vector>

#include "core/state.hpp"

namespace m_ma50flo {

namespace {

using i32 = std::int32_t;

struct entry {
  i32 row;
  float val;
};

// Largest magnitude, ignoring NaN, as the column maxima of the full analysis.
inline float fold_max(float mx, float v) {
  const float x = std::fabs(v);
  return x > mx ? x : mx;
}

// The storage of the lists of one replay (each row's and each column's), taken in turn from one
// buffer instead of list by list from the heap. Each call starts it over, with every list made
// afresh. The buffer is the caller's room lent for the replays (replay_scratch) when that holds
// what the last call took, else one that stays from call to call; what a call takes beyond the
// buffer comes from the heap, and the next call's buffer must hold that much more.
class list_arena {
 public:
  // Everything taken from the arena before is given up: the lists made from it must be gone.
  std::pmr::memory_resource* start() {
    res_.reset();
    if (spilled_ > 0) {
      need_ = held_ + spilled_;
      spilled_ = 0;
    }
    on_lent_ = lent_bytes_ > 0 && lent_bytes_ >= need_;
    if (on_lent_) {
      held_ = lent_bytes_;
      res_.emplace(lent_, lent_bytes_, &upstream_);
      return &*res_;
    }
    if (buf_.size() < need_) buf_.resize(need_);
    held_ = buf_.size();
    if (buf_.empty())
      res_.emplace(&upstream_);
    else
      res_.emplace(buf_.data(), buf_.size(), &upstream_);
    return &*res_;
  }
  // The lists must be gone before the room lent goes back to its owner, who writes over it.
  void end_lent() {
    res_.reset();
    on_lent_ = false;
  }
  bool on_lent() const { return on_lent_; }
  // The caller's room, until lent again (none: nullptr, 0).
  void lend(void* p, std::size_t bytes) {
    lent_ = p;
    lent_bytes_ = p != nullptr ? bytes : 0;
  }
  void release() {
    res_.reset();
    std::vector<std::byte>().swap(buf_);
    spilled_ = 0;
    need_ = 0;
    held_ = 0;
    on_lent_ = false;
    lend(nullptr, 0);
  }

 private:
  // The heap, counting what it gives.
  struct counting_heap : std::pmr::memory_resource {
    std::size_t* given;
    explicit counting_heap(std::size_t* g) : given(g) {}
    void* do_allocate(std::size_t bytes, std::size_t align) override {
      void* p = std::pmr::new_delete_resource()->allocate(bytes, align);
      *given += bytes;
      return p;
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t align) override {
      std::pmr::new_delete_resource()->deallocate(p, bytes, align);
    }
    bool do_is_equal(const std::pmr::memory_resource& o) const noexcept override { return this == &o; }
  };
  std::vector<std::byte> buf_;
  void* lent_ = nullptr;
  std::size_t lent_bytes_ = 0;
  bool on_lent_ = false;     // the lists of this call are in the room lent
  std::size_t held_ = 0;     // the bytes of the buffer the last call started from
  std::size_t need_ = 0;     // what the last call that went past its buffer took in all
  std::size_t spilled_ = 0;
  counting_heap upstream_{&spilled_};
  std::optional<std::pmr::monotonic_buffer_resource> res_;
};

// Declared before the stores, whose lists it holds, so that it outlives them.
list_arena arena;

std::int64_t finished = 0;  // replays run to the end
std::int64_t on_lent = 0;   // replays whose lists lay in the room lent

template <class T>
using lists = std::pmr::vector<std::pmr::vector<T>>;

// Rows, counts and flags shared by both column stores.
struct workspace {
  std::optional<lists<i32>> rows;      // columns of each row, in insertion order, lazily pruned
  std::vector<i32> row_count;          // entries of each row in live columns
  std::vector<float> stale_max;        // largest magnitude left behind in a pivot row
  std::vector<std::uint8_t> used_row, used_col;
  std::vector<i32> emptied;            // rows left without a live entry by a column set aside
  std::vector<i32> screened;           // entries of each row in columns set aside

  // `from`: where the row lists take their storage (the lists of an earlier call are gone).
  void prepare(i32 m, i32 n, std::pmr::memory_resource* from) {
    const auto mm = static_cast<std::size_t>(m) + 1, nn = static_cast<std::size_t>(n) + 1;
    rows.emplace(mm, from);
    row_count.assign(mm, 0);
    screened.assign(mm, 0);
    stale_max.assign(nn, 0.0f);
    used_row.assign(mm, 0);
    used_col.assign(nn, 0);
  }

  // The pivot row ipv leaves column c: what the update left there stays behind in the full
  // analysis until its lists are compacted.
  void left_behind(i32 c, float v) {
    float& sm = stale_max[static_cast<std::size_t>(c)];
    sm = fold_max(sm, v);
  }
  void filled(i32 r, i32 c) {
    (*rows)[static_cast<std::size_t>(r)].push_back(c);
    row_count[static_cast<std::size_t>(r)] += 1;
  }
};

// Columns as lists of live entries, in no particular order.
struct sparse_columns {
  std::optional<lists<entry>> cols;
  // Scatter map of the column being updated: row -> (update number << 32) | index in the
  // column. An entry of an earlier update is stale by its number, so nothing is cleared
  // between updates; the numbers run on across calls and the map is cleared when they wrap.
  std::vector<std::uint64_t> where;
  std::uint32_t serial = 0;
  i32 m = 0;

  // `from`: where the column lists take their storage (the lists of an earlier call are gone).
  void prepare(i32 m_, i32 n, std::pmr::memory_resource* from) {
    m = m_;
    cols.emplace(static_cast<std::size_t>(n) + 1, from);
    if (where.size() < static_cast<std::size_t>(m) + 1) where.resize(static_cast<std::size_t>(m) + 1, 0);
  }
  void add(i32 j, i32 r, float v) { (*cols)[static_cast<std::size_t>(j)].push_back({r, v}); }
  // Room for `len` entries in column j.
  void reserve(i32 j, i32 len) { (*cols)[static_cast<std::size_t>(j)].reserve(static_cast<std::size_t>(len)); }
  i32 count(i32 j) const { return static_cast<i32>((*cols)[static_cast<std::size_t>(j)].size()); }
  std::span<const entry> column(i32 j) { return (*cols)[static_cast<std::size_t>(j)]; }
  std::span<const entry> pivot_column(i32 j) { return column(j); }
  // Column c gets the multiple of the pivot column that clears its entry in row ipv.
  void update(workspace& w, i32 c, i32 jpv, i32 ipv, float pivot) {
    const std::pmr::vector<entry>& pc = (*cols)[static_cast<std::size_t>(jpv)];
    std::pmr::vector<entry>& cc = (*cols)[static_cast<std::size_t>(c)];
    if (++serial == 0) {
      std::fill(where.begin(), where.end(), 0);
      serial = 1;
    }
    const std::uint64_t tag = static_cast<std::uint64_t>(serial) << 32;
    std::uint64_t* wh = where.data();
    for (std::size_t k = 0; k < cc.size(); ++k) wh[cc[k].row] = tag | k;
    auto index_of = [&](i32 r) -> i32 {
      const std::uint64_t x = wh[r];
      return (x & ~std::uint64_t{0xFFFFFFFFu}) == tag ? static_cast<i32>(x & 0xFFFFFFFFu) : -1;
    };
    const i32 kp = index_of(ipv);
    const float aval = kp >= 0 ? cc[static_cast<std::size_t>(kp)].val : 0.0f;
    const float amult = -aval / pivot;
    const std::size_t plen = pc.size();
    for (std::size_t q = 0; q < plen; ++q) {
      const entry& e = pc[q];
      const i32 k = index_of(e.row);
      if (k >= 0) {
        cc[static_cast<std::size_t>(k)].val += e.val * amult;
      } else {
        const float value = e.val * amult;
        if (value == 0.0f) continue;
        cc.push_back({e.row, value});
        w.filled(e.row, c);
      }
    }
    if (kp >= 0) {
      w.left_behind(c, cc[static_cast<std::size_t>(kp)].val);
      cc[static_cast<std::size_t>(kp)] = cc.back();
      cc.pop_back();
    }
  }
};

// Columns of a small block as dense vectors with a presence flag per entry: the same values
// (an absent entry is never read), without the scatter of every updated column.
struct dense_columns {
  std::vector<float> val;          // (m+1) per column, row 0 unused
  std::vector<std::uint8_t> has;   // entry present (and live)
  std::vector<i32> cnt;            // live entries per column
  std::vector<entry> pcol;         // live entries of the column gathered last: pcol[0 .. plen)
  std::size_t plen = 0;
  i32 m = 0;

  // Small blocks that are not too sparse to begin with (their fill makes them denser).
  static bool suits(i32 m, i32 n, i32 ne) {
    const std::size_t cells = (static_cast<std::size_t>(m) + 1) * (static_cast<std::size_t>(n) + 1);
    return cells <= (std::size_t{1} << 14) && 8 * static_cast<std::size_t>(std::max(ne, 0)) >= cells;
  }
  std::size_t at(i32 j) const { return static_cast<std::size_t>(j) * (static_cast<std::size_t>(m) + 1); }

  // A value is only read where its entry is present: the values need no clearing.
  void prepare(i32 m_, i32 n, std::pmr::memory_resource*) {
    m = m_;
    const std::size_t cells = (static_cast<std::size_t>(m) + 1) * (static_cast<std::size_t>(n) + 1);
    if (val.size() < cells) val.resize(cells);
    has.assign(cells, 0);
    cnt.assign(static_cast<std::size_t>(n) + 1, 0);
    if (pcol.size() < static_cast<std::size_t>(m) + 1) pcol.resize(static_cast<std::size_t>(m) + 1);
    plen = 0;
  }
  void add(i32 j, i32 r, float v) {
    val[at(j) + static_cast<std::size_t>(r)] = v;
    has[at(j) + static_cast<std::size_t>(r)] = 1;
    cnt[static_cast<std::size_t>(j)] += 1;
  }
  i32 count(i32 j) const { return cnt[static_cast<std::size_t>(j)]; }
  void reserve(i32, i32) {}  // every column has its room
  std::span<const entry> pivot_column(i32 j) { return column(j); }
  // The live entries of column j, gathered into pcol.
  std::span<const entry> column(i32 j) {
    const float* v = val.data() + at(j);
    const std::uint8_t* h = has.data() + at(j);
    entry* g = pcol.data();
    std::size_t k = 0;
    for (i32 r = 1; r <= m; ++r) {  // compaction without a branch per row
      g[k] = {r, v[r]};
      k += h[r];
    }
    plen = k;
    return {g, k};
  }
  void update(workspace& w, i32 c, i32, i32 ipv, float pivot) {
    float* v = val.data() + at(c);
    std::uint8_t* h = has.data() + at(c);
    const float aval = h[ipv] ? v[ipv] : 0.0f;
    const float amult = -aval / pivot;
    for (const entry& e : std::span<const entry>(pcol.data(), plen)) {
      const i32 r = e.row;
      if (h[r]) {
        v[r] += e.val * amult;
      } else {
        const float value = e.val * amult;
        if (value == 0.0f) continue;
        v[r] = value;
        h[r] = 1;
        cnt[static_cast<std::size_t>(c)] += 1;
        w.filled(r, c);
      }
    }
    if (h[ipv]) {
      w.left_behind(c, v[ipv]);
      h[ipv] = 0;
      cnt[static_cast<std::size_t>(c)] -= 1;
    }
  }
};

workspace ws;
sparse_columns sparse_store;
dense_columns dense_store;

void release() {
  ws.rows.reset();
  sparse_store.cols.reset();
  arena.release();
  workspace w;
  std::swap(ws, w);
  sparse_columns s;
  std::swap(sparse_store, s);
  dense_columns d;
  std::swap(dense_store, d);
  replay_saved_pivots_first = true;
}

template <class Store>
bool replay(Store& st, i32 m, i32 n, i32 ne, const float* a, const i32* irn,
            const i32* col_starts, pivot_save& ps, i32* ip, i32* iq, i32& np) {
  workspace& w = ws;
  ws.rows.reset();
  sparse_store.cols.reset();
  std::pmr::memory_resource* const from = arena.start();
  w.prepare(m, n, from);
  st.prepare(m, n, from);
  // Each row's list takes its entries' room at once, instead of growing entry by entry.
  for (i32 k = 1; k <= ne; ++k) w.row_count[static_cast<std::size_t>(irn[k - 1])] += 1;
  lists<i32>& rows = *w.rows;
  for (i32 i = 1; i <= m; ++i) rows[static_cast<std::size_t>(i)].reserve(static_cast<std::size_t>(w.row_count[static_cast<std::size_t>(i)]));
  for (i32 j = 1; j <= n; ++j) {
    const i32 first = col_starts[j - 1];
    const i32 last = j < n ? col_starts[j] - 1 : ne;
    st.reserve(j, last - first + 1);
    for (i32 k = first; k <= last; ++k) {
      const i32 r = irn[k - 1];
      st.add(j, r, a[k - 1]);
      rows[static_cast<std::size_t>(r)].push_back(j);
    }
  }
  std::fill(ip, ip + m, 0);
  std::fill(iq, iq + n, 0);
  np = 0;
  i32 ncol_dense = 0, nrow_dense = 0;
  const float eps_col = lu_eps_col > 0.0f ? std::min(lu_eps_col, 1.0f) : 0.0f;
  std::uint8_t* used_row = w.used_row.data();
  std::uint8_t* used_col = w.used_col.data();

  // Column j leaves the sparse elimination as dense; rows left without a live entry go to the
  // end of the row order, in increasing row order.
  auto set_aside = [&](i32 j) {
    iq[n - ncol_dense - 1] = j;
    ncol_dense += 1;
    std::vector<i32>& emptied = w.emptied;
    emptied.clear();
    for (const entry& e : st.column(j)) {
      if (used_row[e.row]) continue;
      w.screened[static_cast<std::size_t>(e.row)] += 1;
      if (--w.row_count[static_cast<std::size_t>(e.row)] == 0) emptied.push_back(e.row);
    }
    std::sort(emptied.begin(), emptied.end());
    for (i32 r : emptied) {
      used_row[r] = 1;
      ip[r - 1] = m - nrow_dense;
      nrow_dense += 1;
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
    const std::span<const entry> pc = st.pivot_column(jpv);
    float maxe = 0.0f, pivot = 0.0f;
    bool found = false;
    for (const entry& e : pc) {
      maxe = fold_max(maxe, e.val);
      if (e.row == ipv) {
        pivot = e.val;
        found = true;
      } else {
        w.row_count[static_cast<std::size_t>(e.row)] -= 1;  // counts matter only on success
      }
    }
    if (w.stale_max[static_cast<std::size_t>(jpv)] > maxe) return false;
    if (maxe == 0.0f || !found) return false;
    if (lu_reuse_u > std::fabs(pivot) / maxe) return false;

    ip[ipv - 1] = pos;
    iq[pos - 1] = jpv;
    // The pivot row: its live columns, in the order they joined it.
    std::pmr::vector<i32>& prow = rows[static_cast<std::size_t>(ipv)];
    {
      std::size_t k = 0;
      for (i32 c : prow)
        if (!used_col[c]) prow[k++] = c;
      prow.resize(k);
    }
    sparse_factor_entries += static_cast<std::int64_t>(pc.size()) + static_cast<std::int64_t>(prow.size()) +
                             w.screened[static_cast<std::size_t>(ipv)] - 1;
    for (i32 c : prow)
      if (c != jpv) st.update(w, c, jpv, ipv, pivot);
    used_row[ipv] = 1;
    used_col[jpv] = 1;
    np += 1;

    // Dense-column screening of the pivot row's columns (the count first: most columns are
    // short, and the division is needed only for the others).
    const float denom = static_cast<float>(std::max(m - pos, 1));
    for (i32 c : prow) {
      if (ncol_dense >= lu_max_col_dense) break;
      if (used_col[c]) continue;
      const i32 cnt = st.count(c);
      if (cnt >= 30 && static_cast<float>(cnt) / denom > eps_col) set_aside(c);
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

}  // namespace

bool replay_saved_pivots(i32 m, i32 n, i32 ne, const float* a, const i32* irn,
                         const i32* col_starts, pivot_save& ps, i32* ip, i32* iq, i32& np) {
  if (m < 0 || n < 0 || !ps.ipiv.allocated() || !ps.jpiv.allocated() || ps.ipiv.size() < n ||
      ps.jpiv.size() < n)
    return false;
  // The lists' room, when lent, is the caller's again at the end, however the replay ends.
  struct give_back {
    ~give_back() {
      if (!arena.on_lent()) return;
      ++on_lent;
      ws.rows.reset();
      sparse_store.cols.reset();
      arena.end_lent();
    }
  } const room;
  const bool done = dense_columns::suits(m, n, ne) ? replay(dense_store, m, n, ne, a, irn, col_starts, ps, ip, iq, np)
                                                   : replay(sparse_store, m, n, ne, a, irn, col_starts, ps, ip, iq, np);
  finished += done ? 1 : 0;
  return done;
}

std::int64_t replays_finished() { return finished; }

void replay_scratch(void* p, std::size_t bytes) { arena.lend(p, bytes); }

std::int64_t replays_in_lent_room() { return on_lent; }

namespace {
const bool registered = vz::state::register_reset(&release);
}

}  // namespace m_ma50flo
