#include "lu/ma30.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/m_str.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"

namespace {

using i32 = std::int32_t;
using i64 = std::int64_t;

using vz_output::say;

std::string i5(i64 v) {
  char b[32];
  std::snprintf(b, sizeof b, "%5lld", static_cast<long long>(v));
  return b;
}

void stage_line(i64 stage, i64 block, i64 first, i64 last) {
  say(" AT STAGE " + i5(stage) + " IN BLOCK " + i5(block) + " WITH FIRST ROW " + i5(first) +
      " AND LAST ROW " + i5(last));
}

struct entry {
  i32 c;
  float v;
};

// One diagonal block under elimination: rows and columns numbered 0..nc-1 inside the block.
struct block_elimination {
  i32 nc;
  std::vector<std::vector<entry>> rows;
  std::vector<std::vector<i32>> cols;
  std::vector<std::vector<entry>> lpart;  // (stage, multiplier) of every row
  std::vector<std::vector<entry>> upart;  // pivot first, then the rest (block columns)
  // Count lists of the active rows and columns.
  std::vector<i32> rhead, rnext, rprev, chead, cnext, cprev;
  std::vector<char> ractive, cactive;
  std::vector<i32> mark;

  explicit block_elimination(i32 n)
      : nc(n), rows(n), cols(n), lpart(n), upart(n), rhead(n + 1, -1), rnext(n, -1),
        rprev(n, -1), chead(n + 1, -1), cnext(n, -1), cprev(n, -1), ractive(n, 1),
        cactive(n, 1), mark(n, -1) {}

  void rlink(i32 r) {
    const i32 c = static_cast<i32>(rows[r].size());
    rprev[r] = -1;
    rnext[r] = rhead[c];
    if (rhead[c] >= 0) rprev[rhead[c]] = r;
    rhead[c] = r;
  }
  void runlink(i32 r) {
    const i32 c = static_cast<i32>(rows[r].size());
    if (rprev[r] >= 0) rnext[rprev[r]] = rnext[r]; else rhead[c] = rnext[r];
    if (rnext[r] >= 0) rprev[rnext[r]] = rprev[r];
  }
  void clink(i32 k) {
    const i32 c = static_cast<i32>(cols[k].size());
    cprev[k] = -1;
    cnext[k] = chead[c];
    if (chead[c] >= 0) cprev[chead[c]] = k;
    chead[c] = k;
  }
  void cunlink(i32 k) {
    const i32 c = static_cast<i32>(cols[k].size());
    if (cprev[k] >= 0) cnext[cprev[k]] = cnext[k]; else chead[c] = cnext[k];
    if (cnext[k] >= 0) cprev[cnext[k]] = cprev[k];
  }
  // Lists are built from the highest index down, so that each starts in increasing order.
  void build_lists() {
    for (i32 r = nc - 1; r >= 0; --r) rlink(r);
    for (i32 k = nc - 1; k >= 0; --k) clink(k);
  }
  static void remove_from(std::vector<i32>& v, i32 x) {
    for (auto& y : v)
      if (y == x) {
        y = v.back();
        v.pop_back();
        return;
      }
  }
  float rowmax(i32 r) const {
    float m = 0.0f;
    for (const auto& e : rows[r]) m = std::max(m, std::fabs(e.v));
    return m;
  }
  float value(i32 r, i32 c) const {
    for (const auto& e : rows[r])
      if (e.c == c) return e.v;
    return 0.0f;
  }

