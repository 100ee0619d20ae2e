#include "lu/ma48_factorise.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "core/clocks.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "lu/falls.hpp"
#include "lu/lu_messages.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma48mod.hpp"
#include "lu/ma50_factorise.hpp"
#include "lu/ma50flo.hpp"
#include "memory/kvmnz.hpp"

namespace {

using i32 = std::int32_t;
using i64 = std::int64_t;

using vz_output::say;
m_str::str num(i64 v) { return m_str::str(std::to_string(v)); }
m_str::str secs(double t) { return m_str::str_from_re(static_cast<float>(t), "F12.2"); }

double cpu_now() {
  vz::errmes_t e;
  float t = 0.0f;
  vzcpu(t, e);
  return t;
}

template <class T>
vz::fview<T> window(T* first, i64 len) {
  return vz::fview<T>(first, {std::max<i64>(len, 0)});
}

// One row of the table of the most expensive blocks.
struct cpu_row {
  i32 blocknumbercpu = 0;
  i32 blocksizecpu = 0;
  std::string blocktypecpu;
  double largestcpu = 0.0;
};

// The factorisation of both variants. The suite variant works on the nonzero store, grows it
// and resumes the block factorisation; the plain one works on the caller's arrays.
struct factorisation {
  bool suite;
  i32 M, N, NE;
  i32 JOB;
  const i32* JCN;
  i32* KEEP;
  const float* CNTL;
  const i32* ICNTL;
  vz::fview<float> w;
  vz::fview<i32> iw;
  i32* INFO;
  float& RINFO;
  i32 mmdebg;
  vz::fview<i32> debg;
  vz::errmes_t* errmes;

  factorisation(bool suite_, i32 m, i32 n, i32 ne, i32 job, const i32* jcn, i32* keep,
                const float* cntl, const i32* icntl, vz::fview<float> w_, vz::fview<i32> iw_,
                i32* info, float& rinfo, i32 mmdebg_, vz::fview<i32> debg_, vz::errmes_t* e)
      : suite(suite_), M(m), N(n), NE(ne), JOB(job), JCN(jcn), KEEP(keep), CNTL(cntl),
        ICNTL(icntl), w(w_), iw(iw_), INFO(info), RINFO(rinfo), mmdebg(mmdebg_), debg(debg_),
        errmes(e) {}

  // The matrix arrays and their common length.
  float* A = nullptr;
  i32* IRN = nullptr;
  i32 LA = 0;
  vz::fview<float> plain_a;
  vz::fview<i32> plain_irn;

  bool reusejob1 = false;
  bool placed = false;  // A(1..NE) holds the values in the stored structure's order already
  // With them, or as the values are put in place below (the analysis's count of them): a
  // tolerance above which every diagonal of the triangular blocks lies (NaN when none is known).
  float placed_above = std::numeric_limits<float>::quiet_NaN();
  i32 numberreallocates = 0;
  double cpuforreallocates = 0.0;
  cpu_row table[2];

  bool debug(i32 n) const { return n <= mmdebg && n <= debg.size() && debg(n) != 0; }

  void take_arrays() {
    if (suite) {
      A = kvmnz::eqcoef.data() - 1;
      IRN = kvmnz::eqrow.data() - 1;
      LA = std::min(kvmnz::len_eqcoef(), kvmnz::len_eqrow());
    } else {
      A = plain_a.data() - 1;
      IRN = plain_irn.data() - 1;
    }
  }

  void grow(bool trymore, i64 newmin) {
    bool notdone = false;
    kvmnz::kvsvramnz("ma48bg", "fr", trymore, static_cast<i32>(std::min<i64>(newmin, INT32_MAX)),
                     notdone, *errmes);
    take_arrays();
  }

  enum class message { incompatible, dropped, la_short, bad_sizes, bad_ne, bad_job };

