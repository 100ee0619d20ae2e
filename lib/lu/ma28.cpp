#include "lu/ma28.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/m_str.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "lu/block_triangular.hpp"
#include "lu/lu_views.hpp"
#include "lu/sparse_utils.hpp"

namespace {

using i32 = std::int32_t;
using i64 = std::int64_t;

m_str::str num(i64 v) { return m_str::str(std::to_string(v)); }
m_str::str real(float v) { return m_str::str_from_re(v); }

// The size and failure line of the analysis: the text from column 37, the value in 10
// characters, trailing blanks cut.
void failure_line(std::string_view text, const i32* value) {
  std::string line = " Error return from MA28A because    ";
  line += text;
  if (value) {
    char b[16];
    std::snprintf(b, sizeof b, "%10d", *value);
    line += b;
  }
  if (line.size() > 79) line.resize(79);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  vz_output::vz_to_out_1('t', 0, m_str::str(line));
}

// Column c (1..k) of an N-by-k array held by columns.
vz::fview<i32> col(vz::fview<i32> v, i32 n, i32 c) { return vz::section(v, 1 + static_cast<i64>(c - 1) * n, n); }

void reset_records() {
  bdma28();
  bdma30();
  ma28f::rmin = ma28f::resid = 0.0f;
  ma28f::irncp = ma28f::icncp = ma28f::minirn = ma28f::minicn = ma28f::irank = 0;
  ma28g::idisp[0] = ma28g::idisp[1] = 0;
  ma28h::themax = ma28h::big = ma28h::dxmax = ma28h::errmax = ma28h::dres = 0.0f;
  ma28h::ndrop = ma28h::noiter = 0;
}
const bool registered = vz::state::register_reset(&reset_records);

}  // namespace

void bdma28() {
  ma28f::eps = 1.0e-4f;
  ma28f::abort1 = ma28f::abort2 = true;
  ma28h::tol = 0.0f;
  ma28h::cgce = 0.5f;
  ma28h::maxit = 16;
  ma28h::nsrch = 32768;
  ma28h::istart = 0;
  ma28h::lbig = true;
  ma28e::lp = ma28e::mp = 6;
  ma28e::lblock = ma28e::grow = true;
}

void bdma30() {
  ma30i::tol = 0.0f;
  ma30i::big = 0.0f;
  ma30i::nsrch = 32768;
  ma30i::lbig = true;
  ma30g::eps = 1.0e-4f;
  ma30e::lp = 6;
  ma30e::abort1 = ma30e::abort2 = ma30e::abort3 = true;
}

void bdmc19() { mc19b::lp = 6; }

void bdmc23() {
  mc23b::lp = 6;
  mc23b::abort = false;
}

