#include "lu/ma48c.hpp"
#include "lu/ma48c_print.hpp"

#include <omp.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/platform_constants.hpp"
#include "core/vz_output.hpp"
#include "lu/lu_views.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma48d.hpp"
#include "lu/ma50c.hpp"
#include "lu/mc41a.hpp"
#include "lu/residual_team.hpp"

namespace {

using i32 = std::int32_t;

// Right-justified integer in w columns (asterisks when it does not fit).
std::string iw_edit(i32 v, int w) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Error messages are formatted records on the unit ICNTL(1), at print level 1 and above.
void error_record(vz::fview<i32> icntl, const std::string& text) {
  if (icntl(1) > 0 && icntl(3) > 0) vz::io::write_line(icntl(1), text);
}

// The vector loops between the solves; to, from and x, y are different arrays.
void fill_zero(float* to, i32 n) {
  if (n > 0) std::memset(to, 0, static_cast<std::size_t>(n) * sizeof(float));
}
void copy_to(float* to, const float* from, i32 n) {
  if (n > 0) std::memcpy(to, from, static_cast<std::size_t>(n) * sizeof(float));
}
void add_to(float* __restrict x, const float* __restrict y, i32 n) {
  for (i32 j = 0; j < n; ++j) x[j] += y[j];
}

}  // namespace

