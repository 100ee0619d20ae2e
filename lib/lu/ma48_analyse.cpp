#include "lu/ma48_analyse.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "command/ma48_choices.hpp"
#include "core/arith_checks.hpp"
#include "core/clocks.hpp"
#include "core/m_str.hpp"
#include "core/os_seam.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "lu/block_triangular.hpp"
#include "lu/lu_views.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma50_analyse.hpp"
#include "memory/kvmnz.hpp"

namespace {

using i32 = std::int32_t;
using i64 = std::int64_t;

m_str::str num(i64 v) { return m_str::str(std::to_string(v)); }
void say(const m_str::str& s) { vz_output::vz_to_out_1('t', 0, s); }

float cpu_now() {
  vz::errmes_t e;
  float t = 0.0f;
  vzcpu(t, e);
  return t;
}

std::string i8(i64 v) {
  char b[32];
  std::snprintf(b, sizeof b, "%8lld", static_cast<long long>(v));
  return b;
}

struct stats {
  i32 maxnz = 0, maxnzblock = -1, maxnzsize = -1, tottri = 0, totoff = 0;
};

struct analysis {
  bool suite;
  i32 M, N, NE, JOB;
  vz::fview<i32> keepv, iwv;
  vz::ref1<i32> KEEP, IW, ICNTL, INFO;
  vz::ref1<float> CNTL;
  float& RINFO;
  i32 mmdebg = 0;
  vz::fview<i32> debg;
  vz::errmes_t* errmes;
  stats st;
  // The matrix arrays.
  i32 LA = 0;
  vz::fview<float> av;
  vz::fview<i32> irnv, jcnv;
  vz::ref1<float> A;
  vz::ref1<i32> IRN, JCN;

  analysis(bool s, float& r, vz::errmes_t* e) : suite(s), RINFO(r), errmes(e) {}

  bool dbg(i32 k) const { return suite && k <= mmdebg && k <= debg.size() && debg(k) != 0; }

  void take_arrays() {
    if (!suite) return;
    LA = std::min({kvmnz::len_eqcoef(), kvmnz::len_eqrow(), kvmnz::len_eqcol()});
    av = kvmnz::eqcoef.view();
    irnv = kvmnz::eqrow.view();
    jcnv = kvmnz::eqcol.view();
    A = vz::one_based(av);
    IRN = vz::one_based(irnv);
    JCN = vz::one_based(jcnv);
  }

  bool stop(std::string_view msg) {
    *errmes = msg;
    termination::error_stop(suite ? "MA48AG" : "MA48A", errmes->view(), termination::prog_err_id);
    return false;
  }

