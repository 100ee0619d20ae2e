// The shapes of the generated formula routines, written once for the model programs.
//
// A routine is its facts (formula_site) and one of these shapes with the arrays of its
// coefficients:
//   - fill_element, fill_all, ones: a constant at one named element, or at every element (1: ones);
//   - each: the loops over the left-hand side (first argument innermost), one value per element
//     from the routine's expression, stored in single precision; the expressions use
//   - sum, negsum, sum_where, sum_via: SUMs over a set (a conditional SUM, a SUM over the elements
//     of a subset at their positions in the big set), accumulated in double from 0;
//   - log_linear: LOG(x) * a + b (the logarithmic elasticities);
//   - normal_factor, normal_index, normal_gap: the normal-distribution families of the indicators
//     (lower and upper tails);
//   - per_hundred, indicator_gap: the counts and gaps of the indicators (divisions by 100 in single);
//   - share_of_sum: X(r, m) / SUM(k: X(r, k)), the sum formed once per r;
//   - reciprocal: -1 / D element by element.
// Precision: +, - and * of two single-precision values stay in single precision (float); a SUM,
// a division (through the frame's guards), LOG and the normal functions are double; a value is
// rounded to single precision once, when it is stored.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>

#include "core/farray.hpp"
#include "formulas/normal_intrinsics.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "models/shared/formula_frame.hpp"

