#include "lu/ma50_factorise.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <immintrin.h>

#include "core/m_str.hpp"
#include "core/state.hpp"
#include "core/os_memory.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "core/wide_vectors.hpp"
#include "lu/lu_messages.hpp"
#include "lu/ma50_dense.hpp"
#include "manref/vzmanref.hpp"

namespace {

using i32 = std::int32_t;
using i64 = std::int64_t;

// Slots of the saved integer state (working variables in alphabetical order from slot 2).
enum hold_slot : int {
  h_pending = 1, h_drop = 3, h_ia1 = 8, h_ia2 = 9, h_if1 = 10, h_if2 = 11, h_il1 = 13,
  h_il2 = 14, h_iu1 = 18, h_j = 20, h_jdummy = 21, h_jlast = 23, h_k = 24, h_lp = 25,
  h_mf = 26, h_mord = 27, h_mp = 28, h_neu = 29, h_nf = 30, h_nullc = 31, h_zero = 32,
  h_minlfact = 33, h_prevlfact = 34
};
// Slots of the saved real state.
enum hold_real_slot : int { hr_amult = 1, hr_asw = 2, hr_maxent = 3, hr_pivlim = 4, hr_u = 5 };

// Where a resumed call goes on (kept in the JDUMMY slot).
enum resume_entry : i32 { at_load = 0, at_full_setup = 1, at_completion = 2 };

void fatal(vz::errmes_t& errmes, const char* text, i32 code) {
  errmes = text;
  termination::error_stop("MA50BG", errmes, code);
}

using vz_output::say;
m_str::str num(i64 v) { return m_str::str(std::to_string(v)); }

// Where the L part of each pivotal row's step lies (first and last position after the pivot),
// by row (1-based): on large blocks the update reaches a step through its pivotal row, and one
// place read instead of three keeps the random reads down. Kept in step with IPTRU/IPTRL by
// the block being factorised, built again from them at every entry and released at every exit.
struct l_span {
  i32 first, last, step;  // step 0: the row is not pivotal
};
std::vector<l_span> span_work;
std::vector<i32> path_work;  // the pivotal rows through which the search went down
// By step (1-based): 1 when every value of the step's L part after the pivot is finite, so that
// a zero multiplier leaves every entry it would update as it is. Built from the factors at every
// entry, kept as the steps are done, released at every exit.
std::vector<std::uint8_t> finite_work;

// Columns worked together go in lanes: row i of lane l lies at work[i * lanes + l]. A full
// part wider than eight columns goes sixteen at a time, so that a row is one whole 64-byte line.
constexpr i32 lanes = 8;
constexpr i32 wide_lanes = 16;
// A batch of heavy sparse columns goes in lanes of sixteen.
constexpr i32 batch_lanes = wide_lanes;

// The lanes' rows in `store`, 64-byte aligned; lane_rows makes rows 0 .. m of `width` lanes, zero.
float* lane_base(std::vector<float>& store) {
  const auto at = reinterpret_cast<std::uintptr_t>(store.data());
  return store.data() + ((64 - at % 64) % 64) / sizeof(float);
}
float* lane_rows(std::vector<float>& store, i32 m, i32 width = lanes) {
  store.assign((static_cast<std::size_t>(m) + 1) * width + 16, 0.0f);
  return lane_base(store);
}

// A column of a batch of heavy sparse columns (see "Heavy sparse columns in batches").
struct ahead_entry {
  i32 k = 0;            // its step
  i32 row = 0;          // the pivot row chosen ahead (0: chosen once the column is whole)
  float pivot = 0.0f;   // that row's value
  float maxent = 0.0f;  // the largest modulus among the early candidates, then among all
  i32 l0 = 0, ncand = 0;  // its candidates lie at l0+1 .. l0+ncand
  bool late_skips = false;  // no negative zero among its late rows' values
  bool usual = false;       // its matrix column's values all finite, no negative zero
  // What the call held before the column, for taking it back.
  i32 iu1 = 0, info4 = 0, info5 = 0, mord = 0, nullc = 0;
  float rinfo = 0.0f;
  std::size_t early_size = 0, log_size = 0;
};

struct ahead_state {
  bool on = false;
  i32 late = 0;  // rows after this one are late
  i32 redo = 0;  // a step taken back, to be worked one at a time
  // The early entries (rows up to `late`) of each step's L part after the pivot.
  std::vector<i32> early_begin, early_end, early_rows;
  std::vector<float> early_vals;
  std::vector<std::uint8_t> finite_early, finite_late;
  std::vector<ahead_entry> batch;
  // What the batch's pruning changed: swaps (two positions) and ends (-step, old end).
  std::vector<std::pair<i32, i32>> log;
  std::vector<float> lane_store;
  // As a fresh state, the storage of the vectors kept.
  void clear() {
    on = false;
    late = redo = 0;
    for (std::vector<i32>* v : {&early_begin, &early_end, &early_rows}) v->clear();
    early_vals.clear();
    finite_early.clear();
    finite_late.clear();
    batch.clear();
    log.clear();
    lane_store.clear();
  }
};
ahead_state ahead;
// The lanes of the full part's columns computed together (full_columns_together).
std::vector<float> together_work;
std::vector<std::pair<i32, i32>> together_order;  // (largest step in the U list, column)

// The whole elimination. `resumable` is false for the plain variant, which also has no
// debug switches and no terminal messages.
struct block_lu {
  // Arguments.
  i32 M, N, NE, JOB, NP, LFACT;
  const float* AA;
  const i32* IRNA;
  const i32* IPTRA;
  const float* CNTL;
  const i32* ICNTL;
  i32* IP;
  const i32* IQ;
  float* FACT;
  i32* IRNF;
  i32* IPTRL;
  i32* IPTRU;
  float* W;
  i32* IW;
  i32* INFO;
  float& RINFO;
  const i32* DEBG;
  i32 MMDEBG;
  i32* HOLD;
  float* HOLDR;
  vz::errmes_t* errmes;
  bool resumable;

  // Working variables.
  i32 K = 0, J = 0, IA1 = 0, IA2 = 0, IU1 = 0, IL1 = 0, IL2 = 0, IF1 = 0, IF2 = 0;
  i32 MF = 0, NF = 0, JLAST = 0, NEU = 0, MORD = 0, NULLC = 0, LP = 0, MP = 0;
  bool DROP = false;
  i32 dup_row = 0;        // the repeated row of a -4 return
  bool full_set = false;  // the full part's row list and tail are in place
  float U = 0.0f;

  // Only large blocks keep the spans (span_work): a small block's IP, IPTRU and IPTRL stay in
  // the cache, and reading them costs fewer instructions than keeping the spans.
  bool by_span = false;

  // Updates by a zero multiplier are left out; for the column being worked, when it holds no
  // negative zero.
  bool skip_zero = false;
  bool column_skips_zero = false;
  // The full part's columns are searched as they come and computed together at the end.
  bool together = false;
  // Factor entries read by the last sparse column's updates; pruning logged (a batch is open).
  i64 last_work = 0;
  bool prune_log = false;

  // The spans of every step already done, from IP, IPTRU and IPTRL (large blocks).
  void build_spans() {
    by_span = M > ma50_span_block_rows;
    if (!by_span) return;
    std::vector<l_span>& span = span_work;
    span.assign(static_cast<std::size_t>(M) + 1, l_span{0, -1, 0});
    if (path_work.size() < span.size()) path_work.resize(span.size());
    for (i32 i = 1; i <= M; ++i) {
      if (IP[i] >= 0) continue;
      const i32 c = -IP[i];
      span[i] = l_span{IPTRU[c] + 2, IPTRL[c], c};
    }
  }

  // Whether a step's L part holds only finite values, from the factors of the steps already
  // done (large and small blocks alike).
  void build_step_flags() {
    skip_zero = ma50_skip_zero_updates;
    finite_work.assign(static_cast<std::size_t>(N) + 1, 0);
    for (i32 k = 1; k < K; ++k) finite_work[static_cast<std::size_t>(k)] = l_part_finite(k);
  }
  // Takes the candidate at `best` as step K's pivot: it moves to l0+1 and its inverse is kept
  // there, its row is marked as step K's and the step's L part runs to l0+ncand. Returns the row.
  i32 take_pivot(i32 best, i32 l0, i32 ncand) {
    std::swap(IRNF[best], IRNF[l0 + 1]);
    std::swap(FACT[best], FACT[l0 + 1]);
    const i32 row = IRNF[l0 + 1];
    FACT[l0 + 1] = 1.0f / FACT[l0 + 1];
    IP[row] = -K;
    ++INFO[5];
    RINFO += 1.0f;
    ++MORD;
    IPTRL[K] = l0 + ncand;
    if (by_span) span_work[static_cast<std::size_t>(row)] = l_span{l0 + 2, l0 + ncand, K};
    return row;
  }
  bool l_part_finite(i32 k) const {
    bool fin = true;
    for (i32 p = IPTRU[k] + 2; p <= IPTRL[k]; ++p) fin &= std::isfinite(FACT[p]);
    return fin;
  }

  // The full part is computed together: JOB 1 and 3 when nothing is dropped.
  bool full_together() const { return ma50_full_columns_together && !(CNTL[3] > 0.0f); }

  bool debug(i32 n) const { return DEBG != nullptr && n <= MMDEBG && DEBG[n] != 0; }
  bool counting() const { return INFO[1] == -3; }

  // Accessors, 1-based.
  i32 iw_mark(i32 row) const { return IW[N + row]; }

  void save_state(i64 minlfactnew) {
    for (int s = 2; s <= 34; ++s) HOLD[s] = 0;
    HOLD[h_pending] = 1;
    HOLD[h_drop] = DROP ? 1 : 0;
    HOLD[h_ia1] = IA1;
    HOLD[h_ia2] = IA2;
    HOLD[h_if1] = IF1;
    HOLD[h_if2] = IF2;
    HOLD[h_il1] = IL1;
    HOLD[h_il2] = IL2;
    HOLD[h_iu1] = IU1;
    HOLD[h_j] = J;
    HOLD[h_jlast] = JLAST;
    HOLD[h_k] = K;
    HOLD[h_lp] = LP;
    HOLD[h_mf] = MF;
    HOLD[h_mord] = MORD;
    HOLD[h_mp] = MP;
    HOLD[h_neu] = NEU;
    HOLD[h_nf] = NF;
    HOLD[h_nullc] = NULLC;
    HOLD[h_zero] = 0;
    HOLD[h_minlfact] = static_cast<i32>(minlfactnew);
    HOLD[h_prevlfact] = LFACT;
    HOLDR[hr_amult] = 0.0f;
    HOLDR[hr_asw] = 0.0f;
    HOLDR[hr_maxent] = 0.0f;
    HOLDR[hr_pivlim] = 0.0f;
    HOLDR[hr_u] = U;
  }

  // The JDUMMY slot carries the entry point; the full part is in place once its tail is.
  void restore_state() {
    DROP = HOLD[h_drop] == 1;
    IA1 = HOLD[h_ia1];
    IA2 = HOLD[h_ia2];
    IF1 = HOLD[h_if1];
    IF2 = HOLD[h_if2];
    IL1 = HOLD[h_il1];
    IL2 = HOLD[h_il2];
    IU1 = HOLD[h_iu1];
    J = HOLD[h_j];
    JLAST = HOLD[h_jlast];
    K = HOLD[h_k];
    LP = HOLD[h_lp];
    MF = HOLD[h_mf];
    MORD = HOLD[h_mord];
    MP = HOLD[h_mp];
    NEU = HOLD[h_neu];
    NF = HOLD[h_nf];
    NULLC = HOLD[h_nullc];
    U = HOLDR[hr_u];
  }

  // ---- Messages -------------------------------------------------------------------------

  void overflow_stop(i32 pos) {
    say(m_str::str(" Integer overflow calculating MF*NF since\\\\n    MF=") + num(MF) + ", NF=" +
        num(NF) + " (in pos " + num(pos) + ").");
    say(m_str::str(" This occurs because wanted to swith to full matrix processing\\\\n  for a "
                   "submatrix with ") +
        num(MF) + " rows in a diagonal block with " + num(M) + " rows.");
    say(" At present, this software cannot handle such a large full\\\\n  submatrix since it "
        "would have more than 2^31 entries\\\\n   so must stop with an error.");
    std::string t = "E-Integer overflow calculating MF*NF, pos " + std::to_string(pos);
    *errmes = t;
    termination::error_stop("MA50BG", *errmes, termination::user_err_id);
  }