  // Threshold Markowitz search; false when no entry is left.
  bool search(i32 nn, float u, bool threshold, i32 msrch, i32& pr, i32& pc) {
    float jcost = static_cast<float>(nc) * static_cast<float>(nc);
    float ratio = -1.0f;
    pr = pc = -1;
    i32 isrch = 0;
    const i32 nsrch = ma30i::nsrch;
    for (i32 nz = 1; nz <= nc; ++nz) {
      const float a1 = static_cast<float>(nz - 1);
      if (a1 * a1 >= jcost) break;
      bool stop = false;
      for (i32 r = rhead[nz]; r >= 0 && !stop; r = rnext[r]) {
        ++isrch;
        const float amax = rowmax(r);
        for (const auto& e : rows[r]) {
          const float av = std::fabs(e.v);
          if (threshold && !(av > u * amax)) continue;
          const float kcost = a1 * static_cast<float>(cols[e.c].size() - 1);
          if (kcost > jcost) continue;
          const float rat = amax > 0.0f ? av / amax : 0.0f;
          if (kcost < jcost) {
            pr = r, pc = e.c, jcost = kcost, ratio = rat;
            if (msrch > nn + 1 && kcost <= a1 * a1) return true;
          } else if (rat > ratio && nsrch <= nn + 1) {
            pr = r, pc = e.c, ratio = rat;
          }
        }
        if (a1 * a1 >= jcost || isrch > msrch) stop = true;
      }
      if (stop) break;
      const float b = static_cast<float>(nz) * a1;
      if (b >= jcost) break;
      if (msrch <= nn) continue;
      for (i32 k = chead[nz]; k >= 0; k = cnext[k]) {
        for (i32 r : cols[k]) {
          const float kcost = a1 * static_cast<float>(rows[r].size() - 1);
          if (kcost >= jcost) continue;
          const float amax = rowmax(r);
          const float av = std::fabs(value(r, k));
          if (threshold && !(av > u * amax)) continue;
          pr = r, pc = k, jcost = kcost, ratio = amax > 0.0f ? av / amax : 0.0f;
          if (kcost <= b) return true;
        }
      }
    }
    return pr >= 0;
  }

  // Eliminates pivot (pr, pc) at stage s; returns the number of active entries afterwards.
  void eliminate(i32 s, i32 pr, i32 pc, float tol, bool lbig, float& big, i32& ndrop) {
    runlink(pr);
    ractive[pr] = 0;
    for (const auto& e : rows[pr]) cunlink(e.c);
    cactive[pc] = 0;
    const float pv = value(pr, pc);
    for (const auto& e : rows[pr]) remove_from(cols[e.c], pr);
    upart[pr].push_back({pc, pv});
    for (const auto& e : rows[pr])
      if (e.c != pc) {
        upart[pr].push_back(e);
        mark[e.c] = static_cast<i32>(upart[pr].size()) - 1;
      }
    const std::vector<i32> others = cols[pc];
    cols[pc].clear();
    for (i32 r : others) {
      runlink(r);
      auto& row = rows[r];
      float arc = 0.0f;
      for (std::size_t q = 0; q < row.size(); ++q)
        if (row[q].c == pc) {
          arc = row[q].v;
          row[q] = row.back();
          row.pop_back();
          break;
        }
      const float m = pv != 0.0f ? -arc / pv : 0.0f;
      if (lbig) big = std::max(big, std::fabs(m));
      lpart[r].push_back({s, m});
      std::vector<char> seen(upart[pr].size(), 0);
      for (std::size_t q = 0; q < row.size();) {
        const i32 c = row[q].c;
        const i32 t = mark[c];
        if (t >= 1 && upart[pr][t].c == c) {
          seen[t] = 1;
          row[q].v += m * upart[pr][t].v;
          if (lbig) big = std::max(big, std::fabs(row[q].v));
          if (tol > 0.0f && std::fabs(row[q].v) < tol) {
            remove_from(cols[c], r);
            row[q] = row.back();
            row.pop_back();
            ++ndrop;
            continue;
          }
        }
        ++q;
      }
      for (std::size_t t = 1; t < upart[pr].size(); ++t) {
        if (seen[t]) continue;
        const float f = m * upart[pr][t].v;
        if (std::fabs(f) < tol) {
          ++ndrop;  // the pattern no longer holds every entry of the factors
          continue;
        }
        row.push_back({upart[pr][t].c, f});
        cols[upart[pr][t].c].push_back(r);
        if (lbig) big = std::max(big, std::fabs(f));
      }
      rlink(r);
    }
    for (std::size_t t = 1; t < upart[pr].size(); ++t) {
      mark[upart[pr][t].c] = -1;
      clink(upart[pr][t].c);
    }
    rows[pr].clear();
  }
};

}  // namespace

