#include "lu/sparse_utils.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>

#include "core/m_str.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "lu/lu_messages.hpp"

namespace mc19b {
void reset() {
  lp = 6;
  ifail = 0;
}
namespace {
const bool registered = vz::state::register_reset(&reset);
}
}  // namespace mc19b

namespace {

using i32 = std::int32_t;

void bad_input(const char* name, const char* text) {
  termination::error_stop(name, text, termination::prog_err_id);
}

}  // namespace

namespace {

// mc20a's sort: counts, starts, then every entry placed by following the chains of displaced
// entries; carry(from, to) copies what goes with an entry (its value and row, or its first place),
// hold(i) takes entry i's into a hand and put(loc) swaps the hand with entry loc's.
template <class Hold, class Swap>
bool group_in_place(i32 nc, i32 maxa, i32* jptr, i32* jnum, i32 jdisp, Hold hold, Swap swap_hand) {
  std::fill(jptr + 1, jptr + nc + 1, 0);
  for (i32 k = 1; k <= maxa; ++k) {
    const i32 g = jnum[k] + jdisp;
    if (g < 1 || g > nc) {
      bad_input("MC20A", "E-Group number out of range");
      return false;
    }
    ++jptr[g];
  }
  i32 start = 1;
  for (i32 j = 1; j <= nc; ++j) {
    const i32 cnt = jptr[j];
    jptr[j] = start;
    start += cnt;
  }
  for (i32 i = 1; i <= maxa; ++i) {
    if (jnum[i] + jdisp == 0) continue;
    hold(i);
    i32 ja = jnum[i] + jdisp;
    jnum[i] = -jdisp;
    for (i32 step = 1; step <= maxa; ++step) {
      const i32 loc = jptr[ja]++;
      const i32 jce = jnum[loc] + jdisp;
      swap_hand(loc);
      jnum[loc] = -jdisp;
      if (jce == 0) break;
      ja = jce;
    }
  }
  for (i32 j = nc; j >= 2; --j) jptr[j] = jptr[j - 1];
  jptr[1] = 1;
  return true;
}

}  // namespace

void mc20a(std::int32_t nc, std::int32_t maxa, vz::fview<float> av, vz::fview<std::int32_t> inumv,
           vz::fview<std::int32_t> jptrv, vz::fview<std::int32_t> jnumv, std::int32_t jdisp) {
  if (nc < 1) return;
  if (jptrv.size() < nc) return bad_input("MC20A", "E-Array shorter than the sizes passed");
  i32* jptr = jptrv.data() - 1;
  if (maxa <= 0) {
    std::fill(jptr + 1, jptr + nc + 1, 1);
    return;
  }
  if (av.size() < maxa || inumv.size() < maxa || jnumv.size() < maxa)
    return bad_input("MC20A", "E-Array shorter than the sizes passed");
  float* a = av.data() - 1;
  i32* inum = inumv.data() - 1;
  i32* jnum = jnumv.data() - 1;
  float ace = 0.0f;
  i32 ice = 0;
  group_in_place(
      nc, maxa, jptr, jnum, jdisp,
      [&](i32 i) {
        ace = a[i];
        ice = inum[i];
      },
      [&](i32 loc) {
        std::swap(ace, a[loc]);
        std::swap(ice, inum[loc]);
      });
}

void mc20a_order(std::int32_t nc, std::int32_t maxa, std::span<std::int32_t> jnumv, std::span<std::int32_t> jptrv,
                 std::span<std::int32_t> orderv) {
  if (nc < 1) return;
  if (jptrv.size() < static_cast<std::size_t>(nc)) return bad_input("MC20A", "E-Array shorter than the sizes passed");
  i32* jptr = jptrv.data() - 1;
  if (maxa <= 0) {
    std::fill(jptr + 1, jptr + nc + 1, 1);
    return;
  }
  if (jnumv.size() < static_cast<std::size_t>(maxa) || orderv.size() < static_cast<std::size_t>(maxa))
    return bad_input("MC20A", "E-Array shorter than the sizes passed");
  i32* order = orderv.data() - 1;
  for (i32 k = 1; k <= maxa; ++k) order[k] = k;
  i32 ice = 0;
  group_in_place(
      nc, maxa, jptr, jnumv.data() - 1, 0, [&](i32 i) { ice = order[i]; },
      [&](i32 loc) { std::swap(ice, order[loc]); });
}