  // Messages on the error unit LP at print level 1 and above.
  void unit_message(message code) const {
    const i32 lp = ICNTL[1];
    if (lp <= 0 || ICNTL[3] <= 0) return;
    using vz::lu_msg::ifield;
    const std::string head = " Error return from MA48B/BD ";
    if (code == message::incompatible)
      vz::lu_msg::unit_lines(lp, {head + "with JOB=2 because ", " the matrix is incompatible with expectations"});
    else if (code == message::dropped)
      vz::lu_msg::unit_lines(lp, {head + "with JOB greater than 1", " and entries dropped during previous factorization"});
    else if (code == message::la_short)
      vz::lu_msg::unit_lines(lp, {head + "because LA is" + ifield(LA, 10),
                                  " and must be at least" + ifield(INFO[4], 10)});
    else if (code == message::bad_sizes)
      vz::lu_msg::unit_lines(lp, {head + "because M =" + ifield(M, 10) + " and N =" + ifield(N, 10)});
    else if (code == message::bad_ne)
      vz::lu_msg::unit_lines(lp, {head + "because NE =" + ifield(NE, 10)});
    else if (code == message::bad_job)
      vz::lu_msg::unit_lines(lp, {head + "because JOB = " + ifield(JOB, 10)});
  }

  void fail(const char* text) {
    *errmes = text;
    termination::error_stop(suite ? "MA48BG" : "MA48B", *errmes, termination::prog_err_id);
  }

  // The analysis's results must describe arrays of these sizes. The entry map in JCN is
  // checked by run(), in its first pass over the values.
  bool check_structure(i32 newne, i32 nb, const vz::ma48_keep_offsets& o) {
    if (newne < 0 || newne > NE || nb < 1 || nb > N) return false;
    // The column starts IPTRD(1..N+1) rise from 1 or more to newne+1 or less, never falling.
    const i32* const starts = KEEP + o.iptrd + 1;  // starts[j - 1] is IPTRD(j)
    if (starts[0] < 1 || starts[N] > newne + 1 || vz::falls(starts, N + 1)) return false;
    i64 sum = 0;
    for (i32 jb = 1; jb <= nb; ++jb) {
      const i32 nc = KEEP[o.nblock + 3 * jb];
      if (nc < 1) return false;
      sum += nc;
    }
    return sum == N && (nb == 1 || M == N);
  }

  // After a stop for space of the block factorisation (HOLD as it saved it: HOLD(21) where it
  // stopped, 0 loading a column and 1 setting the full part up; HOLD(24) the column K): the
  // sparse U parts of the full part's columns still to come, projected; -1 for a stop anywhere
  // else. At the full part's set-up they are those of the columns NP+1 .. NC, each taken to be
  // as long as the U parts of the last sparse columns on average (the last 1/64 of them), which
  // the same late steps reach: one enlargement there is then most often the last. Among the
  // full part's columns they are those of the columns K .. NC, projected from those of the
  // columns NP+1 .. K-1 (0 when these have none); these parts grow longer from column to
  // column, so each column to come is taken to be as long as the longer of the average and the
  // last column done.
  i64 projected_full_columns_u(const std::vector<i32>& hold, i32 k1, i32 np, i32 nc,
                               const vz::ma48_keep_offsets& o) const {
    const i32 k = hold[23];
    const i32* iptrl = KEEP + o.iptrl + k1 - 1;  // iptrl[j]: IPTRL(j) of the block
    const auto times = [](double each, i64 columns) {
      return static_cast<i64>(std::min(std::ceil(each * static_cast<double>(columns)), static_cast<double>(INT32_MAX)));
    };
    if (hold[20] == 1) {
      // Column J's U part lies after IPTRL(J-1), up to IPTRU(J).
      if (np < 2 || nc <= np) return 0;
      const i32* iptru = KEEP + o.iptru + k1 - 1;
      const i32 w = std::min(np - 1, std::max(1, np / 64));
      i64 u = 0;
      for (i32 j = np - w + 1; j <= np; ++j) u += static_cast<i64>(iptru[j]) - iptrl[j - 1];
      return u > 0 ? times(static_cast<double>(u) / w, static_cast<i64>(nc) - np) : 0;
    }
    if (hold[20] != 0 || np < 1 || k <= np + 1 || k > nc) return -1;
    const i64 done = static_cast<i64>(iptrl[k - 1]) - iptrl[np];
    if (done <= 0) return 0;
    const i64 columns = k - 1 - np;
    const i64 left = static_cast<i64>(nc) - k + 1;
    const double last = static_cast<double>(iptrl[k - 1]) - iptrl[k - 2];
    return times(std::max(static_cast<double>(done) / static_cast<double>(columns), last), left);
  }