void ma30_reset() {
  ma30e::lp = 6;
  ma30e::abort1 = ma30e::abort2 = ma30e::abort3 = true;
  ma30f::irncp = ma30f::icncp = ma30f::irank = ma30f::minirn = ma30f::minicn = 0;
  ma30g::eps = 1.0e-4f;
  ma30g::rmin = 0.0f;
  ma30h::resid = 0.0f;
  ma30i::tol = 0.0f;
  ma30i::big = 0.0f;
  ma30i::ndrop = 0;
  ma30i::nsrch = 32768;
  ma30i::lbig = true;
  kvma28a::maxdiagnumrows = 0;
  kvma28a::maxdiagnumnz = -1;
  kvma28a::totdiagnumnz = 0;
  kvma28a::maxdiagblocknumber = -1;
}

namespace {
const bool registered = vz::state::register_reset(&ma30_reset);
}

void ma30ax(i32 nn, vz::fview<i32> icnv, vz::fview<float> av, i32 licn, vz::fview<i32> lenrv,
            vz::fview<i32> lenrlv, vz::fview<i32> idisp, vz::fview<i32> ipv, vz::fview<i32> iqv,
            vz::fview<i32> irn, i32 lirn, vz::fview<i32> lenc, vz::fview<i32> ifirst,
            vz::fview<i32> lastr, vz::fview<i32> nextr, vz::fview<i32> lastc,
            vz::fview<i32> nextc, vz::fview<i32> iptr, vz::fview<i32> ipc, float& u, i32& iflag,
            vz::errmes_t& errmes) {
  (void)irn, (void)lenc, (void)ifirst, (void)lastr, (void)nextr, (void)lastc, (void)nextc,
      (void)iptr, (void)ipc, (void)errmes;
  ma30i::ndrop = 0;
  ma30f::minirn = ma30f::irncp = ma30f::icncp = 0;
  ma30f::irank = nn;
  iflag = 0;
  if (!(u <= 0.9999f)) u = 0.9999f;
  if (u < 0.0f) u = 0.0f;
  if (nn < 1) return;
  if (icnv.size() < licn || av.size() < licn || lenrv.size() < nn || lenrlv.size() < nn ||
      ipv.size() < nn || iqv.size() < nn || idisp.size() < 2 || idisp(1) < 1 ||
      idisp(2) < idisp(1) || idisp(2) > licn + 1) {
    errmes = "E-Arrays shorter than the sizes given";
    termination::error_stop("MA30AX", errmes.view(), termination::prog_err_id);
    return;
  }
  auto icn = [&](i64 k) -> i32& { return icnv.data()[k - 1]; };
  auto a = [&](i64 k) -> float& { return av.data()[k - 1]; };
  auto lenr = [&](i32 i) -> i32& { return lenrv.data()[i - 1]; };
  auto lenrl = [&](i32 i) -> i32& { return lenrlv.data()[i - 1]; };
  auto ip = [&](i32 i) -> i32& { return ipv.data()[i - 1]; };
  auto iq = [&](i32 i) -> i32& { return iqv.data()[i - 1]; };
  // Row starts of the input and the statistics of the diagonal blocks.
  std::vector<i64> start(static_cast<std::size_t>(nn) + 2);
  start[1] = idisp(2);
  for (i32 i = 1; i <= nn; ++i) start[i + 1] = start[i] + lenr(i);
  if (start[nn + 1] - 1 > licn) {
    errmes = "E-Row lengths exceed the arrays";
    termination::error_stop("MA30AX", errmes.view(), termination::prog_err_id);
    return;
  }
  const i64 ndiag = start[nn + 1] - start[1];
  ma30f::minicn = static_cast<i32>(ndiag + idisp(1) - 1);
  if (nn >= 2) {
    kvma28a::maxdiagnumrows = 0;
    kvma28a::maxdiagnumnz = -1;
    kvma28a::totdiagnumnz = 0;
    kvma28a::maxdiagblocknumber = -1;
    i32 first = 1, nblk = 0;
    i64 nzb = 0;
    for (i32 i = 1; i <= nn; ++i) {
      nzb += lenr(i);
      kvma28a::totdiagnumnz += lenr(i);
      if (ip(i) < 0 || i == nn) {
        ++nblk;
        if (i - first + 1 > kvma28a::maxdiagnumrows) {
          kvma28a::maxdiagnumrows = i - first + 1;
          kvma28a::maxdiagnumnz = static_cast<i32>(nzb);
          kvma28a::maxdiagblocknumber = nblk;
        }
        first = i + 1;
        nzb = 0;
      }
    }
  }
  const float tol = ma30i::tol;
  const bool lbig = ma30i::lbig;
  // Every block in turn; the factors are collected first and written at the end, since they
  // grow from idisp(1) over the input rows.
  struct factor_row {
    std::vector<entry> l, u;
    i32 row, col;
    bool singular;
  };
  std::vector<factor_row> out(static_cast<std::size_t>(nn) + 1);
  i64 total = 0, maxactive = 0;
  i32 first = 1, blockno = 0;
  for (i32 last = 1; last <= nn; ++last) {
    if (!(ip(last) < 0 || last == nn)) continue;
    ++blockno;
    const i32 nc = last - first + 1;
    block_elimination be(nc);
    i64 active = 0;
    for (i32 i = first; i <= last; ++i)
      for (i64 k = start[i]; k < start[i + 1]; ++k) {
        const i32 c = icn(k) - first;
        if (c < 0 || c >= nc) {
          errmes = "E-Column outside its diagonal block";
          termination::error_stop("MA30AX", errmes.view(), termination::prog_err_id);
          return;
        }
        be.rows[i - first].push_back({c, a(k)});
        be.cols[c].push_back(i - first);
        ++active;
      }
    if (nc > 1) be.build_lists();
    maxactive = std::max(maxactive, active);
    std::vector<i32> rowat(nc), colat(nc), colpos(nc);
    std::vector<char> sing(nc, 0);
    i32 s = 0;
    for (; s < nc; ++s) {
      i32 pr = -1, pc = -1;
      if (nc == 1) {
        pr = pc = 0;
        if (be.rows[0].empty()) pr = -1;
      } else if (!be.search(nn, u, true, ma30i::nsrch, pr, pc)) {
        be.search(nn, u, false, nc, pr, pc);
      }
      if (pr < 0) {
        // Structurally singular: the rest is paired without elimination.
        ma30f::irank -= nc - s;
        if (iflag != 2 && iflag != -5) iflag = 1;
        if (ma30e::abort1) {
          iflag = -1;
          say(" ERROR RETURN FROM MA30A/AD BECAUSE MATRIX IS STRUCTURALLY SINGULAR");
          idisp(2) = static_cast<i32>(start[1]);
          return;
        }
        i32 t = s;
        for (i32 r = 0; r < nc; ++r)
          if (be.ractive[r]) rowat[t++] = r;
        t = s;
        for (i32 k = 0; k < nc; ++k)
          if (be.cactive[k]) colat[t++] = k;
        for (i32 q = s; q < nc; ++q) sing[q] = 1;
        break;
      }
      const float pv = be.value(pr, pc);
      if (pv == 0.0f) {
        ma30f::irank -= 1;
        if (iflag != -5) iflag = 2;
        if (ma30e::abort2) {
          iflag = -2;
          say(" ERROR RETURN FROM MA30A/AD BECAUSE MATRIX IS NUMERICALLY SINGULAR");
          idisp(2) = static_cast<i32>(start[1]);
          return;
        }
      } else if (lbig) {
        ma30i::big = std::max(ma30i::big, std::fabs(pv));
      }
      rowat[s] = pr;
      colat[s] = pc;
      if (nc == 1) {
        be.upart[0].push_back({0, pv});
        be.rows[0].clear();
      } else {
        be.eliminate(s, pr, pc, tol, lbig, ma30i::big, ma30i::ndrop);
        active = 0;
        for (i32 r = 0; r < nc; ++r) active += static_cast<i64>(be.rows[r].size());
        maxactive = std::max(maxactive, active);
      }
      if (maxactive > lirn) {
        ma30f::minirn = static_cast<i32>(std::min<i64>(maxactive, INT32_MAX));
        iflag = -3;
        say(" ERROR RETURN FROM MA30A/AD BECAUSE LIRN NOT BIG ENOUGH");
        stage_line(s + 1, blockno, first, last);
        idisp(2) = static_cast<i32>(start[1]);
        return;
      }
    }
    for (i32 q = 0; q < nc; ++q) colpos[colat[q]] = first + q;
    std::vector<i32> stagepos(nc);
    for (i32 q = 0; q < nc; ++q) {
      factor_row& f = out[first + q];
      f.row = std::abs(ip(first + rowat[q]));
      f.col = std::abs(iq(first + colat[q]));
      f.singular = sing[q] != 0;
      for (const auto& e : be.lpart[rowat[q]]) f.l.push_back({first + e.c, e.v});
      for (const auto& e : be.upart[rowat[q]]) f.u.push_back({colpos[e.c], e.v});
      total += static_cast<i64>(f.l.size() + f.u.size());
    }
    first = last + 1;
  }
  ma30f::minirn = static_cast<i32>(std::min<i64>(std::max<i64>(ma30f::minirn, maxactive), INT32_MAX));
  const i64 need = total + idisp(1) - 1;
  ma30f::minicn = static_cast<i32>(std::min<i64>(std::max<i64>(ma30f::minicn, need), INT32_MAX));
  if (need > licn) {
    iflag = -5;
    say(" LU DECOMPOSITION DESTROYED TO CREATE MORE SPACE");
    if (ma30e::abort3) say(" ERROR RETURN FROM MA30A/AD BECAUSE LICN NOT BIG ENOUGH");
    idisp(2) = static_cast<i32>(start[1]);
    return;
  }
  // The factors by rows in pivot order, from idisp(1).
  i64 pos = idisp(1);
  for (i32 i = 1; i <= nn; ++i) {
    const factor_row& f = out[i];
    const bool blockend = ip(i) < 0;
    (void)blockend;
    lenrl(i) = static_cast<i32>(f.l.size());
    lenr(i) = static_cast<i32>(f.l.size() + f.u.size());
    for (const auto& e : f.l) icn(pos) = e.c, a(pos) = e.v, ++pos;
    for (const auto& e : f.u) icn(pos) = e.c, a(pos) = e.v, ++pos;
  }
  std::vector<char> ends(static_cast<std::size_t>(nn) + 1, 0);
  for (i32 i = 1; i <= nn; ++i) ends[i] = ip(i) < 0;
  for (i32 i = 1; i <= nn; ++i) {
    ip(i) = ends[i] ? -out[i].row : out[i].row;
    iq(i) = out[i].singular ? -out[i].col : out[i].col;
  }
  idisp(2) = static_cast<i32>(pos - 1);
}

