// The formula families that the two crop models share, each written once on the shapes of
// formula_shapes.hpp and given the arrays of the program's own coefficients:
//   - cell_share: a share of grid cell and regime under the ZERODIVIDE default in force;
//   - market_total, mapped_total, by_mapping: SUMs over the elements that a set mapping sends to an
//     element (of a market, a region, a region and regime); at_mapped: a value only where the
//     mapping sends an element;
//   - row_totals, column_totals, total_at: SUMs over one argument of a two-argument coefficient (the
//     other at every element, or at one named element);
//   - log_elasticity: LOG(income) * slope + constant;
//   - trade_balance: supply less the SUM of demands, plus the single-precision 1.0E-9;
//   - crop_share and complement: the crop part of a value in single precision, and 1 less it;
//   - tfp and tfp_average: a productivity index from two quotients sharing one divisor, and its
//     average weighted by a consumption value over the regions.
// Sets are given by number; an element that a formula names, by the subset mapping whose one element
// it is (map1).
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "core/farray.hpp"
#include "models/shared/formula_frame.hpp"
#include "models/shared/formula_shapes.hpp"

namespace vz::generated {

using real_view = vz::fview<float>;
using mapping_view = vz::fview<std::int32_t>;

// num(g, l) / den(g, l) over (g, l), the loop over l outer, under the ZERODIVIDE default in force
// (division 1, recording g and l).
template <class Num, class Den>
void cell_share(const formula_site& site, const formula_call& call, const lhs<float>& out, Num num, Den den) {
  each(site, call, out, [&](formula_frame& f, std::int32_t g, std::int32_t l) {
    return f.zero_default(num(g, l), den(g, l), 1, g, l);
  });
}

// The elements k of a set (1 to its size) that a set mapping sends to each value v, ascending: a
// SUM over the elements that the mapping sends to v adds the same terms in the same order as
// sum_where with the condition map(k) = v, without testing every element for every v.
class elements_by_value {
 public:
  elements_by_value(mapping_view map, std::int32_t set) {
    const std::int32_t n = set_size(set);
    std::int32_t top = 0;
    for (std::int32_t k = 1; k <= n; ++k) top = std::max(top, map(k));
    start_.assign(static_cast<std::size_t>(top) + 2, 0);
    for (std::int32_t k = 1; k <= n; ++k)
      if (map(k) >= 1) ++start_[static_cast<std::size_t>(map(k)) + 1];
    for (std::size_t v = 1; v < start_.size(); ++v) start_[v] += start_[v - 1];
    elements_.resize(static_cast<std::size_t>(start_.back()));
    std::vector<std::int32_t> next(start_.begin(), start_.end() - 1);
    for (std::int32_t k = 1; k <= n; ++k)
      if (map(k) >= 1) elements_[static_cast<std::size_t>(next[static_cast<std::size_t>(map(k))]++)] = k;
  }
  std::span<const std::int32_t> of(std::int32_t v) const {
    if (v < 1 || static_cast<std::size_t>(v) + 1 >= start_.size()) return {};
    const auto a = static_cast<std::size_t>(start_[static_cast<std::size_t>(v)]);
    const auto b = static_cast<std::size_t>(start_[static_cast<std::size_t>(v) + 1]);
    return std::span<const std::int32_t>(elements_).subspan(a, b - a);
  }

