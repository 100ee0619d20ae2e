#include "lu/ma50_analyse.hpp"

#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/clocks.hpp"
#include "core/m_str.hpp"
#include "core/os_seam.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "lu/lu_views.hpp"
#include "lu/ma50_dense.hpp"
#include "manref/vzmanref.hpp"

namespace {

using i32 = std::int32_t;
using i64 = std::int64_t;

m_str::str num(i64 v) { return m_str::str(std::to_string(v)); }
using vz_output::say;

// Integer working quantities; saved as a whole in HOLDINT50A(2..56) on an interruption.
struct ints {
  i32 LP, MP, MORD, NORD, NULLR, NULLJ, NERED, NEFACT, DISPC, DISPR, MINC, MSRCH, ISRCH, JLAST;
  i32 PIVOT, JPIV, IPIV, PIVBEG, PIVEND, J, KR, KC, I, IFILL, NUPD, NEDEC, NEKEPT, ZERODROP;
  i32 ROWLISTS, MINLANEW, NEWJ, KFILL;
};
static_assert(sizeof(ints) <= 55 * sizeof(i32), "working integers exceed their save area");

// Real working quantities in the order of HOLDREAL50A.
struct reals {
  float ALEN, AMULT, ANEW, ASW, AU, COST, CPIV, MAXENT, PIVR, PIVRAT, U;
};

enum class outcome { done, interrupted, failed };

// Where the entries of a few long lines are: for a column, the place in IRN of each of its rows;
// for a row, the place in JCN of each of its columns. A dense row or column (a numeraire, a
// global aggregate) is then not searched entry by entry at every pivot that touches it. A line
// is followed once it has at least min_len entries and a 32nd of the other dimension; its places
// are taken afresh after the line moved as a whole (`stale`), and kept up where single entries
// move. A place is only a hint: it is used when the line holds that index there.
struct long_lines {
  static constexpr i32 min_len = 512;
  static constexpr int max_lines = 4;
  i32 other = 0;                        // the other dimension (indices 1..other)
  std::vector<i32> slot_of;             // line -> slot + 1, 0 when not followed
  std::vector<i32> line;                // slot -> line, 0 when free
  std::vector<std::vector<i32>> place;  // slot -> index -> place
  std::vector<char> fresh;              // slot -> the places are those of the line

  void init(i32 lines, i32 other_dim) {
    other = other_dim;
    slot_of.assign(static_cast<std::size_t>(lines) + 1, 0);
    line.assign(max_lines, 0);
    place.assign(max_lines, {});
    fresh.assign(max_lines, 0);
  }
  // The slot of line l of length len, followed from now on when it is long enough; -1 if not.
  int slot(i32 l, i32 len) {
    if (slot_of.empty()) return -1;
    const i32 k = slot_of[static_cast<std::size_t>(l)];
    if (k > 0) return k - 1;
    if (len < min_len || static_cast<i64>(len) * 32 < other) return -1;
    for (int q = 0; q < max_lines; ++q) {
      if (line[static_cast<std::size_t>(q)] != 0) continue;
      line[static_cast<std::size_t>(q)] = l;
      slot_of[static_cast<std::size_t>(l)] = q + 1;
      place[static_cast<std::size_t>(q)].assign(static_cast<std::size_t>(other) + 1, 0);
      fresh[static_cast<std::size_t>(q)] = 0;
      return q;
    }
    return -1;
  }
  int followed(i32 l) const { return slot_of.empty() ? -1 : slot_of[static_cast<std::size_t>(l)] - 1; }
  // Index idx of line l is now at place p.
  void moved(i32 l, i32 idx, i32 p) {
    const int q = followed(l);
    if (q >= 0 && idx > 0) place[static_cast<std::size_t>(q)][static_cast<std::size_t>(idx)] = p;
  }
  void stale(i32 l) {
    const int q = followed(l);
    if (q >= 0) fresh[static_cast<std::size_t>(q)] = 0;
  }
  void all_stale() { std::fill(fresh.begin(), fresh.end(), 0); }
  // Line l is gone (eliminated): its slot is free again.
  void release(i32 l) {
    const int q = followed(l);
    if (q < 0) return;
    slot_of[static_cast<std::size_t>(l)] = 0;
    line[static_cast<std::size_t>(q)] = 0;
    place[static_cast<std::size_t>(q)] = {};
    fresh[static_cast<std::size_t>(q)] = 0;
  }
  // The place of index idx in line l (entries at ind(first .. first+len-1)), 0 when it has none;
  // q is the line's slot.
  template <class Ind>
  i32 find(int q, i32 idx, i32 first, i32 len, Ind ind) {
    std::vector<i32>& pl = place[static_cast<std::size_t>(q)];
    if (!fresh[static_cast<std::size_t>(q)]) {
      for (i32 p = first; p < first + len; ++p) pl[static_cast<std::size_t>(ind(p))] = p;
      fresh[static_cast<std::size_t>(q)] = 1;
    }
    const i32 p = pl[static_cast<std::size_t>(idx)];
    return p >= first && p < first + len && ind(p) == idx ? p : 0;
  }
};

struct pivot_analysis {
  bool suite;
  i32 M, N, NE, LA;
  vz::ref1<float> A;
  vz::ref1<i32> IRN, JCN, IQ, IP, JFIRST, LENR, LASTR, NEXTR, IW, IFIRST, LENC, LASTC, NEXTC;
  vz::ref1<float> CNTL;
  vz::ref1<i32> ICNTL, INFO;
  float& RINFO;
  i32& NP;
  i32 mmdebg = 0;
  vz::fview<i32> debg;
  std::string_view mode = "yes";
  bool reallocflag = false;
  float* cpucompress = nullptr;
  vz::errmes_t* errmes = nullptr;
  ints s{};
  reals r{};
  long_lines long_cols, long_rows;