  // Size of the dense tail; false when MF*NF does not fit a 32-bit integer.
  bool dense_size(i32 pos, i64& size) {
    const i64 p = static_cast<i64>(MF) * NF;
    if (p > std::numeric_limits<i32>::max()) {
      if (resumable) overflow_stop(pos);
      return false;
    }
    size = std::max<i64>(p, static_cast<i64>(MF) + NF);
    return true;
  }

  // ---- Pieces of the elimination ---------------------------------------------------------

  void take_column() {
    J = (IQ[1] > 0) ? IQ[K] : K;
    if (J < 1 || J > N) fatal(*errmes, "E-Column order out of range", termination::prog_err_id);
    IA1 = IPTRA[J];
    IA2 = (J == N) ? NE : IPTRA[J + 1] - 1;
    IL1 = IF1 - 1 + IA1 - IA2;
    IL2 = IL1 - 1;
  }

  void raise_estimate() {
    const i64 est = static_cast<i64>(NEU) + LFACT + IU1 - IL1 + M + 1;
    INFO[4] = static_cast<i32>(std::min<i64>(std::max<i64>(INFO[4], est),
                                              std::numeric_limits<i32>::max()));
  }

  bool column_fits() const { return static_cast<i64>(M) < static_cast<i64>(IL1) - IU1; }

  // Rows not yet pivotal, in increasing index, listed at the given place; they take
  // IP = NP+1, NP+2, ... and the mark of the full part.
  void list_full_rows(i32 at) {
    i32 t = 0;
    for (i32 i = 1; i <= M; ++i) {
      if (IP[i] <= 0) continue;
      IRNF[at + t] = i;
      ++t;
      IP[i] = NP + t;
      IW[N + i] = N;
    }
  }

  // Outcome of a space shortage: go on, stop resumably, or leave with -3.
  enum class shortage { go_on, stopped, minus3 };

  shortage handle_shortage(resume_entry entry) {
    if (resumable && !debug(109)) {
      const i64 minl = static_cast<i64>(LFACT) + IU1 + M - IL1 + 1;
      if (minl <= 0 || minl > std::numeric_limits<i32>::max()) {
        say("\\\\n It seems that there has been integer overflow when \\\\n  calculating minimum "
            "size of MMNZ for LU decomposition.");
        say(" Sorry, that means that you cannot access enough memory\\\\n  to complete the LU "
            "decomposition.");
        vzmanref::manreftt("vzd9.4.1.1", "[See section 4.1.1 of VZD-9.]", *errmes);
        say(m_str::str(" [Current value of LFACT is ") + num(LFACT) + ". Now need to add " +
            num(static_cast<i64>(IU1) + M - IL1 + 1) + " to it.]");
        fatal(*errmes, "E-MinMMNZ too large", termination::user_err_id);
        return shortage::minus3;
      }
      save_state(minl);
      HOLD[h_jdummy] = entry;
      INFO[1] = 11;
      return shortage::stopped;
    }
    // Classic handling: count instead of store from here on.
    if (counting()) return shortage::minus3;
    INFO[1] = -3;
    NEU = IL2 + LFACT + 1 - MF - IF1;
    IF1 = LFACT + 1 - MF;
    IF2 = IF1 - 1;
    // Keep only the L parts of the sparse steps, packed from the front.
    i32 pos = 2;
    const i32 last = std::min(NP, K - 1);
    for (i32 k = 1; k <= last; ++k) {
      const i32 l1 = IPTRU[k] + 1, l2 = IPTRL[k];
      const i32 start = pos;
      for (i32 p = l1; p <= l2; ++p) {
        ++pos;
        FACT[pos] = FACT[p];
        IRNF[pos] = IRNF[p];
      }
      IPTRU[k] = start;
      IPTRL[k] = pos;
      IW[M + N + k] = pos;
      NEU -= pos - start;
    }
    for (i32 k = last + 1; k <= K - 1; ++k) IPTRU[k] = IPTRL[k] = pos;
    build_spans();
    IU1 = pos;
    IL1 = IF1 - 1 + IA1 - IA2;
    IL2 = IL1 - 1;
    return column_fits() ? shortage::go_on : shortage::minus3;
  }

  // Full part at step NP+1: check room first, so that its row list never lands on factors.
  shortage set_up_full_part(bool after_resume) {
    MF = M - MORD;
    i64 size = 0;
    if (!dense_size(1, size)) return shortage::minus3;
    if (counting()) {
      if (!after_resume) NEU += static_cast<i32>(size - MF);
      IF1 = LFACT + 1 - MF;
    } else {
      IF1 = static_cast<i32>(LFACT + 1 - size);
    }
    IF2 = IF1 - 1;
    take_column();
    raise_estimate();
    if (!column_fits()) {
      const shortage s = handle_shortage(at_full_setup);
      if (s != shortage::go_on) return s;
      // Counting mode from here: the dense area shrinks to one column.
      NEU += static_cast<i32>(size - MF);
      IF1 = LFACT + 1 - MF;
      IL1 = IF1 - 1 + IA1 - IA2;
      IL2 = IL1 - 1;
      if (!column_fits()) return shortage::minus3;
    }
    list_full_rows(LFACT - MF + 1);
    IF2 = IF1 - 1;
    full_set = true;
    return shortage::go_on;
  }

  // Loads column J into W (not when its values come later) and the marks; false on a repeated
  // row (INFO(1) = -4).
  bool load_column(bool values = true) {
    bool minus_zero = false;
    for (i32 t = 0; t <= IA2 - IA1; ++t) {
      const i32 row = IRNA[IA1 + t];
      if (IW[N + row] == -1) {
        INFO[1] = -4;
        dup_row = row;
        return false;
      }
      IRNF[IL1 + t] = row;
      IW[N + row] = -1;
      if (values) {
        const float a = AA[IA1 + t];
        W[row] = a;
        minus_zero |= a == 0.0f && std::signbit(a);
      }
    }
    column_skips_zero = skip_zero && !minus_zero;
    IPTRL[K] = IF1 - 1;
    IW[M + N + K] = IF1 - 1;
    IW[K] = IL1;
    return true;
  }

  // Depth-first search: U list upward from IU1+1 (returns its end), candidates downward
  // from IL1-1 (IL2 ends one below the last).
  template <bool spans_kept>
  i32 search_steps() {
    // Locals: the stores into the integer arrays could otherwise alias the members.
    i32* const iw = IW;
    i32* const irnf = IRNF;
    const i32* const ip = IP;
    const i32* const iptru = IPTRU;
    const l_span* const spans = span_work.data();
    i32* const down = path_work.data();
    i32 depth = 0;
    i32* const mark = IW + N;      // mark[row]
    const i32* const lend = IW + M + N;  // lend[step]: end of its L part (negated when pruned)
    const i32 k = K;
    i32 il2 = IL2;
    i32 iu2 = IU1;
    i32 cur = k;
    const i32 last_new = IF1 - 1;  // end of the loaded column
    while (true) {
      const i32 end = (cur == k) ? last_new : std::abs(lend[cur]);
      bool entered = false;
      for (i32 pos = iw[cur]; pos <= end; ++pos) {
        const i32 row = irnf[pos];
        if (mark[row] >= k) continue;
        if constexpr (spans_kept) {
          const l_span sp = spans[row];
          if (sp.step == 0) {
            mark[row] = k;
            irnf[il2] = row;
            --il2;
            continue;
          }
          // Down into the step whose pivotal row this is.
          mark[row] = -cur;
          iw[cur] = pos + 1;
          cur = sp.step;
          iw[cur] = sp.first;
          down[++depth] = row;
        } else {
          if (ip[row] > 0) {
            mark[row] = k;
            irnf[il2] = row;
            --il2;
            continue;
          }
          const i32 c = -ip[row];
          mark[row] = -cur;
          iw[cur] = pos + 1;
          cur = c;
          iw[c] = iptru[c] + 2;
        }
        entered = true;
        break;
      }
      if (entered) continue;
      if (cur == k) break;
      // Back up from step cur to the step that went down into it (through its pivotal row).
      i32 prow;
      if constexpr (spans_kept)
        prow = down[depth--];
      else
        prow = irnf[iptru[cur] + 1];
      ++iu2;
      irnf[iu2] = prow;
      const i32 back = -mark[prow];
      mark[prow] = k;
      cur = back;
    }
    IL2 = il2;
    return iu2;
  }

  // Numerical update of W through the reached steps, in dependency order. On a large block the
  // L part of a step a few places on is fetched while this one is worked; a small block's
  // factors stay in the cache.
  template <bool spans_kept>
  void update_steps(i32 iu2) {
    constexpr i32 ahead = 8;
    const float drop_tol = CNTL[3];
    float* const w_ = W;
    const float* const fact = FACT;
    const i32* const irnf = IRNF;
    const i32* const ip = IP;
    const i32* const iptru = IPTRU;
    const i32* const iptrl = IPTRL;
    const l_span* const spans = span_work.data();
    float rinfo = RINFO;  // the same additions in the same order, kept out of memory
    const i32 iu1 = IU1;
    // A zero multiplier adds zeros: x + 0 is x, but for -0 + +0 (a column with a negative zero
    // is updated in full) and for a value that is not finite times zero (finite_work).
    const bool skips = column_skips_zero;
    const std::uint8_t* const finite = finite_work.data();
    i64 work = 0;
    for (i32 p = iu2; p > iu1; --p) {
      if (spans_kept && p - ahead > iu1) {
        const i32 first = spans[irnf[p - ahead]].first;
        __builtin_prefetch(fact + first - 1);
        __builtin_prefetch(irnf + first);
      }
      const i32 r = irnf[p];
      const float w = w_[r];
      if (std::fabs(w) < drop_tol) continue;
      i32 l1, l2, c;
      if constexpr (spans_kept) {
        const l_span sp = spans[r];
        l1 = sp.first;
        l2 = sp.last;
        c = sp.step;
      } else {
        c = -ip[r];
        l1 = iptru[c] + 2;
        l2 = iptrl[c];
      }
      const float u = -w * fact[l1 - 1];
      w_[r] = u;
      rinfo += static_cast<float>(1 + 2 * (l2 - l1 + 1));
      work += l2 - l1 + 1;
      if (u == 0.0f && skips && finite[c]) continue;
      for (i32 q = l1; q <= l2; ++q) w_[irnf[q]] += fact[q] * u;
    }
    RINFO = rinfo;
    last_work = work;
  }

  // The U part stays where the U list is (packed when entries are dropped).
  template <bool spans_kept>
  void store_u(i32 iu2) {
    const float drop_tol = CNTL[3];
    i32* const irnf = IRNF;
    float* const w_ = W;
    float* const fact = FACT;
    const l_span* const spans = span_work.data();
    const i32* const ip = IP;
    i32 out = IU1;
    for (i32 p = IU1 + 1; p <= iu2; ++p) {
      const i32 r = irnf[p];
      const float v = w_[r];
      w_[r] = 0.0f;
      if (drop_tol > 0.0f && std::fabs(v) < drop_tol) {
        ++INFO[6];
        continue;
      }
      ++out;
      irnf[out] = spans_kept ? spans[r].step : -ip[r];
      fact[out] = v;
    }
    if (counting()) {
      NEU += out - IU1;
      out = IU1;
    }
    IPTRU[K] = out;
  }

  // The column's values go to the full part (not when they come later; the room is taken).
  bool full_column(bool values = true) {
    if (static_cast<i64>(IF2) + MF > LFACT) {
      if (resumable) {
        say(m_str::str("\\\\n %% IF2=") + num(IF2) + ", MF=" + num(MF) + " so LFACT=" + num(LFACT) +
            " is too small.");
        fatal(*errmes, "E-LFACT too small. Full column case", termination::prog_err_id);
      }
      return false;
    }
    const i32 list = LFACT - MF;
    for (i32 t = 1; t <= MF && values; ++t) {
      const i32 row = IRNF[list + t];
      FACT[IF2 + t] = W[row];
      W[row] = 0.0f;
    }
    if (!counting()) IF2 += MF;
    return true;
  }

