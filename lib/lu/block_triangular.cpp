#include "lu/block_triangular.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "core/zeroed_allocator.hpp"
#include "lu/lu_messages.hpp"

namespace {

void stop_short(const char* name) {
  termination::error_stop(name, "E-Pattern or work array does not fit its length", termination::prog_err_id);
}

// Every row lies inside icn and names columns 1..n.
bool rows_fit(std::int32_t n, const vz::fview<std::int32_t>& icn, const std::int32_t* ip,
              const std::int32_t* lenr) {
  const std::int32_t* col = icn.data() - 1;
  for (std::int32_t r = 1; r <= n; ++r) {
    if (lenr[r] <= 0) continue;
    if (ip[r] < 1 || ip[r] + static_cast<std::int64_t>(lenr[r]) - 1 > icn.size()) return false;
    for (std::int32_t p = ip[r]; p < ip[r] + lenr[r]; ++p)
      if (col[p] < 1 || col[p] > n) return false;
  }
  return true;
}

}  // namespace

void mc21a(std::int32_t n, vz::fview<std::int32_t> icn, std::int32_t licn,
           vz::fview<std::int32_t> ip, vz::fview<std::int32_t> lenr,
           vz::fview<std::int32_t> iperm, std::int32_t& numnz, vz::fview<std::int32_t> iw) {
  if (n < 1) {
    numnz = 0;
    return;
  }
  if (iw.size() < 4LL * n) return stop_short("MC21A");
  std::int32_t* w = iw.data();
  auto col = [&](int c) { return vz::fview<std::int32_t>(w + static_cast<std::ptrdiff_t>(c) * n, {n}); };
  mc21b(n, icn, licn, ip, lenr, iperm, numnz, col(0), col(1), col(2), col(3));
}

void mc21b(std::int32_t n, vz::fview<std::int32_t> icnv, std::int32_t licn,
           vz::fview<std::int32_t> ipv, vz::fview<std::int32_t> lenrv,
           vz::fview<std::int32_t> ipermv, std::int32_t& numnz, vz::fview<std::int32_t> prv,
           vz::fview<std::int32_t> arpv, vz::fview<std::int32_t> cvv,
           vz::fview<std::int32_t> outv) {
  numnz = 0;
  if (n < 1) return;
  if (ipv.size() < n || lenrv.size() < n || ipermv.size() < n || prv.size() < n ||
      arpv.size() < n || cvv.size() < n || outv.size() < n)
    return stop_short("MC21B");
  // 1-based raw access for the inner loops.
  const std::int32_t* icn = icnv.data() - 1;
  const std::int32_t* ip = ipv.data() - 1;
  const std::int32_t* lenr = lenrv.data() - 1;
  std::int32_t* iperm = ipermv.data() - 1;
  std::int32_t* pr = prv.data() - 1;
  std::int32_t* arp = arpv.data() - 1;
  std::int32_t* cv = cvv.data() - 1;
  std::int32_t* out = outv.data() - 1;
  if (!rows_fit(n, icnv, ip, lenr)) return stop_short("MC21B");
  for (std::int32_t i = 1; i <= n; ++i) {
    arp[i] = lenr[i] - 1;
    cv[i] = 0;
    iperm[i] = 0;
  }
  (void)licn;

  for (std::int32_t jord = 1; jord <= n; ++jord) {
    std::int32_t j = jord;
    pr[j] = -1;
    std::int32_t freecol = 0;
    bool failed = false;
    while (freecol == 0 && !failed) {
      // Look-ahead: an entry of row J in a column not yet matched.
      if (arp[j] >= 0) {
        const std::int32_t in2 = ip[j] + lenr[j] - 1;
        for (std::int32_t ii = in2 - arp[j]; ii <= in2; ++ii) {
          if (iperm[icn[ii]] == 0) {
            freecol = icn[ii];
            arp[j] = in2 - ii - 1;
            break;
          }
        }
        if (freecol != 0) break;
        arp[j] = -1;
      }
      // Depth-first step, backing up along the path when a row is used up.
      out[j] = lenr[j] - 1;
      bool descended = false;
      while (!descended) {
        if (out[j] >= 0) {
          const std::int32_t in2 = ip[j] + lenr[j] - 1;
          for (std::int32_t ii = in2 - out[j]; ii <= in2; ++ii) {
            const std::int32_t i = icn[ii];
            if (cv[i] == jord) continue;
            const std::int32_t j1 = j;
            j = iperm[i];
            cv[i] = jord;
            pr[j] = j1;
            out[j1] = in2 - ii - 1;
            descended = true;
            break;
          }
          if (descended) break;
          out[j] = -1;
        }
        j = pr[j];
        if (j == -1) {
          failed = true;
          break;
        }
      }
    }
    if (failed) continue;
    // Augment along the path back to row JORD.
    iperm[freecol] = j;
    ++numnz;
    for (std::int32_t k = 1; k <= jord; ++k) {
      j = pr[j];
      if (j == -1) break;
      const std::int32_t ii = ip[j] + lenr[j] - out[j] - 2;
      iperm[icn[ii]] = j;
    }
  }

  if (numnz == n) return;
  // Pair unmatched columns with unmatched rows, both in increasing order.
  for (std::int32_t i = 1; i <= n; ++i) arp[i] = 0;
  for (std::int32_t i = 1; i <= n; ++i)
    if (iperm[i] != 0) arp[iperm[i]] = 1;
  std::int32_t row = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (iperm[i] != 0) continue;
    do ++row;
    while (arp[row] != 0);
    iperm[i] = row;
  }
}