void ma28ax(i32 n, i32 nz, vz::fview<float> av, i32 licn, vz::fview<i32> irnv, i32 lirn,
            vz::fview<i32> icnv, float u, vz::fview<i32> ikeep, vz::fview<i32> iw,
            vz::fview<float> w, i32& iflag, vz::errmes_t& errmes) {
  ma30i::tol = ma28h::tol;
  ma30i::lbig = ma28h::lbig;
  ma30i::nsrch = ma28h::nsrch;
  ma30e::lp = ma28e::lp;
  ma30e::abort1 = ma28f::abort1;
  ma30e::abort2 = ma28f::abort2;
  mc23b::lp = ma28e::lp;
  mc23b::abort = ma28f::abort1;
  iflag = 0;
  float upriv = u;
  if (n < 1) {
    iflag = -8;
    failure_line("N OUT OF RANGE = ", &n);
    return;
  }
  if (nz < 1) {
    iflag = -9;
    failure_line("NZ NON POSITIVE = ", &nz);
    return;
  }
  if (licn < nz) {
    iflag = -10;
    failure_line("LICN TOO SMALL = ", &licn);
    return;
  }
  if (lirn < nz) {
    iflag = -11;
    failure_line("LIRN TOO SMALL = ", &lirn);
    return;
  }
  if (av.size() < licn || icnv.size() < licn || irnv.size() < lirn || ikeep.size() < 5LL * n ||
      iw.size() < 8LL * n || w.size() < n) {
    errmes = "E-Arrays shorter than the sizes given";
    termination::error_stop("MA28AX", errmes.view(), termination::prog_err_id);
    return;
  }
  float* a = av.data() - 1;
  i32* irn = irnv.data() - 1;
  i32* icn = icnv.data() - 1;
  for (i32 k = 1; k <= nz; ++k) {
    const i32 i = irn[k], j = icn[k];
    if (i >= 1 && i <= n && j >= 1 && j <= n) continue;
    if (iflag == 0)
      vz_output::vz_to_out_1('t', 0,
                             "\\\\n Error return from MA28A because indices found out of range.\\\\n");
    iflag = -12;
    vz_output::vz_to_out_5('t', 0, " Element number ", num(k), " with value ", real(a[k]),
                           " is out of range with");
    vz_output::vz_to_out_5('t', 0, "  indices ", num(i), " and ", num(j), ".");
  }
  if (iflag < 0) return;
  // Sort by rows; row starts in iw(., 1).
  vz::fview<i32> rowstart = col(iw, n, 1);
  mc20a(n, nz, av, icnv, rowstart, irnv, 0);
  // Duplicates summed within each row; the result packed from position 1.
  vz::fview<i32> lenr = col(ikeep, n, 1);
  i32* seen = col(iw, n, 2).data() - 1;
  std::fill(seen + 1, seen + n + 1, 0);
  ma28h::themax = 0.0f;
  i32 ndup = 0, out = 0;
  for (i32 i = 1; i <= n; ++i) {
    const i32 s = rowstart(i), e = i < n ? rowstart(i + 1) - 1 : nz;
    const i32 rowfirst = out + 1;
    for (i32 k = s; k <= e; ++k) {
      const i32 j = icn[k];
      if (seen[j] >= rowfirst) {
        vz_output::vz_to_out_7('t', 0, "\\\\n Duplicate element in position ", num(i), ", ", num(j),
                               " with value ", real(a[k]), ".");
        a[seen[j]] += a[k];
        ma28h::themax = std::max(ma28h::themax, std::fabs(a[seen[j]]));
        ++ndup;
        continue;
      }
      ++out;
      a[out] = a[k];
      icn[out] = j;
      seen[j] = out;
      ma28h::themax = std::max(ma28h::themax, std::fabs(a[out]));
    }
    lenr(i) = out + 1 - rowfirst;
  }
  const i32 nzd = out;
  vz::farray<i32> idisp{vz::fdim(2)};
  if (ma28e::lblock) {
    mc23ax(n, icnv, av, licn, lenr, idisp.view(), col(ikeep, n, 2), col(ikeep, n, 3),
           col(ikeep, n, 5), vz::section(iw, 2LL * n + 1, 5LL * n), vz::section(iw, 1, 2LL * n),
           errmes);
    if (idisp(1) < 1) {
      iflag = idisp(1) == -1 ? -1 : -7;
      failure_line("ERROR RETURN FROM MC23A/AD", nullptr);
      return;
    }
  } else {
    for (i32 k = nzd; k >= 1; --k) {
      icn[licn - nzd + k] = icn[k];
      a[licn - nzd + k] = a[k];
    }
    idisp(1) = 1;
    idisp(2) = licn - nzd + 1;
    for (i32 i = 1; i <= n; ++i) ikeep(n + i) = ikeep(2 * n + i) = i;
    ikeep(4 * n + 1) = -1;
  }
  if (ma28h::lbig) ma30i::big = ma28h::themax;
  {
    const bool shared = !(n < ma28h::nsrch);
    ma30ax(n, icnv, av, licn, lenr, col(ikeep, n, 4), idisp.view(), col(ikeep, n, 2),
           col(ikeep, n, 3), irnv, lirn, col(iw, n, 2), col(iw, n, 3), col(iw, n, 4),
           col(iw, n, 5), shared ? col(iw, n, 1) : col(iw, n, 6),
           shared ? col(iw, n, 1) : col(iw, n, 7), col(iw, n, 8),
           shared ? col(iw, n, 1) : col(iw, n, 1), upriv, iflag, errmes);
  }
  ma28g::idisp[0] = idisp(1);
  ma28g::idisp[1] = idisp(2);
  ma28f::minirn = std::max(ma30f::minirn, nz);
  ma28f::minicn = std::max(ma30f::minicn, nz);
  ma28f::irncp = ma30f::irncp;
  ma28f::icncp = ma30f::icncp;
  ma28f::irank = ma30f::irank;
  ma28h::ndrop = ma30i::ndrop;
  if (ma28h::lbig) ma28h::big = ma30i::big;
  if (iflag < 0) {
    failure_line("ERROR RETURN FROM MA30A/AD", nullptr);
    return;
  }
  if (idisp(1) > 1)
    mc22a(n, icnv, av, idisp(1) - 1, col(ikeep, n, 5), col(ikeep, n, 2), col(ikeep, n, 3),
          vz::section(iw, 1, 2LL * n), irnv);
  if (ma28e::grow) {
    mc24a(n, icnv, vz::section(av, idisp(1), licn - idisp(1) + 1), licn - idisp(1) + 1, lenr,
          col(ikeep, n, 4), w);
    w(1) += ma28h::themax;
    if (n > 1) w(2) = ma28h::themax;
  }
  if (iflag >= 0 && ndup > 0) iflag = -14;
}