  std::vector<i32> iqb;
  i64 keep_len = 0;
  i64 jcn_len = 0;

  void run();
};

// Whether one of the entries' positions pos[0 .. len-1] (either sign) lies outside 1 .. ne;
// without a branch per entry, and of a length the compiler can vectorise when it is the constant
// of the caller's runs.
inline bool map_outside(const i32* pos, i32 len, i32 ne) {
  const std::uint32_t une = static_cast<std::uint32_t>(ne);
  int bad = 0;
  for (i32 q = 0; q < len; ++q) {
    const i32 p = pos[q] < 0 ? -pos[q] : pos[q];
    bad |= static_cast<std::uint32_t>(p) - 1u >= une;
  }
  return bad != 0;
}

// Whether one of v[0 .. len-1] is not 0; of a length the compiler can vectorise when it is the
// constant of the caller's runs.
inline bool any_set(const i32* v, i32 len) {
  i32 any = 0;
  for (i32 q = 0; q < len; ++q) any |= v[q];
  return any != 0;
}
template <i32 len>
inline bool any_set(const i32* v) {
  return any_set(v, len);
}

// IPTRL and IPTRU of a triangular block's nc columns (l, u) set to 0, stored only in the runs
// that hold something else: where these arrays are still the untouched pages of a fresh
// mapping, reading them leaves those pages unallocated (every later reader sees the same
// zeros), where a store would make the system give and clear each of them. Returns whether one
// of the block's diagonals (the first entry of each column, from its start in `starts`; an empty
// column has a zero diagonal) is not above tol. One pass over the arrays, run by run.
// `above`: every diagonal is known to lie above tol (they are not read).
bool clear_and_check_triangle(i32* l, i32* u, const i32* starts, const float* A, i32 nc, float tol, bool above) {
  constexpr i32 run = 1024;
  bool small = false;
  for (i32 k = 0; k < nc; k += run) {
    const i32 r = std::min(run, nc - k);
    const bool any_l = r == run ? any_set<run>(l + k) : any_set(l + k, r);
    const bool any_u = r == run ? any_set<run>(u + k) : any_set(u + k, r);
    if (any_l) std::fill(l + k, l + k + r, 0);
    if (any_u) std::fill(u + k, u + k + r, 0);
    if (small || above) continue;
    int s = 0;
    for (i32 q = k; q < k + r; ++q) {
      const i32 p = starts[q];
      const float d = p < starts[q + 1] ? A[p] : 0.0f;
      s |= !(std::fabs(d) > tol);
    }
    small = s != 0;
  }
  return small;
}

void factorisation::run() {
  const vz::ma48_keep_offsets o(M, N);
  const i32 NEWNE = KEEP[o.kblock] - 1;
  const i32 NB = KEEP[o.kblock + 3];
  const i32 lblock = o.lblock(NB);

  INFO[1] = 0;
  float cntl5[4] = {CNTL[1], CNTL[2], CNTL[3], CNTL[4]};
  i32 icntl5[7] = {ICNTL[1], ICNTL[2], 0, ICNTL[4], ICNTL[5], 0, 0};
  INFO[4] = NE;
  INFO[5] = 0;
  INFO[6] = 0;
  RINFO = 0.0f;
  const float tol = std::max(CNTL[4], 0.0f);
  // The triangular blocks' diagonals lie above this tolerance (see placed_above).
  const bool diagonals_above = placed_above == tol;

  // Values into the analysed order; the later copies of a duplicate are added. A first pass
  // checks, without a branch per entry, that every entry maps into the stored matrix; only then
  // are they copied aside, in one copy of the whole run (which the library's copy does faster
  // than a loop that checks as it copies), and put in place.
  if (!placed) {
    constexpr i32 run = 512;
    bool bad = false;
    i32 k = 1;
    for (; k + run - 1 <= NE; k += run) bad |= map_outside(JCN + k, run, NE);
    if (k <= NE) bad |= map_outside(JCN + k, NE - k + 1, NE);
    if (bad) return fail("E-Analysis does not fit the matrix");
    std::memcpy(A + NE + 1, A + 1, sizeof(float) * static_cast<std::size_t>(NE));
  }
  if (placed) {
    // (the analysis's side put them in place from the same entries: see ma48mod::place_values)
  } else if (JCN[1] > 0) {
    // A scatter of independent stores: unrolled, so that more of them are under way at once,
    // and the line of each store asked for a few entries ahead, where the processor would not
    // foresee it from the addresses before.
    constexpr i32 ahead = 16;
    i32 k = 1;
#pragma GCC unroll 8
    for (; k <= NE - ahead; ++k) {
      __builtin_prefetch(A + JCN[k + ahead], 1);
      A[JCN[k]] = A[NE + k];
    }
    for (; k <= NE; ++k) A[JCN[k]] = A[NE + k];
  } else {
    std::fill(A + 1, A + NE + 1, 0.0f);
    A[-JCN[1]] = A[NE + 1];
    for (i32 k = 2; k <= NE; ++k) A[JCN[k]] += A[NE + k];
  }

  if (suite) {
    if (debug(31) && JOB == 2) {
      INFO[1] = -7;
      say("debg_loc(31). Pretending MA48BG failed (JOB=2)");
      return;
    }
    if (reusejob1 && debug(33)) {
      INFO[1] = -7;
      say("debg_loc(33). Pretending MA48BG failed (ReuseJob1)");
      return;
    }
  }

  kvma48b1::totnzludiag = 0;
  kvma48b1::maxnzludiag = 0;
  kvma48b1::maxnzludiagblocknumber = -1;
  iqb[0] = 0;
  i32 KK = 0;
  std::vector<i32> hold(34, 0);
  std::vector<float> holdr(5, 0.0f);
  i32 info5[7] = {0, 0, 0, 0, 0, 0, 0};
  float rinfo5 = 0.0f;

  i32 k1 = 1;
  for (i32 jb = 1; jb <= NB; ++jb) {
    const i32 nc = KEEP[o.nblock + 3 * jb];
    const i32 k2 = k1 + nc - 1;
    const i32 next_k1 = k2 + 1;
    KEEP[o.kblock + 3 * jb] = 0;
    if (KEEP[o.mblock + 3 * jb] < 0) {
      const bool small =
          clear_and_check_triangle(KEEP + o.iptrl + k1, KEEP + o.iptru + k1, KEEP + o.iptrd + k1, A, nc, tol,
                                   diagonals_above);
      if (!small) {
        INFO[5] += nc;
        k1 = next_k1;
        continue;
      }
      if (JOB == 2) {
        INFO[1] = -7;
        unit_message(message::incompatible);
        return;
      }
      KEEP[o.mblock + 3 * jb] = nc;
    }

    // A general block, made local: its rows and column starts count from 1.
    const i32 nr = (NB == 1) ? M : nc;
    const i32 j1 = KEEP[o.iptrd + k1];
    const i32 nzb = KEEP[o.iptrd + k2 + 1] - j1;
    if (ICNTL[8] != 0) icntl5[5] = KEEP[lblock + jb];
    for (i32 p = j1; p <= j1 + nzb - 1; ++p) IRN[p] -= k1 - 1;
    KEEP[o.iptrd + k1] = 1;
    for (i32 j = k1 + 1; j <= k2; ++j) KEEP[o.iptrd + j] -= j1 - 1;
    // The row order of the block: all of its rows, also when it has more rows than columns.
    for (i32 i = 1; i <= nr; ++i) iw(k1 + i - 1) = i;
    if (suite && debug(114))
      say(m_str::str(" [MA48BG. Calling MA50BG, JB=") + num(jb) + ", NR=" + num(nr) + ".]");
    hold[0] = 0;
    const i32 np = KEEP[o.mblock + 3 * jb];
    double start_cpu = 0.0;
    auto undo_local = [&] {
      for (i32 j = k1; j <= k2; ++j) KEEP[o.iptrd + j] += j1 - 1;
      for (i32 p = j1; p <= j1 + nzb - 1; ++p) IRN[p] += k1 - 1;
    };

    while (true) {
      if (suite && (debug(117) || debug(127))) start_cpu = cpu_now();
      if (suite) {
        const i64 need = std::max<i64>(nr, static_cast<i64>(nzb) + 2);
        if (static_cast<i64>(LA) - NEWNE - KK < need) grow(true, static_cast<i64>(NEWNE) + KK + need);
      }
      const i32 lfact = LA - NEWNE - KK;
      auto aa = window(A + j1, nzb);
      auto irna = window(IRN + j1, nzb);
      auto iptra = window(KEEP + o.iptrd + k1, nc);
      auto ip = window(iw.data() + k1 - 1, nr);
      auto iq = window(iqb.data(), static_cast<i64>(iqb.size()));
      auto fact = window(A + NEWNE + KK + 1, lfact);
      auto irnf = window(IRN + NEWNE + KK + 1, lfact);
      auto iptrl = window(KEEP + o.iptrl + k1, nc);
      auto iptru = window(KEEP + o.iptru + k1, nc);
      auto iw5 = window(iw.data() + M, iw.size() - M);
      vz::fview<float> c5(cntl5, {4});
      vz::fview<i32> ic5(icntl5, {7});
      vz::fview<i32> inf5(info5, {7});
      if (suite) {
        ma50bg(nr, nc, nzb, JOB, aa, irna, iptra, c5, ic5, ip, iq, np, lfact, fact, irnf, iptrl,
               iptru, w, iw5, inf5, rinfo5, mmdebg, debg, window(hold.data(), 34),
               window(holdr.data(), 5), *errmes);
      } else {
        ma50b(nr, nc, nzb, JOB, aa, irna, iptra, c5, ic5, ip, iq, np, lfact, fact, irnf, iptrl,
              iptru, w, iw5, inf5, rinfo5);
      }
      if (info5[0] != 11) break;
      const double t0 = cpu_now();
      const bool trymore = !debug(128);
      if (reusejob1 && !debug(36)) {
        INFO[1] = -7;
        say("\\\\n Since JOB=1, will redo LU from scratch rather than increasing MMNZ.\\\\n");
        undo_local();
        return;
      }
      // A stop where the full part is set up or among its columns grows the store by no more
      // than the block is then seen to need, rather than by the growth rate, which would take
      // half as much again of a large full part: at the set-up, room for the full part and the
      // sparse parts of its columns as projected from the last sparse columns; among its
      // columns, the sparse parts of the columns still to come as projected from those done so
      // far. A stop among the sparse columns of a block with a large full part (which the store
      // sized from the analysis leaves out, counting the sparse parts short where the matrix
      // fills) doubles what it needs, or adds the full part's room where that is less: the store
      // then goes through the work file a few times at most before the set-up, and never grows
      // beyond what the block takes there. A shortfall stops again; the store takes a
      // sixty-fourth more than it needs, so that a projection a little short does not cost a
      // round trip of the store per column.
      const i64 need = static_cast<i64>(NEWNE) + KK + hold[32];
      const i64 projected = projected_full_columns_u(hold, k1, np, nc, o);
      const i64 mf = nr - np, nf = nc - np;
      if (projected >= 0) {
        grow(false, need + projected + need / 64);
      } else if (hold[20] == 0 && hold[23] <= np && m_ma50flo::large_full_part(mf, nf)) {
        grow(false, need + std::min(need, mf * nf));
      } else {
        grow(trymore, need);
      }
      ++numberreallocates;
      cpuforreallocates += cpu_now() - t0;
    }

    // Statistics of the block.
    const i32 lastl = KEEP[o.iptrl + k2];
    if (info5[0] >= 0) {
      const i32 mf = IRN[NEWNE + KK + 2];
      const i64 nf = nc - np;
      const i64 count64 = static_cast<i64>(lastl) - 2 + static_cast<i64>(mf) * nf;
      const i32 count = static_cast<i32>(std::min<i64>(count64, INT32_MAX));
      kvma48b1::totnzludiag += count;
      if (suite && debug(137)) {
        const double nr2 = static_cast<double>(nr) * nr;
        say(m_str::str("MA48B. Number of nonzeros in LU decomp of block ") + num(jb) + " is " +
            num(count) + ".");
        say(m_str::str("MA48B. Number of rows for block is ") + num(nr) +
            ". Number of full rows is " + num(mf) + ".");
        say(m_str::str("MA48B. Original block is ") +
            m_str::str_from_re(static_cast<float>(100.0 * nzb / nr2)) + "% full, LU is " +
            m_str::str_from_re(static_cast<float>(100.0 * count / nr2)) + "% full.");
      }
      if (count > kvma48b1::maxnzludiag) {
        kvma48b1::maxnzludiag = count;
        kvma48b1::maxnzludiagblocknumber = jb;
        kvma48b1::nzbeforelargestnzlu = nzb;
        if (suite && debug(137))
          say(m_str::str("MA48B. New largest. [Block number ") + num(jb) +
              ", LuNz this block is " + num(count) + ".]");
      }
    }
    if (suite && (debug(117) || debug(127))) {
      const double t = cpu_now() - start_cpu;
      const std::string type = "non-triangular";
      if (debug(117))
        say(m_str::str("MA48BG. Block ") + num(jb) + ", size " + num(nr) + " (" + type +
            "). CPU=" + secs(t) + " seconds");
      if (debug(127)) {
        const cpu_row row{jb, nr, type, t};
        if (t > table[0].largestcpu) {
          table[1] = table[0];
          table[0] = row;
        } else if (t > table[1].largestcpu) {
          table[1] = row;
        }
      }
    }
    undo_local();

    const i32 r5 = info5[0];
    if (r5 == -6) {
      INFO[1] = -6;
      unit_message(message::dropped);
      return;
    }
    if (r5 <= -8) {
      INFO[1] = -7;
      unit_message(message::incompatible);
      return;
    }
    if (r5 == -3 || INFO[1] == -3) {
      INFO[1] = -3;
      KK = 0;
      INFO[4] = static_cast<i32>(std::min<i64>(static_cast<i64>(INFO[4]) + info5[3], INT32_MAX));
    } else if (r5 < 0) {
      // The block does not fit what the analysis said about it.
      INFO[1] = -7;
      unit_message(message::incompatible);
      return;
    } else {
      INFO[4] = static_cast<i32>(std::min<i64>(
          std::max<i64>(INFO[4], static_cast<i64>(NEWNE) + KK + info5[3]), INT32_MAX));
      KEEP[o.kblock + 3 * jb] = KK + 1;
      // The block's factors: its sparse part and its full part (row list, pivots, values).
      const i64 mf = IRN[NEWNE + KK + 2];
      const i64 nf = nc - np;
      KK = static_cast<i32>(KK + lastl + std::max(nf * mf, nf + mf));
      if (r5 == 1) INFO[1] = 2;
    }
    RINFO += rinfo5;
    INFO[5] += info5[4];
    INFO[6] += info5[5];
    k1 = next_k1;
  }

  if (suite && debug(127)) {
    const char* labels[2] = {"Largest CPU is block ", "2nd largest CPU is block "};
    for (int r = 0; r < 2; ++r)
      if (table[r].largestcpu > 0.0)
        say(m_str::str(labels[r]) + num(table[r].blocknumbercpu) + ", size " +
            num(table[r].blocksizecpu) + " (" + m_str::str(table[r].blocktypecpu) + "). CPU=" +
            secs(table[r].largestcpu) + " seconds");
  }
  INFO[4] = std::max<i32>(INFO[4], static_cast<i32>(std::min<i64>(2LL * NE, INT32_MAX)));
  KEEP[o.kblock + 3] = NB;
  if (INFO[1] == -3) unit_message(message::la_short);
}

}  // namespace

