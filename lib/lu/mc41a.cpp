#include "lu/mc41a.hpp"

#include <cmath>

#include "core/state.hpp"

namespace mc41a_state {
namespace {
std::int32_t jump = 1;
std::int32_t iter = 0;
std::int32_t j = 0;
std::int32_t jlast = 0;
}  // namespace
void reset() {
  jump = 1;
  iter = 0;
  j = 0;
  jlast = 0;
}
namespace {
const bool registered = vz::state::register_reset(&reset);
}

// Index of the first component of largest absolute value (1-based).
static std::int32_t first_max(std::int32_t n, const float* x) {
  std::int32_t k = 1;
  float mx = std::fabs(x[0]);
  for (std::int32_t i = 2; i <= n; ++i) {
    const float a = std::fabs(x[i - 1]);
    if (a > mx) {
      mx = a;
      k = i;
    }
  }
  return k;
}

static void estimate(std::int32_t n, std::int32_t& kase, float* x, float& est, float* w,
                     std::int32_t* iw) {
  constexpr std::int32_t itmax = 5;
  auto sgn = [](float v) { return std::signbit(v) ? -1 : 1; };
  auto to_signs = [&]() {
    for (std::int32_t i = 0; i < n; ++i) {
      iw[i] = sgn(x[i]);
      x[i] = static_cast<float>(iw[i]);
    }
  };
  auto unit_vector = [&]() {
    for (std::int32_t i = 0; i < n; ++i) x[i] = 0.0f;
    x[j - 1] = 1.0f;
    kase = 1;
    jump = 3;
  };
  auto final_step = [&]() {
    float s = 0.0f;
    for (std::int32_t i = 0; i < n; ++i) s += std::fabs(w[i]);
    est = s;
    float altsgn = 1.0f;
    for (std::int32_t i = 1; i <= n; ++i) {
      x[i - 1] = altsgn * (1.0f + static_cast<float>(i - 1) / static_cast<float>(n - 1));
      altsgn = -altsgn;
    }
    kase = 1;
    jump = 5;
  };
  if (n < 1) {
    kase = -1;
    return;
  }
  if (kase == 0) {
    for (std::int32_t i = 0; i < n; ++i) x[i] = 1.0f / static_cast<float>(n);
    kase = 1;
    jump = 1;
    return;
  }
  switch (jump) {
    case 1:
      if (n == 1) {
        w[0] = x[0];
        est = std::fabs(w[0]);
        kase = 0;
        return;
      }
      to_signs();
      kase = 2;
      jump = 2;
      return;
    case 2:
      j = first_max(n, x);
      iter = 2;
      unit_vector();
      return;
    case 3: {
      for (std::int32_t i = 0; i < n; ++i) w[i] = x[i];
      bool same = true;
      for (std::int32_t i = 0; i < n && same; ++i)
        if (sgn(x[i]) != iw[i]) same = false;
      if (same) {
        final_step();
        return;
      }
      to_signs();
      kase = 2;
      jump = 4;
      return;
    }
    case 4: {
      jlast = j;
      j = first_max(n, x);
      const float a = std::fabs(x[jlast - 1]), b = std::fabs(x[j - 1]);
      if (!(a == b) && iter <= itmax - 1) {
        iter += 1;
        unit_vector();
        return;
      }
      final_step();
      return;
    }
    default: {
      float s = 0.0f;
      for (std::int32_t i = 0; i < n; ++i) s += std::fabs(x[i]);
      const float temp = 2.0f * s / static_cast<float>(3 * n);
      if (temp > est) {
        for (std::int32_t i = 0; i < n; ++i) w[i] = x[i];
        est = temp;
      }
      kase = 0;
      return;
    }
  }
}

}  // namespace mc41a_state

void mc41a(std::int32_t n, std::int32_t& kase, vz::fview<float> x, float& est,
           vz::fview<float> w, vz::fview<std::int32_t> iw) {
  mc41a_state::estimate(n, kase, x.data(), est, w.data(), iw.data());
}