namespace {

// Tarjan's depth-first search for the strong components, over a node store `st` that holds
// each node's number (0 while unvisited), low link and predecessor: st.numb(j), st.lowl(j),
// st.prev(j). arp holds, while node j is open, how many of its successors are left to look at.
template <class Store>
void strong_components(std::int32_t n, const std::int32_t* icn, const std::int32_t* ip,
                       const std::int32_t* lenr, std::int32_t* arp, std::int32_t* ib, std::int32_t& num,
                       Store st) {
  for (std::int32_t j = 1; j <= n; ++j) {
    st.numb(j) = 0;
    arp[j] = lenr[j] - 1;
  }
  std::int32_t icnt = 0;  // nodes placed so far
  for (std::int32_t isn = 1; isn <= n && icnt < n; ++isn) {
    if (st.numb(isn) != 0) continue;
    std::int32_t iv = isn;
    std::int32_t ist = 1;  // stack depth; the stack grows down from ib(n)
    st.lowl(iv) = st.numb(iv) = 1;
    ib[n] = iv;
    while (true) {
      // Follow the next unnumbered successor of IV, if any.
      bool pushed = false;
      if (arp[iv] >= 0) {
        const std::int32_t i2 = ip[iv] + lenr[iv] - 1;
        // IV's low link in a register while its successors are scanned (a successor that is
        // IV itself holds a value no lower than it).
        std::int32_t low = st.lowl(iv);
        for (std::int32_t ii = i2 - arp[iv]; ii <= i2; ++ii) {
          const std::int32_t w = icn[ii];
          if (st.numb(w) == 0) {
            st.lowl(iv) = low;
            arp[iv] = i2 - ii - 1;
            st.prev(w) = iv;
            iv = w;
            ++ist;
            st.lowl(iv) = st.numb(iv) = ist;
            ib[n + 1 - ist] = iv;
            pushed = true;
            break;
          }
          low = std::min(low, st.lowl(w));
        }
        if (pushed) continue;
        st.lowl(iv) = low;
        arp[iv] = -1;
      }
      if (st.lowl(iv) >= st.numb(iv)) {
        // IV is the root of a component: pop it with everything above it.
        ++num;
        const std::int32_t first = icnt + 1;
        while (true) {
          const std::int32_t w = ib[n + 1 - ist];
          st.lowl(w) = n + 1;
          ++icnt;
          st.numb(w) = icnt;
          --ist;
          if (w == iv) break;
        }
        ib[num] = first;
        if (ist == 0) break;
      }
      const std::int32_t w = iv;
      iv = st.prev(iv);
      st.lowl(iv) = std::min(st.lowl(iv), st.lowl(w));
    }
  }
}

// The node store as three arrays of their own.
struct separate_store {
  std::int32_t *numb_, *lowl_, *prev_;  // 1-based
  std::int32_t& numb(std::int32_t j) const { return numb_[j]; }
  std::int32_t& lowl(std::int32_t j) const { return lowl_[j]; }
  std::int32_t& prev(std::int32_t j) const { return prev_[j]; }
};

// The node store as one record per node, so that looking at a successor's number and low link
// touches one place in memory.
struct packed_store {
  std::int32_t* rec;  // node j's record at rec[3 * (j - 1)]
  std::int32_t& numb(std::int32_t j) const { return rec[3 * static_cast<std::ptrdiff_t>(j) - 3]; }
  std::int32_t& lowl(std::int32_t j) const { return rec[3 * static_cast<std::ptrdiff_t>(j) - 2]; }
  std::int32_t& prev(std::int32_t j) const { return rec[3 * static_cast<std::ptrdiff_t>(j) - 1]; }
};

}  // namespace