  // Pivot choice among the candidates IRNF(IL2+1 .. IL1-1); the L part goes after U.
  [[gnu::always_inline]] void choose_pivot() {
    const float drop_tol = CNTL[3];
    const float pivtol = CNTL[4];
    float maxent = 0.0f;
    i32 ncand = 0;
    // Drop small candidates and pack the rest in place.
    i32* const irnf = IRNF;
    float* const w_ = W;
    float* const fact = FACT;
    const i32* const ip = IP;
    const i32 il2 = IL2, il1 = IL1;
    i32 keep = il2;
    for (i32 p = il2 + 1; p <= il1 - 1; ++p) {
      const i32 row = irnf[p];
      const float a = std::fabs(w_[row]);
      if (drop_tol > 0.0f && a < drop_tol) {
        ++INFO[6];
        w_[row] = 0.0f;
        DROP = true;
        continue;
      }
      ++keep;
      irnf[keep] = row;
      if (a > maxent) maxent = a;
      ++ncand;
    }
    const i32 l0 = IPTRU[K];
    if (ncand == 0) {
      IPTRL[K] = l0;
      ++NULLC;
      return;
    }
    const float pivlim = maxent * U;
    // Move the candidates after the U part (the target never passes the source).
    i32 best = 0;
    i32 bestip = std::numeric_limits<i32>::max();
    for (i32 t = 1; t <= ncand; ++t) {
      const i32 row = irnf[il2 + t];
      const float v = w_[row];
      w_[row] = 0.0f;
      irnf[l0 + t] = row;
      fact[l0 + t] = v;
      const float a = std::fabs(v);
      if (a >= pivlim && a > pivtol && ip[row] < bestip) {
        bestip = ip[row];
        best = l0 + t;
      }
    }
    if (best == 0) {
      if (drop_tol > 0.0f) INFO[6] += ncand;
      IPTRL[K] = l0;
      ++NULLC;
      return;
    }
    const i32 row = take_pivot(best, l0, ncand);
    if (!finite_work.empty()) finite_work[static_cast<std::size_t>(K)] = l_part_finite(K);
    if (resumable && debug(27) && row != K)
      say(m_str::str(" [MA50BG. Recommended pivot number ") + num(K) + " changed to be in row " +
          num(row) + ".]");
  }

  // Symmetric pruning of the steps that updated column K.
  [[gnu::always_inline]] void prune() {
    const i32 k = K;
    i32* const irnf = IRNF;
    float* const fact = FACT;
    const i32* const ip = IP;
    const i32* const iptru = IPTRU;
    const i32* const iptrl = IPTRL;
    i32* const lend = IW + M + N;
    const i32 u1 = (k == 1 ? 2 : iptrl[k - 1]) + 1;
    const i32 u2 = iptru[k];
    const i32 krow = (k <= NP && iptrl[k] > u2) ? irnf[u2 + 1] : 0;
    const bool past_sparse = k > NP;
    for (i32 p = u1; p <= u2; ++p) {
      const i32 c = irnf[p];
      if (lend[c] < 0) continue;
      const i32 l1 = iptru[c] + 2, l2 = iptrl[c];
      bool prunable = past_sparse;
      if (!prunable && krow != 0)
        for (i32 q = l1; q <= l2 && !prunable; ++q) prunable = irnf[q] == krow;
      if (!prunable) continue;
      i32 front = l1, back = l2;
      while (true) {
        while (front <= back && ip[irnf[front]] < 0) ++front;
        while (back >= front && ip[irnf[back]] >= 0) --back;
        if (front >= back) break;
        std::swap(irnf[front], irnf[back]);
        std::swap(fact[front], fact[back]);
        if (prune_log) ahead.log.emplace_back(front, back);
      }
      if (prune_log) ahead.log.emplace_back(-c, lend[c]);
      lend[c] = -(front - 1);
    }
  }

  // ---- Heavy sparse columns in batches: the columns one at a time, in their early rows ---------

  // Whether batches can be used in this call; the early entries and flags of the steps done.
  void ahead_start() {
    ahead.on = false;
    ahead.redo = 0;
    ahead.batch.clear();
    ahead.log.clear();
    if (!ma50_sparse_batches || JOB != 1 || !resumable || debug(109) || debug(20) || debug(27) ||
        CNTL[3] > 0.0f || counting() || NP >= M || K > NP)
      return;
    // The recommended order must be the natural one: every row not pivotal has IP(i) = i, and
    // every pivotal row lies up to NP.
    for (i32 i = 1; i <= M; ++i)
      if (IP[i] > 0 ? IP[i] != i : i > NP) return;
    ahead.on = true;
    ahead.late = NP;
    const std::size_t n1 = static_cast<std::size_t>(N) + 1;
    ahead.early_begin.assign(n1, 0);
    ahead.early_end.assign(n1, 0);
    ahead.finite_early.assign(n1, 0);
    ahead.finite_late.assign(n1, 0);
    ahead.early_rows.clear();
    ahead.early_vals.clear();
    lane_rows(ahead.lane_store, M - NP + 1, batch_lanes);  // the late rows, and a row that takes the early ones
    for (i32 k = 1; k < K; ++k) keep_early(k, true);
  }

  // The early entries of step k's L part after its pivot, and whether its early and (when their
  // values are there) late entries are finite.
  void keep_early(i32 k, bool late_known) {
    const std::size_t sk = static_cast<std::size_t>(k);
    ahead.early_begin[sk] = static_cast<i32>(ahead.early_rows.size());
    bool fe = true, fl = true;
    for (i32 p = IPTRU[k] + 2; p <= IPTRL[k]; ++p) {
      const i32 row = IRNF[p];
      const float v = FACT[p];
      if (row <= ahead.late) {
        ahead.early_rows.push_back(row);
        ahead.early_vals.push_back(v);
        fe &= std::isfinite(v);
      } else {
        fl &= std::isfinite(v);
      }
    }
    ahead.early_end[sk] = static_cast<i32>(ahead.early_rows.size());
    ahead.finite_early[sk] = fe;
    if (late_known) ahead.finite_late[sk] = fl;
  }

  // Loads column J's early rows into W and all its rows into the marks; false on a repeated row.
  bool ahead_load(ahead_entry& e) {
    bool early_minus = false, late_minus = false, unusual = false;
    for (i32 t = 0; t <= IA2 - IA1; ++t) {
      const i32 row = IRNA[IA1 + t];
      if (IW[N + row] == -1) {
        INFO[1] = -4;
        dup_row = row;
        return false;
      }
      IRNF[IL1 + t] = row;
      IW[N + row] = -1;
      const float a = AA[IA1 + t];
      const bool minus = a == 0.0f && std::signbit(a);
      unusual |= minus || !std::isfinite(a);
      if (row <= ahead.late) {
        W[row] = a;
        early_minus |= minus;
      } else {
        late_minus |= minus;
      }
    }
    column_skips_zero = skip_zero && !early_minus;
    e.late_skips = skip_zero && !late_minus;
    e.usual = !unusual;
    IPTRL[K] = IF1 - 1;
    IW[M + N + K] = IF1 - 1;
    IW[K] = IL1;
    return true;
  }

  // update_steps in the early rows: the steps' early entries are all that is read.
  template <bool spans_kept>
  void ahead_update(i32 iu2) {
    const float drop_tol = CNTL[3];
    float* const w_ = W;
    const float* const fact = FACT;
    const i32* const irnf = IRNF;
    const i32* const ip = IP;
    const i32* const iptru = IPTRU;
    const i32* const iptrl = IPTRL;
    const l_span* const spans = span_work.data();
    const i32* const erow = ahead.early_rows.data();
    const float* const eval = ahead.early_vals.data();
    const i32* const ebegin = ahead.early_begin.data();
    const i32* const eend = ahead.early_end.data();
    const std::uint8_t* const efinite = ahead.finite_early.data();
    const bool skips = column_skips_zero;
    float rinfo = RINFO;
    i64 work = 0;
    for (i32 p = iu2; p > IU1; --p) {
      const i32 r = irnf[p];
      const float w = w_[r];
      if (std::fabs(w) < drop_tol) continue;  // never (nothing is dropped here), made for its flag
      const i32 c = spans_kept ? spans[r].step : -ip[r];
      const i32 pc = iptru[c] + 1;
      const i32 len = iptrl[c] - pc;
      const float u = -w * fact[pc];
      w_[r] = u;
      rinfo += static_cast<float>(1 + 2 * len);
      work += len;
      if (u == 0.0f && skips && efinite[c]) continue;
      for (i32 q = ebegin[c]; q < eend[c]; ++q) w_[erow[q]] += eval[q] * u;
    }
    RINFO = rinfo;
    last_work = work;
  }

  // The pivot chosen ahead: the candidates move after the U part as in choose_pivot (the late
  // ones without their values yet), and the pivot is the one the early candidates choose. False
  // when none of them is acceptable: the choice then waits for the late values.
  bool ahead_choose(ahead_entry& e) {
    const float pivtol = CNTL[4];
    i32* const irnf = IRNF;
    float* const w_ = W;
    float* const fact = FACT;
    const i32* const ip = IP;
    const i32 il2 = IL2, ncand = IL1 - 1 - IL2;  // nothing is dropped
    float maxent = 0.0f;
    for (i32 p = il2 + 1; p <= il2 + ncand; ++p) {
      const i32 row = irnf[p];
      if (row > ahead.late) continue;
      const float a = std::fabs(w_[row]);
      if (a > maxent) maxent = a;
    }
    const i32 l0 = IPTRU[K];
    e.l0 = l0;
    e.ncand = ncand;
    e.maxent = maxent;
    e.row = 0;
    if (ncand == 0) {
      IPTRL[K] = l0;
      ++NULLC;
      return true;
    }
    const float pivlim = maxent * U;
    i32 best = 0;
    i32 bestip = std::numeric_limits<i32>::max();
    for (i32 t = 1; t <= ncand; ++t) {
      const i32 row = irnf[il2 + t];
      irnf[l0 + t] = row;
      if (row > ahead.late) {
        fact[l0 + t] = 0.0f;
        continue;
      }
      const float v = w_[row];
      w_[row] = 0.0f;
      fact[l0 + t] = v;
      const float a = std::fabs(v);
      if (a >= pivlim && a > pivtol && ip[row] < bestip) {
        bestip = ip[row];
        best = l0 + t;
      }
    }
    IPTRL[K] = l0 + ncand;
    if (best == 0) return false;
    e.pivot = FACT[best];
    e.row = take_pivot(best, l0, ncand);
    keep_early(K, false);
    return true;
  }

  // The pivot of a column whose choice waited, among its candidates at l0+1 .. l0+ncand, now all
  // with their values; maxent is the largest modulus among them.
  void choose_moved(const ahead_entry& e) {
    const float pivtol = CNTL[4];
    const i32 l0 = e.l0, ncand = e.ncand;
    const float pivlim = e.maxent * U;
    i32 best = 0;
    i32 bestip = std::numeric_limits<i32>::max();
    for (i32 t = 1; t <= ncand; ++t) {
      const i32 row = IRNF[l0 + t];
      const float a = std::fabs(FACT[l0 + t]);
      if (a >= pivlim && a > pivtol && IP[row] < bestip) {
        bestip = IP[row];
        best = l0 + t;
      }
    }
    if (best == 0) {
      IPTRL[K] = l0;
      ++NULLC;
      return;
    }
    take_pivot(best, l0, ncand);
    finite_work[static_cast<std::size_t>(K)] = l_part_finite(K);
  }

  // After a column worked one at a time: its early entries; a late pivot row ends the batches.
  void ahead_after_column() {
    if (!ahead.on || K > NP) return;
    keep_early(K, true);
    if (IPTRL[K] > IPTRU[K] && IRNF[IPTRU[K] + 1] > ahead.late) ahead.on = false;
  }

  // IP after a -3 exit from the elimination: steps for the pivotal rows, then K, K+1, ...
  // for the others in increasing order of their IP values.
  void usable_ip() {
    i32* list = IW + N;  // the row marks are no longer needed
    i32 cnt = 0;
    for (i32 i = 1; i <= M; ++i) {
      if (IP[i] < 0) IP[i] = -IP[i];
      else list[++cnt] = i;
    }
    std::sort(list + 1, list + cnt + 1, [this](i32 a, i32 b) { return IP[a] < IP[b]; });
    for (i32 t = 1; t <= cnt; ++t) IP[list[t]] = K + t - 1;
  }

  void minus3_exit() {
    INFO[1] = -3;
    usable_ip();
  }