  void run();
  bool checks();
  bool block_form(const vz::ma48_keep_offsets& o, i32& nb);
  void closing(float cpuforreallocates, float cpuforcompressions, i32 numberreallocates);
};

// Argument checks; false when the analysis ends here.
bool analysis::checks() {
  if (N < 1 || M < 1) {
    if (!suite) return INFO(1) = -1, false;
    stop("E-Expect M and N > 0");
    return false;
  }
  if (NE < 1) {
    if (!suite) return INFO(1) = -2, false;
    stop("E-Expect NE > 0");
    return false;
  }
  if (static_cast<i64>(LA) < 2LL * NE) {
    if (!suite) {
      INFO(1) = -3;
      INFO(3) = 2 * NE;
      return false;
    }
    vz_output::vz_to_out_4('t', 0, "LA=", num(LA), ", NE=", num(NE));
    stop("E-Expect LA >= 2*NE");
    return false;
  }
  if (JOB < 1 || JOB > 3) {
    if (!suite) return INFO(1) = -6, false;
    vz_output::vz_to_out_2('t', 0, "JOB=", num(JOB));
    stop("E-Unexpected JOB");
    return false;
  }
  // The arrays must hold what these sizes need.
  const i64 keepneed = vz::ma48_keep_length(M, N, std::min(M, N), ICNTL(8) != 0);
  if (keepv.size() < keepneed || iwv.size() < 6LL * M + 3LL * N || av.size() < LA ||
      irnv.size() < LA || jcnv.size() < LA) {
    stop("E-Arrays shorter than the sizes given");
    return false;
  }
  return true;
}

// Block triangular form of a square matrix (JOB = 1). False on structural singularity with
// ICNTL(7) not 0 (INFO(1) = -4) or after a fatal duplicate.
bool analysis::block_form(const vz::ma48_keep_offsets& o, i32& nb) {
  // Duplicate-free pattern column by column from IRN(NE+1), row marks in KEEP(2M+1..3M).
  auto head = [&](i32 j) -> i32& { return IW(N + 1 + j); };
  vz::ref1<i32> cstart{&IW(M + 2 * N + 1)}, clen{&IW(M + 3 * N + 1)}, iperm{&IW(M + 4 * N + 1)},
      ib{&IW(M + 5 * N + 1)}, pstart{&IW(M + 6 * N + 1)}, plen{&IW(M + 7 * N + 1)};
  vz::ref1<i32> mark{&KEEP(2 * M + 1)};
  for (i32 i = 1; i <= M; ++i) mark(i) = 0;
  i32 p = 0;
  for (i32 j = 1; j <= N; ++j) {
    cstart(j) = p + 1;
    for (i32 e = head(j); e > 0; e = JCN(e)) {
      const i32 i = IRN(e);
      if (mark(i) == j) {
        INFO(11) += 1;
        if (suite) {
          say(m_str::str("\\\\n Duplicate entry in position ") + num(p + 1) + " with indices " +
              num(i) + " and " + num(j) + ".");
          *errmes = "E-Duplicate entry";
          termination::error_stop("MA48AG", errmes->view(), termination::prog_err_id);
        }
        continue;
      }
      mark(i) = j;
      ++p;
      IRN(NE + p) = i;
    }
    clen(j) = p + 1 - cstart(j);
  }
  vz::fview<i32> icn = vz::section(irnv, NE + 1, std::max(p, 1));
  i32 numnz = 0;
  mc21a(N, icn, p, vz::view_of(&cstart(1), N), vz::view_of(&clen(1), N),
        vz::view_of(&iperm(1), N), numnz, vz::section(keepv, 2 * M + 1, 4 * N));
  INFO(10) = numnz;
  if (numnz < N) {
    if (ICNTL(7) != 0) {
      INFO(1) = -4;
      return false;
    }
    return true;  // analysed as a single block
  }
  for (i32 k = 1; k <= N; ++k) {
    pstart(k) = cstart(iperm(k));
    plen(k) = clen(iperm(k));
  }
  i32 num = 0;
  mc13d(N, icn, p, vz::view_of(&pstart(1), N), vz::view_of(&plen(1), N),
        vz::section(keepv, M + 1, N), vz::view_of(&ib(1), N), num,
        vz::section(keepv, 2 * M + 1, 3 * N));
  // Block orders, then merging of 1-by-1 blocks into triangular blocks.
  nb = 0;
  auto order = [&](i32 b) -> i32& { return KEEP(o.nblock + 3 * b); };
  auto value = [&](i32 b) -> i32& { return KEEP(o.mblock + 3 * b); };
  for (i32 b = 1; b <= num; ++b) {
    const i32 ord = (b < num ? ib(b + 1) : N + 1) - ib(b);
    if (ord == 1 && nb >= 1 && value(nb) < 0) {
      value(nb) -= 1;
      order(nb) += 1;
    } else {
      ++nb;
      order(nb) = ord;
      value(nb) = ord == 1 ? -1 : ord;
    }
  }
  const i32 minblk = std::max(ICNTL(6), 1);
  if (nb > 1) {
    i32 cur = 1;
    for (i32 b = 2; b <= nb; ++b) {
      if (order(cur) < minblk) {
        order(cur) += order(b);
        value(cur) = order(cur);
      } else {
        ++cur;
        order(cur) = order(b);
        value(cur) = value(b);
      }
    }
    nb = cur;
  }
  for (i32 b = 1; b <= nb; ++b)
    if (value(b) > 0) value(b) = 0;
  for (i32 j = 1; j <= N; ++j) KEEP(KEEP(M + j)) = j;
  for (i32 j = 1; j <= N; ++j) KEEP(M + j) = iperm(KEEP(M + j));
  return true;
}

void analysis::closing(float cpuforreallocates, float cpuforcompressions,
                       i32 numberreallocates) {
  if (!suite) return;
  vz_output::vz_to_out_5('t', 0, " [MA48AG. Minimum value of MMNZ to analyse is ", num(INFO(3)),
                         ".\\\\n    Estimate of minimum value to factorise is ", num(INFO(4)),
                         ".]");
  vzbas1_variables::totalcpuforreallocatesma48 += cpuforreallocates;
  const bool knows = vzbas1_variables::pgknowscputimes;
  if (knows && dbg(113) && cpuforcompressions > 0.0f)
    vz_output::vz_to_out_3('t', 0, " CPU time for compressions in MA50A is ",
                           m_str::str_from_re(cpuforcompressions, "F12.2"), " seconds");
  vzbas1_variables::totalcpuforcompressionsma48a += cpuforcompressions;
  if (knows && dbg(178) && numberreallocates > 0) {
    vz_output::vz_to_out_3('t', 0, " There were ", num(numberreallocates),
                           " reallocations of MMNZ etc in MA48AG via routine KVSVRAMNZ.");
    vz_output::vz_to_out_3('t', 0, "  CPU time for these reallocations was ",
                           m_str::str_from_re(cpuforreallocates, "F12.2"), " seconds.");
  }
}

void analysis::run() {
  float cpuforreallocates = 0.0f, cpuforcompressions = 0.0f;
  i32 numberreallocates = 0;
  take_arrays();
  if (!checks()) return;
  const vz::ma48_keep_offsets o(M, N);
  // Permutations given with JOB = 2.
  if (JOB == 2) {
    for (i32 k = N + 1; k <= N + std::max(M, N); ++k) IW(k) = 0;
    bool bad = false;
    for (i32 i = 1; i <= M && !bad; ++i) {
      const i32 r = KEEP(i);
      if (r < 1 || r > M || IW(N + r) == 1) bad = true;
      else IW(N + r) = 1;
    }
    for (i32 j = 1; j <= N && !bad; ++j) {
      const i32 c = KEEP(M + j);
      if (c < 1 || c > N || IW(N + c) == 2) bad = true;
      else IW(N + c) = 2;
    }
    if (bad) {
      INFO(1) = -5;
      closing(0.0f, 0.0f, 0);
      return;
    }
  }
  INFO(1) = 0;
  for (i32 k = 2; k <= 12; ++k) INFO(k) = 0;
  INFO(3) = 2 * NE;
  INFO(4) = NE;
  INFO(10) = std::min(M, N);
  RINFO = 0.0f;
  st.maxnz = 0;
  st.maxnzblock = -1;
  st.maxnzsize = -1;
  vz::farray<float> cntl5{vz::fdim(4)};
  vz::farray<i32> icntl5{vz::fdim(7)}, info5{vz::fdim(7)};
  for (i32 k = 1; k <= 4; ++k) cntl5(k) = CNTL(k);
  icntl5(1) = ICNTL(1);
  icntl5(2) = ICNTL(2);
  icntl5(3) = 0;
  icntl5(4) = ICNTL(4);
  icntl5(5) = ICNTL(5);
  icntl5(6) = 0;
  icntl5(7) = 0;
  if (JOB == 2) {
    icntl5(4) = 1;
    icntl5(7) = 2;
  }
  if (JOB == 3) icntl5(7) = 1;
  const i32 minblk = std::max(ICNTL(6), 1);
  const float tol = std::max(CNTL(4), 0.0f);

  // Column lists of the entries.
  auto head = [&](i32 j) -> i32& { return IW(N + 1 + j); };
  for (i32 j = 1; j <= N; ++j) head(j) = 0;
  for (i32 k = 1; k <= NE; ++k) {
    const i32 i = IRN(k), j = JCN(k);
    if (i < 1 || i > M || j < 1 || j > N) {
      INFO(12) += 1;
      if (suite) {
        say(m_str::str("\\\\n Index out of range for entry in position") + num(k) + "." +
            "\\\\n Row and column indices are " + num(i) + " and " + num(j) + " while N=" +
            num(N) + ".");
        stop("E-Index out of range: row " + std::to_string(i) + ", column " + std::to_string(j));
      }
      JCN(k) = 0;
      continue;
    }
    JCN(k) = head(j);
    head(j) = k;
  }
  // Block form or a single block.
  i32 nb = 1;
  bool formed = false;
  if (minblk < N && M == N && JOB == 1) {
    if (!block_form(o, nb)) {
      if (INFO(1) == -4) closing(0.0f, 0.0f, 0);
      return;
    }
    formed = INFO(10) == N;
  }
  if (!formed) {
    nb = 1;
    KEEP(o.nblock + 3) = N;
    KEEP(o.mblock + 3) = 0;
    if (JOB != 2) {
      for (i32 i = 1; i <= M; ++i) KEEP(i) = i;
      for (i32 j = 1; j <= N; ++j) KEEP(M + j) = j;
    }
  }
  KEEP(o.kblock + 3) = nb;
  auto order = [&](i32 b) { return KEEP(o.nblock + 3 * b); };
  auto tri = [&](i32 b) { return KEEP(o.mblock + 3 * b) < 0; };
  // Columns kept last.
  if (ICNTL(8) != 0) {
    const i32 lb = o.lblock(nb);
    if (JOB == 2) {
      i32 j0 = N + 1;
      for (i32 j = 1; j <= N; ++j)
        if (IW(j) == 0) {
          j0 = j;
          break;
        }
      KEEP(lb + 1) = N - j0 + 1;
    } else {
      i32 j1 = 1;
      for (i32 b = 1; b <= nb; ++b) {
        KEEP(lb + b) = 0;
        const i32 j2 = j1 + order(b) - 1;
        if (!tri(b) && order(b) > 1) {
          i32 front = j1, back = j2;
          while (front < back) {
            if (IW(KEEP(M + front)) == 0) {
              std::swap(KEEP(M + front), KEEP(M + back));
              KEEP(lb + b) += 1;
              --back;
            } else {
              ++front;
            }
          }
        }
        j1 = j2 + 1;
      }
    }
  }
  // Arrangement of the entries: diagonal blocks upwards from position 1, the rest downwards
  // from NE; position p stands for IRN(NE+p), A(NE+p).
  vz::ref1<i32> rmark{&IW(2 * N + 2)};
  for (i32 i = 1; i <= M; ++i) rmark(i) = 0;
  i32 K = 1, KO = NE;
  {
    i32 j1 = 1;
    for (i32 b = 1; b <= nb; ++b) {
      const i32 j2 = j1 + order(b) - 1;
      for (i32 J = j1; J <= j2; ++J) {
        const i32 c = KEEP(M + J);
        KEEP(o.iptrd + J) = K;
        KEEP(o.iptro + J) = KO;
        const i32 dstart = K, ostart = KO;
        if (tri(b)) {
          IRN(NE + K) = J;
          A(NE + K) = 0.0f;
          rmark(J) = K;
          ++K;
        }
        for (i32 e = head(c); e > 0;) {
          const i32 next = JCN(e);
          const i32 I = KEEP(IRN(e));
          const i32 pm = rmark(I);
          if ((pm >= dstart && pm < K) || (pm <= ostart && pm > KO)) {
            if (!formed) INFO(11) += 1;
            JCN(e) = pm;
            A(NE + pm) += A(e);
          } else if ((I >= j1 && I <= j2) || M != N) {
            IRN(NE + K) = I;
            A(NE + K) = A(e);
            rmark(I) = K;
            JCN(e) = K;
            ++K;
          } else {
            IRN(NE + KO) = I;
            A(NE + KO) = A(e);
            rmark(I) = KO;
            JCN(e) = KO;
            --KO;
          }
          e = next;
        }
      }
      j1 = j2 + 1;
    }
  }
  KEEP(o.iptrd + N + 1) = K;
  KEEP(o.iptro + N + 1) = KO;
  for (i32 p = 1; p < K; ++p) IRN(p) = IRN(NE + p);
  for (i32 p = KO + 1; p <= NE; ++p) IRN(p) = IRN(NE + p);
  for (i32 p = K; p <= KO; ++p) IRN(p) = 0;

  // Block analyses, from the last block to the first.
  vz::farray<i32> holdint{vz::fdim(58)};
  vz::farray<float> holdreal{vz::fdim(11)};
  float rinfo5 = 0.0f;
  float largest[2] = {0.0f, 0.0f};
  i32 bnum[2] = {0, 0}, bsize[2] = {0, 0};
  std::string btype[2];
  i32 ngen = 0;
  {
    i32 j2 = N;
    for (i32 b = nb; b >= 1; --b) {
      const i32 nc = order(b);
      const i32 j1 = j2 - nc + 1;
      const i32 k0 = KEEP(o.iptrd + j1) - 1;
      const i32 nzb = KEEP(o.iptrd + j2 + 1) - KEEP(o.iptrd + j1);
      if (tri(b)) {
        for (i32 J = j1; J <= j2; ++J) {
          if (std::fabs(A(NE + KEEP(o.iptrd + J))) > tol) INFO(5) += 1;
          IW(J) = J;
          IW(M + J) = J;
        }
        j2 = j1 - 1;
        continue;
      }
      for (i32 p = k0 + 1; p <= k0 + nzb; ++p) IRN(NE + p) = IRN(p) - (j1 - 1);
      IW(M + j1) = 1;
      for (i32 J = j1 + 1; J <= j2; ++J) IW(M + J) = KEEP(o.iptrd + J) - k0;
      const i32 nr = nb == 1 ? M : nc;
      if (JOB == 2) {
        for (i32 i = 1; i <= nr; ++i) IW(j1 - 1 + i) = i;
        for (i32 j = 1; j <= nc; ++j) IW(M + N + j1 - 1 + j) = j;
      }
      if (st.maxnz < nzb) {
        st.maxnz = nzb;
        st.maxnzblock = b;
        st.maxnzsize = nr;
      }
      INFO(7) = std::max(INFO(7), nr);
      INFO(9) += nzb;
      INFO(8) += nc;
      if (ICNTL(8) != 0) icntl5(6) = KEEP(o.lblock(nb) + b);
      if (dbg(112))
        vz_output::vz_to_out_5('t', 0, " [MA48AX. Calling MA50AX, JB=", num(b), ", NR=", num(nr),
                               ".]");
      if (suite) vzaprw("before calling MA50AG for block number ", i8(b), *errmes);
      holdint(1) = 0;
      bool notdone = false;
      float tstart = 0.0f;
      i32& np = KEEP(o.mblock + 3 * b);
      while (true) {
        if (dbg(136)) {
          say("About to call MA50AG. C/R to continue");
          std::string line;
          vz::os::read_terminal_line(line);
        }
        if (dbg(127) || dbg(117)) tstart = cpu_now();
        const i32 lab = LA - NE - k0;
        auto ablk = vz::section(av, NE + k0 + 1, lab);
        auto irnblk = vz::section(irnv, NE + k0 + 1, lab);
        auto jcnblk = vz::section(jcnv, NE + 1, LA - NE);
        auto iq = vz::section(iwv, M + j1, nc);
        auto ip = vz::section(iwv, j1, nr);
        auto wm = [&](i64 first) { return vz::section(iwv, first, nr); };
        auto ifirst = vz::section(iwv, M + N + j1, nc);
        auto lenc = vz::section(keepv, o.iptru + ngen + 1, nc);
        auto lastc = vz::section(keepv, o.iptrl + ngen + 1, nc);
        auto nextc = vz::section(iwv, 6LL * M + 2LL * N + 1, nc);
        if (suite) {
          ma50ag(nr, nc, nzb, lab, ablk, irnblk, jcnblk, iq, cntl5.view(), icntl5.view(), ip, np,
                 wm(M + 2LL * N + 1), wm(2LL * M + 2LL * N + 1), wm(3LL * M + 2LL * N + 1),
                 wm(4LL * M + 2LL * N + 1), wm(5LL * M + 2LL * N + 1), ifirst, lenc, lastc,
                 nextc, info5.view(), rinfo5, mmdebg, debg, holdint.view(), holdreal.view(),
                 vzbas1_variables::compressma48a.view().substr(0, 3), notdone,
                 cpuforcompressions, *errmes);
          vzaprw("after calling MA50AG for block number ", i8(b), *errmes);
        } else {
          ma50a(nr, nc, nzb, lab, ablk, irnblk, jcnblk, iq, cntl5.view(), icntl5.view(), ip, np,
                wm(M + 2LL * N + 1), wm(2LL * M + 2LL * N + 1), wm(3LL * M + 2LL * N + 1),
                wm(4LL * M + 2LL * N + 1), wm(5LL * M + 2LL * N + 1), ifirst, lenc, lastc,
                nextc, info5.view(), rinfo5);
        }
        if (info5(1) != 11) break;
        const float c1 = cpu_now();
        const bool trymore = !dbg(128);
        const i32 laprevious = LA;
        const i64 newmin = static_cast<i64>(NE) + holdint(57) + k0;
        const i32 newminvalue = static_cast<i32>(std::min<i64>(newmin, INT32_MAX));
        vz_output::vz_to_out_5('t', 0,
                               "\\\\n [Exit from MA50AG since must increase MMNZ, MMNZ1 and MMNZ2"
                               "\\\\n   from ",
                               num(laprevious), " to at least ", num(newminvalue), ".]");
        kvmnz::kvsvramnz("ma48ag", "3", trymore, newminvalue, notdone, *errmes);
        take_arrays();
        const float c2 = cpu_now();
        ++numberreallocates;
        cpuforreallocates += c2 - c1;
      }
      if (dbg(127) || dbg(117)) {
        const float thiscpu = cpu_now() - tstart;
        const std::string type = np < 0 ? "triangular" : "non-triangular";
        if (dbg(117))
          vz_output::vz_to_out_7('t', 0, "MA48AG. Block ", num(b), ", size ", num(nr),
                                 " (" + type + "). CPU=", m_str::str_from_re(thiscpu, "F12.2"),
                                 " seconds");
        if (dbg(127)) {
          if (thiscpu > largest[0]) {
            largest[1] = largest[0], bnum[1] = bnum[0], bsize[1] = bsize[0], btype[1] = btype[0];
            largest[0] = thiscpu, bnum[0] = b, bsize[0] = nr, btype[0] = type;
          } else if (thiscpu > largest[1]) {
            largest[1] = thiscpu, bnum[1] = b, bsize[1] = nr, btype[1] = type;
          }
        }
      }
      for (i32 J = j1; J <= j2; ++J) {
        IW(J) += j1 - 1;
        IW(M + J) += j1 - 1;
      }
      const i32 f = info5(1);
      if (f == 1 && (INFO(1) == 0 || INFO(1) == 4)) INFO(1) += 2;
      if (f == 2 && (INFO(1) == 0 || INFO(1) == 2)) INFO(1) += 4;
      if (f == 3 && INFO(1) >= 0) INFO(1) = 6;
      if (f == -3) INFO(1) = -3;
      if (f < 0 && f != -3) {
        // A block analysis that rejects its own arguments leaves the pattern unusable.
        INFO(1) = f;
        closing(cpuforreallocates, cpuforcompressions, numberreallocates);
        return;
      }
      INFO(2) += info5(2);
      INFO(3) = static_cast<i32>(std::max<i64>(INFO(3), static_cast<i64>(NE) + k0 + info5(3)));
      INFO(5) += info5(5);
      INFO(6) += info5(6);
      RINFO += rinfo5;
      ++ngen;
      KEEP(o.iptrl + ngen) = info5(4);
      KEEP(o.iptru + ngen) = info5(4) - 2 * nr;
      j2 = j1 - 1;
    }
  }
  if (dbg(127)) {
    const char* lead[2] = {"Largest CPU is block ", "2nd largest CPU is block "};
    for (int q = 0; q < 2; ++q)
      if (largest[q] > 0.0f)
        vz_output::vz_to_out_7('t', 0, lead[q], num(bnum[q]), ", size ", num(bsize[q]),
                               " (" + btype[q] + "). CPU=", m_str::str_from_re(largest[q], "F12.2"),
                               " seconds");
  }
  // Factorisation estimate: the general blocks in block order, each after the earlier ones.
  {
    i64 acc = NE, best = NE;
    for (i32 g = ngen; g >= 1; --g) {
      best = std::max(best, acc + KEEP(o.iptrl + g));
      acc += KEEP(o.iptru + g);
    }
    INFO(4) = static_cast<i32>(std::min<i64>(best, INT32_MAX));
  }
  if (INFO(1) == -3) {
    closing(cpuforreallocates, cpuforcompressions, numberreallocates);
    return;
  }
  // Final order of the pattern.
  {
    vz::ref1<i32> olddiag{&IW(M + N + 1)};   // N+1 entries
    vz::ref1<i32> oldoff{&IW(6 * M + 2 * N + 1)};  // N entries
    for (i32 c = 1; c <= N + 1; ++c) olddiag(c) = KEEP(o.iptrd + c);
    for (i32 c = 1; c <= N; ++c) oldoff(c) = KEEP(o.iptro + c);
    const i32 kofinal = KEEP(o.iptro + N + 1);
    for (i32 p = 1; p <= NE; ++p) IRN(NE + p) = IRN(p);
    i32 ndiag = 0;
    for (i32 c = 1; c <= N; ++c) ndiag += olddiag(c + 1) - olddiag(c);
    i32 pd = 1, po = ndiag + 1;
    for (i32 J = 1; J <= N; ++J) {
      const i32 c = IW(M + J);
      KEEP(o.iptrd + J) = pd;
      for (i32 p = olddiag(c); p < olddiag(c + 1); ++p) {
        IRN(pd) = IW(IRN(NE + p));
        IRN(NE + p) = pd;
        ++pd;
      }
    }
    for (i32 J = 1; J <= N; ++J) {
      const i32 c = IW(M + J);
      KEEP(o.iptro + J) = po;
      const i32 lo = c < N ? oldoff(c + 1) : kofinal;
      for (i32 p = oldoff(c); p > lo; --p) {
        IRN(po) = IW(IRN(NE + p));
        IRN(NE + p) = po;
        ++po;
      }
    }
    KEEP(o.iptrd + N + 1) = pd;
    KEEP(o.iptro + N + 1) = po;
    // Permutations.
    for (i32 i = 1; i <= M; ++i) KEEP(i) = IW(KEEP(i));
    vz::ref1<i32> oldcol{&KEEP(o.iptrl + 1)};
    for (i32 j = 1; j <= N; ++j) oldcol(j) = KEEP(M + j);
    for (i32 J = 1; J <= N; ++J) KEEP(M + J) = oldcol(IW(M + J));
    for (i32 k = 1; k <= NE; ++k) JCN(k) = JCN(k) == 0 ? NE : IRN(NE + JCN(k));
  }
  if (INFO(11) > 0 || INFO(12) > 0) INFO(1) += 1;
  if (INFO(11) > 0) JCN(1) = -JCN(1);
  if (INFO(10) < INFO(5)) {
    INFO(5) = INFO(10);
    if (!(INFO(1) == 2 || INFO(1) == 3 || INFO(1) > 5)) INFO(1) += 2;
  }
  {
    st.tottri = 0;
    i32 j1 = 1;
    for (i32 b = 1; b <= nb; ++b) {
      const i32 j2 = j1 + order(b) - 1;
      if (tri(b)) st.tottri += KEEP(o.iptrd + j2 + 1) - KEEP(o.iptrd + j1);
      j1 = j2 + 1;
    }
    st.totoff = KEEP(o.iptro + N + 1) - KEEP(o.iptro + 1);
  }
  closing(cpuforreallocates, cpuforcompressions, numberreallocates);
}

}  // namespace