void ma30bx(i32 n, vz::fview<i32> icnv, vz::fview<float> av, i32 licn, vz::fview<i32> lenrv,
            vz::fview<i32> lenrlv, vz::fview<i32> idisp, vz::fview<i32> ipv, vz::fview<i32> iqv,
            vz::fview<float> wv, vz::fview<i32> iwv, i32& iflag, vz::errmes_t& errmes) {
  if (n < 1) return;
  if (icnv.size() < licn || av.size() < licn || lenrv.size() < n || lenrlv.size() < n ||
      ipv.size() < n || iqv.size() < n || wv.size() < n || iwv.size() < n) {
    errmes = "E-Arrays shorter than the sizes given";
    termination::error_stop("MA30BX", errmes.view(), termination::prog_err_id);
    return;
  }
  auto icn = [&](i64 k) -> i32& { return icnv.data()[k - 1]; };
  auto a = [&](i64 k) -> float& { return av.data()[k - 1]; };
  auto lenr = [&](i32 i) { return lenrv.data()[i - 1]; };
  auto lenrl = [&](i32 i) { return lenrlv.data()[i - 1]; };
  auto w = [&](i32 i) -> float& { return wv.data()[i - 1]; };
  auto rs = [&](i32 i) -> i32& { return iwv.data()[i - 1]; };
  ma30g::rmin = ma30g::eps;
  const bool check = ma30g::eps <= 1.0f;
  for (i32 i = 1; i <= n; ++i) w(i) = 0.0f;
  i64 p = idisp(1);
  for (i32 i = 1; i <= n; ++i) {
    rs(i) = static_cast<i32>(p);
    p += lenr(i);
  }
  if (p - 1 > licn) {
    errmes = "E-Factor rows exceed the arrays";
    termination::error_stop("MA30BX", errmes.view(), termination::prog_err_id);
    return;
  }
  const bool lbig = ma30i::lbig;
  for (i32 i = 1; i <= n; ++i) {
    const i32 b = rs(i), e = rs(i) + lenr(i) - 1;
    for (i32 k = b; k <= e; ++k) {
      if (icn(k) < 1 || icn(k) > n) {
        errmes = "E-Column index out of range in the factors";
        termination::error_stop("MA30BX", errmes.view(), termination::prog_err_id);
        return;
      }
      w(icn(k)) = a(k);
    }
    for (i32 k = b; k < b + lenrl(i); ++k) {
      const i32 j = icn(k);
      const i32 pj = rs(j) + lenrl(j);
      const float piv = (lenr(j) > lenrl(j)) ? a(pj) : 0.0f;
      const float m = piv != 0.0f ? -w(j) / piv : 0.0f;
      w(j) = m;
      if (lbig) ma30i::big = std::max(ma30i::big, std::fabs(m));
      for (i32 q = pj + 1; q < rs(j) + lenr(j); ++q) {
        w(icn(q)) += m * a(q);
        if (lbig) ma30i::big = std::max(ma30i::big, std::fabs(w(icn(q))));
      }
    }
    for (i32 k = b; k <= e; ++k) {
      a(k) = w(icn(k));
      w(icn(k)) = 0.0f;
    }
    if (iqv.data()[i - 1] > 0) {
      const i32 pp = b + lenrl(i);
      if (pp > e || a(pp) == 0.0f) {
        vz_output::vz_to_out_3('t', 0, "\\\\n (Cannot reuse pivots - singularity detected by MA30B in row ",
                               m_str::str(std::to_string(i)), ".)");
        iflag = -i;
        return;
      }
      if (check) {
        float mx = 0.0f;
        for (i32 k = pp; k <= e; ++k) mx = std::max(mx, std::fabs(a(k)));
        const float ratio = std::fabs(a(pp)) / mx;
        if (ratio < ma30g::rmin) {
          iflag = i;
          ma30g::rmin = ratio;
        }
      }
    } else {
      // A row without a pivot in the analysis must stay without entries beyond its L part.
      for (i32 k = b + lenrl(i); k <= e; ++k)
        if (a(k) != 0.0f) {
          vz_output::vz_to_out_3('t', 0, "\\\\n (Cannot reuse pivots - singularity detected by MA30B in row ",
                                 m_str::str(std::to_string(i)), ".)");
          iflag = -i;
          return;
        }
    }
  }
}