void mc13d(std::int32_t n, vz::fview<std::int32_t> icn, std::int32_t licn,
           vz::fview<std::int32_t> ip, vz::fview<std::int32_t> lenr, vz::fview<std::int32_t> ior,
           vz::fview<std::int32_t> ib, std::int32_t& num, vz::fview<std::int32_t> iw) {
  num = 0;
  if (n < 1) return;
  if (iw.size() < 3LL * n) return stop_short("MC13D");
  // The search's own checks, under its own name.
  if (ip.size() < n || lenr.size() < n || ior.size() < n || ib.size() < n) return stop_short("MC13E");
  const std::int32_t* ipp = ip.data() - 1;
  const std::int32_t* lenp = lenr.data() - 1;
  if (!rows_fit(n, icn, ipp, lenp)) return stop_short("MC13E");
  (void)licn;
  std::int32_t* arp = ior.data() - 1;
  strong_components(n, icn.data() - 1, ipp, lenp, arp, ib.data() - 1, num, packed_store{iw.data()});
  // ior from the new positions; then iw(N+J), the new position of node J, from ior.
  const packed_store st{iw.data()};
  for (std::int32_t j = 1; j <= n; ++j) arp[st.numb(j)] = j;
  std::int32_t* newpos = iw.data() + n - 1;
  for (std::int32_t k = 1; k <= n; ++k) newpos[arp[k]] = k;
}

void mc13e(std::int32_t n, vz::fview<std::int32_t> icnv, std::int32_t licn,
           vz::fview<std::int32_t> ipv, vz::fview<std::int32_t> lenrv,
           vz::fview<std::int32_t> arpv, vz::fview<std::int32_t> ibv, std::int32_t& num,
           vz::fview<std::int32_t> lowlv, vz::fview<std::int32_t> numbv,
           vz::fview<std::int32_t> prevv) {
  num = 0;
  if (n < 1) return;
  if (ipv.size() < n || lenrv.size() < n || arpv.size() < n || ibv.size() < n ||
      lowlv.size() < n || numbv.size() < n || prevv.size() < n)
    return stop_short("MC13E");
  const std::int32_t* ip = ipv.data() - 1;
  const std::int32_t* lenr = lenrv.data() - 1;
  if (!rows_fit(n, icnv, ip, lenr)) return stop_short("MC13E");
  (void)licn;
  std::int32_t* arp = arpv.data() - 1;
  std::int32_t* numb = numbv.data() - 1;
  strong_components(n, icnv.data() - 1, ip, lenr, arp, ibv.data() - 1, num,
                    separate_store{numb, lowlv.data() - 1, prevv.data() - 1});
  for (std::int32_t j = 1; j <= n; ++j) arp[numb[j]] = j;
}

