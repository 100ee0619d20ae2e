// The terms of the productivity indices of an output (livestock, processed food) by region and on
// average, written once for the model programs, which hold them with their own coefficients.
//
// By region r, with PQ = P(crops, r) * QC(r) and NQ = PN(r) * QN(r) (single precision), V the
// output's consumption value VCONS(o, r), A = PQ / V and B = NQ / V (one test of V for both) and
// D = A * AF(r) + B * AFN(r), the terms are
//   crop input (QC, and the price of crops):  AF(r) * (((-1/D) * P(crops, r) * QC(r)) / V)
//   the output's value:                       (-1/D) * (AF(r) * ((-PQ) / V) - (NQ / V) * AFN(r))
//   non-crop input (QN, and its price PN):    AFN(r) * (((-1/D) * PN(r) * QN(r)) / V)
// in double precision from the single-precision operands, rounded to single. A zero V or D gives the
// quotient 1 (the first failure of the call recorded with index r).
//
// On average, one row over the regions y, with S the sum of VCONS(o, k) over the regions (in double,
// from 0, in order) and TFP the index:
//   the value of region y:  VCONS(o,y) * q1 - SUM(x: q2(x) * VCONS(o,y)), q1 = (-TFP(y)) / S and
//                           q2(x) = (-(TFP(x) * VCONS(o,x))) / (S * S) (divisions 1 and 2);
//   the index of region y:  ((-VCONS(o,y)) / S) * TFP(y) (division 5).
#pragma once

#include <cstdint>

#include "core/farray.hpp"
#include "models/shared/submatrix_shapes.hpp"

namespace vz::generated {

// The coefficients of one output: the prices P and consumption values VCONS over commodities and
// regions, its crop and non-crop inputs and their factors by region, and the elements of crops in
// P and of the output in VCONS (subset mappings).
struct tfp_output {
  vz::fview<float> price, value, qc, qn, pn, af, afn;
  std::int32_t crops = 0, output = 0;
};

enum class tfp_term { crop, value, noncrop };

// The numbers of the divisions of a term's expression: the pair A and B (or for the value term the
// pair (-PQ)/V and NQ/V), the reciprocal of D, the last division by V.
struct tfp_divisions {
  std::int32_t pair, reciprocal, last;
};

inline double tfp_entry(submatrix_frame& f, const tfp_output& o, tfp_term term, tfp_divisions d, std::int32_t r) {
  const std::int32_t crops = fixed_element(o.crops), eo = fixed_element(o.output);
  const float price = o.price(crops, r), pq = price * o.qc(r), nq = o.pn(r) * o.qn(r), v = o.value(eo, r);
  double a = 1.0, b = 1.0;
  if (!f.zero_divisor(pq, v, d.pair, r)) {
    a = static_cast<double>(pq) / v;
    b = static_cast<double>(nq) / v;
  }
  const double dd = a * static_cast<double>(o.af(r)) + b * static_cast<double>(o.afn(r));
  const double m = f.divide(-1.0, dd, d.reciprocal, r);
  switch (term) {
    case tfp_term::crop:
      return static_cast<double>(o.af(r)) * f.divide(m * price * o.qc(r), v, d.last, r);
    case tfp_term::noncrop:
      return static_cast<double>(o.afn(r)) * f.divide(m * o.pn(r) * o.qn(r), v, d.last, r);
    case tfp_term::value: {
      const float negpq = -pq;
      double q1 = 1.0, q2 = 1.0;
      if (!f.zero_divisor(negpq, v, d.last, r)) {
        q1 = static_cast<double>(negpq) / v;
        q2 = static_cast<double>(nq) / v;
      }
      return m * (static_cast<double>(o.af(r)) * q1 - q2 * static_cast<double>(o.afn(r)));
    }
  }
  return 0.0;
}

// Row r's one entry, in column r of a variable over the regions (set 1), or (e, r) of one over the
// commodities (set 2) and regions, e the one element of commodity subset mapping k (0: none).
inline void tfp(const submatrix_site& site, const equation_call& call, const tfp_output& o, tfp_term term,
                tfp_divisions d, std::int32_t k = 0) {
  const std::int32_t n2 = set_size_of(2), e = k != 0 ? fixed_element(k) : 0;
  fixed_entries(
      site, call, row_sets{1}, [=](std::int32_t r, std::int32_t) { return k != 0 ? (r - 1) * n2 + e : r; },
      [&](submatrix_frame& f, std::int32_t r, std::int32_t) {
        return static_cast<float>(tfp_entry(f, o, term, d, r));
      });
}

// The sum over the regions of an output's consumption value (element eo), in double from 0, in order.
inline double total_value(vz::fview<float> value, std::int32_t eo) {
  double s = 0.0;
  for (std::int32_t k = 1; k <= set_size_of(1); ++k) s += static_cast<double>(value(eo, k));
  return s;
}

// The average index's term of the output's value VCONS(e, y), e the element of subset mapping k.
inline void average_value(const submatrix_site& site, const equation_call& call, vz::fview<float> value,
                          vz::fview<float> index, std::int32_t k) {
  const std::int32_t n1 = set_size_of(1), n2 = set_size_of(2), eo = fixed_element(k);
  row_loop(
      site, call, row_sets{}, 1, [=](std::int32_t, std::int32_t y) { return (y - 1) * n2 + eo; },
      [=](submatrix_frame& f, std::int32_t, std::int32_t y) {
        const double q1 = f.divide(-index(y), total_value(value, eo), 1, y);
        const double s = total_value(value, eo);
        const double vy = value(eo, y);
        double sum = 0.0;
        for (std::int32_t x = 1; x <= n1; ++x) sum += f.divide(-(index(x) * value(eo, x)), s * s, 2, y, x) * vy;
        return static_cast<float>(vy * q1 - sum);
      });
}

// The average index's term of the index TFP(y).
inline void average_index(const submatrix_site& site, const equation_call& call, vz::fview<float> value,
                          vz::fview<float> index, std::int32_t k) {
  const std::int32_t eo = fixed_element(k);
  row_loop(
      site, call, row_sets{}, 1, [](std::int32_t, std::int32_t y) { return y; },
      [=](submatrix_frame& f, std::int32_t, std::int32_t y) {
        return static_cast<float>(f.divide(-value(eo, y), total_value(value, eo), 5, y) *
                                  static_cast<double>(index(y)));
      });
}

}  // namespace vz::generated