void ma30c(i32 n, vz::fview<i32> icnv, vz::fview<float> av, i32 licn, vz::fview<i32> lenrv,
           vz::fview<i32> lenrlv, vz::fview<i32> lenoffv, vz::fview<i32> idisp,
           vz::fview<i32> ipv, vz::fview<i32> iqv, vz::fview<float> xv, vz::fview<float> wv,
           i32 mtype) {
  ma30h::resid = 0.0f;
  if (n < 1) return;
  if (icnv.size() < licn || av.size() < licn || lenrv.size() < n || lenrlv.size() < n ||
      lenoffv.size() < 1 || ipv.size() < n || iqv.size() < n || xv.size() < n || wv.size() < n ||
      (lenoffv(1) >= 0 && lenoffv.size() < n)) {
    termination::error_stop("MA30C", "E-Arrays shorter than the sizes given",
                            termination::prog_err_id);
    return;
  }
  auto icn = [&](i64 k) { return icnv.data()[k - 1]; };
  auto a = [&](i64 k) { return av.data()[k - 1]; };
  auto lenr = [&](i32 i) { return lenrv.data()[i - 1]; };
  auto lenrl = [&](i32 i) { return lenrlv.data()[i - 1]; };
  auto lenoff = [&](i32 i) { return lenoffv.data()[i - 1]; };
  auto ip = [&](i32 i) -> i32& { return ipv.data()[i - 1]; };
  auto iq = [&](i32 i) { return iqv.data()[i - 1]; };
  auto x = [&](i32 i) -> float& { return xv.data()[i - 1]; };
  auto w = [&](i32 i) -> float& { return wv.data()[i - 1]; };
  auto track = [](float r, float v) {
    const float av2 = std::fabs(v);
    if (std::isnan(r)) return av2;
    if (std::isnan(av2)) return r;
    return std::max(r, av2);
  };
  float resid = 0.0f;
  if (mtype == 1) {
    const i32 ipn = ip(n);
    ip(n) = -std::abs(ipn);
    for (i32 i = 1; i <= n; ++i) w(i) = x(std::abs(ip(i)));
    i64 ipos = idisp(1), ioff = 1;
    i32 f = 1;
    for (i32 i = 1; i <= n; ++i) {
      float s = w(i);
      if (lenoff(1) >= 0 && lenoff(i) != 0) {
        for (i64 k = ioff; k < ioff + lenoff(i); ++k) s -= a(k) * w(icn(k));
        ioff += lenoff(i);
      }
      for (i64 k = ipos; k < ipos + lenrl(i); ++k) s += a(k) * w(icn(k));
      ipos += lenr(i);
      w(i) = s;
      if (ip(i) >= 0) continue;
      i64 e = ipos;
      i32 j = i;
      while (j >= f && iq(j) <= 0) {
        resid = track(resid, w(j));
        w(j) = 0.0f;
        e -= lenr(j);
        --j;
      }
      for (; j >= f; --j) {
        const i64 b = e - lenr(j), d = b + lenrl(j);
        float t = w(j);
        for (i64 k = d + 1; k < e; ++k) t -= a(k) * w(icn(k));
        w(j) = t / a(d);
        e = b;
      }
      f = i + 1;
    }
    ip(n) = ipn;
    for (i32 i = 1; i <= n; ++i) x(std::abs(iq(i))) = w(i);
  } else {
    for (i32 i = 1; i <= n; ++i) w(i) = x(std::abs(iq(i)));
    // Blocks from the last to the first; row starts recomputed forward first.
    std::vector<i64> rs(static_cast<std::size_t>(n) + 1), os(static_cast<std::size_t>(n) + 1);
    i64 p = idisp(1), o = 1;
    for (i32 i = 1; i <= n; ++i) {
      rs[i] = p;
      p += lenr(i);
      os[i] = o;
      if (lenoff(1) >= 0) o += lenoff(i);
    }
    i32 last = n;
    while (last >= 1) {
      i32 f = last;
      while (f > 1 && ip(f - 1) >= 0) --f;
      for (i32 l = f; l <= last; ++l) {
        if (w(l) == 0.0f) continue;
        if (iq(l) <= 0) {
          for (i32 r = l; r <= last; ++r) {
            resid = track(resid, w(r));
            w(r) = 0.0f;
          }
          break;
        }
        const i64 d = rs[l] + lenrl(l);
        w(l) = w(l) / a(d);
        for (i64 k = d + 1; k < rs[l] + lenr(l); ++k) w(icn(k)) -= a(k) * w(l);
      }
      for (i32 m = last; m >= f; --m) {
        for (i64 k = rs[m]; k < rs[m] + lenrl(m); ++k) w(icn(k)) += a(k) * w(m);
        if (lenoff(1) >= 0)
          for (i64 k = os[m]; k < os[m] + lenoff(m); ++k) w(icn(k)) -= a(k) * w(m);
      }
      last = f - 1;
    }
    for (i32 i = 1; i <= n; ++i) x(std::abs(ip(i))) = w(i);
  }
  ma30h::resid = resid;
}