namespace {

// Entry checks, IQB and the closing report, shared by both variants.
void factorise(factorisation& f, i32 la_plain) {
  const i32 M = f.M, N = f.N, NE = f.NE;
  const char* name = f.suite ? "MA48BG" : "MA48B";
  try {
    // The columns of every block stay in their order: IQ(1) = 0 tells the block factorisation
    // so, and it reads no more of IQ.
    f.iqb.assign(1, 0);
  } catch (const std::bad_alloc&) {
    if (!f.suite) say(" %% Problem allocating IQB in MA48D. Must stop");
    *f.errmes = "E-Allocation of IQB failed";
    termination::error_stop(name, *f.errmes, termination::alloc_err_id);
    return;
  }
  if (f.suite) {
    f.take_arrays();
    if (M < 1 || N < 1) return f.fail("E-Expect M and N > 0");
    if (NE < 1) return f.fail("E-Expect NE > 0");
    if (static_cast<i64>(f.LA) < 2LL * NE) {
      say(m_str::str("LA=") + num(f.LA) + ", NE=" + num(NE));
      return f.fail("E-Expect LA >= 2*NE");
    }
    if (f.JOB < 1 || f.JOB > 3) {
      say(m_str::str("JOB=") + num(f.JOB));
      return f.fail("E-Unexpected JOB");
    }
  } else {
    f.take_arrays();
    f.LA = la_plain;
    if (M < 1 || N < 1) return f.INFO[1] = -1, f.unit_message(factorisation::message::bad_sizes);
    if (NE < 1) return f.INFO[1] = -2, f.unit_message(factorisation::message::bad_ne);
    if (static_cast<i64>(f.LA) < 2LL * NE) {
      f.INFO[1] = -3;
      f.INFO[4] = static_cast<i32>(std::min<i64>(2LL * NE, INT32_MAX));
      return f.unit_message(factorisation::message::la_short);
    }
    if (f.JOB < 1 || f.JOB > 3) return f.INFO[1] = -6, f.unit_message(factorisation::message::bad_job);
    if (f.plain_a.size() < f.LA || f.plain_irn.size() < f.LA)
      return f.fail("E-Arrays shorter than LA");
  }
  // The arrays must hold what the analysis described.
  const vz::ma48_keep_offsets o(M, N);
  if (f.KEEP == nullptr) return f.fail("E-KEEP too short");
  const i64 keep_len = f.keep_len;
  if (keep_len < o.kblock + 3) return f.fail("E-KEEP too short");
  const i32 nb = f.KEEP[o.kblock + 3];
  if (nb < 1 || nb > N) return f.fail("E-Analysis does not fit the matrix");
  if (keep_len < vz::ma48_keep_length(M, N, nb, f.ICNTL[8] != 0) ||
      f.w.size() < M || f.iw.size() < 2LL * M + 2LL * N || f.jcn_len < NE)
    return f.fail("E-Array shorter than the matrix needs");
  if (!f.check_structure(f.KEEP[o.kblock] - 1, nb, o))
    return f.fail("E-Analysis does not fit the matrix");
  f.run();
}

void closing_report(factorisation& f) {
  vzbas1_variables::totalcpuforreallocatesma48 += static_cast<float>(f.cpuforreallocates);
  if (f.debug(178) && f.numberreallocates > 0) {
    say(m_str::str(" There were ") + num(f.numberreallocates) +
        " reallocations of MMNZ etc in MA48BG via routine KVSVRAMNZ.");
    say(m_str::str("  CPU time for these reallocations was ") + secs(f.cpuforreallocates) +
        " seconds.");
  }
}

}  // namespace