 private:
  std::vector<std::int32_t> start_, elements_;
};
// SUM(k in elements: term(k)), in their order, accumulated in double from 0 (as sum_where).
template <class Term>
double sum_of(std::span<const std::int32_t> elements, Term&& term) {
  double acc = 0.0;
  for (const std::int32_t k : elements) acc += static_cast<double>(term(k));
  return acc;
}

// Out(m) = SUM(l in regimes: SUM(g in cells where map(g) = m: X(g, l))): the inner sum completed for
// each l before it is added.
inline void market_total(const formula_site& site, const formula_call& call, const lhs<float>& out, mapping_view map,
                         real_view x, std::int32_t cells, std::int32_t regimes) {
  const elements_by_value by_market(map, cells);
  each(site, call, out, [&](formula_frame&, std::int32_t m) {
    return sum(regimes, [&](std::int32_t l) { return sum_of(by_market.of(m), [&](std::int32_t g) { return x(g, l); }); });
  });
}
// Out(r) = SUM(m in domain where map(m) = r: X(m)).
inline void mapped_total(const formula_site& site, const formula_call& call, const lhs<float>& out, mapping_view map,
                         real_view x, std::int32_t domain) {
  const elements_by_value by_value(map, domain);
  each(site, call, out, [&](formula_frame&, std::int32_t r) { return sum_of(by_value.of(r), [&](std::int32_t m) { return x(m); }); });
}
// Out(r, l) = SUM(g in domain where map(g) = r: X(g, l)), the loop over l outer.
inline void by_mapping(const formula_site& site, const formula_call& call, const lhs<float>& out, mapping_view map,
                       real_view x, std::int32_t domain) {
  const elements_by_value by_value(map, domain);
  each(site, call, out, [&](formula_frame&, std::int32_t r, std::int32_t l) {
    return sum_of(by_value.of(r), [&](std::int32_t g) { return x(g, l); });
  });
}

// Out(g, m) over (g, m), the loop over m outer: value(g, m) where map(g) = m, 0 elsewhere (the
// coefficients of a condensed equation of the markets).
template <class Value>
void at_mapped(const formula_site& site, const formula_call& call, const lhs<float>& out, mapping_view map, Value value) {
  each(site, call, out, [&](formula_frame&, std::int32_t g, std::int32_t m) {
    return map(g) == m ? static_cast<double>(value(g, m)) : 0.0;
  });
}

// Out(r) = SUM(l in over: X(r, l)).
inline void row_totals(const formula_site& site, const formula_call& call, const lhs<float>& out, real_view x,
                       std::int32_t over) {
  each(site, call, out, [&](formula_frame&, std::int32_t r) { return sum(over, [&](std::int32_t l) { return x(r, l); }); });
}
// Out(j) = SUM(r in over: X(r, j)).
inline void column_totals(const formula_site& site, const formula_call& call, const lhs<float>& out, real_view x,
                          std::int32_t over) {
  each(site, call, out, [&](formula_frame&, std::int32_t j) { return sum(over, [&](std::int32_t r) { return x(r, j); }); });
}
// One value: SUM(r in over: X(r, e)) with e the one element of subset mapping `element`.
inline void total_at(const formula_site& site, const formula_call& call, const lhs<float>& out, real_view x,
                     std::int32_t over, std::int32_t element) {
  each(site, call, out, [&](formula_frame&) {
    const auto e = map1(element);
    return sum(over, [&](std::int32_t r) { return x(r, e); });
  });
}

// Out(i, r) = LOG(inc(r)) * par(i, slope) + par(i, constant) in double, slope and constant the one
// elements of their subset mappings; the logarithm guarded, recording i and r.
inline void log_elasticity(const formula_site& site, const formula_call& call, const lhs<float>& out, real_view inc,
                           real_view par, std::int32_t slope, std::int32_t constant) {
  each(site, call, out, [&](formula_frame& f, std::int32_t i, std::int32_t r) {
    return log_linear(f, inc(r), par(i, map1(slope)), par(i, map1(constant)), i, r);
  });
}

// Out(r) = (QS(r, e) - SUM(k in commodities: QD(r, k, e))) + 1.0E-9 in double, e the one element of
// subset mapping `market`; the constant is the single-precision 1.0E-9.
inline void trade_balance(const formula_site& site, const formula_call& call, const lhs<float>& out, real_view qs,
                          real_view qd, std::int32_t commodities, std::int32_t market) {
  each(site, call, out, [&](formula_frame&, std::int32_t r) {
    const auto e = map1(market);
    const double demand = sum(commodities, [&](std::int32_t k) { return qd(r, k, e); });
    return (static_cast<double>(qs(r, e)) - demand) + static_cast<double>(1.0E-9F);
  });
}

// Out(r) = t / (V(r) + t) with t = Q(r) * P(c, r) (c the one element of subset mapping `crop`),
// the product and the divisor in single precision; a strict division (the divisor tested in single
// precision), recording r.
inline void crop_share(const formula_site& site, const formula_call& call, const lhs<float>& out, real_view q,
                       real_view v, real_view p, std::int32_t crop) {
  each(site, call, out, [&](formula_frame& f, std::int32_t r) {
    const float t = q(r) * p(map1(crop), r);
    return f.strict(t, v(r) + t, 1, r);
  });
}
// Out(r) = 1 - X(r), in single precision.
inline void complement(const formula_site& site, const formula_call& call, const lhs<float>& out, real_view x) {
  each(site, call, out, [&](formula_frame&, std::int32_t r) { return 1.0F - x(r); });
}

// The coefficients of a productivity index: the consumption values and prices, the subset mappings
// of the crop element of the prices and of the index's element of the consumption values, the crop
// quantity, the non-crop price and quantity, and the three factors.
struct tfp_inputs {
  real_view vcons, p;
  std::int32_t crop, consumption;
  real_view qc, pnc, qnc, af, afn, ao;
};
// Out(r) = (P(c, r) * QC(r) / d * AF(r) + PN(r) * QN(r) / d * AFN(r)) * AO(r) with d = VCONS(e, r):
// each numerator a single-precision product, the rest in double; both quotients share the divisor,
// tested once (division 1, recording r and the crop numerator); a zero divisor makes both 1.0.
inline void tfp(const formula_site& site, const formula_call& call, const lhs<float>& out, const tfp_inputs& in) {
  each(site, call, out, [&](formula_frame& f, std::int32_t r) {
    const double d = in.vcons(map1(in.consumption), r);
    const double crop = f.strict(in.p(map1(in.crop), r) * in.qc(r), d, 1, r);
    const double other = d != 0.0 ? static_cast<double>(in.pnc(r) * in.qnc(r)) / d : 1.0;
    return (crop * in.af(r) + other * in.afn(r)) * in.ao(r);
  });
}
// One value: SUM(y: (VCONS(e, y) / S) * index(y)) with S = SUM(y: VCONS(e, y)) formed once, before
// the sum, e the one element of subset mapping `consumption`; a zero S makes every quotient 1.0 and
// records y = 1.
inline void tfp_average(const formula_site& site, const formula_call& call, const lhs<float>& out, real_view index,
                        real_view vcons, std::int32_t consumption, std::int32_t regions) {
  each(site, call, out, [&](formula_frame& f) {
    const auto e = map1(consumption);
    const double s = sum(regions, [&](std::int32_t y) { return vcons(e, y); });
    return sum(regions, [&](std::int32_t y) { return f.strict(vcons(e, y), s, 1, y) * static_cast<double>(index(y)); });
  });
}

}  // namespace vz::generated