  pivot_analysis(bool suite_, i32& np, float& rinfo) : suite(suite_), RINFO(rinfo), NP(np) {}

  bool dbg(i32 k) const { return suite && k <= mmdebg && k <= debg.size() && debg(k) != 0; }
  const char* name() const { return suite ? "MA50AG" : "MA50A"; }
  bool rowlists() const { return s.ROWLISTS != 0; }

  // Count lists (doubly linked, one per count; members inserted at the head). The same code
  // serves the columns (JFIRST, NEXTC, LASTC) and the rows (IFIRST, NEXTR, LASTR).
  static void unlink(i32 x, vz::ref1<i32> head, vz::ref1<i32> next, vz::ref1<i32> last,
                     vz::ref1<i32> len) {
    const i32 p = last(x), q = next(x);
    if (p == 0) head(len(x)) = q; else next(p) = q;
    if (q > 0) last(q) = p;
  }
  static void link(i32 x, vz::ref1<i32> head, vz::ref1<i32> next, vz::ref1<i32> last,
                   vz::ref1<i32> len) {
    const i32 q = head(len(x));
    next(x) = q;
    last(x) = 0;
    if (q > 0) last(q) = x;
    head(len(x)) = x;
  }
  void col_unlink(i32 j) { unlink(j, JFIRST, NEXTC, LASTC, LENC); }
  void col_link(i32 j) { link(j, JFIRST, NEXTC, LASTC, LENC); }
  void row_unlink(i32 i) { unlink(i, IFIRST, NEXTR, LASTR, LENR); }
  void row_link(i32 i) { link(i, IFIRST, NEXTR, LASTR, LENR); }

  // Orders column j without a pivot row.
  void order_empty_column(i32 j) {
    if (j > s.JLAST) {
      IQ(j) = -(s.JLAST + 1 + s.NULLJ);
      ++s.NULLJ;
    } else {
      ++s.NORD;
      IQ(j) = -s.NORD;
      if (s.NORD == s.JLAST) jlast_reached();
    }
  }
  void jlast_reached() {
    s.NORD = s.JLAST + s.NULLJ;
    s.NULLJ = 0;
    s.JLAST = N;
  }

  float column_max(i32 j) const {
    if (LENC(j) <= 0) return 0.0f;
    const i32 k = IQ(j) + static_cast<i32>(cblas_isamax(LENC(j), &A(IQ(j)), 1));
    return std::fabs(A(k));
  }
  i32 find_in_column(i32 j, i32 i) const {
    for (i32 k = IQ(j); k < IQ(j) + LENC(j); ++k)
      if (IRN(k) == i) return k;
    return 0;
  }
  // The same places, from the places of a long line where it is followed.
  i32 column_entry(i32 j, i32 i) {
    const int q = long_cols.slot(j, LENC(j));
    if (q < 0) return find_in_column(j, i);
    return long_cols.find(q, i, IQ(j), LENC(j), [this](i32 k) { return IRN(k); });
  }
  i32 row_entry(i32 i, i32 j) {
    const int q = long_rows.slot(i, LENR(i));
    if (q < 0) {
      for (i32 p = IP(i); p < IP(i) + LENR(i); ++p)
        if (JCN(p) == j) return p;
      return 0;
    }
    return long_rows.find(q, j, IP(i), LENR(i), [this](i32 p) { return JCN(p); });
  }
  // Takes column j out of row i: the row's last entry fills its place.
  void remove_from_row(i32 i, i32 j) {
    const i32 p = row_entry(i, j);
    LENR(i) -= 1;
    if (p == 0) return;
    const i32 last = IP(i) + LENR(i);
    JCN(p) = JCN(last);
    JCN(last) = 0;
    if (p != last) long_rows.moved(i, JCN(p), p);
  }

  outcome fatal(std::string_view msg, i32 code) {
    *errmes = msg;
    termination::error_stop(name(), msg, code);
    INFO(1) = -99;
    return outcome::failed;
  }

  // Compression of the column (reals) or row storage; empty lists are parked at the new end.
  void compress(bool columns) {
    (columns ? long_cols : long_rows).all_stale();
    float c1 = 0.0f, c2 = 0.0f;
    vz::errmes_t e;
    if (suite) vzcpu(c1, e);
    const i32 n = columns ? N : M;
    vz::ref1<i32> ptr = columns ? IQ : IP;
    vz::ref1<i32> len = columns ? LENC : LENR;
    const bool pivcol = columns;
    for (i32 j = 1; j <= n; ++j)
      if (ptr(j) > 0 && len(j) == 0 && !(pivcol && j == s.JPIV)) ptr(j) = 0;
    i32& disp = columns ? s.DISPC : s.DISPR;
    vz::fview<float> av(&A(1), {vz::fdim(LA)});
    vz::fview<i32> indv(columns ? &IRN(1) : &JCN(1), {vz::fdim(LA)});
    vz::fview<i32> ptrv(&ptr(1), {vz::fdim(n)});
    ma50d(LA, av, indv, ptrv, n, disp, columns);
    for (i32 j = 1; j <= n; ++j)
      if (ptr(j) == 0 && len(j) == 0) ptr(j) = disp;
    if (suite) {
      vzcpu(c2, e);
      *cpucompress += c2 - c1;
    }
    if (columns) {
      s.PIVBEG = IQ(s.JPIV);
      s.PIVEND = s.PIVBEG + LENC(s.JPIV) - 1;
    }
  }