namespace {

void suite_factorise(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t& job,
                     vz::fview<std::int32_t> jcn, vz::fview<std::int32_t> keep, vz::fview<float> cntl,
                     vz::fview<std::int32_t> icntl, vz::fview<float> w, vz::fview<std::int32_t> iw,
                     vz::fview<std::int32_t> info, float& rinfo, std::int32_t mmdebg_loc,
                     vz::fview<std::int32_t> debg_loc, vz::errmes_t& errmes, bool placed, float placed_above) {
  // Values placed by the analysis's side are for this factorisation only.
  ma48mod::forget_placing();
  vz_callinfo::callinfo_push("MA48BG");
  const bool reuse = job == 81;
  if (reuse) job = 1;
  if (cntl.size() < 4 || icntl.size() < 8 || info.size() < 6) {
    errmes = "E-Control or result array too short";
    termination::error_stop("MA48BG", errmes, termination::prog_err_id);
    return;
  }
  factorisation f(true, m, n, ne, job, jcn.data() - 1, keep.data() - 1, cntl.data() - 1,
                  icntl.data() - 1, w, iw, info.data() - 1, rinfo, mmdebg_loc, debg_loc,
                  &errmes);
  f.keep_len = keep.size();
  f.jcn_len = jcn.size();
  f.reusejob1 = reuse;
  f.placed = placed;
  f.placed_above = placed_above;
  factorise(f, 0);
  vz_callinfo::callinfo_pop("MA48BG");
  closing_report(f);
}

}  // namespace