  // The error return's lines on the message unit LP.
  void unit_error() const {
    using vz::lu_msg::ifield;
    const std::string first = " **** Error return from MA50B ****";
    const std::string first35 = first + " ";
    const i32 code = INFO[1];
    std::string l2, l3;
    if (code == -1) l2 = first, l3 = " M =" + ifield(M, 8) + " N =" + ifield(N, 8);
    else if (code == -2) l2 = first, l3 = " NE =" + ifield(NE, 6);
    else if (code == -7) l2 = first, l3 = " NP =" + ifield(NP, 8) + " N =" + ifield(N, 8);
    else if (code == -6)
      l2 = " **** Error return from MA50B ***",
      l3 = " Call with JOB=" + ifield(JOB, 1) + " follows JOB=1 call in which entries were dropped";
    else if (code == -5) l2 = first, l3 = " JOB =" + ifield(JOB, 2);
    else if (code == -4)
      l2 = first, l3 = " Entry in row" + ifield(dup_row, 9) + " and column" + ifield(J, 9) + " duplicated";
    else if (code == -3)
      l2 = first35, l3 = " LFACT must be increased from" + ifield(LFACT, 7) + " to at least" + ifield(INFO[4], 7);
    else if (code <= -8)
      l2 = first35, l3 = " Small pivot found in column" + ifield(-code - 7, 6) + " of the permuted matrix.";
    else
      return;
    vz::lu_msg::unit_lines(LP, {"", l2, l3});
  }

  // ---- Driver ----------------------------------------------------------------------------

  // Fresh set-up (step 3); returns false when nothing more is to be done.
  void set_up() {
    JLAST = 0;
    if (JOB != 1 && ICNTL[6] >= 1 && ICNTL[6] < N) JLAST = std::min(NP, N - ICNTL[6]);
    U = CNTL[2];
    if (!(U <= 1.0f)) U = 1.0f;
    if (U < 0.0f) U = 0.0f;
    std::fill(W + 1, W + M + 1, 0.0f);
    std::fill(IW + N + 1, IW + N + M + 1, 0);
    IF1 = LFACT + 1;
    IF2 = 0;
    NF = N - NP;
    MF = 0;
    NEU = 0;
    NULLC = 0;
    MORD = 0;
    IU1 = (JLAST == 0) ? 2 : IPTRL[JLAST];
    full_set = false;
  }

  void rebuild_ip_job3() {
    const i32 mfold = IRNF[2];
    for (i32 k = 1; k <= NP; ++k) {
      if (IPTRL[k] <= IPTRU[k]) continue;
      const i32 r = IRNF[IPTRU[k] + 1];
      if (k <= JLAST) {
        IP[r] = -k;
        ++MORD;
        ++INFO[5];
      } else {
        IP[r] = k;
      }
    }
    for (i32 i = 1; i <= mfold; ++i) IP[IRNF[IPTRL[N] + i]] = NP + i;
  }

};

}  // namespace

