// The tiny model's answers in closed form, at the kit instance's base data and the tests' shocks
// of p_VALUE: the exact levels solution, the updated VALUE and the one-step (Johansen) solution of
// the linearised model, evaluated in double precision.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "instance_files.hpp"

namespace tiny_answers {

inline constexpr std::int32_t ncom = 2, nreg = 3;
// The shocks of p_VALUE(c,r), c fastest.
inline const std::vector<double> shocks = {10, 20, 30, 40, 50, 60};

inline double base_value(std::int32_t c, std::int32_t r) { return modelkit::base_value(1, (r - 1) * ncom + (c - 1)); }
inline double elas() { return modelkit::base_value(4, 0); }
inline double shock(std::int32_t c, std::int32_t r) { return shocks[static_cast<std::size_t>((r - 1) * ncom + c - 1)]; }

// The exact answers in the order of the Solution file's cumulative results (the endogenous
// components in variable order): p_TOTAL(r), then p_PRICE(c,r).
inline std::vector<double> exact() {
  std::vector<double> x;
  for (std::int32_t r = 1; r <= nreg; ++r) {
    double before = 0.0, after = 0.0;
    for (std::int32_t c = 1; c <= ncom; ++c) {
      before += base_value(c, r);
      after += base_value(c, r) * (1.0 + shock(c, r) / 100.0);
    }
    x.push_back(100.0 * (after / before - 1.0));
  }
  for (std::int32_t r = 1; r <= nreg; ++r)
    for (std::int32_t c = 1; c <= ncom; ++c) x.push_back(100.0 * (std::pow(1.0 + shock(c, r) / 100.0, elas()) - 1.0));
  return x;
}

// The updated VALUE(c,r), c fastest.
inline std::vector<double> updated_exact() {
  std::vector<double> x;
  for (std::int32_t r = 1; r <= nreg; ++r)
    for (std::int32_t c = 1; c <= ncom; ++c) x.push_back(base_value(c, r) * (1.0 + shock(c, r) / 100.0));
  return x;
}

// The one-step (Johansen) answers of the linearised model.
inline std::vector<double> linear() {
  std::vector<double> x;
  for (std::int32_t r = 1; r <= nreg; ++r) {
    double total = 0.0, weighted = 0.0;
    for (std::int32_t c = 1; c <= ncom; ++c) {
      total += base_value(c, r);
      weighted += base_value(c, r) * shock(c, r);
    }
    x.push_back(weighted / total);
  }
  for (std::int32_t r = 1; r <= nreg; ++r)
    for (std::int32_t c = 1; c <= ncom; ++c) x.push_back(elas() * shock(c, r));
  return x;
}

}  // namespace tiny_answers
