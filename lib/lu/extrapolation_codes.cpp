#include "lu/extrapolation_codes.hpp"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <string>

#include "core/ftext.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "lu/solution_merging.hpp"

namespace {

using i32 = std::int32_t;

constexpr int watched = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

// The least figures of agreement of the three pairs (a, b), (b, c), (c, a).
i32 least_agreement(float a, float b, float c, i32 machf, vz::errmes_t& errmes) {
  i32 f1 = 0, f2 = 0, f3 = 0;
  kvnfa(a, b, machf, f1, errmes);
  kvnfa(b, c, machf, f2, errmes);
  kvnfa(c, a, machf, f3, errmes);
  return std::min({f1, f2, f3});
}

std::string problem_text(int flags) {
  std::string s;
  if (flags & FE_OVERFLOW) s += "overflow ";
  if (flags & FE_DIVBYZERO) s += "division by zero ";
  if (flags & FE_INVALID) s += "invalid operation ";
  return std::string(vz::trim_right(s));
}

}  // namespace

namespace {

// The abscissae of the calculations: the step counts for Euler's method, their squares otherwise.
void abscissae(std::span<const i32> mstsl, bool euler, double (&m)[3]) {
  for (int c = 0; c < 3; ++c) {
    const double n = mstsl[static_cast<std::size_t>(c)];
    m[c] = euler ? n : n * n;
  }
}

// The weights of the two-point extrapolation from abscissa ma to mb: wb * sb - wa * sa.
double weight_b(double ma, double mb) { return mb / (mb - ma); }
double weight_a(double ma, double mb) { return ma / (mb - ma); }

// The three two-point extrapolations: of the first and second, second and third, first and third
// calculations.
constexpr int pair_a[3] = {0, 1, 0}, pair_b[3] = {1, 2, 2};

float two_point(double wa, double wb, float sa, float sb) {
  return static_cast<float>(wb * static_cast<double>(sb) - wa * static_cast<double>(sa));
}

void two_points(const double (&m)[3], float sol1, float sol2, float sol3, float (&ex)[3]) {
  const float s[3] = {sol1, sol2, sol3};
  for (int p = 0; p < 3; ++p) {
    const double ma = m[pair_a[p]], mb = m[pair_b[p]];
    ex[p] = two_point(weight_a(ma, mb), weight_b(ma, mb), s[pair_a[p]], s[pair_b[p]]);
  }
}

void two_points(const extrapolation_steps& st, float sol1, float sol2, float sol3, float (&ex)[3]) {
  const float s[3] = {sol1, sol2, sol3};
  for (int p = 0; p < 3; ++p) ex[p] = two_point(st.wa[p], st.wb[p], s[pair_a[p]], s[pair_b[p]]);
}

// The ratio of the second difference of the results to the first that the error terms lead to.
float expected_ratio(const double (&m)[3]) {
  return static_cast<float>(m[0] * (m[2] - m[1]) / (m[2] * (m[1] - m[0])));
}

// The figures of agreement of the extrapolations (nfig) and of their levels (lnfig).
void agreement(const float (&ex)[3], i32 machf, char vtp, i32& nfig, i32& lnfig, vz::errmes_t& errmes) {
  nfig = least_agreement(ex[0], ex[1], ex[2], machf, errmes);
  if (vtp == 'p')
    lnfig = least_agreement(0.5f * ex[0] + 50.0f, 0.5f * ex[1] + 50.0f, 0.5f * ex[2] + 50.0f, machf, errmes);
  else
    lnfig = nfig;
}

// The result code once the figures of agreement are known (known_e: the expected ratio when worked
// out before, else it is worked out here, where it is needed).
void classify(const double (&m)[3], const float* known_e, float sol1, float sol2, float sol3, i32 machf, i32 reqf, i32& result, i32& nfig,
              i32& lnfig, vz::errmes_t& errmes) {
  if (nfig >= machf) {
    result = 3;
    return;
  }
  if (reqf > 0 && nfig >= reqf) {
    result = 4;
    return;
  }
  const float eps1 = vz::ten_to(-machf - 2);
  const float eps2 = vz::ten_to(1 - machf);
  const float a1 = std::fabs(sol1), a2 = std::fabs(sol2), a3 = std::fabs(sol3);
  if (std::max({a1, a2, a3}) <= eps2) {
    result = std::max({a1, a2, a3}) <= eps1 ? 5 : 6;
    nfig = -1;
    lnfig = machf;
    return;
  }
  const float d1 = sol2 - sol1, d2 = sol3 - sol2;
  const float e = known_e ? *known_e : expected_ratio(m);
  auto between = [](float v, float x, float y) { return v >= std::min(x, y) && v <= std::max(x, y); };
  if (d1 != 0.0f) {
    const float ed1 = e * d1;
    if (between(d2, (2.0f / 3.0f) * ed1, (4.0f / 3.0f) * ed1))
      result = 7;
    else if (between(d2, (2.0f / 5.0f) * ed1, (8.0f / 5.0f) * ed1))
      result = 8;
    if (result == 7 || result == 8) {
      if (nfig == 0) result = 11;
      return;
    }
  }
  const bool monotonic = (d1 >= 0.0f && d2 >= 0.0f) || (d1 <= 0.0f && d2 <= 0.0f);
  i32 f12 = 0;
  kvnfa(sol2, sol3, machf, nfig, errmes);
  kvnfa(sol1, sol2, machf, f12, errmes);
  if (nfig >= machf - 1 && f12 >= machf - 1) {
    result = 9;
  } else if (std::max({a1, a2, a3}) <= 1.0e-4f) {
    result = 10;
    lnfig = std::max(lnfig, 5);
  } else if (std::fabs(d1) > std::fabs(d2)) {
    result = 11;
  } else if (std::fabs(d2) <= 2.0f * std::fabs(d1)) {
    result = 12;
  } else {
    result = 13;
  }
  if (!monotonic) result += 5;
}

}  // namespace