  // A shortage of storage; true when compression made enough room, otherwise the step ends
  // here (INFO(1) = 11 with the state saved, or -3).
  bool shortage(bool columns) {
    INFO(2) += 1;
    bool docompress = true;
    if (suite) {
      const std::string_view m = trim(mode);
      if (m == "no") docompress = false;
      else if (m == "few") docompress = INFO(2) <= 5;
      if (dbg(121) && reallocflag) {
        docompress = false;
        say("  [Suppressing next compression - DEBG(121) is set.]");
      }
    }
    if (docompress) compress(columns);
    const i64 need = columns ? static_cast<i64>(s.DISPC) + LENC(s.J) + s.IFILL
                             : static_cast<i64>(s.DISPR) + LENR(s.I);
    if (columns ? (static_cast<i64>(LA) + 1 >= need) : (static_cast<i64>(LA) >= need)) return true;
    s.MINLANEW = static_cast<i32>(need);
    INFO(3) = std::max(INFO(3), s.MINLANEW);
    return false;
  }

  static std::string_view trim(std::string_view v) {
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return v;
  }

  // After a shortage that compression did not cure.
  outcome interrupt(bool columns, vz::fview<i32> holdint, vz::fview<float> holdreal) {
    if (!suite || dbg(109)) {
      INFO(1) = -3;
      return outcome::failed;
    }
    if (s.MINLANEW < 1) {
      say("\\\\n It seems that there has been integer overflow when \\\\n  calculating minimum size "
          "of MMNZ for LU decomposition.");
      say(" Sorry, that means that you cannot access enough memory\\\\n  to complete the LU "
          "decomposition.");
      vzmanref::manreftt("vzd9.4.1.1", "[See section 4.1.1 of VZD-9.]", *errmes);
      if (columns)
        vz_output::vz_to_out_7('t', 0, " [The three integers summed were DISPC=", num(s.DISPC),
                               ", LENC(J)=", num(LENC(s.J)), " and IFILL=", num(s.IFILL), ".]");
      else
        vz_output::vz_to_out_5('t', 0, " [The two integers added were DISPR=", num(s.DISPR),
                               " and LENR(I)=", num(LENR(s.I)), ".]");
      return fatal("E-MinMMNZ too large", termination::user_err_id);
    }
    holdint(1) = columns ? 1 : 2;
    std::memcpy(&holdint(2), &s, sizeof(ints));
    holdint(57) = s.MINLANEW;
    std::memcpy(&holdreal(1), &r, sizeof(reals));
    INFO(1) = 11;
    return outcome::interrupted;
  }

