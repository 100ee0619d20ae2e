// The submatrix routines of sequencer m00009: world supply (E_QSCROPw) and regional crop trade
// (E_QCRPTRADEr) from the global market type, and the productivity indices of livestock and
// processed food by region (E_TFP_LVSTOCK, E_TFP_PROC_FD) and on average (E_TFP_LVSTOCKW,
// E_TFP_PROC_FDW), the only terms of the model that divide.
#include "models/agrolat_noAdapt_ghg/equation_support.hpp"

namespace agrolat_noadapt_ghg_equations {

namespace {

// The market type global: the one element of subset mapping 10, in set 16.
I global() { return fixed_element(10); }

// ---- The productivity index of one output in region r ----
//
// With PQ = P(crops, r) * QC(r) and NQ = PN(r) * QN(r) (single precision), V the output's
// consumption value VCONS(o, r), A = PQ / V and B = NQ / V (one test of V for both) and
// D = A * AF(r) + B * AFN(r), the terms are
//   crop input (QC, and the price of crops):  AF(r) * (((-1/D) * P(crops, r) * QC(r)) / V)
//   the output's value:                       (-1/D) * (AF(r) * ((-PQ) / V) - (NQ / V) * AFN(r))
//   non-crop input (QN, and its price PN):    AFN(r) * (((-1/D) * PN(r) * QN(r)) / V)
// in double precision from the single-precision operands, rounded to single.

// The coefficients of one output: its crop and non-crop inputs, their factors, the output's
// element of the commodities (subset mapping 7 livestock, 8 processed food).
struct tfp_output {
  vz::fview<float> qc, qn, pn, af, afn;
  std::int32_t element;
};
tfp_output livestock() { return {c<22>(), c<39>(), c<43>(), c<50>(), c<53>(), 7}; }
tfp_output processed_food() { return {c<23>(), c<40>(), c<44>(), c<57>(), c<60>(), 8}; }

enum class tfp_term { crop, value, noncrop };
// The numbers of the divisions of a term's expression: the pair A and B (or for the value term the
// pair (-PQ)/V and NQ/V), the reciprocal of D, the last division by V.
struct tfp_divisions {
  std::int32_t pair, reciprocal, last;
};

double tfp_entry(F& f, const tfp_output& o, tfp_term term, tfp_divisions d, I r) {
  const auto p = c<26>(), vcons = c<25>();
  const I crops = fixed_element(6), eo = fixed_element(o.element);
  const float price = p(crops, r), pq = price * o.qc(r), nq = o.pn(r) * o.qn(r), v = vcons(eo, r);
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

// Row r's one entry, in column r of a variable over the regions, or (e, r) of one over the
// commodities and regions (e the one element of commodity subset k).
void tfp(const submatrix_site& site, const equation_call& call, const tfp_output& o, tfp_term term, tfp_divisions d,
         std::int32_t k = 0) {
  const I n2 = set_size_of(2), e = k != 0 ? fixed_element(k) : 0;
  fixed_entries(
      site, call, regions, [=](I r, I) { return k != 0 ? (r - 1) * n2 + e : r; },
      [&](F& f, I r, I) { return static_cast<float>(tfp_entry(f, o, term, d, r)); });
}

// ---- The average productivity index: one row, over the regions y ----
//
// With S the sum of VCONS(o, k) over the regions (in double, from 0, in order), TFP the index:
//   the value of region y:  VCONS(o,y) * q1 - SUM(x: q2(x) * VCONS(o,y)), q1 = (-TFP(y)) / S and
//                           q2(x) = (-(TFP(x) * VCONS(o,x))) / (S * S) (divisions 1 and 2);
//   the index of region y:  ((-VCONS(o,y)) / S) * TFP(y) (division 5).

double total_value(I eo) {
  const auto vcons = c<25>();
  double s = 0.0;
  for (I k = 1; k <= set_size_of(1); ++k) s += static_cast<double>(vcons(eo, k));
  return s;
}

void average_value(const submatrix_site& site, const equation_call& call, vz::fview<float> index, std::int32_t k) {
  const I n1 = set_size_of(1), n2 = set_size_of(2), eo = fixed_element(k);
  row_loop(
      site, call, one_row, 1, [=](I, I y) { return (y - 1) * n2 + eo; },
      [=, vcons = c<25>()](F& f, I, I y) {
        const double q1 = f.divide(-index(y), total_value(eo), 1, y);
        const double s = total_value(eo);
        const double vy = vcons(eo, y);
        double sum = 0.0;
        for (I x = 1; x <= n1; ++x) sum += f.divide(-(index(x) * vcons(eo, x)), s * s, 2, y, x) * vy;
        return static_cast<float>(vy * q1 - sum);
      });
}

void average_index(const submatrix_site& site, const equation_call& call, vz::fview<float> index, std::int32_t k) {
  const I eo = fixed_element(k);
  row_loop(
      site, call, one_row, 1, [](I, I y) { return y; },
      [=, vcons = c<25>()](F& f, I, I y) {
        return static_cast<float>(f.divide(-vcons(eo, y), total_value(eo), 5, y) * static_cast<double>(index(y)));
      });
}

}  // namespace

// -QSCROPr(k, global) at p_QSCROPr(k, global), k over the regions
void s00116(const equation_call& call) {
  const I n1 = set_size_of(1), e = global();
  row_loop(
      s00116_site, call, one_row, 1, [=](I, I k) { return (e - 1) * n1 + k; },
      [q = c<34>(), e](F&, I, I k) { return -q(k, e); });
}
// QDCROPr(r, m, global) at p_QDCROPr(r, m, global), m over the food commodities
void s00120(const equation_call& call) {
  const I n1 = set_size_of(1), n3 = set_size_of(3), e = global();
  row_loop(
      s00120_site, call, regions, 3, [=](I r, I m) { return r + n1 * (m - 1) + n1 * n3 * (e - 1); },
      [q = c<33>(), e](F&, I r, I m) { return q(r, m, e); });
}
// -QSCROPr(r, global) at p_QSCROPr(r, global)
void s00121(const equation_call& call) {
  const I n1 = set_size_of(1), e = global();
  fixed_entries(
      s00121_site, call, regions, [=](I r, I) { return (e - 1) * n1 + r; },
      [q = c<34>(), e](F&, I r, I) { return -q(r, e); });
}

// E_TFP_LVSTOCK: p_QCRPFEED, p_VCONS(livestock), p_P(crops), p_QNCRPFEED, p_PNCRPFEED
void s00129(const equation_call& call) { tfp(s00129_site, call, livestock(), tfp_term::crop, {1, 3, 4}); }
void s00130(const equation_call& call) { tfp(s00130_site, call, livestock(), tfp_term::value, {9, 11, 12}, 7); }
void s00131(const equation_call& call) { tfp(s00131_site, call, livestock(), tfp_term::crop, {19, 21, 22}, 6); }
void s00132(const equation_call& call) { tfp(s00132_site, call, livestock(), tfp_term::noncrop, {27, 29, 30}); }
void s00133(const equation_call& call) { tfp(s00133_site, call, livestock(), tfp_term::noncrop, {35, 37, 38}); }
// E_TFP_LVSTOCKW: p_VCONS(livestock, y), p_TFP_LVSTOCK(y)
void s00135(const equation_call& call) { average_value(s00135_site, call, c<63>(), 7); }
void s00136(const equation_call& call) { average_index(s00136_site, call, c<63>(), 7); }
// E_TFP_PROC_FD: p_QCRPFOOD, p_VCONS(procfood), p_P(crops), p_QNCRPFOOD, p_PNCRPFOOD
void s00138(const equation_call& call) { tfp(s00138_site, call, processed_food(), tfp_term::crop, {1, 3, 4}); }
void s00139(const equation_call& call) { tfp(s00139_site, call, processed_food(), tfp_term::value, {9, 11, 12}, 8); }
void s00140(const equation_call& call) { tfp(s00140_site, call, processed_food(), tfp_term::crop, {19, 21, 22}, 6); }
void s00141(const equation_call& call) { tfp(s00141_site, call, processed_food(), tfp_term::noncrop, {27, 29, 30}); }
void s00142(const equation_call& call) { tfp(s00142_site, call, processed_food(), tfp_term::noncrop, {35, 37, 38}); }
// E_TFP_PROC_FDW: p_VCONS(procfood, y), p_TFP_PROC_FD(y)
void s00144(const equation_call& call) { average_value(s00144_site, call, c<65>(), 8); }
void s00145(const equation_call& call) { average_index(s00145_site, call, c<65>(), 8); }

}  // namespace agrolat_noadapt_ghg_equations