void ma28bx(i32 n, i32 nz, vz::fview<float> a, i32 licn, vz::fview<i32> ivect,
            vz::fview<i32> jvect, vz::fview<i32> icn, vz::fview<i32> ikeep, vz::fview<i32> iw,
            vz::fview<float> w, i32& iflag, vz::errmes_t& errmes) {
  if (ma28h::ndrop != 0) {
    iflag = -15;
    vz_output::vz_to_out_5('t', 0, "\\\\n Error return from MA28B with IFLAG ", num(iflag), ".\\\\n ",
                           num(ma28h::ndrop), " entries dropped from structure by MA28A.");
    return;
  }
  iflag = 0;
  ma30g::eps = ma28f::eps;
  ma30e::lp = ma28e::lp;
  if (n <= 0) return void(iflag = -11);
  if (nz <= 0) return void(iflag = -10);
  if (licn < nz) return void(iflag = -9);
  if (a.size() < licn || icn.size() < licn || ivect.size() < nz || jvect.size() < nz ||
      ikeep.size() < 5LL * n || iw.size() < 5LL * n || w.size() < n) {
    errmes = "E-Arrays shorter than the sizes given";
    termination::error_stop("MA28BX", errmes.view(), termination::prog_err_id);
    return;
  }
  vz::farray<i32> idisp{vz::fdim(2)};
  idisp(1) = ma28g::idisp[0];
  idisp(2) = ma28g::idisp[1];
  float w1 = 0.0f;
  ma28dx(n, a, licn, ivect, jvect, nz, icn, col(ikeep, n, 1), col(ikeep, n, 4),
         col(ikeep, n, 5), col(ikeep, n, 2), col(ikeep, n, 3), vz::section(iw, 1, 3LL * n),
         vz::section(iw, 3LL * n + 1, 2LL * n), w1, iflag, errmes);
  ma28h::themax = w1;
  if (ma28h::lbig) ma30i::big = ma28h::themax;
  if (iflag < 0) return;
  const bool dups = iflag == n + 1;
  iflag = 0;
  ma30bx(n, icn, a, licn, col(ikeep, n, 1), col(ikeep, n, 4), idisp.view(), col(ikeep, n, 2),
         col(ikeep, n, 3), w, vz::section(iw, 1, n), iflag, errmes);
  if (ma28h::lbig) ma28h::big = ma30i::big;
  ma28f::rmin = ma30g::rmin;
  if (iflag < 0) {
    iflag = -2;
    return;
  }
  if (ma28e::grow) {
    mc24a(n, icn, vz::section(a, idisp(1), licn - idisp(1) + 1), licn - idisp(1) + 1,
          col(ikeep, n, 1), col(ikeep, n, 4), w);
    w(1) += ma28h::themax;
    if (n > 1) w(2) = ma28h::themax;
  }
  if (dups && iflag >= 0) iflag = -14;
}