void mc22a(std::int32_t n, vz::fview<std::int32_t> icnv, vz::fview<float> av, std::int32_t nz,
           vz::fview<std::int32_t> lenrowv, vz::fview<std::int32_t> ipv,
           vz::fview<std::int32_t> iqv, vz::fview<std::int32_t> iwv, vz::fview<std::int32_t> iw1v) {
  if (nz <= 0 || n <= 0) return;
  if (icnv.size() < nz || av.size() < nz || lenrowv.size() < n || ipv.size() < n ||
      iqv.size() < n || iwv.size() < 2LL * n || iw1v.size() < nz)
    return bad_input("MC22A", "E-Array shorter than the sizes passed");
  i32* icn = icnv.data() - 1;
  float* a = av.data() - 1;
  i32* lenrow = lenrowv.data() - 1;
  const i32* ip = ipv.data() - 1;
  const i32* iq = iqv.data() - 1;
  i32* start = iwv.data() - 1;     // iw(., 1): old starts, then shifts
  i32* second = iwv.data() + n - 1;  // iw(., 2): old lengths, then new column numbers
  i32* tag = iw1v.data() - 1;
  i32 p = 1;
  for (i32 i = 1; i <= n; ++i) {
    start[i] = p;
    second[i] = lenrow[i];
    p += lenrow[i];
  }
  if (p - 1 != nz) return bad_input("MC22A", "E-Row lengths do not add up to NZ");
  std::fill(tag + 1, tag + nz + 1, 0);
  p = 1;
  for (i32 k = 1; k <= n; ++k) {
    const i32 old = std::abs(ip[k]);
    if (old < 1 || old > n) return bad_input("MC22A", "E-Permutation out of range");
    const i32 len = second[old];
    lenrow[k] = len;
    if (len == 0) continue;
    start[old] -= p;
    for (i32 t = p; t < p + len; ++t) tag[t] = old;
    p += len;
  }
  for (i32 k = 1; k <= n; ++k) {
    const i32 old = std::abs(iq[k]);
    if (old < 1 || old > n) return bad_input("MC22A", "E-Permutation out of range");
    second[old] = k;
  }
  for (i32 c = 1; c <= nz; ++c)
    if (icn[c] < 1 || icn[c] > n) return bad_input("MC22A", "E-Column index out of range");
  for (i32 i = 1; i <= nz; ++i) {
    if (tag[i] == 0) continue;
    if (start[tag[i]] == 0) {
      icn[i] = second[icn[i]];
      tag[i] = 0;
      continue;
    }
    const float asave = a[i];
    const i32 csave = icn[i];
    i32 cur = i;
    for (i32 step = 1; step <= nz; ++step) {
      const i32 src = cur + start[tag[cur]];
      tag[cur] = 0;
      if (src == i) {
        a[cur] = asave;
        icn[cur] = second[csave];
        break;
      }
      a[cur] = a[src];
      icn[cur] = second[icn[src]];
      cur = src;
    }
  }
}

namespace {

// Scaling by least squares on the logarithms of the entries, rectangular or square.
// Work columns: n(I) row counts, m(J) column counts, g(J), d(J), s(I).
struct scaling {
  i32 m, n, ne;
  const float* a;
  const i32* irn;
  const i32* icn;
  float* r;
  float* c;
  float* cnt_r;
  float* cnt_c;
  float* g;
  float* d;
  float* s;

  // One half step of the conjugate gradients: x = (-x / div) / count; returns the sum of
  // (-x / div) * x over the new values.
  static float reduce(float* x, const float* cnt, i32 len, float div) {
    float sum = 0.0f;
    for (i32 k = 1; k <= len; ++k) {
      const float v = -x[k] / div;
      x[k] = v / cnt[k];
      sum += v * x[k];
    }
    return sum;
  }

  bool takes_part(i32 k) const {
    return a[k] != 0.0f && irn[k] >= 1 && irn[k] <= m && icn[k] >= 1 && icn[k] <= n;
  }

  void compute() {
    for (i32 k = 1; k <= ne; ++k) {
      if (!takes_part(k)) continue;
      const float l = std::log(std::fabs(a[k]));
      cnt_r[irn[k]] += 1.0f;
      cnt_c[icn[k]] += 1.0f;
      r[irn[k]] += l;
      g[icn[k]] += l;
    }
    finish();
  }