void ma48bg(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t& job,
            vz::fview<std::int32_t> jcn, vz::fview<std::int32_t> keep, vz::fview<float> cntl,
            vz::fview<std::int32_t> icntl, vz::fview<float> w, vz::fview<std::int32_t> iw,
            vz::fview<std::int32_t> info, float& rinfo, std::int32_t mmdebg_loc,
            vz::fview<std::int32_t> debg_loc, vz::errmes_t& errmes) {
  suite_factorise(m, n, ne, job, jcn, keep, cntl, icntl, w, iw, info, rinfo, mmdebg_loc, debg_loc, errmes, false,
                  std::numeric_limits<float>::quiet_NaN());
}

void ma48bg_after_analysis(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t& job,
                           vz::fview<std::int32_t> jcn, vz::fview<std::int32_t> keep, vz::fview<float> cntl,
                           vz::fview<std::int32_t> icntl, vz::fview<float> w, vz::fview<std::int32_t> iw,
                           vz::fview<std::int32_t> info, float& rinfo, std::int32_t mmdebg_loc,
                           vz::fview<std::int32_t> debg_loc, vz::errmes_t& errmes, bool store_grown) {
  float diagonals_above = std::numeric_limits<float>::quiet_NaN();
  const bool placed = !store_grown && ma48mod::place_values(kvmnz::eqcoef.data(), ne, diagonals_above);
  suite_factorise(m, n, ne, job, jcn, keep, cntl, icntl, w, iw, info, rinfo, mmdebg_loc, debg_loc, errmes, placed,
                  diagonals_above);
}

void ma48b(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job, std::int32_t la,
           vz::fview<float> a, vz::fview<std::int32_t> irn, vz::fview<std::int32_t> jcn,
           vz::fview<std::int32_t> keep, vz::fview<float> cntl, vz::fview<std::int32_t> icntl,
           vz::fview<float> w, vz::fview<std::int32_t> iw, vz::fview<std::int32_t> info,
           float& rinfo) {
  vz::errmes_t errmes;
  if (cntl.size() < 4 || icntl.size() < 8 || info.size() < 6) {
    errmes = "E-Control or result array too short";
    termination::error_stop("MA48B", errmes, termination::prog_err_id);
    return;
  }
  ma48mod::forget_placing();
  factorisation f(false, m, n, ne, job, jcn.data() - 1, keep.data() - 1, cntl.data() - 1,
                  icntl.data() - 1, w, iw, info.data() - 1, rinfo, 0, vz::fview<std::int32_t>(),
                  &errmes);
  f.keep_len = keep.size();
  f.jcn_len = jcn.size();
  f.plain_a = a;
  f.plain_irn = irn;
  factorise(f, la);
}