namespace vz {

namespace {

// For each set `keep` of the first three places of a list (bit q: place q): the places of its
// first two members, and for each a mask that keeps the entry read there (all ones) or makes
// it 0 where there is no such member (its place then 0, inside every list).
struct first_two {
  std::int32_t at[2];
  std::int32_t mask[2];
};
struct first_two_table {
  first_two of[8];
};
constexpr first_two_table first_two_places() {
  first_two_table t{};
  for (int keep = 0; keep < 8; ++keep) {
    int found = 0;
    for (int q = 0; q < 3 && found < 2; ++q) {
      if (((keep >> q) & 1) == 0) continue;
      t.of[keep].at[found] = q;
      t.of[keep].mask[found] = -1;
      ++found;
    }
  }
  return t;
}
constexpr first_two_table first_two_kept = first_two_places();

// The search of strong_component_orders over lists that `lists` gives: lists.start(j), the place
// in icn of node j's list, and lists.length(j), its length.
//
// The search runs Tarjan's depth-first search as mc13d does, over one 8-byte record per node:
// while the node is unvisited, its first successors other than itself (or where its list lies);
// once it is reached, its state in the first of them (below 0 from then on: its place on the
// stack, offset by the least i32, while there; -1 once placed). A node's successors are read
// only while it is unvisited and as it is pushed, when an open node takes a copy of what its
// record holds, so the state may take their place. A node's own entries change nothing (its low
// link is never above its number), so they are left out where the record holds its list. The
// open nodes' low links, numbers and next successors stay on a path of their own, by depth; a
// successor on the stack offers its number to the low link, which finds the same roots as
// mc13d's low links do, so the depth-first order, the components and their order are those of
// mc13d.
template <class Lists>
void strong_component_search(std::int32_t n, vz::fview<std::int32_t> icnv, const Lists& lists,
                             vz::fview<std::int32_t> iorv, vz::fview<std::int32_t> ibv, std::int32_t& num_out) {
  using i32 = std::int32_t;
  using u32 = std::uint32_t;
  const i32* const icn = icnv.data() - 1;
  // For an unvisited node with at most two successors besides itself: a, the first (0: none),
  // b, the second (0: none). For one with more, its list as it stands: a, its length, b, -(its
  // place in icn). Half the size of a record that holds the state apart: the records of a large
  // pattern are read at scattered places, and twice as many of them stay in the cache.
  struct node {
    i32 ab[2];  // a and b, one after the other as the entries of a list, which the search walks alike
  };
  // From the arrays' storage: a large one comes in large pages (aligned to them, so no record
  // straddles two cache lines), which the search's scattered reads need, and may be a block
  // given back just before (the matching's graph, see graphgenbp::graph::store) whose pages are
  // already taken in. Every record is written at once, so their pages are taken in at once.
  // Records that fill at least a quarter of the smallest such block take the whole block all the
  // same, its pages taken in as the records are written: the room past the last one costs less
  // than a fault and a TLB miss per small page, and, untouched, it serves the takes that follow
  // the search once the block is given back, which records in a block of their own would leave
  // to map large pages afresh.
  const std::size_t need = (static_cast<std::size_t>(n) + 1) * sizeof(node);
  const std::size_t large = vz::array_storage::large_pages_from();
  std::vector<node, vz::overwrite_allocator<node>> whole_block;
  std::vector<node, vz::filled_allocator<node>> own_block;
  if (need >= large / 4 && need < large)
    whole_block.resize(large / sizeof(node));
  else
    own_block.resize(static_cast<std::size_t>(n) + 1);
  node* rec = whole_block.empty() ? own_block.data() : whole_block.data();
  // The longest list that goes on past its record: the test of whether an unvisited node is alone
  // reads the record its a names without looking at b first, which for such a list is its
  // length, so the records reach past every such length (past n only where a list repeats an
  // entry, see `longer`).
  i32 longest = 0;
  std::vector<node> longer;
  // Above every place on the stack, so that a placed node lowers no low link; a constant, so that
  // the search's tests against it hold no register. The places on the stack are offset by
  // open_base, so that a state below 0 tells a node that has been reached.
  constexpr i32 placed = -1;
  constexpr i32 open_base = std::numeric_limits<i32>::min();
  rec[0] = node{{placed, 0}};  // never a successor; looked at for a missing second one
  {
    // The lists are read, and checked, in node order. Nothing is fetched ahead: the reads of the
    // next nodes' list starts and lists, which depend on nothing but the node, go out while the
    // one at hand is filled, and fetches ahead of them only cost time.
    const std::int64_t len = icnv.size();
    // Lists longer than 4 count their entries past the third, plus one: a pattern whose count
    // passes 2^31 - 1 stops, as a search that copies those tails into 32-bit places must.
    std::int64_t tails = 0;
    u32 out = 0;  // non-zero once an entry names no node
#if defined(__SSE2__)
    // The lists of one to three entries that lie four places or more before icn's end are
    // looked at four entries at once, the fourth (and those past the list) dropped by a mask:
    // the first l lanes of the four read at lanes + 4 - l. Longer lists are checked four
    // entries at a time while four are left. Lanes whose entry names no node gather in
    // bad_lanes, looked at once after the last list.
    static constexpr i32 lanes[8] = {-1, -1, -1, -1, 0, 0, 0, 0};
    const __m128i one = _mm_set1_epi32(1);
    const __m128i sign = _mm_set1_epi32(std::numeric_limits<i32>::min());
    const __m128i top = _mm_xor_si128(_mm_set1_epi32(n - 1), sign);
    __m128i node_j = _mm_setzero_si128();  // j in every lane
    __m128i bad_lanes = _mm_setzero_si128();
#endif
    for (i32 j = 1; j <= n; ++j) {
#if defined(__SSE2__)
      node_j = _mm_add_epi32(node_j, one);
#endif
      if (!lists.valid(j)) return stop_short("MC13E");
      // The list's place and length are read before the record is written, which might
      // otherwise be taken to change them.
      const i32 l = lists.length(j);
      const i32 at = lists.start(j);
      node& r = rec[j];
      if (l <= 0) {
        r.ab[0] = r.ab[1] = 0;
        continue;
      }
      if (at < 1 || at + static_cast<std::int64_t>(l) - 1 > len) return stop_short("MC13E");
      const i32* const src = icn + at;
      if (l <= 3) {
        // Bit q of keep: entry q is a successor (it does not name j).
        u32 keep = 0;
#if defined(__SSE2__)
        if (at + 3 <= len) {
          const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
          const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + 4 - l));
          const __m128i past = _mm_xor_si128(_mm_sub_epi32(x, one), sign);
          bad_lanes = _mm_or_si128(bad_lanes, _mm_and_si128(_mm_cmpgt_epi32(past, top), in));
          keep = static_cast<u32>(_mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(_mm_cmpeq_epi32(x, node_j), in))));
        } else
#endif
        {
          for (i32 q = 0; q < l; ++q) {
            keep |= static_cast<u32>(src[q] != j) << q;
            out |= static_cast<u32>(static_cast<u32>(src[q]) - 1u >= static_cast<u32>(n));
          }
        }
        if (keep != 7u) {
          // At most two successors besides j: the first two entries that are kept, read at their
          // places in the list; where there is none, the entry at place 0 masked to 0.
          const first_two& f = first_two_kept.of[keep];
          r.ab[0] = src[f.at[0]] & f.mask[0];
          r.ab[1] = src[f.at[1]] & f.mask[1];
          continue;
        }
      }
      i32 q = 0;
#if defined(__SSE2__)
      for (; q + 4 <= l; q += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + q));
        bad_lanes = _mm_or_si128(bad_lanes, _mm_cmpgt_epi32(_mm_xor_si128(_mm_sub_epi32(x, one), sign), top));
      }