  void finish() {
    for (i32 i = 1; i <= m; ++i) {
      if (cnt_r[i] == 0.0f) cnt_r[i] = 1.0f;
      r[i] /= cnt_r[i];
      s[i] = r[i];
    }
    for (i32 j = 1; j <= n; ++j) {
      if (cnt_c[j] == 0.0f) cnt_c[j] = 1.0f;
      g[j] /= cnt_c[j];
    }
    for (i32 k = 1; k <= ne; ++k)
      if (takes_part(k)) r[irn[k]] -= g[icn[k]] / cnt_r[irn[k]];
    float sum = 0.0f;
    for (i32 i = 1; i <= m; ++i) sum += cnt_r[i] * r[i] * r[i];
    const float tol = 0.1f * static_cast<float>(ne);
    float q = 1.0f, erow = 0.0f;
    bool scale_rows = true;  // step 7: rows are multiplied by their counts
    if (sum > tol) {
      for (int iter = 1; iter <= 100; ++iter) {
        for (i32 k = 1; k <= ne; ++k)
          if (takes_part(k)) c[icn[k]] += r[irn[k]];
        float s1 = sum;
        sum = reduce(c, cnt_c, n, q);
        const float e = q * sum / s1;
        const float em = sum <= tol ? 0.0f : e;
        for (i32 i = 1; i <= m; ++i) r[i] = r[i] * em * cnt_r[i];
        if (sum <= tol) {
          scale_rows = false;
          break;
        }
        for (i32 k = 1; k <= ne; ++k)
          if (takes_part(k)) r[irn[k]] += c[icn[k]];
        const float q1 = 1.0f - e;
        s1 = sum;
        sum = reduce(r, cnt_r, m, q1);
        const float enew = q1 * sum / s1;
        q = sum <= tol ? 1.0f : 1.0f - enew;
        for (i32 j = 1; j <= n; ++j) {
          d[j] = (d[j] * em * erow + c[j]) / (q1 * q);
          g[j] += d[j];
        }
        erow = enew;
        if (sum <= tol) break;
        for (i32 j = 1; j <= n; ++j) c[j] = c[j] * erow * cnt_c[j];
      }
    }
    if (scale_rows)
      for (i32 i = 1; i <= m; ++i) r[i] *= cnt_r[i];
    for (i32 k = 1; k <= ne; ++k)
      if (takes_part(k)) r[irn[k]] += g[icn[k]];
    for (i32 i = 1; i <= m; ++i) r[i] = r[i] / cnt_r[i] - s[i];
    for (i32 j = 1; j <= n; ++j) c[j] = -g[j];
  }
};

}  // namespace

void mc29a(std::int32_t m, std::int32_t n, std::int32_t ne, vz::fview<float> a,
           vz::fview<std::int32_t> irn, vz::fview<std::int32_t> icn, vz::fview<float> r,
           vz::fview<float> c, vz::fview<float> w, std::int32_t lp, std::int32_t& ifail) {
  ifail = 0;
  if (m < 1 || n < 1) ifail = -1;
  else if (ne < 1) ifail = -2;
  if (ifail < 0) {
    vz::lu_msg::unit_lines(lp, {"", " **** Error return from MC29A ****",
                                " IFAIL =" + vz::lu_msg::ifield(ifail, 3)});
    return;
  }
  if (a.size() < ne || irn.size() < ne || icn.size() < ne || r.size() < m || c.size() < n ||
      w.size() < 2LL * m + 3LL * n)
    return bad_input("MC29A", "E-Array shorter than the sizes passed");
  float* wv = w.data() - 1;
  std::fill(wv + 1, wv + 2 * m + 3 * n + 1, 0.0f);
  std::fill(r.data(), r.data() + m, 0.0f);
  std::fill(c.data(), c.data() + n, 0.0f);
  scaling sc{m, n, ne, a.data() - 1, irn.data() - 1, icn.data() - 1, r.data() - 1,
             c.data() - 1, wv, wv + m, wv + m + n, wv + m + 2 * n, wv + m + 3 * n};
  sc.compute();
}