void kvtds(i32 /*dmstsl*/, i32 nsol, std::span<const i32> mstsl, float sol1, float sol2, float sol3,
           std::string_view method, i32 machf, i32 reqf, i32& result, i32& nfig, char vtp, i32& lnfig,
           vz::errmes_t& errmes) {
  result = -1;
  if (nsol != 3) {
    errmes = "E-Not implemented";
    termination::error_stop("KVTDS", errmes.view(), termination::prog_err_id);
    return;
  }
  double m[3];
  abscissae(mstsl, vz::trim_right(method) == "euler", m);
  // The flags raised before this routine are kept; only what it raises itself is judged. (When
  // none is up, which is the usual case, there is nothing to clear and nothing to raise again.)
  const int before = std::fetestexcept(watched);
  if (before != 0) std::feclearexcept(watched);
  float ex[3];
  two_points(m, sol1, sol2, sol3, ex);
  agreement(ex, machf, vtp, nfig, lnfig, errmes);
  const int raised = std::fetestexcept(watched);
  if (before != 0) std::feraiseexcept(before);
  if (raised != 0) {
    vz_output::vz_to_out('t', 0, "%% Has been arithmetic problems in KVNFA. PRBDSC=\"", problem_text(raised), "\"");
    errmes = "E-Arithmetic problems in KVNFA";
    termination::error_stop("KVTDS", errmes.view(), termination::prog_err_id);
    return;
  }
  classify(m, nullptr, sol1, sol2, sol3, machf, reqf, result, nfig, lnfig, errmes);
}

extrapolation_steps::extrapolation_steps(std::span<const i32> mstsl, bool euler) {
  abscissae(mstsl, euler, m);
  regular = m[0] != 0.0 && m[1] != 0.0 && m[2] != 0.0 && m[0] != m[1] && m[1] != m[2] && m[0] != m[2];
  if (!regular) return;
  for (int p = 0; p < 3; ++p) {
    wa[p] = weight_a(m[pair_a[p]], m[pair_b[p]]);
    wb[p] = weight_b(m[pair_a[p]], m[pair_b[p]]);
  }
  e = expected_ratio(m);
}

bool kvtds_unchecked(const extrapolation_steps& st, float sol1, float sol2, float sol3, i32 machf, i32 reqf,
                     i32& result, i32& nfig, char vtp, i32& lnfig, vz::errmes_t& errmes) {
  result = -1;
  if (!st.regular) return false;
  if (!std::isfinite(sol1) || !std::isfinite(sol2) || !std::isfinite(sol3)) return false;
  float ex[3];
  two_points(st, sol1, sol2, sol3, ex);
  // An extrapolation beyond the range of a real is left to kvtds, which stops on its overflow (the
  // figures of agreement of an infinite value would be reported before).
  if (!std::isfinite(ex[0]) || !std::isfinite(ex[1]) || !std::isfinite(ex[2])) return false;
  agreement(ex, machf, vtp, nfig, lnfig, errmes);
  classify(st.m, &st.e, sol1, sol2, sol3, machf, reqf, result, nfig, lnfig, errmes);
  return true;
}