void ma48ag(i32 m, i32 n, i32 ne, i32 job, vz::fview<i32> keep, vz::fview<float> cntl,
            vz::fview<i32> icntl, vz::fview<i32> iw, vz::fview<i32> info, float& rinfo,
            i32 mmdebg_loc, vz::fview<i32> debg_loc, i32& maxnzbeforediag,
            i32& maxnzbeforediagblocknumber, i32& maxnzbeforediagblocksize,
            i32& totnztriangblocks, i32& totnzoffdiagonal, vz::errmes_t& errmes) {
  analysis an(true, rinfo, &errmes);
  an.M = m, an.N = n, an.NE = ne, an.JOB = job;
  an.keepv = keep, an.iwv = iw;
  an.KEEP = vz::one_based(keep), an.IW = vz::one_based(iw);
  an.CNTL = vz::one_based(cntl), an.ICNTL = vz::one_based(icntl), an.INFO = vz::one_based(info);
  an.mmdebg = mmdebg_loc, an.debg = debg_loc;
  an.st = stats{maxnzbeforediag, maxnzbeforediagblocknumber, maxnzbeforediagblocksize,
                totnztriangblocks, totnzoffdiagonal};
  an.run();
  maxnzbeforediag = an.st.maxnz;
  maxnzbeforediagblocknumber = an.st.maxnzblock;
  maxnzbeforediagblocksize = an.st.maxnzsize;
  totnztriangblocks = an.st.tottri;
  totnzoffdiagonal = an.st.totoff;
}