void mc19ax(std::int32_t n, std::int32_t na, vz::fview<float> a, vz::fview<std::int32_t> irn,
            vz::fview<std::int32_t> icn, vz::fview<float> r, vz::fview<float> c,
            vz::fview<float> w, vz::errmes_t& errmes) {
  (void)errmes;
  mc19b::ifail = 0;
  auto final_message = [] {
    vz_output::vz_to_out_1('t', 0, m_str::str("\\\\n Error return ") +
                                       m_str::str(std::to_string(mc19b::ifail)) + " from MC19.");
  };
  if (n < 1) {
    mc19b::ifail = 1;
    final_message();
    return;
  }
  if (r.size() < n || c.size() < n || w.size() < 5LL * n)
    return bad_input("MC19AX", "E-Array shorter than the sizes passed");
  std::fill(r.data(), r.data() + n, 0.0f);
  std::fill(c.data(), c.data() + n, 0.0f);
  if (na < 1) return;
  if (a.size() < na || irn.size() < na || icn.size() < na)
    return bad_input("MC19AX", "E-Array shorter than the sizes passed");
  float* wv = w.data() - 1;
  std::fill(wv + 1, wv + 5 * n + 1, 0.0f);
  scaling sc{n, n, na, a.data() - 1, irn.data() - 1, icn.data() - 1, r.data() - 1,
             c.data() - 1, wv, wv + n, wv + 2 * n, wv + 3 * n, wv + 4 * n};
  // First sweep with the range check: every faulty entry is reported.
  for (i32 k = 1; k <= na; ++k) {
    if (sc.a[k] == 0.0f) continue;
    const i32 i = sc.irn[k], j = sc.icn[k];
    if (i < 1 || i > n || j < 1 || j > n) {
      mc19b::ifail = 3;
      std::string line = " MC19 ERROR. ELEMENT" + vz::lu_msg::ifield(k, 5) + " IS IN ROW" + vz::lu_msg::ifield(i, 5) +
                         " AND COL" + vz::lu_msg::ifield(j, 5);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      vz_output::vz_to_out_1('t', 0, line);
      continue;
    }
    const float l = std::log(std::fabs(sc.a[k]));
    sc.cnt_r[i] += 1.0f;
    sc.cnt_c[j] += 1.0f;
    sc.r[i] += l;
    sc.g[j] += l;
  }
  if (mc19b::ifail == 3) {
    final_message();
    return;
  }
  sc.finish();
}

void mc24a(std::int32_t n, vz::fview<std::int32_t> icnv, vz::fview<float> av, std::int32_t licn,
           vz::fview<std::int32_t> lenrv, vz::fview<std::int32_t> lenrlv, vz::fview<float> wv) {
  (void)licn;
  if (wv.size() < 1) return bad_input("MC24A", "E-Array shorter than the sizes passed");
  float* w = wv.data() - 1;
  if (n < 1) {
    w[1] = 0.0f;
    return;
  }
  if (wv.size() < n || lenrv.size() < n || lenrlv.size() < n)
    return bad_input("MC24A", "E-Array shorter than the sizes passed");
  const i32* icn = icnv.data() - 1;
  const float* a = av.data() - 1;
  const i32* lenr = lenrv.data() - 1;
  const i32* lenrl = lenrlv.data() - 1;
  std::int64_t total = 0;
  for (i32 i = 1; i <= n; ++i) total += std::max(lenr[i], 0);
  if (total > icnv.size() || total > av.size())
    return bad_input("MC24A", "E-Array shorter than the sizes passed");
  std::fill(w + 1, w + n + 1, 0.0f);
  float amaxl = 0.0f;
  i32 j0 = 0;
  for (i32 i = 1; i <= n; ++i) {
    if (lenr[i] <= 0) continue;
    const i32 nl = std::clamp(lenrl[i], 0, lenr[i]);
    if (nl > 0) {
      float s = 0.0f;
      for (i32 p = j0 + 1; p <= j0 + nl; ++p) s += std::fabs(a[p]);
      amaxl = std::max(amaxl, s);
    }
    for (i32 p = j0 + nl + 2; p <= j0 + lenr[i]; ++p) {
      const i32 col = icn[p];
      if (col < 1 || col > n) return bad_input("MC24A", "E-Column index out of range");
      w[col] = std::max(w[col], std::fabs(a[p]));
    }
    j0 += lenr[i];
  }
  float wmax = 0.0f;
  for (i32 j = 1; j <= n; ++j) wmax = std::max(wmax, w[j]);
  w[1] = amaxl * wmax;
}