void ma48c(std::int32_t m, std::int32_t n, bool trans, std::int32_t job, std::int32_t la,
           vz::fview<float> a, vz::fview<std::int32_t> irn, vz::fview<std::int32_t> keep,
           vz::fview<float> cntl, vz::fview<std::int32_t> icntl, vz::fview<float> rhs,
           vz::fview<float> x, vz::fview<float> error, vz::fview<float> w,
           vz::fview<std::int32_t> iw, vz::fview<std::int32_t> info, bool backward_errors) {
  const vz::fview<i32> iq = ma50c_no_column_order();
  if (m <= 0 || n <= 0) {
    info(1) = -1;
    error_record(icntl, " Error return from MA48C/CD because M =" + iw_edit(m, 10) + " and N =" +
                            iw_edit(n, 10));
    return;
  }
  if (job < 1 || job > 4) {
    info(1) = -6;
    error_record(icntl, " Error return from MA48C/CD because JOB = " + iw_edit(job, 10));
    return;
  }
  info(1) = 0;
  error(3) = 0.0f;
  float omega[2] = {0.0f, 0.0f};
  const float eps = fd05a(1);
  i32 icntl5_store[7] = {0, 0, 0, 0, icntl(5), 0, 0};
  const auto icntl5 = vz::view_of(icntl5_store, 7);
  const vz::ma48_keep_offsets off(m, n);
  auto KEEP = vz::one_based(keep);
  auto W = vz::one_based(w);
  auto X = vz::one_based(x);
  auto RHS = vz::one_based(rhs);
  auto IW = vz::one_based(iw);
  const i32 nb = KEEP(off.kblock + 3);
  const i32 kb0 = KEEP(off.kblock);
  const bool listing = icntl(2) > 0 && icntl(3) > 2;
  if (listing) ma48c_print::entry(icntl(2), icntl(3), m, n, trans, job, la, a, irn, keep, cntl, icntl, rhs);
  const i32 neq = trans ? n : m;
  const i32 nvar = trans ? m : n;
  const i32 mx = std::max(m, n);

  // One solve in block order: r -> y, v the block solves' work (max(M,N) entries).
  auto solve = [&](vz::fview<float> r, vz::fview<float> y, bool t, vz::fview<float> v) {
    if (nb == 1 && KEEP(off.mblock + 3) >= 0) {
      i32 status = 0;
      ma50c(m, n, icntl5, iq, KEEP(off.mblock + 3), t, la - kb0 + 1,
            vz::section(a, kb0, la - kb0 + 1), vz::section(irn, kb0, la - kb0 + 1),
            vz::section(keep, off.iptrl + 1, n), vz::section(keep, off.iptru + 1, n), r, y, v,
            status);
    } else {
      ma48d(n, kb0 - 1, la - kb0 + 1, vz::section(a, kb0, la - kb0 + 1), a,
            vz::section(irn, kb0, la - kb0 + 1), irn, vz::section(keep, off.iptrd + 1, n + 1),
            vz::section(keep, off.iptro + 1, n + 1), nb, vz::section(keep, off.nblock + 3, 3 * nb),
            vz::section(keep, off.iptrl + 1, n), vz::section(keep, off.iptru + 1, n), r, y, t,
            icntl5, v);
    }
  };

  if (!trans) {
    for (i32 i = 1; i <= m; ++i) W(KEEP(i)) = RHS(i);
  } else {
    for (i32 j = 1; j <= n; ++j) W(j) = RHS(KEEP(m + j));
  }

  i32 kiter = 0;
  float dxmax = 0.0f;
  bool converged = false;
  bool nonconv = false;
  if (job == 1) {
    solve(vz::section(w, 1, neq), x, trans, vz::section(w, neq + 1, mx));
  } else {
    fill_zero(x.data(), nvar);
    copy_to(rhs.data(), w.data(), neq);
    if (icntl(9) <= 0) nonconv = true;
    if (icntl(9) > 0) {
      kiter = 1;
      float oldomg = 0.0f;
      float oldpair[2] = {0.0f, 0.0f};
      const float* av = a.data();
      const i32* irnv = irn.data();
      const i32* kp = keep.data();
      const i32 iptrd = off.iptrd, iptro = off.iptro;
      for (;;) {
        solve(vz::section(w, 1, neq), vz::section(w, neq + 1, nvar), trans,
              vz::section(w, m + n + 1, mx));
        add_to(x.data(), w.data() + neq, nvar);
        if (!backward_errors && job == 2) break;
        for (i32 i = 1; i <= neq; ++i) {
          W(i) = RHS(i);
          W(neq + i) = 0.0f;
          W(2 * neq + i) = 0.0f;
        }
        float* wv = w.data();
        const float* xv = x.data();
        if (!trans) {
          for (i32 j = 1; j <= n; ++j) {
            const float xj = xv[j - 1];
            for (int part = 0; part < 2; ++part) {
              const i32 base = part == 0 ? iptrd : iptro;
              for (i32 p = kp[base + j - 1]; p < kp[base + j]; ++p) {
                const i32 i = irnv[p - 1];
                const float aa = av[p - 1];
                const float ax = aa * xj;
                wv[i - 1] -= ax;
                wv[neq + i - 1] += std::fabs(ax);
                wv[2 * neq + i - 1] += std::fabs(aa);
              }
            }
          }
        } else {
          const i32 nn = n;
          const int team = vz::lu_parallel::residual_team(static_cast<std::int64_t>(kp[iptro + n]) - 1);
#pragma omp parallel num_threads(team) if (team > 1) default(none) shared(av, irnv, kp, wv, xv, iptrd, iptro, nn)
          {
            const i32 nt = omp_get_num_threads();
            const i32 tid = omp_get_thread_num();
            const i32 q = nn / nt, e = nn % nt;
            const i32 first = tid < e ? tid * (q + 1) + 1 : tid * q + e + 1;
            const i32 cnt = tid < e ? q + 1 : q;
            for (i32 j = first; j < first + cnt; ++j) {
              for (int part = 0; part < 2; ++part) {
                const i32 base = part == 0 ? iptrd : iptro;
                for (i32 p = kp[base + j - 1]; p < kp[base + j]; ++p) {
                  const i32 i = irnv[p - 1];
                  const float aa = av[p - 1];
                  const float ax = aa * xv[i - 1];
                  wv[j - 1] -= ax;
                  wv[nn + j - 1] += std::fabs(ax);
                  wv[2 * nn + j - 1] += std::fabs(aa);
                }
              }
            }
          }
        }
        dxmax = 0.0f;
        for (i32 j = 1; j <= nvar; ++j) dxmax = std::max(dxmax, std::fabs(X(j)));
        omega[0] = omega[1] = 0.0f;
        for (i32 i = 1; i <= neq; ++i) {
          const float tau =
              (W(2 * neq + i) * dxmax + std::fabs(RHS(i))) * static_cast<float>(nvar) * 1000.0f * eps;
          const float d1 = std::fabs(RHS(i)) + W(neq + i);
          if (d1 > tau) {
            omega[0] = std::fmax(omega[0], std::fabs(W(i)) / d1);
            IW(i) = 1;
          } else {
            IW(i) = 2;
            if (tau > 0.0f)
              omega[1] = std::fmax(omega[1], std::fabs(W(i)) / (W(2 * neq + i) * dxmax + W(neq + i)));
          }
        }
        if (job == 2) break;
        const float omsum = omega[0] + omega[1];
        if (omsum + 1.0f <= 1.0f) {
          converged = true;
          break;
        }
        if (kiter > 1 && omsum > cntl(5) * oldomg) {
          if (omsum > oldomg) {
            for (i32 j = 1; j <= nvar; ++j) X(j) = W(3 * neq + j);
            omega[0] = oldpair[0];
            omega[1] = oldpair[1];
            kiter -= 1;
          }
          converged = true;
          break;
        }
        for (i32 j = 1; j <= nvar; ++j) W(3 * neq + j) = X(j);
        oldomg = omsum;
        oldpair[0] = omega[0];
        oldpair[1] = omega[1];
        kiter += 1;
        if (kiter == icntl(9) + 1) {
          kiter = icntl(9);
          nonconv = true;
          break;
        }
      }
    }
    if (nonconv) {
      info(1) = -8;
      error_record(icntl, " Error return from MA48C/CD because of nonconvergence of iterative refinement");
      error_record(icntl, " Error INFO(1) = " + iw_edit(info(1), 2) + "  with ICNTL(9) = " +
                              iw_edit(icntl(9), 10));
    }
    if (converged && job == 4 && m == n) {
      bool lcond[2] = {false, false};
      for (i32 i = 1; i <= n; ++i) {
        if (IW(i) == 1) {
          W(i) = std::fabs(RHS(i)) + W(n + i);
          W(n + i) = 0.0f;
          lcond[0] = true;
        } else {
          W(n + i) = W(2 * n + i) * dxmax + W(n + i);
          W(i) = 0.0f;
          lcond[1] = true;
        }
      }
      // The block solves get work space of their own: the estimator keeps its best vector
      // in RHS between calls.
      std::vector<float> vwork(static_cast<std::size_t>(mx));
      auto v = vz::view_of(vwork.data(), mx);
      float est[2] = {0.0f, 0.0f};
      for (int kc = 0; kc < 2 && info(1) == 0; ++kc) {
        if (!lcond[kc]) continue;
        const i32 g0 = kc * n;
        i32 kase = 0;
        i32 calls = 0;
        for (;;) {
          mc41a(n, kase, vz::section(w, 3 * n + 1, n), est[kc], rhs, iw);
          if (kase == 0) {
            if (dxmax > 0.0f) est[kc] /= dxmax;
            error(3) += est[kc] * omega[kc];
            break;
          }
          if (++calls > 40) {
            info(1) = -9;
            error_record(icntl, " Error return from MA48C/CD because of error in MC41A/AD");
            error_record(icntl, " ERROR(3) not calculated");
            break;
          }
          if (kase == 1) {
            solve(vz::section(w, 3 * n + 1, n), vz::section(w, 2 * n + 1, n), !trans, v);
            for (i32 i = 1; i <= n; ++i) W(3 * n + i) = W(2 * n + i) * W(g0 + i);
          } else {
            for (i32 i = 1; i <= n; ++i) W(2 * n + i) = W(3 * n + i) * W(g0 + i);
            solve(vz::section(w, 2 * n + 1, n), vz::section(w, 3 * n + 1, n), trans, v);
          }
        }
      }
    }
  }

  copy_to(w.data(), x.data(), nvar);
  if (job >= 3)
    vz_output::vz_to_out('t', 0, " [Number of iterations in MA48C was ", m_str::str_from_int(kiter - 1), ".]");
  if (!trans) {
    for (i32 j = 1; j <= n; ++j) X(KEEP(m + j)) = W(j);
  } else {
    for (i32 i = 1; i <= m; ++i) X(i) = W(KEEP(i));
  }
  if (job >= 2) {
    error(1) = omega[0];
    error(2) = omega[1];
  }
  if (listing) ma48c_print::exit(icntl(2), icntl(3), job, info(1), error, x, nvar);
}