#endif
      for (; q < l; ++q) out |= static_cast<u32>(static_cast<u32>(src[q]) - 1u >= static_cast<u32>(n));
      if (l > 4) tails += l - 2;
      // A node with more: its list read in place (an entry naming the node itself is looked at
      // and changes nothing).
      r.ab[0] = l;
      r.ab[1] = -at;
      longest = std::max(longest, l);
    }
#if defined(__SSE2__)
    out |= static_cast<u32>(_mm_movemask_ps(_mm_castsi128_ps(bad_lanes)));
#endif
    if (out != 0 || tails > std::numeric_limits<i32>::max()) return stop_short("MC13E");
  }
  if (longest > n) {
    longer.assign(static_cast<std::size_t>(longest) + 1, node{{placed, 0}});
    std::copy(rec, rec + n + 1, longer.data());
    rec = longer.data();
  }
  // The open nodes by depth: where the successors still to look at lie (from p to end: the copy
  // of the record's a and b in ab, or the list in icn), the node, its low link so far and its
  // number (both offset by open_base).
  struct open_node {
    const i32* p;
    const i32* end;
    i32 v, low, numb;
    bool own;  // the walk lies in ab
    i32 ab[2];
  };
  std::vector<open_node> path(64);
  open_node* pth = path.data();  // path's storage, held apart from the vector so that it stays in a register
  i32* const ib = ibv.data() - 1;
  i32* const ior = iorv.data() - 1;
  i32* const stack = ib + n + 1;  // stack[-k]: the node at depth k of the stack, which grows down from ib(n)
  i32 icnt = 0;    // nodes placed so far
  i32* last = ib;  // ib(num), num the components found so far: the count comes from where it points
  // A node with no successor besides itself is a component of its own as soon as it is reached:
  // it is placed at once, as its push and pop would place it (its number, above every open
  // node's, lowers no low link). Nearly every node of a nearly triangular pattern is one.
  const auto place_alone = [&](i32 w) {
    rec[w].ab[0] = placed;
    ior[++icnt] = w;
    *++last = icnt;
  };
  // So is an unvisited node whose successors (at most two besides itself, in its record) are
  // all placed already: pushed, it would find nothing that lowers its low link and be popped
  // alone. Record 0 counts as placed, so a node with one successor passes the test on b; one
  // whose list goes on past its record is pushed (the record its length names is read all the
  // same, and changes nothing).
  const auto alone = [&](const node& s) -> bool {
    const i32 a = s.ab[0], b = s.ab[1];
    return a == 0 || ((b >= 0) & (rec[a].ab[0] == placed) & (rec[b >= 0 ? b : 0].ab[0] == placed));
  };
  // An unvisited node w that is not alone but whose record holds its successors: pushed, it
  // would look at them in turn, and each one that is placed, or unvisited and alone, changes
  // nothing but its own placing; once all are, w is popped alone. That is done here without a
  // push: they are placed in turn (w's state plays no part in their tests, as w is not placed
  // either way), and then w. Returns the rest of w's walk from the successor where it stops,
  // one on the stack or one that must be pushed: w is pushed with that rest, as its push would
  // have reached it. Returns an empty walk once w is placed, and the whole walk of a node whose
  // list goes on past its record.
  struct walk {
    const i32* p;
    const i32* end;
  };
  const auto settle = [&](i32 w, node& s) -> walk {
    if (s.ab[1] < 0) return walk{icn - s.ab[1], icn - s.ab[1] + s.ab[0]};
    const i32* y = s.ab;
    const i32* const end = s.ab + 1 + (s.ab[1] != 0);
    for (; y != end; ++y) {
      const node& t = rec[*y];
      if (t.ab[0] == placed) continue;
      if (t.ab[0] < 0 || !alone(t)) return walk{y, end};
      place_alone(*y);
    }
    place_alone(w);
    return walk{end, end};
  };
  // Opens node w, found unvisited at record s, with the rest of its walk, at stack place k:
  // the rest moves to o's copy of the record where it lies there, before the state takes the
  // record's first place.
  const auto push_open = [&](open_node& o, i32 w, node& s, walk rest, i32 k) {
    o.v = w;
    o.low = o.numb = open_base + k;
    o.own = s.ab[1] >= 0;
    if (o.own) {
      o.ab[0] = s.ab[0];
      o.ab[1] = s.ab[1];
      o.p = o.ab + (rest.p - s.ab);
      o.end = o.ab + (rest.end - s.ab);
    } else {
      o.p = rest.p;
      o.end = rest.end;
    }
    s.ab[0] = open_base + k;
    stack[-k] = w;
  };
  // Nothing is fetched ahead: a look at an unvisited successor reads its record and those of its
  // successors, which the step into it reads next, and fetches of the records past them cost
  // more than they save.
  for (i32 isn = 1; isn <= n && icnt < n; ++isn) {
    node& r = rec[isn];
    if (r.ab[0] < 0) continue;
    if (alone(r)) {
      place_alone(isn);
      continue;
    }
    const walk first = settle(isn, r);
    if (first.p == first.end) continue;
    i32 ist = 1;  // stack depth
    i32 d = 0;    // depth of the open node on the path
    push_open(pth[0], isn, r, first, 1);
    while (true) {
      open_node& p = pth[d];
      const i32* it = p.p;
      const i32* const end = p.end;
      i32 low = p.low;
      bool pushed = false;
      while (it != end) {
        const i32 w = *it++;
        node& s = rec[w];
        const i32 sw = s.ab[0];
        if (sw >= 0) {
          if (alone(s)) {
            place_alone(w);
            continue;
          }
          const walk rest = settle(w, s);
          if (rest.p == rest.end) continue;
          p.p = it;
          p.low = low;
          ++ist;
          if (static_cast<std::size_t>(++d) == path.size()) {
            // A longer path: the walks that lie in an open node's copy of its record move with it.
            std::vector<open_node> longer(2 * path.size());
            for (i32 e = 0; e < d; ++e) {
              const open_node& from = pth[e];
              open_node& to = longer[static_cast<std::size_t>(e)];
              to = from;
              if (from.own) {
                to.p = to.ab + (from.p - from.ab);
                to.end = to.ab + (from.end - from.ab);
              }
            }
            path.swap(longer);
            pth = path.data();
          }
          push_open(pth[d], w, s, rest, ist);
          pushed = true;
          break;
        }
        low = std::min(low, sw);
      }
      if (pushed) continue;
      const open_node& q = pth[d];
      if (low >= q.numb) {
        // The node is the root of a component: pop it with everything above it. Its start goes
        // to ib after the pops, as the stack may reach down to that place.
        const i32 v = q.v;
        const i32 start = icnt + 1;
        while (true) {
          const i32 x = stack[-ist];
          rec[x].ab[0] = placed;
          ior[++icnt] = x;
          --ist;
          if (x == v) break;
        }
        *++last = start;
        if (d == 0) break;
        --d;
      } else {
        --d;
        open_node& up = pth[d];
        up.low = std::min(up.low, low);
      }
    }
  }
  num_out = static_cast<i32>(last - ib);
}

}  // namespace

