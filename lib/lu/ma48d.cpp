#include "lu/ma48d.hpp"

#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/state.hpp"
#include "core/vz_output.hpp"
#include "lu/lu_views.hpp"
#include "lu/ma50c.hpp"

namespace x0impd {
void reset() { x0impdwellpermcolno = 0; }
namespace {
const bool registered = vz::state::register_reset(&reset);
}
}  // namespace x0impd

void ma48d(std::int32_t n, std::int32_t ne, std::int32_t la, vz::fview<float> a,
           vz::fview<float> aa, vz::fview<std::int32_t> irn, vz::fview<std::int32_t> irna,
           vz::fview<std::int32_t> iptrd, vz::fview<std::int32_t> iptro, std::int32_t nb_unused,
           vz::fview<std::int32_t> iblock, vz::fview<std::int32_t> iptrl,
           vz::fview<std::int32_t> iptru, vz::fview<float> rhs, vz::fview<float> x, bool trans,
           vz::fview<std::int32_t> icntl5, vz::fview<float> w) {
  using i32 = std::int32_t;
  const vz::fview<i32> iq = ma50c_no_column_order();
  const i32 nblocks = iblock(3);
  if (nblocks <= 0) return;
  auto AA = vz::one_based(aa);
  auto IRNA = vz::one_based(irna);
  auto IPTRD = vz::one_based(iptrd);
  auto IPTRO = vz::one_based(iptro);
  auto RHS = vz::one_based(rhs);
  auto X = vz::one_based(x);
  auto IB = [&](i32 r, i32 jb) -> i32 { return iblock(r + 3 * (jb - 1)); };
  i32 status = 0;
  auto block_solve = [&](i32 jb, i32 k, i32 nc) {
    const i32 kb = jb == 1 ? 1 : IB(3, jb);
    ma50c(nc, nc, icntl5, iq, IB(2, jb), trans, la - kb + 1, vz::section(a, kb, la - kb + 1),
          vz::section(irn, kb, la - kb + 1), vz::section(iptrl, k, n - k + 1),
          vz::section(iptru, k, n - k + 1), vz::section(rhs, k, n - k + 1),
          vz::section(x, k, n - k + 1), w, status);
  };
  if (!trans) {
    i32 k = n + 1;
    for (i32 jb = nblocks; jb >= 1; --jb) {
      const i32 nc = IB(1, jb);
      k -= nc;
      if (IB(2, jb) < 0) {
        for (i32 j = k + nc - 1; j >= k; --j) {
          const float xj = RHS(j) / AA(IPTRD(j));
          X(j) = xj;
          for (i32 p = IPTRD(j) + 1; p < IPTRD(j + 1); ++p) RHS(IRNA(p)) -= AA(p) * xj;
        }
      } else {
        if (kvdebg::debg(24) != 0) {
          x0impdr::x0impdrelcolno = x0impd::x0impdwellpermcolno - k + 1;
          vz_output::vz_to_out_1('t', 0, m_str::str("MA48D. X0ImpDRelColNo=") +
                                             m_str::str_from_int(x0impdr::x0impdrelcolno));
        }
        block_solve(jb, k, nc);
      }
      if (jb != 1) {
        for (i32 j = k; j < k + nc; ++j) {
          const float xj = X(j);
          for (i32 p = IPTRO(j); p < IPTRO(j + 1); ++p) RHS(IRNA(p)) -= AA(p) * xj;
        }
      }
    }
    return;
  }
  i32 k = 1;
  for (i32 jb = 1; jb <= nblocks; ++jb) {
    const i32 nc = IB(1, jb);
    if (jb != 1) {
      for (i32 j = k; j < k + nc; ++j) {
        float s = 0.0f;
        for (i32 p = IPTRO(j); p < IPTRO(j + 1); ++p) s += X(IRNA(p)) * AA(p);
        RHS(j) -= s;
      }
    }
    if (IB(2, jb) < 0) {
      for (i32 j = k; j < k + nc; ++j) {
        float t = RHS(j);
        if (IPTRD(j + 1) > IPTRD(j) + 1) {
          float s = 0.0f;
          for (i32 p = IPTRD(j) + 1; p < IPTRD(j + 1); ++p) s += X(IRNA(p)) * AA(p);
          t = RHS(j) - s;
          RHS(j) = t;
        }
        X(j) = t / AA(IPTRD(j));
      }
    } else {
      block_solve(jb, k, nc);
    }
    k += nc;
  }
}