  outcome setup();
  bool choose_by_order(bool& zero);
  bool search(bool& zero);
  outcome run(i32 resume, vz::fview<i32> holdint, vz::fview<float> holdreal);
  void complete();
};

outcome pivot_analysis::setup() {
  INFO(1) = 0;
  INFO(2) = 0;
  INFO(3) = NE;
  INFO(4) = NE;
  for (i32 k = 5; k <= 7; ++k) INFO(k) = 0;
  RINFO = 0.0f;
  if (M < 1 || N < 1) return INFO(1) = -1, outcome::failed;
  if (NE < 1) return INFO(1) = -2, outcome::failed;
  if (LA < NE) return INFO(1) = -3, outcome::failed;
  // The column starts and the row indices must describe the NE entries.
  for (i32 j = 1; j <= N; ++j) {
    const i32 end = j < N ? IQ(j + 1) : NE + 1;
    if (IQ(j) < 1 || IQ(j) > end || end > NE + 1 || (j == 1 && IQ(1) != 1))
      return fatal("E-Column starts do not describe the entries of the block",
                   termination::prog_err_id);
  }
  for (i32 k = 1; k <= NE; ++k)
    if (IRN(k) < 1 || IRN(k) > M)
      return fatal("E-Row index out of range in the block", termination::prog_err_id);

  r.U = CNTL(2);
  if (!(r.U >= 0.0f)) r.U = 0.0f;
  r.U = std::min(r.U, 1.0f);
  s.MSRCH = ICNTL(4) == 0 ? N : ICNTL(4);
  s.JLAST = N - ICNTL(6);
  if (s.JLAST < 1 || s.JLAST > N) s.JLAST = N;
  for (i32 j = 1; j < N; ++j) LENC(j) = IQ(j + 1) - IQ(j);
  LENC(N) = NE - IQ(N) + 1;
  i32 ne = NE;
  if (CNTL(3) > 0.0f) {
    i32 k = 0;
    for (i32 j = 1; j <= N; ++j) {
      const i32 b = IQ(j), len = LENC(j);
      IQ(j) = k + 1;
      for (i32 p = b; p < b + len; ++p) {
        if (std::fabs(A(p)) >= CNTL(3)) {
          ++k;
          A(k) = A(p);
          IRN(k) = IRN(p);
        } else {
          INFO(6) += 1;
        }
      }
      LENC(j) = k + 1 - IQ(j);
    }
    ne = k;
  }
  s.NEKEPT = ne;
  if (ICNTL(7) == 2) {
    for (i32 i = 1; i <= M; ++i) NEXTR(i) = IP(i);
    if (ICNTL(4) != 1) return INFO(1) = -6, outcome::failed;
  }
  s.ROWLISTS = ICNTL(4) <= 0 ? 1 : 0;
  for (i32 i = 1; i <= M; ++i) {
    LENR(i) = 0;
    IW(i) = 0;
  }
  for (i32 k = 1; k <= ne; ++k) LENR(IRN(k)) += 1;
  i32 pos = 1;
  for (i32 i = 1; i <= M; ++i) {
    pos += LENR(i);
    IP(i) = pos;
  }
  for (i32 j = 1; j <= N; ++j) {
    for (i32 k = IQ(j); k < IQ(j) + LENC(j); ++k) {
      const i32 i = IRN(k);
      if (IW(i) == j) {
        INFO(1) = -4;
        return outcome::failed;
      }
      IW(i) = j;
      IP(i) -= 1;
      JCN(IP(i)) = j;
    }
  }
  for (i32 i = 1; i <= M; ++i) IW(i) = 0;
  s.DISPC = ne + 1;
  s.DISPR = ne + 1;
  if (rowlists())
    for (i32 c = 1; c <= N; ++c) IFIRST(c) = 0;
  for (i32 c = 1; c <= M; ++c) JFIRST(c) = 0;
  for (i32 i = M; i >= 1; --i) {
    if (LENR(i) == 0) {
      IP(i) = -(M - s.NULLR);
      ++s.NULLR;
    } else if (rowlists()) {
      row_link(i);
    }
  }
  for (i32 j = N; j >= 1; --j) {
    if (LENC(j) > 0) col_link(j);
    else if (ICNTL(7) != 2) order_empty_column(j);
  }
  s.MINC = 1;
  s.NERED = ne;
  s.PIVOT = 1;
  long_cols.init(N, M);
  long_rows.init(M, N);
  return outcome::done;
}

// Pivot in the given column order; false when the order is faulty.
bool pivot_analysis::choose_by_order(bool& zero) {
  const i32 j = IFIRST(s.PIVOT);
  if (j < 1 || j > N || IQ(j) < 0) return false;
  s.JPIV = j;
  s.IPIV = 0;
  r.MAXENT = column_max(j);
  if (LENC(j) < 1 || r.MAXENT <= CNTL(4)) {
    zero = true;
    return true;
  }
  r.AU = std::max(CNTL(4), r.U * r.MAXENT);
  i32 best = 0;
  for (i32 k = IQ(j); k < IQ(j) + LENC(j); ++k) {
    if (std::fabs(A(k)) < r.AU) continue;
    const i32 i = IRN(k);
    if (best == 0 || NEXTR(i) < NEXTR(best)) best = i;
  }
  if (best == 0) {
    zero = true;
    return true;
  }
  s.IPIV = best;
  r.CPIV = static_cast<float>(LENC(j) - 1) * static_cast<float>(LENR(best) - 1);
  zero = false;
  return true;
}

// Markowitz search; false when no acceptable pivot exists.
bool pivot_analysis::search(bool& zero) {
  zero = false;
  s.ISRCH = 0;
  r.CPIV = static_cast<float>(M) * static_cast<float>(N);
  r.PIVRAT = 0.0f;
  const i32 left = M - s.MORD;
  auto has_row = [&](i32 c) { return rowlists() && c <= N && IFIRST(c) != 0; };
  while (s.MINC < left && JFIRST(s.MINC) == 0 && !has_row(s.MINC)) ++s.MINC;
  for (i32 c = s.MINC; c <= left; ++c) {
    r.ALEN = static_cast<float>(c - 1);
    if (r.CPIV <= r.ALEN * r.ALEN && ICNTL(4) == 0) return true;
    i32 visited = 0;
    for (i32 j = JFIRST(c); j > 0 && visited < N; j = NEXTC(j)) {
      ++visited;
      if (j > s.JLAST) continue;
      if (IQ(j) < 0) {
        if (suite) {
          fatal("E-Expect IQ(J) positive here", termination::prog_err_id);
          return false;
        }
        continue;
      }
      r.MAXENT = column_max(j);
      if (r.MAXENT <= CNTL(4)) {
        s.JPIV = j;
        s.IPIV = 0;
        zero = true;
        return true;
      }
      r.AU = std::max(CNTL(4), r.U * r.MAXENT);
      i32 k1 = IQ(j), k2 = IQ(j) + LENC(j) - 1;
      if (ICNTL(7) == 1) {
        const i32 k = find_in_column(j, j);
        if (k == 0) continue;
        k1 = k2 = k;
      }
      for (i32 k = k1; k <= k2; ++k) {
        const float v = std::fabs(A(k));
        if (v < r.AU) continue;
        const i32 i = IRN(k);
        r.COST = r.ALEN * static_cast<float>(LENR(i) - 1);
        r.PIVR = v / r.MAXENT;
        if (r.COST < r.CPIV || (r.COST == r.CPIV && r.PIVR > r.PIVRAT)) {
          r.CPIV = r.COST;
          r.PIVRAT = r.PIVR;
          s.IPIV = i;
          s.JPIV = j;
          if (r.COST <= r.ALEN * r.ALEN && ICNTL(4) == 0) return true;
        }
      }
      ++s.ISRCH;
      if (s.ISRCH >= s.MSRCH && r.PIVRAT > 0.0f) return true;
    }
    if (ICNTL(4) != 0) continue;
    if (r.CPIV <= r.ALEN * (r.ALEN + 1.0f)) return true;
    if (N - s.NORD < c || c > N) continue;
    visited = 0;
    for (i32 i = IFIRST(c); i > 0 && visited < M; i = NEXTR(i)) {
      ++visited;
      for (i32 p = IP(i); p < IP(i) + LENR(i); ++p) {
        const i32 j = JCN(p);
        if (j > s.JLAST) continue;
        if (ICNTL(7) == 1 && j != i) continue;
        r.COST = r.ALEN * static_cast<float>(LENC(j) - 1);
        if (!(r.COST < r.CPIV)) continue;
        r.MAXENT = column_max(j);
        if (r.MAXENT <= CNTL(4)) {
          s.JPIV = j;
          s.IPIV = 0;
          zero = true;
          return true;
        }
        const i32 k = find_in_column(j, i);
        const float v = k ? std::fabs(A(k)) : 0.0f;
        if (k == 0 || v < r.U * r.MAXENT) continue;
        r.CPIV = r.COST;
        r.PIVRAT = v / r.MAXENT;
        s.IPIV = i;
        s.JPIV = j;
        if (r.COST <= r.ALEN * (r.ALEN + 1.0f)) return true;
      }
    }
  }
  return r.PIVRAT > 0.0f;
}

void pivot_analysis::complete() {
  const i64 mleft = M - s.MORD, nleft = N - s.NORD;
  INFO(5) = s.MORD + static_cast<i32>(std::min(nleft - s.NULLJ, mleft - s.NULLR));
  for (i64 k = 1; k <= std::min(mleft, nleft); ++k)
    RINFO += static_cast<float>((mleft - k + 1) + 2 * (mleft - k) * (nleft - k));
  NP = s.NORD;
  const i64 est = s.NEFACT + 2LL * M + 2 + std::max(mleft * nleft, mleft + nleft);
  INFO(4) = static_cast<i32>(static_cast<std::uint32_t>(est));
  if (suite && mleft >= 46340) {
    vz_output::vz_to_out_3('t', 0,
                           "\\\\n %%WARNING. May have integer overflow calculating INFO(4)\\\\n     "
                           "since M-MORD=",
                           num(mleft), " in routine MA50AG.");
    termination::vzwrn("in", 1);
    *errmes = "W-May have integer overflow calculating INFO(4) in MA50AG";
  }
  INFO(7) = static_cast<i32>(mleft);
  INFO(6) += s.ZERODROP;
  i32 next = s.MORD;
  for (i32 i = 1; i <= M; ++i) IP(i) = IP(i) < 0 ? -IP(i) : ++next;
  next = s.NORD;
  for (i32 j = 1; j <= N; ++j) {
    if (IQ(j) < 0) {
      LASTC(j) = -IQ(j);
    } else {
      ++next;
      if (s.NULLJ > 0 && next == s.JLAST + 1) next += s.NULLJ;
      LASTC(j) = next;
    }
  }
  for (i32 j = 1; j <= N; ++j) IQ(LASTC(j)) = j;
  if (INFO(5) < std::min(M, N)) INFO(1) += 1;
}

outcome pivot_analysis::run(i32 resume, vz::fview<i32> holdint, vz::fview<float> holdreal) {
  if (resume == 1) goto resume_column;
  if (resume == 2) goto resume_row;
  for (; s.PIVOT <= N; ++s.PIVOT) {
    {
      if (dbg(122)) {
        std::printf("%s [MA50AG. Finding pivot number %9d in block of size %9d.]\n",
                    s.PIVOT == 1 ? " " : "+", s.PIVOT, N);
        std::fflush(stdout);
      }
      float dens = CNTL(1);
      if (!(dens <= 1.0f)) dens = 1.0f;
      if (static_cast<float>(s.NERED) >=
          dens * static_cast<float>(N - s.NORD) * static_cast<float>(M - s.MORD)) {
        i32 sizelimit = 10000;
        if (suite) {
          vz::ftext<8> cmpile;
          vz::errmes_t e;
          vzccmp(cmpile, e);
          const std::string_view c = trim(cmpile.view());
          if (c == "IF64" || c == "GF64" || c == "GFUnix") sizelimit = 45000;
        }
        if (!suite || M - s.MORD <= sizelimit) break;
      }
      bool zero = false;
      if (ICNTL(7) == 2) {
        if (!choose_by_order(zero)) {
          INFO(1) = -5;
          return outcome::failed;
        }
      } else if (!search(zero)) {
        if (INFO(1) == -99) return outcome::failed;
        INFO(1) += 2;
        if (suite) {
          vz_output::vz_to_out_3('t', 0,
                                 " [Information from MA50AG: no suitable diagonal pivot found,"
                                 "\\\\n   so switched to full matrix processing. INFO(1)=",
                                 num(INFO(1)), ".");
          vz_output::vz_to_out_5('t', 0, "  Full submatrix has ", num(M - s.MORD),
                                 " rows in a diagonal block with ", num(M), " rows.]");
        }
        break;
      }
      if (zero) s.IPIV = 0;
      // Bookkeeping of the pivot.
      const i32 jp = s.JPIV, ipv = s.IPIV;
      s.NEDEC = LENC(jp) + (ipv ? LENR(ipv) - 1 : 0);
      s.NEFACT += LENC(jp);
      ++s.NORD;
      s.NEWJ = s.NORD;  // final position of the pivot column
      if (s.NORD == s.JLAST) jlast_reached();
      s.PIVBEG = IQ(jp);
      s.PIVEND = s.PIVBEG + LENC(jp) - 1;
      if (rowlists())
        for (i32 k = s.PIVBEG; k <= s.PIVEND; ++k) row_unlink(IRN(k));
      if (ipv == 0) {
        if (CNTL(3) > 0.0f) s.ZERODROP += LENC(jp);
        if (LENC(jp) > 0) col_unlink(jp);
      } else {
        s.NEFACT += LENR(ipv) - 1;
        RINFO += 2.0f * r.CPIV + static_cast<float>(LENR(ipv));
        for (i32 p = IP(ipv); p < IP(ipv) + LENR(ipv); ++p) col_unlink(JCN(p));
        for (i32 k = s.PIVBEG; k <= s.PIVEND; ++k) {
          if (IRN(k) != ipv) continue;
          r.ASW = A(k);
          A(k) = A(s.PIVBEG);
          A(s.PIVBEG) = r.ASW;
          IRN(k) = IRN(s.PIVBEG);
          IRN(s.PIVBEG) = ipv;
          long_cols.moved(jp, IRN(k), k);
          long_cols.moved(jp, ipv, s.PIVBEG);
          break;
        }
      }
      const i32 below = ipv ? s.PIVBEG + 1 : s.PIVBEG;
      for (i32 k = below; k <= s.PIVEND; ++k) IW(IRN(k)) = k - s.PIVBEG + (ipv ? 0 : 1);
      for (i32 k = s.PIVBEG; k <= s.PIVEND; ++k) remove_from_row(IRN(k), jp);
    }
    // Update the other columns of the pivot row.
    for (s.KR = 0; s.IPIV != 0 && s.KR < LENR(s.IPIV); ++s.KR) {
      {
        s.J = JCN(IP(s.IPIV) + s.KR);
        const i32 j = s.J;
        const i32 kp = column_entry(j, s.IPIV);
        r.AMULT = -A(kp) / A(s.PIVBEG);
        const i32 lastk = IQ(j) + LENC(j) - 1;
        A(kp) = A(lastk);
        IRN(kp) = IRN(lastk);
        IRN(lastk) = 0;
        LENC(j) -= 1;
        if (kp != lastk) long_cols.moved(j, IRN(kp), kp);
        s.NUPD = 0;
        const bool haverows = s.PIVEND > s.PIVBEG;
        if (haverows && long_cols.followed(j) >= 0) {
          // The rows of the pivot column (marked in IW) looked up in the long column j: the
          // same entries get the same updates as in the walk over the column below.
          for (i32 kk = s.PIVBEG + 1; kk <= s.PIVEND; ++kk) {
            const i32 i = IRN(kk);
            if (IW(i) <= 0) continue;
            const i32 k = column_entry(j, i);
            if (k == 0) continue;
            A(k) += r.AMULT * A(s.PIVBEG + IW(i));
            ++s.NUPD;
            IW(i) = -IW(i);
          }
        } else if (haverows) {
          for (i32 k = IQ(j); k < IQ(j) + LENC(j); ++k) {
            const i32 i = IRN(k);
            if (IW(i) > 0) {
              A(k) += r.AMULT * A(s.PIVBEG + IW(i));
              ++s.NUPD;
              IW(i) = -IW(i);
            }
          }
        }
        if (CNTL(3) > 0.0f) {
          i32 k = IQ(j);
          while (k < IQ(j) + LENC(j)) {
            if (std::fabs(A(k)) >= CNTL(3)) {
              ++k;
              continue;
            }
            const i32 i = IRN(k);
            const bool outside = IW(i) == 0 && rowlists() && IP(i) > 0;
            if (outside) row_unlink(i);
            remove_from_row(i, j);
            if (outside) {
              if (LENR(i) > 0) {
                row_link(i);
                s.MINC = std::min(s.MINC, LENR(i));
              } else {
                IP(i) = -(M - s.NULLR);
                ++s.NULLR;
              }
            }
            const i32 lk = IQ(j) + LENC(j) - 1;
            A(k) = A(lk);
            IRN(k) = IRN(lk);
            IRN(lk) = 0;
            LENC(j) -= 1;
            if (k != lk) long_cols.moved(j, IRN(k), k);
            INFO(6) += 1;
            s.NERED -= 1;
          }
        }
        s.IFILL = (s.PIVEND - s.PIVBEG) - s.NUPD;
        INFO(3) = std::max(INFO(3), s.NERED + LENC(j) + s.IFILL);
        s.NERED += s.IFILL;
        if (s.IFILL == 0) {
          for (i32 k = s.PIVBEG + 1; k <= s.PIVEND; ++k) IW(IRN(k)) = std::abs(IW(IRN(k)));
          continue;
        }
        // Room for IFILL more entries in column j.
        const i32 end = IQ(j) + LENC(j);
        i32 nfree = 0;
        while (nfree < s.IFILL && end + nfree < s.DISPC && IRN(end + nfree) == 0) ++nfree;
        bool placed = nfree >= s.IFILL;
        if (!placed && end + nfree == s.DISPC &&
            static_cast<i64>(end) + s.IFILL - 1 <= LA) {
          s.DISPC = end + s.IFILL;
          placed = true;
        }
        if (!placed) {
          const i32 shortfall = s.IFILL - nfree;
          i32 before = 0;
          while (before < shortfall && IQ(j) - before - 1 >= 1 && IRN(IQ(j) - before - 1) == 0)
            ++before;
          if (before >= shortfall) {
            const i32 from = IQ(j);
            for (i32 k = 0; k < LENC(j); ++k) {
              A(from - shortfall + k) = A(from + k);
              IRN(from - shortfall + k) = IRN(from + k);
            }
            for (i32 k = from - shortfall + LENC(j); k < from + LENC(j); ++k) IRN(k) = 0;
            IQ(j) = from - shortfall;
            long_cols.stale(j);
            placed = true;
          }
        }
        if (placed) {
          for (i32 k = IQ(j) + LENC(j); k < IQ(j) + LENC(j) + s.IFILL; ++k) IRN(k) = 0;
          goto fill_rows;
        }
      }
    resume_column:
      if (resume == 1) {
        resume = 0;
        if (static_cast<i64>(LA) + 1 < static_cast<i64>(s.DISPC) + LENC(s.J) + s.IFILL &&
            !reallocflag)
          return fatal("E-Reallocation does not solve col problem", termination::prog_err_id);
      }
      {
        const i32 j = s.J;
        const i64 need = static_cast<i64>(s.DISPC) + LENC(j) + s.IFILL;
        if (suite && trim(mode) == "no")
          INFO(3) = std::max<i64>(INFO(3), std::min<i64>(need, INT32_MAX));
        if (static_cast<i64>(LA) + 1 < need && !shortage(true))
          return interrupt(true, holdint, holdreal);
        const i32 from = IQ(j), to = s.DISPC;
        for (i32 k = 0; k < LENC(j); ++k) {
          A(to + k) = A(from + k);
          IRN(to + k) = IRN(from + k);
          IRN(from + k) = 0;
        }
        IQ(j) = to;
        long_cols.stale(j);
        for (i32 k = to + LENC(j); k < to + LENC(j) + s.IFILL; ++k) IRN(k) = 0;
        s.DISPC = to + LENC(j) + s.IFILL;
        if (j == s.JPIV) {
          s.PIVBEG = IQ(j);
          s.PIVEND = s.PIVBEG + LENC(j) - 1;
        }
      }
    fill_rows:
      s.KFILL = 0;
      for (s.KC = 1; s.KC <= s.PIVEND - s.PIVBEG; ++s.KC) {
        {
          const i32 i = IRN(s.PIVBEG + s.KC);
          s.I = i;
          INFO(3) = std::max(INFO(3), s.NERED + LENR(i) + 1);
          if (IW(i) < 0) {
            IW(i) = -IW(i);
            continue;
          }
          r.ANEW = r.AMULT * A(s.PIVBEG + s.KC);
          if (std::fabs(r.ANEW) < CNTL(3)) {
            INFO(6) += 1;
            s.NERED -= 1;
            continue;
          }
          const i32 pos = IQ(s.J) + LENC(s.J);
          A(pos) = r.ANEW;
          IRN(pos) = i;
          LENC(s.J) += 1;
          long_cols.moved(s.J, i, pos);
          ++s.KFILL;
          // Adding column J to row i.
          const i32 after = IP(i) + LENR(i);
          if (after < s.DISPR && JCN(after) == 0) {
            JCN(after) = s.J;
            LENR(i) += 1;
            long_rows.moved(i, s.J, after);
            continue;
          }
          if (after == s.DISPR && s.DISPR <= LA) {
            JCN(after) = s.J;
            LENR(i) += 1;
            ++s.DISPR;
            long_rows.moved(i, s.J, after);
            continue;
          }
          if (IP(i) > 1 && JCN(IP(i) - 1) == 0) {
            // The row moves down one place and takes the index at its end, so that the order
            // of a row never depends on where storage happened to be free.
            IP(i) -= 1;
            for (i32 p = IP(i); p < IP(i) + LENR(i); ++p) JCN(p) = JCN(p + 1);
            JCN(IP(i) + LENR(i)) = s.J;
            LENR(i) += 1;
            long_rows.stale(i);
            continue;
          }
        }
      resume_row:
        if (resume == 2) {
          resume = 0;
          if (static_cast<i64>(LA) < static_cast<i64>(s.DISPR) + LENR(s.I) && !reallocflag)
            return fatal("E-Reallocation does not solve row problem", termination::prog_err_id);
        }
        {
          const i32 i = s.I;
          const i64 need = static_cast<i64>(s.DISPR) + LENR(i);
          if (suite && trim(mode) == "no")
            INFO(3) = std::max<i64>(INFO(3), std::min<i64>(need, INT32_MAX));
          if (static_cast<i64>(LA) < need && !shortage(false))
            return interrupt(false, holdint, holdreal);
          const i32 from = IP(i), to = s.DISPR;
          for (i32 k = 0; k < LENR(i); ++k) {
            JCN(to + k) = JCN(from + k);
            JCN(from + k) = 0;
          }
          IP(i) = to;
          JCN(to + LENR(i)) = s.J;
          LENR(i) += 1;
          s.DISPR = to + LENR(i);
          long_rows.stale(i);
        }
      }
      // Fill-in positions reserved but not used are freed.
      for (i32 k = IQ(s.J) + LENC(s.J); k < IQ(s.J) + LENC(s.J) + (s.IFILL - s.KFILL); ++k)
        IRN(k) = 0;
    }
    {
      const i32 jp = s.JPIV, ipv = s.IPIV;
      if (ipv != 0) {
        for (i32 p = IP(ipv); p < IP(ipv) + LENR(ipv); ++p) {
          const i32 j = JCN(p);
          if (LENC(j) > 0) {
            col_link(j);
            s.MINC = std::min(s.MINC, LENC(j));
          } else if (ICNTL(7) != 2) {
            order_empty_column(j);
          }
        }
        for (i32 p = IP(ipv); p < IP(ipv) + LENR(ipv); ++p) JCN(p) = 0;
        LENR(ipv) = 0;
        long_rows.release(ipv);
        IW(ipv) = 0;
        IRN(s.PIVBEG) = 0;
        ++s.MORD;
        IP(ipv) = -s.MORD;
      }
      for (i32 k = ipv ? s.PIVBEG + 1 : s.PIVBEG; k <= s.PIVEND; ++k) {
        const i32 i = IRN(k);
        IRN(k) = 0;
        IW(i) = 0;
        if (LENR(i) == 0) {
          IP(i) = -(M - s.NULLR);
          ++s.NULLR;
        } else if (rowlists()) {
          row_link(i);
          s.MINC = std::min(s.MINC, LENR(i));
        }
      }
      LENC(jp) = 0;
      long_cols.release(jp);
      IQ(jp) = -s.NEWJ;
      s.NERED -= s.NEDEC;
    }
  }
  complete();
  return outcome::done;
}

void run_analysis(pivot_analysis& pa, vz::fview<i32> holdint, vz::fview<float> holdreal) {
  i32 resume = 0;
  if (pa.suite) {
    if (pa.dbg(136)) {
      say("Called MA50AG. C/R to continue");
      std::string line;
      vz::os::read_terminal_line(line);
    }
    resume = holdint(1);
    if (resume != 0 && resume != 1 && resume != 2) {
      pa.fatal("E-Unexpected value of HoldInt50A(1)", termination::prog_err_id);
      return;
    }
  }
  if (resume != 0) {
    pa.INFO(1) = 0;
    std::memcpy(&pa.s, &holdint(2), sizeof(ints));
    std::memcpy(&pa.r, &holdreal(1), sizeof(reals));
    holdint(1) = 0;
  } else {
    pa.s.LP = pa.ICNTL(3) >= 1 ? pa.ICNTL(1) : 0;
    pa.s.MP = pa.ICNTL(3) >= 2 ? pa.ICNTL(2) : 0;
    if (pa.setup() != outcome::done) return;
  }
  pa.run(resume, holdint, holdreal);
}

// Storage of every argument array must cover the lengths the sizes imply.
bool fits(i32 m, i32 n, i32 la, vz::fview<float> a, vz::fview<i32> irn, vz::fview<i32> jcn,
          vz::fview<i32> iq, vz::fview<i32> ip, std::initializer_list<vz::fview<i32>> mlists,
          std::initializer_list<vz::fview<i32>> nlists, vz::fview<float> cntl,
          vz::fview<i32> icntl, vz::fview<i32> info) {
  if (m < 1 || n < 1 || la < 1) return true;  // caught by the argument checks
  if (a.size() < la || irn.size() < la || jcn.size() < la || iq.size() < n || ip.size() < m)
    return false;
  for (auto& v : mlists)
    if (v.size() < m) return false;
  for (auto& v : nlists)
    if (v.size() < n) return false;
  return cntl.size() >= 4 && icntl.size() >= 7 && info.size() >= 7;
}

// The arguments of both variants as the analysis's 1-based arrays.
void bind(pivot_analysis& pa, i32 m, i32 n, i32 ne, i32 la, vz::fview<float> a, vz::fview<i32> irn,
          vz::fview<i32> jcn, vz::fview<i32> iq, vz::fview<float> cntl, vz::fview<i32> icntl,
          vz::fview<i32> ip, vz::fview<i32> jfirst, vz::fview<i32> lenr, vz::fview<i32> lastr,
          vz::fview<i32> nextr, vz::fview<i32> iw, vz::fview<i32> ifirst, vz::fview<i32> lenc,
          vz::fview<i32> lastc, vz::fview<i32> nextc, vz::fview<i32> info) {
  pa.M = m, pa.N = n, pa.NE = ne, pa.LA = la;
  pa.A = vz::one_based(a), pa.IRN = vz::one_based(irn), pa.JCN = vz::one_based(jcn);
  pa.IQ = vz::one_based(iq), pa.IP = vz::one_based(ip), pa.JFIRST = vz::one_based(jfirst);
  pa.LENR = vz::one_based(lenr), pa.LASTR = vz::one_based(lastr);
  pa.NEXTR = vz::one_based(nextr), pa.IW = vz::one_based(iw);
  pa.IFIRST = vz::one_based(ifirst), pa.LENC = vz::one_based(lenc);
  pa.LASTC = vz::one_based(lastc), pa.NEXTC = vz::one_based(nextc);
  pa.CNTL = vz::one_based(cntl), pa.ICNTL = vz::one_based(icntl), pa.INFO = vz::one_based(info);
}

}  // namespace