namespace vz::generated {

// The left-hand side of a formula: the coefficient's values and the sets of its arguments (rank 0:
// a single value, held as an array of one element).
template <class T>
struct lhs {
  vz::fview<T> values;
  std::int32_t rank = 0;
  std::array<std::int32_t, 3> sets{};
};

// The size of a set (a size below 0 counts as 0).
inline std::int32_t set_size(std::int32_t set) { return std::max(kxkvcom1::ssz(set), 0); }
// mapN(x): the position in the big set of subset mapping N of element x of its small set.
inline std::int64_t map_at(std::int32_t mapping, std::int64_t x) {
  return dxinc6::ssmp(kxkvcom1::ssmpst(mapping) + x - 1);
}
// mapN(1): the position of the one element of a one-element subset.
inline std::int64_t map1(std::int32_t mapping) { return map_at(mapping, 1); }

// SUM(k in set: term(k)): a double accumulator from 0, each term widened to double.
template <class Term>
double sum(std::int32_t set, Term&& term) {
  double acc = 0.0;
  const std::int32_t n = set_size(set);
  for (std::int32_t k = 1; k <= n; ++k) acc += static_cast<double>(term(k));
  return acc;
}
// The same with each term subtracted: the negative of the SUM.
template <class Term>
double negsum(std::int32_t set, Term&& term) {
  double acc = 0.0;
  const std::int32_t n = set_size(set);
  for (std::int32_t k = 1; k <= n; ++k) acc -= static_cast<double>(term(k));
  return acc;
}
// SUM(k in set where cond(k): term(k)).
template <class Cond, class Term>
double sum_where(std::int32_t set, Cond&& cond, Term&& term) {
  double acc = 0.0;
  const std::int32_t n = set_size(set);
  for (std::int32_t k = 1; k <= n; ++k)
    if (cond(k)) acc += static_cast<double>(term(k));
  return acc;
}
// SUM over the elements s of the small set of a subset mapping: term(mapN(s)), the position of s
// in the big set.
template <class Term>
double sum_via(std::int32_t mapping, std::int32_t small_set, Term&& term) {
  return sum(small_set, [&](std::int32_t s) { return term(map_at(mapping, s)); });
}

// A constant at the one element of subset mapping N (a one-element subset), no loop; the other
// elements keep their values.
template <class T>
void fill_element(const formula_site& site, const formula_call& call, const lhs<T>& out, std::int32_t mapping,
                  T value) {
  run_formula(site, call, [&](formula_frame&) { out.values(map1(mapping)) = value; });
}

// A constant at every element.
template <class T>
void fill_all(const formula_site& site, const formula_call& call, const lhs<T>& out, T value) {
  run_formula(site, call, [&](formula_frame&) {
    std::int64_t n = 1;
    for (std::int32_t d = 0; d < out.rank; ++d) n *= set_size(out.sets[static_cast<std::size_t>(d)]);
    std::fill(out.values.data(), out.values.data() + n, value);
  });
}

// The routine of formula S that sets every element of the coefficient whose left-hand side Out gives
// to 1 (the factors that start at 1).
template <const formula_site& S, lhs<float> (*Out)()>
void ones(const formula_call& call) {
  fill_all(S, call, Out(), 1.0F);
}

// The loops over the left-hand side, the first argument's loop innermost: value(frame),
// value(frame, i) or value(frame, i, j) gives each element (float or double), stored rounded to
// single precision.
template <class T, class Value>
void each(const formula_site& site, const formula_call& call, const lhs<T>& out, Value&& value) {
  run_formula(site, call, [&](formula_frame& f) {
    if constexpr (std::is_invocable_v<Value&, formula_frame&>) {
      out.values(1) = static_cast<T>(value(f));
    } else if constexpr (std::is_invocable_v<Value&, formula_frame&, std::int32_t>) {
      const std::int32_t n1 = set_size(out.sets[0]);
      for (std::int32_t i = 1; i <= n1; ++i) out.values(i) = static_cast<T>(value(f, i));
    } else {
      const std::int32_t n1 = set_size(out.sets[0]), n2 = set_size(out.sets[1]);
      for (std::int32_t j = 1; j <= n2; ++j)
        for (std::int32_t i = 1; i <= n1; ++i) out.values(i, j) = static_cast<T>(value(f, i, j));
    }
  });
}

// X(r, m) / SUM(k: X(r, k)) over (r, m): the loop over r outermost, the divisor formed once per r
// before the loop over m; a strict division recording r and m.
template <class X>
void share_of_sum(const formula_site& site, const formula_call& call, const lhs<float>& out, X&& x) {
  run_formula(site, call, [&](formula_frame& f) {
    const std::int32_t nr = set_size(out.sets[0]);
    for (std::int32_t r = 1; r <= nr; ++r) {
      const double d = sum(out.sets[1], [&](std::int32_t k) { return x(r, k); });
      const std::int32_t nm = set_size(out.sets[1]);
      for (std::int32_t m = 1; m <= nm; ++m) out.values(r, m) = static_cast<float>(f.strict(x(r, m), d, 1, r, m));
    }
  });
}

// -1 / D over (g, l), the loop over l outer, each element stored right after it is formed; a
// strict division whose record holds -1.0 and D, indices g and l in the site's order.
template <class Divisor>
void reciprocal(const formula_site& site, const formula_call& call, const lhs<float>& out, Divisor&& divisor) {
  each(site, call, out, [&](formula_frame& f, std::int32_t g, std::int32_t l) {
    return f.strict(-1.0, static_cast<double>(divisor(g, l)), 1, g, l);
  });
}

// LOG(x) * a + b, in double: a guarded logarithm (ordinal 1).
template <class... I>
double log_linear(formula_frame& f, float x, float a, float b, I... at) {
  return f.log(x, 1, at...) * static_cast<double>(a) + static_cast<double>(b);
}

// LOG(ratio) / c + t (minus: - t): the factors of the normal-distribution indicators; t is formed
// by the caller in single precision (c * 0.5, or c * 3 * 0.5). The logarithm is guarded
// (ordinal 1), the division strict (division 1, its record holds the logarithm and c).
template <class... I>
double normal_factor(formula_frame& f, float ratio, float c, float t, bool minus, I... at) {
  const double logarithm = f.log(ratio, 1, at...);
  const double q = f.strict(logarithm, c, 1, at...);
  return minus ? q - static_cast<double>(t) : q + static_cast<double>(t);
}

// (1 / c) * (NORMAL(x) / CUMNORMAL(x)), or for the upper tail (1 / c) * (-NORMAL(x) / (1 -
// CUMNORMAL(x))): division 1 records 1.0 and c, division 2 the density and its divisor.
template <class... I>
double normal_index(formula_frame& f, float c, float x, bool upper, I... at) {
  const double q1 = f.strict(1.0, c, 1, at...);
  const double xd = x;
  const double n = kvfnor(xd);
  const double p = kvfcmn(xd);
  return q1 * (upper ? f.strict(-n, 1.0 - p, 2, at...) : f.strict(n, p, 2, at...));
}

// CUMNORMAL(x2) / (r * CUMNORMAL(x1) - CUMNORMAL(x2)), or for the upper tail 1 - CUMNORMAL(x2) / (r *
// (1 - CUMNORMAL(x1)) - (1 - CUMNORMAL(x2))) (where a zero divisor gives the quotient 1.0, so the
// value 0). The distribution is evaluated three times, at x2, x1 and x2 again, in this order.
template <class... I>
double normal_gap(formula_frame& f, float r, float x1, float x2, bool upper, I... at) {
  const double a = kvfcmn(x2);
  const double b = kvfcmn(x1);
  const double e = kvfcmn(x2);
  if (upper) return 1.0 - f.strict(a, static_cast<double>(r) * (1.0 - b) - (1.0 - e), 1, at...);
  return f.strict(a, static_cast<double>(r) * b - e, 1, at...);
}

// a * b / 100 in single precision throughout (no tested division).
inline float per_hundred(float a, float b) { return a * b / 100.0F; }

// (a * (b / 100)) / (c / 100): the divisions by 100 (divisions 1 and 2) and the product in single
// precision, untested; division 3 strict, its single-precision divisor tested, done in double.
template <class... I>
double indicator_gap(formula_frame& f, float a, float b, float c, I... at) {
  const float num = a * (b / 100.0F);
  const float den = c / 100.0F;
  return f.strict(num, den, 3, at...);
}

}  // namespace vz::generated