void ma48a(i32 m, i32 n, i32 ne, i32 job, i32 la, vz::fview<float> a, vz::fview<i32> irn,
           vz::fview<i32> jcn, vz::fview<i32> keep, vz::fview<float> cntl, vz::fview<i32> icntl,
           vz::fview<i32> iw, vz::fview<i32> info, float& rinfo) {
  vz::errmes_t errmes;
  analysis an(false, rinfo, &errmes);
  an.M = m, an.N = n, an.NE = ne, an.JOB = job, an.LA = la;
  an.av = a, an.irnv = irn, an.jcnv = jcn;
  an.A = vz::one_based(a), an.IRN = vz::one_based(irn), an.JCN = vz::one_based(jcn);
  an.keepv = keep, an.iwv = iw;
  an.KEEP = vz::one_based(keep), an.IW = vz::one_based(iw);
  an.CNTL = vz::one_based(cntl), an.ICNTL = vz::one_based(icntl), an.INFO = vz::one_based(info);
  an.st = stats{kvma48a1::maxnzbeforediag, kvma48a1::maxnzbeforediagblocknumber,
                kvma48a1::maxnzbeforediagblocksize, kvma48a2::totnztriangblocks,
                kvma48a2::totnzoffdiagonal};
  an.run();
  kvma48a1::maxnzbeforediag = an.st.maxnz;
  kvma48a1::maxnzbeforediagblocknumber = an.st.maxnzblock;
  kvma48a1::maxnzbeforediagblocksize = an.st.maxnzsize;
  kvma48a2::totnztriangblocks = an.st.tottri;
  kvma48a2::totnzoffdiagonal = an.st.totoff;
}