void strong_component_orders(std::int32_t n, vz::fview<std::int32_t> icnv, vz::fview<std::int32_t> ipv,
                             vz::fview<std::int32_t> lenrv, vz::fview<std::int32_t> iorv,
                             vz::fview<std::int32_t> ibv, std::int32_t& num) {
  num = 0;
  if (n < 1) return;
  if (ipv.size() < n || lenrv.size() < n || iorv.size() < n || ibv.size() < n) return stop_short("MC13E");
  struct given_lists {
    const std::int32_t* ip;  // 1-based
    const std::int32_t* lenr;
    std::int32_t start(std::int32_t j) const { return ip[j]; }
    std::int32_t length(std::int32_t j) const { return lenr[j]; }
    static bool valid(std::int32_t) { return true; }
  };
  strong_component_search(n, icnv, given_lists{ipv.data() - 1, lenrv.data() - 1}, iorv, ibv, num);
}

void strong_component_orders_permuted(std::int32_t n, vz::fview<std::int32_t> icnv, vz::fview<std::int32_t> ipv,
                                      vz::fview<std::int32_t> permv, vz::fview<std::int32_t> iorv,
                                      vz::fview<std::int32_t> ibv, std::int32_t& num) {
  num = 0;
  if (n < 1) return;
  if (ipv.size() < n + 1 || permv.size() < n || iorv.size() < n || ibv.size() < n) return stop_short("MC13E");
  // The search checks perm(j) before it reads list perm(j)'s place.
  struct permuted_lists {
    const std::int32_t* ip;  // 1-based
    const std::int32_t* perm;
    std::uint32_t n;
    std::int32_t start(std::int32_t j) const { return ip[perm[j]]; }
    std::int32_t length(std::int32_t j) const { return ip[perm[j] + 1] - ip[perm[j]]; }
    bool valid(std::int32_t j) const { return static_cast<std::uint32_t>(perm[j]) - 1u < n; }
  };
  strong_component_search(n, icnv, permuted_lists{ipv.data() - 1, permv.data() - 1, static_cast<std::uint32_t>(n)},
                          iorv, ibv, num);
}

}  // namespace vz

