// What agrolat's formula routines and sequencers share: the arrays of its coefficients by number,
// the left-hand side of a formula, the index lists its failure records name, the model its
// sequencer tables are checked against when the program is compiled (each table file asserts
// vz::generated::agrees_with: routine numbers, instruction groups, lines, coefficient and set names,
// statement kinds, first-pass markings, ZERODIVIDE values and the model's statement order), and the
// formula families of the indicators.
#pragma once

#include <cstdint>
#include <string_view>

#include "models/agrolat/model_description.hpp"
#include "models/agrolat/storage.hpp"
#include "models/shared/description_rows.hpp"
#include "models/shared/formula_families.hpp"
#include "models/shared/formula_shapes.hpp"
#include "models/shared/statement_steps.hpp"

namespace agrolat_formulas {

using namespace vz::generated::program_parts;

// The values of coefficient N (float, or std::int32_t for a set mapping).
template <std::int32_t N>
[[gnu::always_inline]] inline auto c() {
  return agrolat_storage::storage().c<N>();
}

// The value of coefficient N at (g, l), or at g whatever l, as a function of both.
template <std::int32_t N>
auto at_gl() {
  return [v = c<N>()](std::int32_t g, std::int32_t l) { return v(g, l); };
}
template <std::int32_t N>
auto at_g() {
  return [v = c<N>()](std::int32_t g, std::int32_t) { return v(g); };
}

// The left-hand side of a formula computing coefficient N.
template <std::int32_t N>
auto out() {
  return vz::generated::lhs_of<N>(agrolat_storage::storage());
}

// The index lists of the failure records: the model's index names with their sets.
namespace idx {
inline constexpr index_list none{};
inline constexpr index_list g6{{"g", 6}};
inline constexpr index_list g6l7{{"g", 6}, {"l", 7}};
inline constexpr index_list m11{{"m", 11}};
inline constexpr index_list r1{{"r", 1}};
inline constexpr index_list i2r1{{"i", 2}, {"r", 1}};
inline constexpr index_list r1m14{{"r", 1}, {"m", 14}};
inline constexpr index_list r1l7{{"r", 1}, {"l", 7}};
inline constexpr index_list y1{{"y", 1}};
inline constexpr index_list g1{{"g", 1}};
inline constexpr index_list i3g1{{"i", 3}, {"g", 1}};
inline constexpr index_list k3g1{{"k", 3}, {"g", 1}};
inline constexpr index_list k3{{"k", 3}};
inline constexpr index_list g1a22{{"g", 1}, {"a", 22}};
inline constexpr index_list a22g1{{"a", 22}, {"g", 1}};
}  // namespace idx

inline constexpr bool zd = true;   // the routine receives the ZERODIVIDE defaults
inline constexpr bool nozd = false;

// The model the sequencer tables are checked against (vz::generated::agrees_with).
inline constexpr const vz::model_desc::model& model = agrolat_model::description;

// ---- The families of the indicators (malnutrition and overweight, female and male) ----
// Each is one element of set 1 per g, recorded as index "g"; SD_CAL (coefficient 114) is the spread
// of every normal-distribution family.

// Out(g) = Num(g) / Den(g), a strict division.
template <std::int32_t Out, std::int32_t Num, std::int32_t Den>
void ratio_formula(const formula_site& site, const formula_call& call) {
  vz::generated::each(site, call, out<Out>(), [num = c<Num>(), den = c<Den>()](formula_frame& f, std::int32_t g) {
    return f.strict(num(g), den(g), 1, g);
  });
}
// Out(g) = A(g) * B(g), in single precision.
template <std::int32_t Out, std::int32_t A, std::int32_t B>
void product_formula(const formula_site& site, const formula_call& call) {
  vz::generated::each(site, call, out<Out>(),
                      [a = c<A>(), b = c<B>()](formula_frame&, std::int32_t g) { return a(g) * b(g); });
}
// Out(g) = A(g) * B(g) / 100, in single precision.
template <std::int32_t Out, std::int32_t A, std::int32_t B>
void count_formula(const formula_site& site, const formula_call& call) {
  vz::generated::each(site, call, out<Out>(), [a = c<A>(), b = c<B>()](formula_frame&, std::int32_t g) {
    return vz::generated::per_hundred(a(g), b(g));
  });
}
// Out(g) = (A(g) * (B(g) / 100)) / (C(g) / 100).
template <std::int32_t Out, std::int32_t A, std::int32_t B, std::int32_t C>
void gap_formula(const formula_site& site, const formula_call& call) {
  vz::generated::each(site, call, out<Out>(), [a = c<A>(), b = c<B>(), cc = c<C>()](formula_frame& f, std::int32_t g) {
    return vz::generated::indicator_gap(f, a(g), b(g), cc(g), g);
  });
}
// Out(g) = LOG(Ratio(g)) / SD(g) + SD(g) * times * 0.5 (minus: - SD(g) * 0.5); times is 1 or 3, the
// product SD * 3 formed first, in single precision.
template <std::int32_t Out, std::int32_t Ratio>
void factor_formula(const formula_site& site, const formula_call& call, float times, bool minus) {
  vz::generated::each(site, call, out<Out>(), [r = c<Ratio>(), sd = c<114>(), times, minus](formula_frame& f, std::int32_t g) {
    const float t = times == 1.0F ? sd(g) * 0.5F : (sd(g) * times) * 0.5F;
    return vz::generated::normal_factor(f, r(g), sd(g), t, minus, g);
  });
}
// Out(g) = (1 / SD(g)) * (NORMAL(X(g)) / CUMNORMAL(X(g))) (upper: -NORMAL / (1 - CUMNORMAL)).
template <std::int32_t Out, std::int32_t X>
void index_formula(const formula_site& site, const formula_call& call, bool upper) {
  vz::generated::each(site, call, out<Out>(), [x = c<X>(), sd = c<114>(), upper](formula_frame& f, std::int32_t g) {
    return vz::generated::normal_index(f, sd(g), x(g), upper, g);
  });
}
// Out(g) = CUMNORMAL(X2) / (R * CUMNORMAL(X1) - CUMNORMAL(X2)) (upper: 1 - CUMNORMAL(X2) / (R * (1 -
// CUMNORMAL(X1)) - (1 - CUMNORMAL(X2)))).
template <std::int32_t Out, std::int32_t R, std::int32_t X1, std::int32_t X2>
void gap_of_normal_formula(const formula_site& site, const formula_call& call, bool upper) {
  vz::generated::each(site, call, out<Out>(), [r = c<R>(), x1 = c<X1>(), x2 = c<X2>(), upper](formula_frame& f, std::int32_t g) {
    return vz::generated::normal_gap(f, r(g), x1(g), x2(g), upper, g);
  });
}
// The elements g of set 1 that an aggregate sums over: all of set 1, or those of a subset of it
// (the small set of a subset mapping, its elements taken at their positions in set 1).
struct over_regions {
  std::int32_t small_set = 1;
  std::int32_t mapping = 0;  // 0: all of set 1
};
inline constexpr over_regions all_regions{};
inline constexpr over_regions malnutrition_regions{21, 17};  // MALREG, subset mapping 17

template <class Term>
double sum_regions(over_regions over, Term&& term) {
  if (over.mapping == 0) return vz::generated::sum(1, term);
  return vz::generated::sum_via(over.mapping, over.small_set, term);
}
// One value: SUM(g: num(g)) / SUM(g: den(g)) * times, the numerator first, a strict division with
// no index (times 100 turns the quotient 1.0 of a zero divisor into 100).
template <class Num, class Den>
void aggregate_ratio(const formula_site& site, const formula_call& call, const vz::generated::lhs<float>& lhs,
                     over_regions over, Num num, Den den, double times = 1.0) {
  vz::generated::each(site, call, lhs, [&](formula_frame& f) {
    const double n = sum_regions(over, num);
    const double d = sum_regions(over, den);
    return f.strict(n, d, 1) * times;
  });
}
// One value: SUM(g: term(g)).
template <class Term>
void aggregate_sum(const formula_site& site, const formula_call& call, const vz::generated::lhs<float>& lhs,
                   over_regions over, Term term) {
  vz::generated::each(site, call, lhs, [&](formula_frame&) { return sum_regions(over, term); });
}

}  // namespace agrolat_formulas