namespace {

using shortage = block_lu::shortage;

// Moves n values from src down to dst (dst <= src) piece by piece, and gives the pages of the
// source that the moved values leave behind back to the system as it goes: the space between the
// sparse factors and the full part, written only where the elimination needed it, does not come
// into memory on its way down.
void move_down(float* dst, float* src, i64 n) {
  constexpr i64 piece = i64{1} << 19;
  float* const dst_end = dst + n;
  char* released = reinterpret_cast<char*>(std::max(src, dst_end));
  for (i64 done = 0; done < n; done += piece) {
    const i64 c = std::min(piece, n - done);
    std::memmove(dst + done, src + done, sizeof(float) * static_cast<std::size_t>(c));
    char* const upto = reinterpret_cast<char*>(src + done + c);
    if (dst < src && upto > released)
      released = vz::os::discard_pages(released, static_cast<std::size_t>(upto - released));
  }
}

// ---- The full part's columns together ----------------------------------------------------
//
// Every column of the full part, once its U list is known (the steps that reach it, in the order
// in which they update it), is worked in lanes of eight, or of sixteen for a full part of more
// than eight columns: row i of lane l lies at work[i * W + l], a row of sixteen one 64-byte
// line. Each round takes the smallest step at the head of a lane's list, gives
// the lanes whose next step it is their multiplier (stored in their U part, the pivot row's place
// cleared) and adds the step's L part times those multipliers to them, reading it once. Each
// column still meets its steps in its own order, one after the other, and adds the same products
// in the same order: the values are those of the columns worked one at a time (the U lists
// mostly run through the steps in increasing order, so most rounds serve several lanes). A
// multiplier of zero is left out as in the sparse part. The lanes that a round does not serve
// add f * 0, which leaves every value but -0 as it is and raises no flag for a finite f; so a
// column with a negative zero or a value that is not finite, and a step whose L part has a value
// that is not finite, are worked lane by lane: no value changes and no floating-point flag is
// raised that one column at a time would not have raised.
//
// A column's values do not depend on the columns that share its lanes, so the columns go into
// lanes in the order of the last step that reaches them (the largest step in the U list, the
// order of the full part where they tie): the columns reached by the same late steps, whose L
// parts are the longest, then share their rounds, and fewer rounds read those L parts.

// work[rows[q] * W + l] += fact[q] * u[l] for the lanes l in `mask` and q = 0 .. count-1; u[l]
// is zero for the other lanes and fact finite.
template <i32 W>
void lane_update_plain(const i32* rows, const float* fact, i32 count, float* work, const float* u,
                       std::uint32_t mask) {
  for (i32 q = 0; q < count; ++q) {
    float* const row = work + static_cast<std::ptrdiff_t>(rows[q]) * W;
    const float f = fact[q];
    for (i32 l = 0; l < W; ++l)
      if (mask >> l & 1u) row[l] += f * u[l];
  }
}

// Every lane takes the product: the others' u is +0, and x + f * 0 is x bit for bit for every x
// but -0, which the lanes never hold (a column with a negative zero goes lane by lane), with no
// flag for a finite f. Multiply, then add: the two roundings of the scalar form. Rows are read
// before any is written (the rows of one step differ). Rows lie S floats apart.
template <i32 S = lanes>
__attribute__((target("avx2"))) void lane_update_avx2(const i32* rows, const float* fact, i32 count,
                                                      float* work, const float* u, std::uint32_t mask) {
  (void)mask;
  const __m256 uv = _mm256_loadu_ps(u);
#define VZ_LANE_ADD(x, f) _mm256_add_ps(x, _mm256_mul_ps(_mm256_set1_ps(f), uv))
  i32 q = 0;
  for (; q + 4 <= count; q += 4) {
    float* const r0 = work + static_cast<std::ptrdiff_t>(rows[q]) * S;
    float* const r1 = work + static_cast<std::ptrdiff_t>(rows[q + 1]) * S;
    float* const r2 = work + static_cast<std::ptrdiff_t>(rows[q + 2]) * S;
    float* const r3 = work + static_cast<std::ptrdiff_t>(rows[q + 3]) * S;
    const __m256 x0 = _mm256_load_ps(r0), x1 = _mm256_load_ps(r1), x2 = _mm256_load_ps(r2),
                 x3 = _mm256_load_ps(r3);
    _mm256_store_ps(r0, VZ_LANE_ADD(x0, fact[q]));
    _mm256_store_ps(r1, VZ_LANE_ADD(x1, fact[q + 1]));
    _mm256_store_ps(r2, VZ_LANE_ADD(x2, fact[q + 2]));
    _mm256_store_ps(r3, VZ_LANE_ADD(x3, fact[q + 3]));
  }
  for (; q < count; ++q) {
    float* const r = work + static_cast<std::ptrdiff_t>(rows[q]) * S;
    _mm256_store_ps(r, VZ_LANE_ADD(_mm256_load_ps(r), fact[q]));
  }
#undef VZ_LANE_ADD
}

// Sixteen lanes in two AVX2 vectors, as lane_update_avx2; where only one half is served, that
// half alone.
__attribute__((target("avx2"))) void lane_update_avx2_pair(const i32* rows, const float* fact, i32 count,
                                                           float* work, const float* u, std::uint32_t mask) {
  if ((mask & 0xff00u) == 0 || (mask & 0xffu) == 0) {
    // One half of the row has u = +0 in every lane and is left as it is.
    const i32 half = (mask & 0xffu) == 0 ? 8 : 0;
    lane_update_avx2<wide_lanes>(rows, fact, count, work + half, u + half, mask);
    return;
  }
  const __m256 ua = _mm256_loadu_ps(u), ub = _mm256_loadu_ps(u + 8);
#define VZ_LANE_ADD(x, f, uv) _mm256_add_ps(x, _mm256_mul_ps(_mm256_set1_ps(f), uv))
  i32 q = 0;
  for (; q + 2 <= count; q += 2) {
    float* const r0 = work + static_cast<std::ptrdiff_t>(rows[q]) * wide_lanes;
    float* const r1 = work + static_cast<std::ptrdiff_t>(rows[q + 1]) * wide_lanes;
    const __m256 x0 = _mm256_load_ps(r0), y0 = _mm256_load_ps(r0 + 8), x1 = _mm256_load_ps(r1),
                 y1 = _mm256_load_ps(r1 + 8);
    _mm256_store_ps(r0, VZ_LANE_ADD(x0, fact[q], ua));
    _mm256_store_ps(r0 + 8, VZ_LANE_ADD(y0, fact[q], ub));
    _mm256_store_ps(r1, VZ_LANE_ADD(x1, fact[q + 1], ua));
    _mm256_store_ps(r1 + 8, VZ_LANE_ADD(y1, fact[q + 1], ub));
  }
  for (; q < count; ++q) {
    float* const r = work + static_cast<std::ptrdiff_t>(rows[q]) * wide_lanes;
    _mm256_store_ps(r, VZ_LANE_ADD(_mm256_load_ps(r), fact[q], ua));
    _mm256_store_ps(r + 8, VZ_LANE_ADD(_mm256_load_ps(r + 8), fact[q], ub));
  }
#undef VZ_LANE_ADD
}

__attribute__((target("avx512f"))) void lane_update_avx512(const i32* rows, const float* fact, i32 count,
                                                           float* work, const float* u, std::uint32_t mask) {
  (void)mask;
  const __m512 uv = _mm512_loadu_ps(u);
#define VZ_LANE_ADD(x, f) _mm512_add_ps(x, _mm512_mul_ps(_mm512_set1_ps(f), uv))
  i32 q = 0;
  for (; q + 4 <= count; q += 4) {
    float* const r0 = work + static_cast<std::ptrdiff_t>(rows[q]) * wide_lanes;
    float* const r1 = work + static_cast<std::ptrdiff_t>(rows[q + 1]) * wide_lanes;
    float* const r2 = work + static_cast<std::ptrdiff_t>(rows[q + 2]) * wide_lanes;
    float* const r3 = work + static_cast<std::ptrdiff_t>(rows[q + 3]) * wide_lanes;
    const __m512 x0 = _mm512_load_ps(r0), x1 = _mm512_load_ps(r1), x2 = _mm512_load_ps(r2),
                 x3 = _mm512_load_ps(r3);
    _mm512_store_ps(r0, VZ_LANE_ADD(x0, fact[q]));
    _mm512_store_ps(r1, VZ_LANE_ADD(x1, fact[q + 1]));
    _mm512_store_ps(r2, VZ_LANE_ADD(x2, fact[q + 2]));
    _mm512_store_ps(r3, VZ_LANE_ADD(x3, fact[q + 3]));
  }
  for (; q < count; ++q) {
    float* const r = work + static_cast<std::ptrdiff_t>(rows[q]) * wide_lanes;
    _mm512_store_ps(r, VZ_LANE_ADD(_mm512_load_ps(r), fact[q]));
  }
#undef VZ_LANE_ADD
}

using lane_update_fn = void (*)(const i32*, const float*, i32, float*, const float*, std::uint32_t);

template <i32 W>
lane_update_fn lane_update() {
  if (!(vz::has_wide_vectors() && ma50_lanes_in_vectors)) return lane_update_plain<W>;
  if constexpr (W == lanes) return lane_update_avx2<lanes>;
  return ma50_lanes_in_512 && vz::has_512_vectors() ? lane_update_avx512 : lane_update_avx2_pair;
}


bool usual_value(float a) { return std::isfinite(a) && !(a == 0.0f && std::signbit(a)); }

// ---- Zeros in the L parts ------------------------------------------------------------------
//
// The factors keep every entry the structure gives, and the L parts of a block that fills hold
// many that are exactly zero. Such an entry adds +0 or -0 to every lane of a round whose
// multipliers are all finite, which leaves each value as it is (the lanes never hold -0) and
// raises no flag: those rounds read only the entries that are not zero. So before the first
// group, each L part that some round reads and that holds a zero is put with its entries that
// are not zero first and its zeros after them, each in their order, a bit for each of its
// positions recording which held what; after the last group it is put back as it was, bit for
// bit. A round with a multiplier that is not finite (0 times it is not a number) reads the part
// whole: its entries lie in rows of their own, so their order within it changes no value.

// The sparse steps' L parts as the rounds read them, by step: how many entries a round with
// finite multipliers reads (the whole part where it holds no zero), and the first bit of its
// positions in `bits` (-1 where it is as it was); a set bit marks a position that held an entry
// that is not zero. Kept for one call of full_columns_together.
struct zeros_moved {
  std::vector<i32> nonzero;
  std::vector<i32> first_bit;  // fewer than the factors' positions
  std::vector<std::uint64_t> bits;
  std::vector<i32> zero_rows;  // the zeros of one L part on their way
  std::vector<float> zero_vals;
};

// Puts the L parts of the steps marked in z.nonzero (0; -1 for the others) with their zeros
// last, and sets z.nonzero to the count a round reads.
void zeros_last(block_lu& b, zeros_moved& zm) {
  const i32 NP = b.NP;
  i32* const irnf = b.IRNF;
  float* const fact = b.FACT;
  std::vector<i32>& nonzero = zm.nonzero;
  std::vector<i32>& first_bit = zm.first_bit;
  first_bit.assign(static_cast<std::size_t>(NP) + 1, -1);
  i64 bits = 0;
  i32 longest = 0;
  for (i32 c = 1; c <= NP; ++c) {
    if (nonzero[static_cast<std::size_t>(c)] < 0) continue;
    const i32 l1 = b.IPTRU[c] + 2, count = b.IPTRL[c] - l1 + 1;
    i32 n = 0;
    for (i32 q = l1; q < l1 + count; ++q) n += fact[q] != 0.0f;
    nonzero[static_cast<std::size_t>(c)] = std::max(count, 0);
    if (n == count || count <= 0) continue;
    first_bit[static_cast<std::size_t>(c)] = static_cast<i32>(bits);
    bits += count;
    longest = std::max(longest, count);
  }
  // All the storage first: nothing is moved until nothing more can fail.
  zm.bits.assign(static_cast<std::size_t>((bits + 63) / 64), 0);
  zm.zero_rows.resize(static_cast<std::size_t>(longest));
  zm.zero_vals.resize(static_cast<std::size_t>(longest));
  std::uint64_t* const bit = zm.bits.data();
  i32* const zero_rows = zm.zero_rows.data();
  float* const zero_vals = zm.zero_vals.data();
  for (i32 c = 1; c <= NP; ++c) {
    const i64 f = first_bit[static_cast<std::size_t>(c)];
    if (f < 0) continue;
    const i32 l1 = b.IPTRU[c] + 2, count = b.IPTRL[c] - l1 + 1;
    i32 w = l1, z = 0;
    for (i32 q = l1; q < l1 + count; ++q) {
      if (fact[q] != 0.0f) {
        irnf[w] = irnf[q];
        fact[w] = fact[q];
        ++w;
        const i64 at = f + (q - l1);
        bit[at / 64] |= std::uint64_t{1} << (at % 64);
      } else {
        zero_rows[z] = irnf[q];
        zero_vals[z] = fact[q];
        ++z;
      }
    }
    nonzero[static_cast<std::size_t>(c)] = w - l1;
    std::copy(zero_rows, zero_rows + z, irnf + w);
    std::copy(zero_vals, zero_vals + z, fact + w);
  }
}

// Puts back the L parts that zeros_last moved.
void zeros_back(block_lu& b, zeros_moved& zm) {
  i32* const irnf = b.IRNF;
  float* const fact = b.FACT;
  const std::uint64_t* const bit = zm.bits.data();
  i32* const zero_rows = zm.zero_rows.data();
  float* const zero_vals = zm.zero_vals.data();
  for (i32 c = 1; c <= b.NP; ++c) {
    const i64 f = zm.first_bit[static_cast<std::size_t>(c)];
    if (f < 0) continue;
    const i32 l1 = b.IPTRU[c] + 2, count = b.IPTRL[c] - l1 + 1;
    i32 nz = zm.nonzero[static_cast<std::size_t>(c)];
    i32 z = count - nz;  // zeros_last made room for as many
    std::copy(irnf + l1 + nz, irnf + l1 + count, zero_rows);
    std::copy(fact + l1 + nz, fact + l1 + count, zero_vals);
    // From the end: an entry that is not zero only moves up, over zeros already taken away.
    for (i32 p = count - 1; p >= 0; --p) {
      const i64 at = f + p;
      if (bit[at / 64] >> (at % 64) & 1u) {
        --nz;
        irnf[l1 + p] = irnf[l1 + nz];
        fact[l1 + p] = fact[l1 + nz];
      } else {
        --z;
        irnf[l1 + p] = zero_rows[z];
        fact[l1 + p] = zero_vals[z];
      }
    }
  }
}

// Computes the U values and the full-part columns of the steps NP+1 .. N from their U lists (the
// steps, by position, of each column: the last position first), the L parts of the sparse steps
// and the matrix; the full part's column k - NP goes to block + (k - NP - 1) * MF, its rows
// rows[0 .. MF-1]. RINFO takes the columns' counts in their order.
template <i32 W>
void full_columns_together(block_lu& b, float* block, const i32* rows) {
  const i32 M = b.M, N = b.N, NP = b.NP, MF = b.MF;
  const i32* const irnf = b.IRNF;
  float* const fact = b.FACT;
  const i32* const iptru = b.IPTRU;
  const i32* const iptrl = b.IPTRL;
  auto first_u = [&](i32 k) { return (k == 1 ? 2 : iptrl[k - 1]) + 1; };
  float rinfo = b.RINFO;
  std::vector<std::pair<i32, i32>>& order = together_order;
  order.resize(static_cast<std::size_t>(N - NP));
  zeros_moved zm;
  zm.nonzero.assign(static_cast<std::size_t>(NP) + 1, -1);
  for (i32 k = NP + 1; k <= N; ++k) {
    i32 last = 0;
    for (i32 p = iptru[k]; p >= first_u(k); --p) {
      const i32 c = irnf[p];
      rinfo += static_cast<float>(1 + 2 * (iptrl[c] - iptru[c] - 1));
      last = std::max(last, c);
      zm.nonzero[static_cast<std::size_t>(c)] = 0;
    }
    order[static_cast<std::size_t>(k - NP - 1)] = {last, k};
  }
  b.RINFO = rinfo;
  if (N - NP > W) std::sort(order.begin(), order.end());
  auto column = [&](i32 i) { return order[static_cast<std::size_t>(i - NP - 1)].second; };

  float* const work = lane_rows(together_work, M, W);  // zero between groups
  const std::uint8_t* const finite = finite_work.data();
  const lane_update_fn update = lane_update<W>();
  const float drop_tol = b.CNTL[3];
  zeros_last(b, zm);
  struct put_back {
    block_lu& b;
    zeros_moved& zm;
    ~put_back() { zeros_back(b, zm); }
  } const back{b, zm};
  const i32* const nonzero = zm.nonzero.data();
  for (i32 k0 = NP + 1; k0 <= N; k0 += W) {
    const i32 nl = std::min(W, N - k0 + 1);
    i32 pos[W], end[W];
    bool plain = false;  // every lane alone
    std::uint32_t active = 0;
    for (i32 l = 0; l < nl; ++l) {
      const i32 k = column(k0 + l);
      const i32 j = b.IQ[1] > 0 ? b.IQ[k] : k;
      const i32 a1 = b.IPTRA[j], a2 = j == N ? b.NE : b.IPTRA[j + 1] - 1;
      for (i32 q = a1; q <= a2; ++q) {
        const float a = b.AA[q];
        work[static_cast<std::ptrdiff_t>(b.IRNA[q]) * W + l] = a;
        plain |= !usual_value(a);
      }
      pos[l] = iptru[k];
      end[l] = first_u(k);
      if (pos[l] >= end[l]) active |= 1u << l;
    }
    // A column with a negative zero is updated by every step, also with a zero multiplier.
    const bool skips = b.skip_zero && !plain;
    while (active != 0) {
      i32 c = std::numeric_limits<i32>::max();
      for (i32 l = 0; l < nl; ++l)
        if (active >> l & 1u) c = std::min(c, irnf[pos[l]]);
      const i32 pc = iptru[c] + 1, r = irnf[pc], l1 = pc + 1, count = iptrl[c] - pc;
      const float inv = fact[pc];
      alignas(4 * W) float u[W] = {};
      std::uint32_t mask = 0;
      for (i32 l = 0; l < nl; ++l) {
        if (!(active >> l & 1u) || irnf[pos[l]] != c) continue;
        float& w = work[static_cast<std::ptrdiff_t>(r) * W + l];
        // The drop test of one column at a time never holds here (nothing is dropped), but is
        // made as there: for a value that is not a number it raises the same flag.
        const bool kept = !(std::fabs(w) < drop_tol);
        const float ul = -w * inv;
        fact[pos[l]] = ul;
        w = 0.0f;
        if (kept && !(skips && ul == 0.0f && finite[c])) {
          u[l] = ul;
          mask |= 1u << l;
        }
        if (--pos[l] < end[l]) {
          active &= ~(1u << l);
        } else if (pos[l] % 16 == 0 && pos[l] - 16 >= end[l]) {
          // A lane's U list is read from its end, one entry a step that reaches it, sixteen lists
          // at once: the line before is fetched as this one starts.
          __builtin_prefetch(irnf + pos[l] - 16);
          __builtin_prefetch(fact + pos[l] - 16, 1);
        }
      }
      if (mask == 0 || count <= 0) continue;
      if (!plain && finite[c] != 0) {
        bool finite_u = true;
        for (i32 l = 0; l < W; ++l) finite_u &= std::isfinite(u[l]);
        update(irnf + l1, fact + l1, finite_u ? nonzero[c] : count, work, u, mask);
      } else {
        for (i32 l = 0; l < nl; ++l) {
          if (!(mask >> l & 1u)) continue;
          const float ul = u[l];
          for (i32 q = l1; q < l1 + count; ++q) work[static_cast<std::ptrdiff_t>(irnf[q]) * W + l] += fact[q] * ul;
        }
      }
    }
    // The full part's columns; every other row the lanes touched was a pivot row, cleared. A
    // row's lanes are one line: each is read once for all its columns.
    float* out[W];
    for (i32 l = 0; l < nl; ++l) out[l] = block + static_cast<i64>(column(k0 + l) - NP - 1) * MF;
    for (i32 t = 0; t < MF; ++t) {
      float* const w = work + static_cast<std::ptrdiff_t>(rows[t]) * W;
      for (i32 l = 0; l < nl; ++l) out[l][t] = w[l];
      std::fill(w, w + W, 0.0f);
    }
  }
}

void full_columns_together(block_lu& b, float* block, const i32* rows) {
  if (b.N - b.NP > lanes)
    full_columns_together<wide_lanes>(b, block, rows);
  else
    full_columns_together<lanes>(b, block, rows);
}

// ---- Heavy sparse columns in batches -------------------------------------------------------
//
// Late in a block that fills, the sparse columns grow heavy, and most of their work falls in the
// rows after NP: rows that the natural recommended order keeps for the full part, and that are
// never pivotal unless a recommended pivot fails. Their values count only for the column's own
// pivot test and for the values stored; the multipliers come from the rows up to NP (the early
// rows). So a batch of up to sixteen heavy columns is worked one by one in the early rows alone,
// reading only the early entries of each step's L part (kept apart as the steps are done), with
// the pivot that the early candidates choose (the row of smallest IP among the acceptable ones;
// a late row's IP is larger than any early row's). Its late rows are then worked together in
// lanes, as the full part's columns are: each column through its own steps in its own order,
// with the multipliers it found, a step's late values written into its L part as soon as its
// column is whole. Each column's pivot is then checked against the largest modulus among all
// its candidates: where the pivot chosen ahead would no longer be acceptable, the batch is taken
// back from that column (its pivots, the pruning it did, the marks and counts, all as they were)
// and that column is worked one at a time; a column whose early candidates offer no pivot ends
// its batch and is chosen once whole. Every row gets the same products in the same order as one
// column at a time: the factors are the same.

// work[(rows[q] - late) * batch_lanes + l] += fact[q] * u[l] for the lanes l in `mask` and the rows
// after `late`; u[l] is zero for the other lanes and fact finite. The early rows are read from
// row 0, which stays zero, and written to row `trash`, which nothing reads.
void late_update_plain(const i32* rows, const float* fact, i32 count, i32 late, i32 trash,
                       float* work, const float* u, std::uint32_t mask) {
  (void)trash;
  for (i32 q = 0; q < count; ++q) {
    if (rows[q] <= late) continue;
    float* const row = work + static_cast<std::ptrdiff_t>(rows[q] - late) * batch_lanes;
    const float f = fact[q];
    for (i32 l = 0; l < batch_lanes; ++l)
      if (mask >> l & 1u) row[l] += f * u[l];
  }
}

__attribute__((target("avx2"))) void late_update_avx2(const i32* rows, const float* fact, i32 count,
                                                      i32 late, i32 trash, float* work,
                                                      const float* u, std::uint32_t mask) {
  // Every lane takes the product, as in lane_update_avx2; an early row's sum is 0 + f * u, the
  // product alone (which one column at a time also computes), and goes nowhere.
  (void)mask;
  const __m256 ua = _mm256_loadu_ps(u), ub = _mm256_loadu_ps(u + 8);
#define VZ_LATE_FROM(q) (work + static_cast<std::ptrdiff_t>(rows[q] > late ? rows[q] - late : 0) * batch_lanes)
#define VZ_LATE_TO(q) (work + static_cast<std::ptrdiff_t>(rows[q] > late ? rows[q] - late : trash) * batch_lanes)
#define VZ_LATE_ADD(x, q, uv) _mm256_add_ps(x, _mm256_mul_ps(_mm256_set1_ps(fact[q]), uv))
  i32 q = 0;
  for (; q + 2 <= count; q += 2) {
    const float *f0 = VZ_LATE_FROM(q), *f1 = VZ_LATE_FROM(q + 1);
    const __m256 x0 = _mm256_load_ps(f0), y0 = _mm256_load_ps(f0 + 8), x1 = _mm256_load_ps(f1),
                 y1 = _mm256_load_ps(f1 + 8);
    float *t0 = VZ_LATE_TO(q), *t1 = VZ_LATE_TO(q + 1);
    _mm256_store_ps(t0, VZ_LATE_ADD(x0, q, ua));
    _mm256_store_ps(t0 + 8, VZ_LATE_ADD(y0, q, ub));
    _mm256_store_ps(t1, VZ_LATE_ADD(x1, q + 1, ua));
    _mm256_store_ps(t1 + 8, VZ_LATE_ADD(y1, q + 1, ub));
  }
  for (; q < count; ++q) {
    const float* f = VZ_LATE_FROM(q);
    const __m256 x = _mm256_load_ps(f), y = _mm256_load_ps(f + 8);
    float* t = VZ_LATE_TO(q);
    _mm256_store_ps(t, VZ_LATE_ADD(x, q, ua));
    _mm256_store_ps(t + 8, VZ_LATE_ADD(y, q, ub));
  }
#undef VZ_LATE_ADD
}

// As late_update_avx2, in one 512-bit vector a row. Where every u is finite, the entries of
// early rows, whose sums go nowhere, and the entries that are exactly zero, which leave every
// lane as it is (see "Zeros in the L parts"), are left out: a stretch of the part at a time is
// first packed to the others. Where a u is not finite, every entry goes in, as in
// late_update_avx2.
__attribute__((target("avx512f"))) void late_update_avx512(const i32* rows, const float* fact, i32 count,
                                                           i32 late, i32 trash, float* work,
                                                           const float* u, std::uint32_t mask) {
  (void)mask;
  const __m512 uv = _mm512_loadu_ps(u);
  const __mmask16 finite_u =
      _mm512_cmp_ps_mask(_mm512_abs_ps(uv), _mm512_set1_ps(std::numeric_limits<float>::max()), _CMP_LE_OQ);
  if (finite_u != 0xffff) {
#define VZ_LATE_ADD(x, f) _mm512_add_ps(x, _mm512_mul_ps(_mm512_set1_ps(f), uv))
    for (i32 q = 0; q < count; ++q)
      _mm512_store_ps(VZ_LATE_TO(q), VZ_LATE_ADD(_mm512_load_ps(VZ_LATE_FROM(q)), fact[q]));
#undef VZ_LATE_TO
#undef VZ_LATE_FROM
#undef VZ_LATE_ADD
    return;
  }
  constexpr i32 stretch = 256;
  alignas(64) i32 at[stretch + 16];
  alignas(64) float f[stretch + 16];
  const __m512i late_v = _mm512_set1_epi32(late);
  for (i32 s = 0; s < count; s += stretch) {
    const i32 len = std::min(stretch, count - s);
    i32 n = 0;
    for (i32 q = 0; q < len; q += 16) {
      const __mmask16 in = len - q >= 16 ? __mmask16{0xffff} : static_cast<__mmask16>((1u << (len - q)) - 1u);
      const __m512i r = _mm512_maskz_loadu_epi32(in, rows + s + q);
      const __m512 v = _mm512_maskz_loadu_ps(in, fact + s + q);
      const __mmask16 kept = _mm512_mask_cmp_ps_mask(_mm512_mask_cmpgt_epi32_mask(in, r, late_v), v,
                                                     _mm512_setzero_ps(), _CMP_NEQ_UQ);
      _mm512_storeu_si512(at + n, _mm512_maskz_compress_epi32(kept, _mm512_sub_epi32(r, late_v)));
      _mm512_storeu_ps(f + n, _mm512_maskz_compress_ps(kept, v));
      n += __builtin_popcount(kept);
    }
    lane_update_avx512(at, f, n, work, u, mask);  // the rows kept, from row late + 1 on
  }
}

// The late rows of the open batch's columns; returns the first of them (its place in the batch;
// they need not become whole in that order) whose pivot chosen ahead is not acceptable, or -1.
i32 work_late_rows(block_lu& b) {
  std::vector<ahead_entry>& batch = ahead.batch;
  const i32 nl = static_cast<i32>(batch.size());
  const i32 late = ahead.late, N = b.N;
  i32* const irnf = b.IRNF;
  float* const fact = b.FACT;
  const i32* const iptru = b.IPTRU;
  const i32* const iptrl = b.IPTRL;
  float* const work = lane_base(ahead.lane_store);  // zero between batches (but row trash)
  const i32 trash = b.M - late + 1;
  const bool vectors = vz::has_wide_vectors() && ma50_lanes_in_vectors;
  const bool wide = vectors && ma50_lanes_in_512 && vz::has_512_vectors();
  i32 pos[batch_lanes], end[batch_lanes];
  std::uint32_t active = 0;
  bool usual = true;
  for (i32 l = 0; l < nl; ++l) {
    const i32 k = batch[static_cast<std::size_t>(l)].k;
    const i32 j = b.IQ[1] > 0 ? b.IQ[k] : k;
    const i32 a1 = b.IPTRA[j], a2 = j == N ? b.NE : b.IPTRA[j + 1] - 1;
    for (i32 q = a1; q <= a2; ++q)
      if (b.IRNA[q] > late) work[static_cast<std::ptrdiff_t>(b.IRNA[q] - late) * batch_lanes + l] = b.AA[q];
    usual &= batch[static_cast<std::size_t>(l)].usual;
    pos[l] = iptru[k];
    end[l] = (k == 1 ? 2 : iptrl[k - 1]) + 1;
    if (pos[l] >= end[l]) active |= 1u << l;
  }
  i32 failed = -1;
  // A whole column: its late values to its L part, and its pivot checked.
  auto whole = [&](i32 l) {
    ahead_entry& e = batch[static_cast<std::size_t>(l)];
    const std::size_t sk = static_cast<std::size_t>(e.k);
    float maxent = 0.0f;
    bool fin = true;
    for (i32 p = e.l0 + 1; p <= e.l0 + e.ncand; ++p) {
      const i32 row = irnf[p];
      if (row <= late) continue;
      float& w = work[static_cast<std::ptrdiff_t>(row - late) * batch_lanes + l];
      const float v = w;
      w = 0.0f;
      fact[p] = v;
      const float a = std::fabs(v);
      if (a > maxent) maxent = a;
      fin &= std::isfinite(v);
    }
    ahead.finite_late[sk] = fin;
    if (maxent > e.maxent) e.maxent = maxent;
    if (e.row == 0) return;  // no pivot, or the choice waits
    finite_work[sk] = ahead.finite_early[sk] && fin;
    if (!(std::fabs(e.pivot) >= e.maxent * b.U) && (failed < 0 || l < failed)) failed = l;
  };
  for (i32 l = 0; l < nl; ++l)
    if (!(active >> l & 1u)) whole(l);
  while (active != 0) {
    i32 c = std::numeric_limits<i32>::max();
    for (i32 l = 0; l < nl; ++l)
      if (active >> l & 1u) c = std::min(c, irnf[pos[l]]);
    const std::size_t sc = static_cast<std::size_t>(c);
    const i32 l1 = iptru[c] + 2, count = iptrl[c] - l1 + 1;
    alignas(64) float u[batch_lanes] = {};
    std::uint32_t mask = 0, done = 0;
    for (i32 l = 0; l < nl; ++l) {
      if (!(active >> l & 1u) || irnf[pos[l]] != c) continue;
      const float ul = fact[pos[l]];
      if (!(ul == 0.0f && ahead.finite_late[sc] && batch[static_cast<std::size_t>(l)].late_skips)) {
        u[l] = ul;
        mask |= 1u << l;
      }
      if (--pos[l] < end[l]) done |= 1u << l;
    }
    active &= ~done;
    if (mask != 0 && count > 0) {
      if (usual && ahead.finite_early[sc] && ahead.finite_late[sc]) {
        (!vectors ? late_update_plain : wide ? late_update_avx512 : late_update_avx2)(irnf + l1, fact + l1, count,
                                                                                      late, trash, work, u, mask);
      } else {
        for (i32 l = 0; l < nl; ++l) {
          if (!(mask >> l & 1u)) continue;
          const float ul = u[l];
          for (i32 q = l1; q < l1 + count; ++q)
            if (irnf[q] > late) work[static_cast<std::ptrdiff_t>(irnf[q] - late) * batch_lanes + l] += fact[q] * ul;
        }
      }
    }
    for (i32 l = 0; l < nl; ++l)
      if (done >> l & 1u) whole(l);
  }
  return failed;
}

// Takes the open batch back from its t-th column on; the loop goes on at that column, which is
// then worked one at a time.
void take_back(block_lu& b, i32 t) {
  std::vector<ahead_entry>& batch = ahead.batch;
  const i32 nl = static_cast<i32>(batch.size());
  i32* const lend = b.IW + b.M + b.N;
  for (i32 i = nl - 1; i >= t; --i) {
    const ahead_entry& e = batch[static_cast<std::size_t>(i)];
    const std::size_t to = i + 1 < nl ? batch[static_cast<std::size_t>(i + 1)].log_size : ahead.log.size();
    for (std::size_t q = to; q-- > e.log_size;) {
      const auto [x, y] = ahead.log[q];
      if (x < 0) {
        lend[-x] = y;
      } else {
        std::swap(b.IRNF[x], b.IRNF[y]);
        std::swap(b.FACT[x], b.FACT[y]);
      }
    }
    if (e.row > 0) {
      b.IP[e.row] = e.row;  // the natural order
      if (b.by_span) span_work[static_cast<std::size_t>(e.row)] = l_span{0, -1, 0};
    }
  }
  const ahead_entry& e = batch[static_cast<std::size_t>(t)];
  b.IU1 = e.iu1;
  b.INFO[4] = e.info4;
  b.INFO[5] = e.info5;
  b.MORD = e.mord;
  b.NULLC = e.nullc;
  b.RINFO = e.rinfo;
  ahead.early_rows.resize(e.early_size);
  ahead.early_vals.resize(e.early_size);
  for (i32 i = 1; i <= b.M; ++i)
    if (b.IW[b.N + i] >= e.k) b.IW[b.N + i] = 0;
  ahead.redo = e.k;
  b.K = e.k - 1;  // the loop's next column is e.k
  batch.clear();
  ahead.log.clear();
  b.prune_log = false;
}

// Works out the open batch; a last column whose pivot waited is chosen and finished. False when
// the batch was taken back (the loop goes on at the column taken back).
bool flush_batch(block_lu& b) {
  if (ahead.batch.empty()) return true;
  const i32 failed = work_late_rows(b);
  if (failed >= 0) {
    take_back(b, failed);
    return false;
  }
  const ahead_entry last = ahead.batch.back();
  ahead.batch.clear();
  ahead.log.clear();
  b.prune_log = false;
  if (last.row == 0 && last.ncand > 0) {  // the column b.K, whose choice waited
    b.choose_moved(last);
    b.IW[b.M + b.N + b.K] = b.IPTRL[b.K];
    b.IU1 = b.IPTRL[b.K];
    b.prune();
    b.ahead_after_column();
  }
  return true;
}

// Elimination and completion for JOB 1 and 3; false when the call ends without the dense step.
// One form for the blocks that keep the spans and one for those that do not.
template <bool spans_kept>
bool eliminate_steps(block_lu& b, bool fresh_call) {
  i32* INFO = b.INFO;
  const i32 M = b.M, N = b.N, NP = b.NP;
  resume_entry entry = at_load;
  bool resuming = !fresh_call;
  if (resuming) entry = static_cast<resume_entry>(b.HOLD[h_jdummy]);

  for (; b.K <= N; ++b.K) {
    const i32 K = b.K;
    // A heavy sparse column joins the open batch; any other column waits until it is worked out.
    const bool batched = ahead.on && K <= NP && K != ahead.redo && b.last_work >= ma50_batch_work;
    if (!batched && !ahead.batch.empty() && !flush_batch(b)) continue;
    ahead_entry e;
    if (batched) {
      e.k = K;
      e.iu1 = b.IU1;
      e.info4 = INFO[4];
      e.info5 = INFO[5];
      e.mord = b.MORD;
      e.nullc = b.NULLC;
      e.rinfo = b.RINFO;
    }
    if (!resuming) {
      if (b.resumable && b.debug(20) && K % 50 == 0)
        say(m_str::str("MA50BG. When K=") + num(K) + ", INFO(4)=" + num(INFO[4]));
      b.DROP = false;
      if (K == NP + 1 && !b.full_set) {
        const shortage s = b.set_up_full_part(false);
        if (s == shortage::stopped) return false;
        if (s == shortage::minus3) return b.minus3_exit(), false;
      } else {
        b.take_column();
        b.raise_estimate();
        if (!b.column_fits()) {
          // A stop leaves no batch open.
          if (!ahead.batch.empty() && !flush_batch(b)) continue;
          const shortage s = b.handle_shortage(at_load);
          if (s == shortage::stopped) return false;
          if (s == shortage::minus3) return b.minus3_exit(), false;
        }
      }
    } else {
      resuming = false;
      if (entry == at_completion) break;
      if (entry == at_full_setup) {
        const shortage s = b.set_up_full_part(true);
        if (s == shortage::stopped) return false;
        if (s == shortage::minus3) return b.minus3_exit(), false;
      } else if (!b.column_fits()) {
        fatal(*b.errmes, "E-Reallocation does not solve problem", termination::prog_err_id);
        return false;
      }
    }
    if (batched) {  // the column's early rows now, its late rows with its batch
      e.early_size = ahead.early_rows.size();
      e.log_size = ahead.log.size();  // (after any stop's flush)
      if (!b.ahead_load(e)) return false;
      const i32 iu2 = b.template search_steps<spans_kept>();
      b.template ahead_update<spans_kept>(iu2);
      b.template store_u<spans_kept>(iu2);
      const bool chosen = b.ahead_choose(e);
      ahead.batch.push_back(e);
      if (!chosen) {  // the choice waits for the late rows: the batch ends with this column
        flush_batch(b);
        continue;
      }
      b.IW[M + N + K] = b.IPTRL[K];
      b.IU1 = b.IPTRL[K];
      b.prune_log = true;
      b.prune();
      if ((static_cast<i32>(ahead.batch.size()) == batch_lanes || K == NP) && !flush_batch(b)) continue;
      continue;
    }
    if (K == ahead.redo) ahead.redo = 0;
    // A column of the full part is only searched here when the full part is computed together.
    const bool later = b.together && K > NP;
    if (!b.load_column(!later)) return false;
    const i32 iu2 = b.template search_steps<spans_kept>();
    if (!later) b.template update_steps<spans_kept>(iu2);
    b.template store_u<spans_kept>(iu2);
    if (K > NP) {
      if (!b.full_column(!later)) return b.minus3_exit(), false;
      b.IPTRL[K] = b.IPTRU[K];
    } else {
      b.choose_pivot();
    }
    b.IW[M + N + K] = b.IPTRL[K];
    b.IU1 = b.IPTRL[K];
    if (!b.DROP && !b.counting()) b.prune();
    b.ahead_after_column();
  }

  // Completion: the full part when it was not set up during the elimination.
  b.K = N + 1;
  if (!b.full_set) {
    b.MF = M - b.MORD;
    i64 size = 0;
    if (!b.dense_size(2, size)) return b.minus3_exit(), false;
    // The row list goes behind the stored factors; it must not land on them.
    if (static_cast<i64>(b.IU1) + b.MF > b.LFACT && !b.counting()) {
      if (b.resumable && !b.debug(109)) {
        b.save_state(static_cast<i64>(b.IU1) + b.MF);
        b.HOLD[h_jdummy] = at_completion;
        INFO[1] = 11;
        return false;
      }
      INFO[1] = -3;
    }
    if (b.counting()) {
      const i64 est = static_cast<i64>(b.NEU) + b.IU1 + b.MF;
      INFO[4] = static_cast<i32>(std::min<i64>(std::max<i64>(INFO[4], est),
                                                std::numeric_limits<i32>::max()));
    } else {
      b.list_full_rows(b.LFACT - b.MF + 1);
      b.IF1 = static_cast<i32>(b.LFACT + 1 - size);
      b.IF2 = b.IF1 - 1;
      b.full_set = true;
    }
  }
  // Final row order: pivotal rows their step, the others NP+1, NP+2, ... by row index.
  i32 t = 0;
  for (i32 i = 1; i <= M; ++i) b.IP[i] = b.IP[i] < 0 ? -b.IP[i] : NP + (++t);
  b.IRNF[1] = INFO[6];
  b.IRNF[2] = b.MF;
  INFO[7] = b.MF;
  b.FACT[1] = b.CNTL[3];
  b.FACT[2] = b.CNTL[4];
  if (b.counting()) return false;
  i64 size = 0;
  if (!b.dense_size(3, size)) {
    INFO[1] = -3;
    return false;
  }
  // Move the full part down behind the sparse factors; when its columns were only searched,
  // they are computed there.
  const i64 mfnf = static_cast<i64>(b.MF) * b.NF;
  if (b.together && NP < N) {
    if (b.MF > 0) std::memmove(b.IRNF + b.IU1 + 1, b.IRNF + b.LFACT - b.MF + 1, sizeof(i32) * b.MF);
    full_columns_together(b, b.FACT + b.IU1 + 1, b.IRNF + b.IU1 + 1);
    return true;
  }
  if (mfnf > 0) move_down(b.FACT + b.IU1 + 1, b.FACT + b.IF1, mfnf);
  if (b.MF > 0) std::memmove(b.IRNF + b.IU1 + 1, b.IRNF + b.LFACT - b.MF + 1, sizeof(i32) * b.MF);
  return true;
}

bool eliminate(block_lu& b, bool fresh_call) {
  b.build_spans();
  b.build_step_flags();
  b.together = b.full_together();
  b.ahead_start();
  const bool done = b.by_span ? eliminate_steps<true>(b, fresh_call) : eliminate_steps<false>(b, fresh_call);
  // Built again at every entry; their storage stays for the next block and the next
  // factorisation (ma50_give_back_work), which would otherwise take it on fresh pages each time.
  span_work.clear();
  path_work.clear();
  finite_work.clear();
  ahead.clear();
  together_work.clear();
  together_order.clear();
  return done;
}

// JOB 2: new values on the factor pattern and pivots of an earlier call.
bool refactorise(block_lu& b) {
  i32* INFO = b.INFO;
  const i32 N = b.N, NP = b.NP, LFACT = b.LFACT;
  const i32 MF = b.IRNF[2];
  b.MF = MF;
  const i32 f0 = b.IPTRL[N] + 1;
  b.IF2 = b.IPTRL[N];
  if (MF < 0 || f0 < 3 || static_cast<i64>(f0) + MF + b.NF - 1 > LFACT) {
    fatal(*b.errmes, "E-Factor structure out of range", termination::prog_err_id);
    return false;
  }
  for (i32 k = 1; k <= b.JLAST; ++k)
    if (b.IPTRL[k] > b.IPTRU[k]) ++INFO[5];
  for (b.K = b.JLAST + 1; b.K <= N; ++b.K) {
    const i32 K = b.K;
    b.take_column();
    for (i32 p = b.IA1; p <= b.IA2; ++p) b.W[b.IRNA[p]] = b.AA[p];
    const i32 u1 = (K == 1 ? 2 : b.IPTRL[K - 1]) + 1;
    for (i32 pos = b.IPTRU[K]; pos >= u1; --pos) {
      const i32 c = b.IRNF[pos];
      if (c < 1 || c >= K) {
        fatal(*b.errmes, "E-Factor structure out of range", termination::prog_err_id);
        return false;
      }
      const i32 r = b.IRNF[b.IPTRU[c] + 1];
      const float u = -b.W[r] * b.FACT[b.IPTRU[c] + 1];
      b.FACT[pos] = u;
      b.W[r] = 0.0f;
      const i32 l1 = b.IPTRU[c] + 2, l2 = b.IPTRL[c];
      for (i32 q = l1; q <= l2; ++q) b.W[b.IRNF[q]] += b.FACT[q] * u;
      b.RINFO += static_cast<float>(1 + 2 * (l2 - l1 + 1));
    }
    if (K > NP) {
      if (static_cast<i64>(b.IF2) + MF > LFACT) {
        if (b.resumable) {
          say(m_str::str("\\\\n %% IF2=") + num(b.IF2) + ", MF=" + num(MF) + " so LFACT=" +
              num(LFACT) + " is too small. [JOB=2]");
          fatal(*b.errmes, "E-LFACT too small. Full column case [JOB=2]",
                termination::prog_err_id);
        }
        INFO[1] = -3;
        return false;
      }
      for (i32 t = 0; t < MF; ++t) {
        const i32 row = b.IRNF[f0 + t];
        b.FACT[b.IF2 + 1 + t] = b.W[row];
        b.W[row] = 0.0f;
      }
      b.IF2 += MF;
    } else {
      const i32 l1 = b.IPTRU[K] + 1, l2 = b.IPTRL[K];
      for (i32 pos = l1; pos <= l2; ++pos) {
        b.FACT[pos] = b.W[b.IRNF[pos]];
        b.W[b.IRNF[pos]] = 0.0f;
      }
      if (l2 >= l1) {
        const float piv = b.FACT[l1];
        if (!(std::fabs(piv) > b.CNTL[4])) {
          INFO[1] = -(7 + K);
          return false;
        }
        ++INFO[5];
        b.RINFO += 1.0f;
        b.FACT[l1] = 1.0f / piv;
      }
    }
  }
  INFO[4] = std::max<i32>(b.IF2, b.IPTRL[N] + MF + b.NF);
  return true;
}

// The dense remainder through the chosen kernel, and the final counts.
void dense_part(block_lu& b) {
  i32* INFO = b.INFO;
  const i32 f0 = b.IPTRL[b.N] + 1;
  const i32 MF = b.MF, NF = b.NF;
  if (MF >= 1 && NF >= 1) {
    i32 rank = 0;
    vz::fview<float> a(b.FACT + f0, {static_cast<i64>(MF) * NF});
    vz::fview<i32> ipiv(b.IRNF + f0 + MF, {NF});
    const i32 kern = b.ICNTL[5];
    if (kern > 1) ma50g(MF, NF, a, MF, kern, b.CNTL[4], ipiv, rank);
    else if (kern == 1) ma50f(MF, NF, a, MF, b.CNTL[4], ipiv, rank);
    else ma50e(MF, NF, a, MF, b.CNTL[4], ipiv, rank);
    INFO[5] += rank;
  }
  for (i32 i = 1; i <= std::min(MF, NF); ++i) {
    const float t = static_cast<float>(MF - i) + 1.0f +
                    2.0f * static_cast<float>(MF - i) * static_cast<float>(NF - i);
    b.RINFO += t;
  }
  if (INFO[5] < std::min(b.M, b.N)) INFO[1] = 1;
}

// Argument checks and the fresh start of a call; false when the call ends here.
bool start_fresh(block_lu& b) {
  i32* INFO = b.INFO;
  INFO[1] = 0;
  for (int i = 4; i <= 7; ++i) INFO[i] = 0;
  b.RINFO = 0.0f;
  b.LP = b.ICNTL[1];
  b.MP = b.ICNTL[2];
  if (b.ICNTL[3] <= 0) b.LP = b.MP = 0;
  if (b.ICNTL[3] == 1) b.MP = 0;
  if (b.M < 1 || b.N < 1) return INFO[1] = -1, false;
  if (b.NE < 1) return INFO[1] = -2, false;
  if (b.NP < 0 || b.NP > b.N) return INFO[1] = -7, false;
  const i32 need = std::max(b.M, b.NE + 2);
  if (b.LFACT < need) {
    INFO[1] = -3;
    INFO[4] = need;
    return false;
  }
  if (b.JOB == 2 || b.JOB == 3) {
    if (b.IRNF[1] != 0) return INFO[1] = -6, false;
  } else if (b.JOB != 1) {
    return INFO[1] = -5, false;
  }
  return true;
}

struct ma50_args {
  i32 m, n, ne, job;
  vz::fview<float> aa;
  vz::fview<i32> irna, iptra;
  vz::fview<float> cntl;
  vz::fview<i32> icntl, ip, iq;
  i32 np, lfact;
  vz::fview<float> fact;
  vz::fview<i32> irnf, iptrl, iptru;
  vz::fview<float> w;
  vz::fview<i32> iw, info;
};

// Every array must be as long as the routine will index it, and the block's own structure
// must stay inside it.
void check_arrays(const ma50_args& a, const char* name, vz::errmes_t& errmes) {
  auto short_of = [](std::int64_t have, std::int64_t need) { return need > 0 && have < need; };
  const bool bad =
      a.cntl.size() < 4 || a.icntl.size() < 7 || a.info.size() < 7 ||
      (a.m >= 1 && a.n >= 1 && a.ne >= 1 &&
       (short_of(a.aa.size(), a.ne) || short_of(a.irna.size(), a.ne) ||
        short_of(a.iptra.size(), a.n) || short_of(a.ip.size(), a.m) || a.iq.size() < 1 ||
        (a.iq(1) > 0 && a.iq.size() < a.n) ||
        short_of(a.fact.size(), a.lfact) || short_of(a.irnf.size(), a.lfact) ||
        short_of(a.iptrl.size(), a.n) || short_of(a.iptru.size(), a.n) ||
        short_of(a.w.size(), a.m) || short_of(a.iw.size(), static_cast<i64>(a.m) + 2LL * a.n)));
  if (bad) {
    errmes = "E-Array shorter than the sizes passed";
    termination::error_stop(name, errmes, termination::prog_err_id);
  }
}

void check_matrix(const block_lu& b, const char* name, vz::errmes_t& errmes) {
  bool bad = false;
  i32 prev = 1;
  for (i32 j = 1; j <= b.N && !bad; ++j) {
    const i32 s = b.IPTRA[j];
    if (s < prev || s > b.NE + 1) bad = true;
    prev = s;
  }
  if (!bad) {
    // One unsigned comparison per entry, the results gathered without a branch.
    const std::uint32_t m = static_cast<std::uint32_t>(b.M);
    bool out = false;
    for (i32 k = 1; k <= b.NE; ++k) out |= static_cast<std::uint32_t>(b.IRNA[k]) - 1u >= m;
    bad = out;
  }
  if (b.JOB != 1 && !bad) {
    i32 last = 2;
    for (i32 k = 1; k <= b.N && !bad; ++k) {
      if (b.IPTRU[k] < last || b.IPTRL[k] < b.IPTRU[k] || b.IPTRL[k] > b.LFACT) bad = true;
      last = b.IPTRL[k];
    }
    for (i32 k = 1; k <= b.N && !bad; ++k)
      for (i32 p = b.IPTRU[k] + 1; p <= b.IPTRL[k] && !bad; ++p)
        if (b.IRNF[p] < 1 || b.IRNF[p] > b.M) bad = true;
    // The full part's row list.
    const i32 mf = b.IRNF[2];
    if (!bad && (mf < 0 || mf > b.M ||
                 static_cast<i64>(b.IPTRL[b.N]) + mf + (b.N - b.NP) > b.LFACT))
      bad = true;
    for (i32 i = 1; i <= mf && !bad; ++i) {
      const i32 row = b.IRNF[b.IPTRL[b.N] + i];
      if (row < 1 || row > b.M) bad = true;
    }
  }
  if (bad) {
    errmes = "E-Matrix or factor structure out of range";
    termination::error_stop(name, errmes, termination::prog_err_id);
  }
}

block_lu make_block(const ma50_args& a, float& rinfo, const i32* debg, i32 mmdebg, i32* hold,
                    float* holdr, vz::errmes_t* errmes, bool resumable) {
  return block_lu{a.m, a.n, a.ne, a.job, a.np, a.lfact,
                  a.aa.data() - 1, a.irna.data() - 1, a.iptra.data() - 1, a.cntl.data() - 1,
                  a.icntl.data() - 1, a.ip.data() - 1, a.iq.data() - 1, a.fact.data() - 1,
                  a.irnf.data() - 1, a.iptrl.data() - 1, a.iptru.data() - 1, a.w.data() - 1,
                  a.iw.data() - 1, a.info.data() - 1, rinfo, debg, mmdebg, hold, holdr, errmes,
                  resumable};
}

void run_fresh(block_lu& b) {
  b.set_up();
  if (b.JOB == 3) b.rebuild_ip_job3();
  for (i32 k = 1; k <= b.JLAST; ++k) b.IW[b.M + b.N + k] = b.IPTRL[k];
  b.K = b.JLAST + 1;
  const bool go_on = (b.JOB == 2) ? refactorise(b) : eliminate(b, true);
  if (go_on) dense_part(b);
}

}  // namespace