void ma30d(vz::fview<float> av, vz::fview<i32> icnv, vz::fview<i32> iptrv, i32 n, i32& iactiv,
           i32 itop, bool reals) {
  if (reals) ma30f::icncp += 1; else ma30f::irncp += 1;
  if (itop < iactiv) return;
  if (icnv.size() < itop || (reals && av.size() < itop) || iptrv.size() < n || iactiv < 1) {
    termination::error_stop("MA30D", "E-Arrays shorter than the sizes given",
                            termination::prog_err_id);
    return;
  }
  i32* icn = icnv.data() - 1;
  float* a = reals ? av.data() - 1 : nullptr;
  i32* iptr = iptrv.data() - 1;
  std::vector<i32> saved(static_cast<std::size_t>(n) + 1, 0);
  for (i32 j = 1; j <= n; ++j) {
    const i32 s = iptr[j];
    if (s < iactiv || s > itop) continue;
    saved[j] = icn[s];
    icn[s] = -j;
  }
  i32 kn = itop + 1;
  for (i32 k = itop; k >= iactiv; --k) {
    if (icn[k] == 0) continue;
    --kn;
    if (reals) a[kn] = a[k];
    if (icn[k] < 0) {
      const i32 j = -icn[k];
      icn[kn] = saved[j];
      iptr[j] = kn;
    } else {
      icn[kn] = icn[k];
    }
  }
  iactiv = kn;
}
