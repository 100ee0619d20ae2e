#include "lu/ma50c.hpp"

#include <cmath>

#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/state.hpp"
#include "core/vz_output.hpp"
#include "lu/lu_views.hpp"
#include "lu/ma50h.hpp"

namespace x0impdr {
void reset() { x0impdrelcolno = 0; }
namespace {
const bool registered = vz::state::register_reset(&reset);
}
}  // namespace x0impdr

namespace {

using i32 = std::int32_t;
using m_str::str;
using m_str::str_from_int;
using m_str::str_from_re;

void trace(const str& s) { vz_output::vz_to_out_1('t', 0, s); }

// ma50c reads a column order past its first entry only when that entry is positive.
i32 no_order[1] = {0};

}  // namespace

vz::fview<std::int32_t> ma50c_no_column_order() { return vz::view_of(no_order, 1); }

void ma50c(std::int32_t m, std::int32_t n, vz::fview<std::int32_t> icntl, vz::fview<std::int32_t> iq,
           std::int32_t np, bool trans, std::int32_t lfact, vz::fview<float> fact,
           vz::fview<std::int32_t> irnf, vz::fview<std::int32_t> iptrl,
           vz::fview<std::int32_t> iptru, vz::fview<float> b, vz::fview<float> x,
           vz::fview<float> w, std::int32_t& info) {
  if (m < 1 || n < 1) {
    info = -1;
    return;
  }
  auto FACT = vz::one_based(fact);
  auto IRNF = vz::one_based(irnf);
  auto IPTRL = vz::one_based(iptrl);
  auto IPTRU = vz::one_based(iptru);
  auto B = vz::one_based(b);
  auto X = vz::one_based(x);
  auto W = vz::one_based(w);
  auto IQ = vz::one_based(iq);
  const i32 mf = IRNF(2);
  const i32 nf = n - np;
  const i32 dbase = IPTRL(n);
  const i32 icntl5 = icntl(5);
  auto dense_a = [&]() { return vz::section(fact, dbase + 1, static_cast<std::int64_t>(lfact) - dbase); };
  auto dense_piv = [&]() { return vz::section(irnf, dbase + mf + 1, static_cast<std::int64_t>(lfact) - dbase - mf); };
  auto has_l = [&](i32 i) { return IPTRU(i) < IPTRL(i); };

  if (!trans) {
    const bool traced = kvdebg::debg(24) != 0;
    const i32 tc = x0impdr::x0impdrelcolno;
    for (i32 i = 1; i <= m; ++i) W(i) = B(i);
    for (i32 i = 1; i <= np; ++i) {
      if (!has_l(i)) continue;
      const i32 p = IPTRU(i) + 1;
      X(i) = W(IRNF(p)) * FACT(p);
      if (traced && i == tc) {
        trace(str("MA50C. Case 0. When I=X0ImpDRelColNo, IA1=") + str_from_int(p) + str(", IRNF(IA1)=") +
              str_from_int(IRNF(p)) + str(", X(I)=") + str_from_re(X(i)) + str(", FACT(IA1)=") +
              str_from_re(FACT(p)));
        trace(str("MA50C. Case 0. When I=X0ImpDRelColNo, IA1=") + str_from_int(p) + str(", IRNF(IA1)=") +
              str_from_int(IRNF(p)) + str(", W(IRNF(IA1))=") + str_from_re(W(IRNF(p))));
      }
      const float xi = X(i);
      if ((xi != 0.0f || std::isnan(xi)) && !traced) {
        for (i32 k = p + 1; k <= IPTRL(i); ++k) W(IRNF(k)) -= FACT(k) * xi;
      } else if (xi != 0.0f || std::isnan(xi)) {
        for (i32 k = p + 1; k <= IPTRL(i); ++k) {
          const i32 r = IRNF(k);
          const float old = W(r);
          W(r) -= FACT(k) * xi;
          if (traced && r == tc) {
            trace(str("MA50C. Case 1. I=") + str_from_int(i) + str(", II=") + str_from_int(k) +
                  str(", FACT(II)=") + str_from_re(FACT(k)) + str(", X(I)=") + str_from_re(xi));
            trace(str("MA50C. Case 1. I=") + str_from_int(i) + str(", II=") + str_from_int(k) +
                  str(", W(X0ImpDRelColNo)=") + str_from_re(W(r)) + str(", was ") + str_from_re(old));
          }
        }
      }
    }
    if (mf <= 0) {
      for (i32 i = np + 1; i <= n; ++i) X(i) = 0.0f;
    } else if (nf >= 1) {
      for (i32 i = 1; i <= mf; ++i) W(i) = W(IRNF(dbase + i));
      ma50h(false, mf, nf, dense_a(), mf, dense_piv(), w, icntl5);
      for (i32 i = 1; i <= nf; ++i) X(np + i) = W(i);
    }
    auto back = [&](i32 i, const char* label) {
      const float xi = X(i);
      if (!traced) {
        for (i32 k = IPTRL(i - 1) + 1; k <= IPTRU(i); ++k) X(IRNF(k)) += FACT(k) * xi;
        return;
      }
      for (i32 k = IPTRL(i - 1) + 1; k <= IPTRU(i); ++k) {
        const i32 r = IRNF(k);
        const float old = X(r);
        X(r) += FACT(k) * xi;
        if (traced && r == tc) {
          trace(str(label) + str_from_int(k) + str(", FACT(II)=") + str_from_re(FACT(k)) +
                str(", PROD=") + str_from_re(xi));
          trace(str(label) + str_from_int(k) + str(", J=") + str_from_int(i) +
                str(", X(X0ImpDRelColNo)=") + str_from_re(X(r)) + str(", was ") + str_from_re(old));
        }
      }
    };
    for (i32 i = n; i >= std::max(np + 1, 2); --i) back(i, "MA50C. Case 2. II=");
    for (i32 i = np; i >= 2; --i) {
      if (has_l(i))
        back(i, "MA50C. Case 3. II=");
      else
        X(i) = 0.0f;
    }
    if (np >= 1 && !has_l(1)) X(1) = 0.0f;
    if (IQ(1) > 0) {
      for (i32 i = 1; i <= n; ++i) W(i) = X(i);
      for (i32 i = 1; i <= n; ++i) X(IQ(i)) = W(i);
    }
    if (traced) {
      for (i32 i = 1; i <= n; ++i)
        if (std::fabs(X(i)) > 1.0e6f)
          trace(str("MA50C. Large value. I=") + str_from_int(i) + str(", X(I)=") + str_from_re(X(i)));
    }
    return;
  }

  if (IQ(1) > 0) {
    for (i32 i = 1; i <= n; ++i) W(i) = B(IQ(i));
  } else {
    for (i32 i = 1; i <= n; ++i) W(i) = B(i);
  }
  for (i32 i = 1; i <= m; ++i) X(i) = 0.0f;
  for (i32 i = 2; i <= n; ++i) {
    float s = W(i);
    for (i32 k = IPTRL(i - 1) + 1; k <= IPTRU(i); ++k) s += W(IRNF(k)) * FACT(k);
    W(i) = s;
  }
  if (nf >= 1) {
    for (i32 i = 1; i <= nf; ++i) X(i) = W(np + i);
    if (mf >= 1) ma50h(true, mf, nf, dense_a(), mf, dense_piv(), x, icntl5);
  }
  if (nf <= 0 && mf >= 1)
    for (i32 i = 1; i <= mf; ++i) X(i) = 0.0f;
  if (mf >= 1) {
    for (i32 i = mf; i >= 1; --i) {
      const i32 r = IRNF(dbase + i);
      if (r != i) X(r) = X(i);
    }
  }
  for (i32 i = np; i >= 1; --i) {
    if (!has_l(i)) continue;
    const i32 p = IPTRU(i) + 1;
    float s = 0.0f;
    for (i32 k = p + 1; k <= IPTRL(i); ++k) s += X(IRNF(k)) * FACT(k);
    X(IRNF(p)) = (W(i) - s) * FACT(p);
  }
}