namespace {

// Squeezes the holes (column number 0) out of positions 1..end-1; returns the new end.
std::int32_t squeeze_front(std::int32_t* icn, float* a, std::int32_t end) {
  std::int32_t kn = 0;
  for (std::int32_t k = 1; k < end; ++k) {
    if (icn[k] == 0) continue;
    ++kn;
    icn[kn] = icn[k];
    a[kn] = a[k];
  }
  return kn + 1;
}

}  // namespace

void mc23ax(std::int32_t n, vz::fview<std::int32_t> icnv, vz::fview<float> av, std::int32_t licn,
            vz::fview<std::int32_t> lenrv, vz::fview<std::int32_t> idisp,
            vz::fview<std::int32_t> ipv, vz::fview<std::int32_t> iqv,
            vz::fview<std::int32_t> lenoffv, vz::fview<std::int32_t> iwv,
            vz::fview<std::int32_t> iw1v, vz::errmes_t& errmes) {
  (void)errmes;
  if (n < 1) return;
  if (licn > icnv.size() || licn > av.size() || lenrv.size() < n || ipv.size() < n ||
      iqv.size() < n || lenoffv.size() < n || iwv.size() < 5LL * n || iw1v.size() < 2LL * n ||
      idisp.size() < 2)
    return stop_short("MC23AX");
  std::int32_t* icn = icnv.data() - 1;
  float* a = av.data() - 1;
  std::int32_t* lenr = lenrv.data() - 1;
  std::int32_t* ip = ipv.data() - 1;
  std::int32_t* iq = iqv.data() - 1;
  std::int32_t* lenoff = lenoffv.data() - 1;
  std::int32_t* start1 = iw1v.data() - 1;      // iw1(., 1): input row starts
  std::int32_t* start2 = iw1v.data() + n - 1;  // iw1(., 2): starts in the permuted order
  auto iwcol = [&](int c) { return vz::fview<std::int32_t>(iwv.data() + static_cast<std::ptrdiff_t>(c - 1) * n, {n}); };
  std::int32_t* newpos = iwv.data() + n - 1;        // iw(., 2) after mc13d
  std::int32_t* bstart = iwv.data() + 3 * n - 1;    // iw(., 4)
  std::int32_t* work = iwv.data() + 4 * n - 1;      // iw(., 5)

  start1[1] = 1;
  for (std::int32_t i = 2; i <= n; ++i) start1[i] = start1[i - 1] + lenr[i - 1];
  for (std::int32_t i = 1; i <= n; ++i) lenoff[i] = lenr[i];
  idisp(1) = start1[n] + lenr[n];
  if (idisp(1) - 1 > licn) return stop_short("MC23AX");

  mc21a(n, icnv, licn, vz::fview<std::int32_t>(start1 + 1, {n}), lenrv, ipv, mc23b::numnz,
        vz::fview<std::int32_t>(iwv.data(), {4 * n}));
  auto fail = [&](std::int32_t code, std::string_view text, std::int32_t value) {
    idisp(1) = code;
    std::string line = "Error return from MC23A since  ";
    line += std::string(text) + vz::lu_msg::ifield(value, 6);
    vz_output::vz_to_out_1('t', 0, line.substr(0, 79));
  };
  if (mc23b::numnz < n && mc23b::abort) {
    fail(-1, " MATRIX IS STRUCTURALLY SINGULAR, RANK = ", mc23b::numnz);
    return;
  }
  for (std::int32_t k = 1; k <= n; ++k) {
    start2[k] = start1[ip[k]];
    lenr[k] = lenoff[ip[k]];
  }
  mc13d(n, icnv, licn, vz::fview<std::int32_t>(start2 + 1, {n}), lenrv, iqv, iwcol(4),
        mc23b::num, vz::fview<std::int32_t>(iwv.data(), {3 * n}));
  const std::int32_t nz = idisp(1) - 1;

  if (mc23b::num == 1) {
    for (std::int32_t k = 1; k <= n; ++k) {
      ip[k] = k;
      iq[k] = k;
      lenr[k] = lenoff[k];
    }
    lenoff[1] = -1;
    mc23b::large = n;
    for (std::int32_t k = nz; k >= 1; --k) {
      icn[licn - nz + k] = icn[k];
      a[licn - nz + k] = a[k];
    }
    idisp(1) = 1;
    idisp(2) = licn - nz + 1;
    return;
  }

  for (std::int32_t k = 1; k <= n; ++k) work[k] = ip[iq[k]];
  for (std::int32_t k = 1; k <= n; ++k) ip[k] = work[k];
  std::int32_t fill = licn + 1;
  mc23b::large = 0;
  bool moved = false;
  for (std::int32_t b = mc23b::num; b >= 1; --b) {
    const std::int32_t first = bstart[b];
    const std::int32_t last = (b == mc23b::num) ? n : bstart[b + 1] - 1;
    mc23b::large = std::max(mc23b::large, last - first + 1);
    for (std::int32_t k = last; k >= first; --k) {
      const std::int32_t ir = ip[k];
      if (fill - idisp(1) < lenoff[ir]) {
        idisp(1) = squeeze_front(icn, a, idisp(1));
        start1[1] = 1;
        for (std::int32_t i = 2; i <= n; ++i) start1[i] = start1[i - 1] + lenoff[i - 1];
        if (fill - idisp(1) < lenoff[ir]) {
          fail(-2, " LICN NOT BIG ENOUGH INCREASE BY ", n);
          return;
        }
      }
      std::int32_t count = 0;
      const std::int32_t s = start1[ir];
      for (std::int32_t pos = s + lenoff[ir] - 1; pos >= s; --pos) {
        const std::int32_t c = icn[pos];
        if (c == 0) continue;
        const std::int32_t nc = newpos[c];
        if (nc < first) continue;
        --fill;
        a[fill] = a[pos];
        icn[fill] = nc;
        icn[pos] = 0;
        ++count;
        moved = true;
      }
      lenr[k] = count;
      lenoff[ir] -= count;
    }
    ip[last] = -ip[last];
  }
  ip[n] = std::abs(ip[n]);
  idisp(2) = fill;
  if (moved) idisp(1) = squeeze_front(icn, a, idisp(1));
}

#include "core/state.hpp"
namespace mc23b {
void reset() {
  lp = 6;
  numnz = 0;
  num = 0;
  large = 0;
  abort = false;
}
namespace {
const bool registered = vz::state::register_reset(&reset);
}
}  // namespace mc23b