void ma50ag(i32 m, i32 n, i32 ne, i32 la, vz::fview<float> a, vz::fview<i32> irn,
            vz::fview<i32> jcn, vz::fview<i32> iq, vz::fview<float> cntl, vz::fview<i32> icntl,
            vz::fview<i32> ip, i32& np, vz::fview<i32> jfirst, vz::fview<i32> lenr,
            vz::fview<i32> lastr, vz::fview<i32> nextr, vz::fview<i32> iw,
            vz::fview<i32> ifirst, vz::fview<i32> lenc, vz::fview<i32> lastc,
            vz::fview<i32> nextc, vz::fview<i32> info, float& rinfo, i32 mmdebg,
            vz::fview<i32> debg, vz::fview<i32> holdint50a, vz::fview<float> holdreal50a,
            std::string_view compressma48a, bool reallocrequestedbutnotdone,
            float& cpuforcompressions, vz::errmes_t& errmes) {
  if (!fits(m, n, la, a, irn, jcn, iq, ip, {jfirst, lenr, lastr, nextr, iw},
            {ifirst, lenc, lastc, nextc}, cntl, icntl, info) ||
      holdint50a.size() < 58 || holdreal50a.size() < 11) {
    errmes = "E-Arrays shorter than the sizes given";
    termination::error_stop("MA50AG", errmes.view(), termination::prog_err_id);
    return;
  }
  pivot_analysis pa(true, np, rinfo);
  bind(pa, m, n, ne, la, a, irn, jcn, iq, cntl, icntl, ip, jfirst, lenr, lastr, nextr, iw, ifirst,
       lenc, lastc, nextc, info);
  pa.mmdebg = mmdebg; pa.debg = debg; pa.mode = compressma48a;
  pa.reallocflag = reallocrequestedbutnotdone; pa.cpucompress = &cpuforcompressions;
  pa.errmes = &errmes;
  run_analysis(pa, holdint50a, holdreal50a);
}