void ma28dx(i32 n, vz::fview<float> av, i32 licn, vz::fview<i32> ivect, vz::fview<i32> jvect,
            i32 nz, vz::fview<i32> icnv, vz::fview<i32> lenrv, vz::fview<i32> lenrlv,
            vz::fview<i32> lenoffv, vz::fview<i32> ipv, vz::fview<i32> iqv, vz::fview<i32> iw1,
            vz::fview<i32> iw, float& w1, i32& iflag, vz::errmes_t& errmes) {
  w1 = 0.0f;
  const i32 id1 = ma28g::idisp[0], id2 = ma28g::idisp[1];
  if (av.size() < licn || icnv.size() < licn || ivect.size() < nz || jvect.size() < nz ||
      lenrv.size() < n || lenrlv.size() < n || lenoffv.size() < n || ipv.size() < n ||
      iqv.size() < n || iw1.size() < 3LL * n || iw.size() < 2LL * n || id2 > licn || id1 < 1) {
    errmes = "E-Arrays shorter than the sizes given";
    termination::error_stop("MA28DX", errmes.view(), termination::prog_err_id);
    return;
  }
  float* a = av.data() - 1;
  i32* icn = icnv.data() - 1;
  const i32* lenr = lenrv.data() - 1;
  const i32* lenrl = lenrlv.data() - 1;
  const i32* lenoff = lenoffv.data() - 1;
  i32* newrow = iw1.data() - 1;
  i32* newcol = iw1.data() + n - 1;
  i32* blk = iw1.data() + 2 * n - 1;
  i32* offstart = iw.data() - 1;
  i32* rowstart = iw.data() + n - 1;
  i32 b = 1;
  for (i32 i = 1; i <= n; ++i) {
    newrow[std::abs(ipv(i))] = i;
    newcol[std::abs(iqv(i))] = i;
    blk[i] = b;
    if (ipv(i) < 0) ++b;
  }
  i64 p = 1, q = id1;
  for (i32 i = 1; i <= n; ++i) {
    if (lenoff[1] >= 0) {
      offstart[i] = static_cast<i32>(p);
      p += lenoff[i];
    }
    rowstart[i] = static_cast<i32>(q);
    q += lenr[i];
  }
  bool stopped = false;
  for (i32 k = 1; k <= nz && !stopped; ++k) {
    if (k <= id2 && icn[k] < 0) continue;
    float v = a[k];
    i32 I = ivect(k), J = jvect(k);
    const float v0 = v;
    for (i32 chain = 0; chain <= nz; ++chain) {
      if (I < 1 || I > n || J < 1 || J > n) {
        iflag = -12;
        vz_output::vz_to_out_5('t', 0, "\\\\n Element ", num(k), " with value ", real(v0), " has");
        vz_output::vz_to_out_5('t', 0, "  indices ", num(I), ", ", num(J),
                               " which are out of range.");
        stopped = true;
        break;
      }
      const i32 R = newrow[I], C = newcol[J];
      i32 P = 0;
      if (blk[R] < blk[C]) {
        iflag = -13;
        vz_output::vz_to_out_5('t', 0, "\\\\n (Is nonzero ", num(I), ", ", num(J),
                               " in zero off-diagonal block.)");
        stopped = true;
        break;
      }
      if (blk[R] == blk[C]) {
        if (C < R) {
          i32 lo = rowstart[R], hi = rowstart[R] + lenrl[R] - 1;
          for (i32 h = 0; h <= n + 1 && lo <= hi; ++h) {
            const i32 mid = (lo + hi) / 2;
            const i32 c = std::abs(icn[mid]);
            if (c == C) {
              P = mid;
              break;
            }
            if (c < C) lo = mid + 1; else hi = mid - 1;
          }
        } else {
          for (i32 t = rowstart[R] + lenrl[R]; t < rowstart[R] + lenr[R]; ++t)
            if (std::abs(icn[t]) == C) {
              P = t;
              break;
            }
        }
      } else if (lenoff[1] >= 0) {
        for (i32 t = offstart[R]; t < offstart[R] + lenoff[R]; ++t)
          if (std::abs(icn[t]) == C) {
            P = t;
            break;
          }
      }
      if (P == 0) {
        iflag = -13;
        vz_output::vz_to_out_5('t', 0, "\\\\n (Element ", num(I), ", ", num(J),
                               " was not in L/U pattern.)");
        stopped = true;
        break;
      }
      if (icn[P] < 0) {
        a[P] += v;
        iflag = n + 1;
        break;
      }
      if (P > nz || P <= k) {
        a[P] = v;
        icn[P] = -icn[P];
        break;
      }
      const float nv = a[P];
      const i32 nI = ivect(P), nJ = jvect(P);
      a[P] = v;
      icn[P] = -icn[P];
      v = nv, I = nI, J = nJ;
    }
  }
  for (i32 t = 1; t <= id2; ++t) {
    if (icn[t] < 0) {
      icn[t] = -icn[t];
      w1 = std::max(w1, std::fabs(a[t]));
    } else {
      a[t] = 0.0f;
    }
  }
}

void ma28c(i32 n, vz::fview<float> a, i32 licn, vz::fview<i32> icn, vz::fview<i32> ikeep,
           vz::fview<float> rhs, vz::fview<float> w, i32 mtype) {
  vz::farray<i32> idisp{vz::fdim(2)};
  idisp(1) = ma28g::idisp[0];
  idisp(2) = ma28g::idisp[1];
  ma30c(n, icn, a, licn, col(ikeep, n, 1), col(ikeep, n, 4), col(ikeep, n, 5), idisp.view(),
        col(ikeep, n, 2), col(ikeep, n, 3), rhs, w, mtype);
  ma28f::resid = ma30h::resid;
}