void ma50bg(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job,
            vz::fview<float> aa, vz::fview<std::int32_t> irna, vz::fview<std::int32_t> iptra,
            vz::fview<float> cntl, vz::fview<std::int32_t> icntl, vz::fview<std::int32_t> ip,
            vz::fview<std::int32_t> iq, std::int32_t np, std::int32_t lfact,
            vz::fview<float> fact, vz::fview<std::int32_t> irnf, vz::fview<std::int32_t> iptrl,
            vz::fview<std::int32_t> iptru, vz::fview<float> w, vz::fview<std::int32_t> iw,
            vz::fview<std::int32_t> info, float& rinfo, std::int32_t mmdebg,
            vz::fview<std::int32_t> debg, vz::fview<std::int32_t> holdint50b,
            vz::fview<float> holdreal50b, vz::errmes_t& errmes) {
  const ma50_args a{m, n, ne, job, aa, irna, iptra, cntl, icntl, ip, iq, np, lfact, fact, irnf,
                    iptrl, iptru, w, iw, info};
  if (holdint50b.size() < 34 || holdreal50b.size() < 5) {
    fatal(errmes, "E-Saved-state arrays too short", termination::prog_err_id);
    return;
  }
  check_arrays(a, "MA50BG", errmes);
  const i32 dn = static_cast<i32>(std::min<i64>(mmdebg, debg.size()));
  block_lu b = make_block(a, rinfo, dn > 0 ? debg.data() - 1 : nullptr, dn,
                          holdint50b.data() - 1, holdreal50b.data() - 1, &errmes, true);
  const i32 pending = holdint50b(1);
  if (pending == 0) {
    if (start_fresh(b)) {
      check_matrix(b, "MA50BG", errmes);
      run_fresh(b);
    }
    if (info(1) < 0) b.unit_error();
    return;
  }
  if (pending != 1) {
    fatal(errmes, "E-Unexpected value of HoldInt50B(1)", termination::prog_err_id);
    return;
  }
  // Resumption after an enlargement of FACT and IRNF.
  info(1) = 0;
  if (holdint50b(h_drop) != 0 && holdint50b(h_drop) != 1) {
    fatal(errmes, "E-Unexpected HoldInt50B(3) value", termination::prog_err_id);
    return;
  }
  b.restore_state();
  const i32 previouslfact = holdint50b(h_prevlfact);
  const auto entry = static_cast<resume_entry>(holdint50b(h_jdummy));
  holdint50b(h_pending) = 0;
  const i64 lfactextra = static_cast<i64>(lfact) - previouslfact;
  if (lfactextra < 1) {
    say(m_str::str("\\\\n [MA50BG. LFACT=") + num(lfact) + ", PreviousLFACT=" + num(previouslfact) +
        ".]");
    fatal(errmes, "E-Expect LFACTExtra > 0", termination::prog_err_id);
    return;
  }
  const i32 extra = static_cast<i32>(lfactextra);
  // The tail holds something only once the full part is in place (a stop while loading a
  // full column). A stop while setting the full part up, or before it, leaves the tail empty:
  // its bounds are then derived afresh from the new LFACT, never moved.
  b.full_set = entry == at_load && b.K > b.NP;
  if (b.full_set) {
    if (b.IF1 < 1 || b.IF2 < b.IF1 - 1 || b.IF2 > previouslfact ||
        static_cast<i64>(b.MF) + b.NF > previouslfact - b.IF1 + 1) {
      fatal(errmes, "E-Unexpected saved state of the full part", termination::prog_err_id);
      return;
    }
    // (Columns computed together at the end have left nothing there yet.)
    if (b.IF2 >= b.IF1 && !b.full_together()) {
      std::memmove(b.FACT + b.IF1 + extra, b.FACT + b.IF1, sizeof(float) * (b.IF2 - b.IF1 + 1));
      // What the move left below the full part's new place holds nothing that is read again.
      const i64 left = std::min<i64>(extra, static_cast<i64>(b.IF2) - b.IF1 + 1);
      vz::os::discard_pages(b.FACT + b.IF1, sizeof(float) * static_cast<std::size_t>(left));
    }
    const i32 cnt = b.MF + b.NF;
    std::memmove(b.IRNF + previouslfact - cnt + 1 + extra, b.IRNF + previouslfact - cnt + 1,
                 sizeof(i32) * cnt);
    b.IF1 += extra;
    b.IF2 += extra;
  } else {
    b.IF1 = lfact + 1;
    b.IF2 = 0;
  }
  b.IL1 = b.IF1 - 1 + b.IA1 - b.IA2;
  b.IL2 = b.IL1 - 1;
  if (eliminate(b, false)) dense_part(b);
  if (info(1) < 0) b.unit_error();
}