void ma50a(i32 m, i32 n, i32 ne, i32 la, vz::fview<float> a, vz::fview<i32> irn,
           vz::fview<i32> jcn, vz::fview<i32> iq, vz::fview<float> cntl, vz::fview<i32> icntl,
           vz::fview<i32> ip, i32& np, vz::fview<i32> jfirst, vz::fview<i32> lenr,
           vz::fview<i32> lastr, vz::fview<i32> nextr, vz::fview<i32> iw,
           vz::fview<i32> ifirst, vz::fview<i32> lenc, vz::fview<i32> lastc,
           vz::fview<i32> nextc, vz::fview<i32> info, float& rinfo) {
  vz::errmes_t errmes;
  if (!fits(m, n, la, a, irn, jcn, iq, ip, {jfirst, lenr, lastr, nextr, iw},
            {ifirst, lenc, lastc, nextc}, cntl, icntl, info)) {
    errmes = "E-Arrays shorter than the sizes given";
    termination::error_stop("MA50A", errmes.view(), termination::prog_err_id);
    return;
  }
  pivot_analysis pa(false, np, rinfo);
  bind(pa, m, n, ne, la, a, irn, jcn, iq, cntl, icntl, ip, jfirst, lenr, lastr, nextr, iw, ifirst,
       lenc, lastc, nextc, info);
  pa.errmes = &errmes;
  float dummy = 0.0f;
  pa.cpucompress = &dummy;
  vz::farray<i32> hi{vz::fdim(58)};
  vz::farray<float> hr{vz::fdim(11)};
  run_analysis(pa, hi.view(), hr.view());
}