void ma50b(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job,
           vz::fview<float> aa, vz::fview<std::int32_t> irna, vz::fview<std::int32_t> iptra,
           vz::fview<float> cntl, vz::fview<std::int32_t> icntl, vz::fview<std::int32_t> ip,
           vz::fview<std::int32_t> iq, std::int32_t np, std::int32_t lfact,
           vz::fview<float> fact, vz::fview<std::int32_t> irnf, vz::fview<std::int32_t> iptrl,
           vz::fview<std::int32_t> iptru, vz::fview<float> w, vz::fview<std::int32_t> iw,
           vz::fview<std::int32_t> info, float& rinfo) {
  const ma50_args a{m, n, ne, job, aa, irna, iptra, cntl, icntl, ip, iq, np, lfact, fact, irnf,
                    iptrl, iptru, w, iw, info};
  vz::errmes_t errmes;
  check_arrays(a, "MA50B", errmes);
  block_lu b = make_block(a, rinfo, nullptr, 0, nullptr, nullptr, &errmes, false);
  if (start_fresh(b)) {
    check_matrix(b, "MA50B", errmes);
    run_fresh(b);
  }
  if (info(1) < 0) b.unit_error();
}

void ma50_give_back_work() {
  std::vector<l_span>().swap(span_work);
  std::vector<i32>().swap(path_work);
  std::vector<std::uint8_t>().swap(finite_work);
  ahead = ahead_state{};
  std::vector<float>().swap(together_work);
  std::vector<std::pair<i32, i32>>().swap(together_order);
}

namespace {
const bool work_reset_registered = vz::state::register_reset(&ma50_give_back_work);
}
