// The backsolve sequencer m00024 of agrolat and its ten routines. After each solve they compute the
// variables of the grid cells that the model compiler condensed out, each from its equation solved
// for it, in a dependency order: p_QLANDg and p_PLANDg over the cells g, then p_PCROPgl,
// p_QCROPgl, p_PLANDgl, p_QLANDgl, p_PNLANDgl, p_PWATERgl, p_QNLANDgl and p_QWATERgl over the cells
// and land types (g, l). A cell reads the variables of its region (MAP_GR) and market (MAP_GM); a
// value of either mapping outside the components it selects stops the run before anything is stored.
//
// The first five formulas sum over the land types l: the sums U and W are formed for each cell
// before anything is stored for it, each as four sums (one per term of the linear form B),
// accumulated in double precision in increasing l and then added. Every routine forms the sums it
// needs itself, from the auxiliary quantities of the pairs (g, l), which read coefficients only: a
// sequencer's pass forms them once, in its first routine, and the routines after it read them back;
// H, which reads p_QLANDg, is likewise formed once by the first routine that needs it. p_PNLANDgl
// and p_QNLANDgl are computed in single precision throughout; every other value is formed in double
// precision from the single-precision values and rounded once, when it is stored.
#include <algorithm>
#include <vector>

#include "models/agrolat/model_description.hpp"
#include "models/agrolat/storage.hpp"
#include "models/agrolat/updates.hpp"

namespace agrolat_updates {

namespace {

using vz::generated::backsolve_call;
using vz::generated::backsolve_site;
using vz::generated::backsolve_site_of;
using vz::generated::run_backsolve;
using I = std::int32_t;

constexpr const vz::model_desc::model& model = agrolat_model::description;
constexpr backsolve_site s00639_site = backsolve_site_of(model, 639);
constexpr backsolve_site s00640_site = backsolve_site_of(model, 640);
constexpr backsolve_site s00641_site = backsolve_site_of(model, 641);
constexpr backsolve_site s00642_site = backsolve_site_of(model, 642);
constexpr backsolve_site s00643_site = backsolve_site_of(model, 643);
constexpr backsolve_site s00644_site = backsolve_site_of(model, 644);
constexpr backsolve_site s00645_site = backsolve_site_of(model, 645);
constexpr backsolve_site s00646_site = backsolve_site_of(model, 646);
constexpr backsolve_site s00647_site = backsolve_site_of(model, 647);
constexpr backsolve_site s00648_site = backsolve_site_of(model, 648);

using arrays = vz::generated::program_arrays<&agrolat_storage::storage>;
using vz::generated::loop_size;

// The auxiliary quantities of a cell and land type (g, l).
struct pair_terms {
  double q1, q3, q6, q7, q8, q11, q13, q18, q19, q21, q22, q23, q24, q25, q26;
};
// The auxiliary quantities of a cell g.
struct cell_terms {
  double q27, q28, q29, q30, q31, q32, q33, q34;
};
// The sums over the land types of a cell: U (times ELAS_Lg in p_QLANDg's routine) and W.
struct land_sums {
  double u = 0.0, w = 0.0;
};

// The values the ten formulas read, with the formulas' common parts. Names follow the model:
// e23 = ELAS_LWgl (c00023), e24 = ELAS_Wg, e25 = ELAS_Cg, e27 = ELAS_Lg, e40 = ELAS_Dm, and c244
// ... c283 the coefficients introduced during condensation.
struct grid_values {
  vz::fview<std::int32_t> gr = arrays::c<1>(), gm = arrays::c<3>();
  vz::fview<float> isirri = arrays::c<2>(), land = arrays::c<16>(), nland = arrays::c<17>(), water = arrays::c<18>(),
                   linlw = arrays::c<19>(), winlw = arrays::c<20>(), qland = arrays::c<21>(), vland = arrays::c<22>(),
                   e23 = arrays::c<23>(), e24 = arrays::c<24>(), e25 = arrays::c<25>(), e27 = arrays::c<27>(),
                   sinsg = arrays::c<31>(), ginsg = arrays::c<32>(), e40 = arrays::c<40>();
  vz::fview<float> c244 = arrays::c<244>(), c245 = arrays::c<245>(), c247 = arrays::c<247>(), c254 = arrays::c<254>(),
                   c263 = arrays::c<263>(), c264 = arrays::c<264>(), c265 = arrays::c<265>(), c267 = arrays::c<267>(),
                   c268 = arrays::c<268>(), c269 = arrays::c<269>(), c270 = arrays::c<270>(), c271 = arrays::c<271>(),
                   c272 = arrays::c<272>(), c273 = arrays::c<273>(), c274 = arrays::c<274>(), c275 = arrays::c<275>(),
                   c282 = arrays::c<282>(), c283 = arrays::c<283>();
  // Variables of the condensed system.
  vz::fview<float> aocrop = arrays::v<2>(), afwater = arrays::v<5>(), afnland = arrays::v<15>(),
                   aocropm = arrays::v<22>(), qsrf = arrays::v<25>(), qgrd = arrays::v<26>(), qlandr = arrays::v<28>(),
                   pcropm = arrays::v<45>(), qcropm = arrays::v<46>();
  // The backsolved variables.
  vz::fview<float> qlandg = arrays::v<41>(), plandg = arrays::v<39>(), pcrop = arrays::v<30>(), qcrop = arrays::v<31>(),
                   pland = arrays::v<32>(), qlandgl = arrays::v<29>(), pnland = arrays::v<34>(),
                   pwater = arrays::v<37>(), qnland = arrays::v<33>(), qwater = arrays::v<38>();
  I ng = loop_size(6), nl = loop_size(7);

  // The cells' regions (when `region`) and markets (when `market`) select components of the
  // variables they index; false when one does not (the run has been stopped).
  bool mappings_in_range(bool region, bool market, vz::errmes_t& errmes) const {
    using vz::generated::mapping_in_range;
    return (!region ||
            mapping_in_range(gr.data(), ng, 1, std::min(afnland.size(), qlandr.size()), "BACKSOLVE", errmes)) &&
           (!market ||
            mapping_in_range(gm.data(), ng, 3, std::min({aocropm.size(), pcropm.size(), qcropm.size(), e40.size()}),
                             "BACKSOLVE", errmes));
  }

  // SHR_SinSGgl s_QWATSRFgl + SHR_GinSGgl s_QWATGRDgl
  double sources(I g, I l) const { return double(sinsg(g, l)) * qsrf(g, l) + double(ginsg(g, l)) * qgrd(g, l); }

  pair_terms pair(I g, I l) const {
    const double isi = isirri(l), sl = linlw(g, l), sw = winlw(g, l), sland = land(g, l), swat = water(g, l),
                 snl = nland(g, l), a23 = e23(g, l), a24 = e24(g), k244 = c244(g, l), k245 = c245(g, l),
                 k247 = c247(g, l), k254 = c254(g, l), k263 = c263(g, l);
    pair_terms t{};
    t.q1 = a23 - a24;
    const double q2 = t.q1 * t.q1 * k244 * isi * sl * sw - t.q1 * sl - a24;
    t.q3 = (q2 + 1.0) * k247 + 1.0;
    const double q4 = t.q1 * sw;
    const double q5 = q4 + a24;
    t.q6 = q2 * sland + q5 * t.q1 * k244 * isi * isi * sl * swat - t.q1 * isi * sl * swat;
    t.q7 = t.q1 * k244 * isi * sw - 1.0;
    t.q8 = t.q6 * t.q7 * k247 + t.q7 * sland + q5 * k244 * isi * isi * swat + k245 * snl * a23 - isi * swat - snl;
    const double q9 = t.q8 * k254 + 1.0;
    const double q10 = t.q6 * k247 + sland;
    t.q11 = a23 - 1.0;
    const double q12 = t.q1 * t.q11 * k244 * isi * sw;
    t.q13 = q12 - a23 + 1.0;
    const double q14 = q10 * t.q13;
    const double q15 = q5 * t.q11 * k244 * isi * isi * swat;
    const double q16 = t.q11 * k245 * snl * a23;
    const double q17 = t.q11 * isi * swat + t.q11 * snl + 1.0;
    t.q18 = q14 + q15 + q16 - q17;
    t.q19 = q9 * t.q18 * t.q7 * k254 * k263 * a23 + t.q18 * t.q7 * k254 + q12 - a23 + 1.0;
    const double q20 = q4 + a24 - 1.0;
    t.q21 = q20 * k244 * isi - 1.0;
    t.q22 = q10 * t.q21 * t.q1 * sw + (q5 * q20 * k244 * isi * isi - t.q1 * isi * sw - (a24 - 1.0) * isi - 1.0) * swat;
    t.q23 = q9 * t.q22 * t.q7 * k254 * k263 * a23 + t.q22 * t.q7 * k254 + t.q21 * t.q1 * sw;
    t.q24 = t.q6 * t.q1 * k247 * sw + q5 * isi * swat + t.q1 * sland * sw;
    t.q25 = q9 * t.q24 * t.q7 * k254 * k263 * a23 + t.q24 * t.q7 * k254 + q4;
    t.q26 = t.q3 * double(c267(g)) * c282(g) * vland(g, l) * e27(g) + k247 * qland(g, l);
    return t;
  }

  cell_terms cell(I g) const {
    const double k267 = c267(g), k282 = c282(g), a27 = e27(g), k272 = c272(g), k283 = c283(g);
    cell_terms t{};
    t.q27 = k267 * c270(g) * k282 * a27 + c264(g);
    t.q28 = t.q27 * k272 * k283 + c270(g);
    t.q29 = k267 * c271(g) * k282 * a27 + c265(g);
    t.q30 = t.q29 * k272 * k283 + c271(g);
    t.q31 = k267 * c274(g) * k282 * a27 + c268(g);
    t.q32 = t.q31 * k272 * k283 + c274(g);
    t.q33 = k267 * c275(g) * k282 * a27 + c269(g);
    t.q34 = t.q33 * k272 * k283 + c275(g);
    return t;
  }

  // The sums over the land types of cell g: W, and U when `with_u` (each of its terms times
  // `u_factor`). Each is formed as four sums, one per term of B = Q19 p_AOCROPgl + Q23 p_AFWATERgl -
  // Q25 C00244 (SHR_SinSGgl s_QWATSRFgl + SHR_GinSGgl s_QWATGRDgl). pair_of(g, l) gives the pair
  // terms (see pair_source).
  template <class Pairs>
  land_sums sums(I g, bool with_u, double u_factor, Pairs&& pair_of) const {
    double u1 = 0.0, u2 = 0.0, u3 = 0.0, u4 = 0.0, w1 = 0.0, w2 = 0.0, w3 = 0.0, w4 = 0.0;
    for (I k = 1; k <= nl; ++k) {
      const pair_terms t = pair_of(g, k);
      const double b1 = t.q19 * aocrop(g, k), b2 = t.q23 * afwater(g, k);
      const double b3 = -t.q25 * double(c244(g, k)) * sinsg(g, k) * qsrf(g, k);
      const double b4 = -t.q25 * double(c244(g, k)) * ginsg(g, k) * qgrd(g, k);
      if (with_u) {
        const double f = t.q3 * vland(g, k) * u_factor;
        u1 += f * b1;
        u2 += f * b2;
        u3 += f * b3;
        u4 += f * b4;
      }
      w1 += t.q26 * b1;
      w2 += t.q26 * b2;
      w3 += t.q26 * b3;
      w4 += t.q26 * b4;
    }
    return {((u1 + u2) + u3) + u4, ((w1 + w2) + w3) + w4};
  }

  // G of cell g without its first term U.
  double g_rest(I g, const cell_terms& q, double w) const {
    const I r = gr(g), m = gm(g);
    return double(c272(g)) * c283(g) * w + q.q28 * afnland(r) + q.q30 * aocropm(m) + q.q32 * pcropm(m) +
           q.q34 * qcropm(m) - double(c267(g)) * c272(g) * c282(g) * c283(g) * qlandr(r);
  }
  double h(I g, const cell_terms& q, double w) const {
    const I r = gr(g), m = gm(g);
    return double(c283(g)) * e25(g) *
               (w + q.q27 * afnland(r) + q.q29 * aocropm(m) + q.q31 * pcropm(m) + q.q33 * qcropm(m) -
                double(c267(g)) * c282(g) * qlandr(r)) +
           qlandg(g);
  }
  double z(I g, I l, const pair_terms& t, double hg) const {
    const I r = gr(g), m = gm(g);
    return t.q6 * c247(g, l) * hg + t.q18 * (double(aocrop(g, l)) + aocropm(m)) +
           (t.q11 * c245(g, l) - 1.0) * nland(g, l) * e23(g, l) * afnland(r) + t.q22 * afwater(g, l) -
           t.q24 * c244(g, l) * sources(g, l);
  }

  // The parts of the element-wise formulas: M of (g, l) in the precision T.
  template <class T>
  T m_of(I g, I l) const {
    const T a23 = e23(g, l);
    return (a23 - T(1)) * (T(aocrop(g, l)) + T(aocropm(gm(g)))) + a23 * T(pcrop(g, l)) + T(qcrop(g, l));
  }
  // D and L of (g, l) in single precision, each product and sum rounded as it is formed, M taken as
  // given: the terms of the last three element-wise formulas.
  float d_single(I g, I l) const { return e23(g, l) - e24(g); }
  float l_single(I g, I l, float mm) const {
    const float d = d_single(g, l);
    return isirri(l) * (mm + (winlw(g, l) * d + e24(g) - 1.0F) * afwater(g, l) - d * linlw(g, l) * pland(g, l));
  }
};

// The terms kept over one pass of the sequencer: the pair terms of every (g, l) (row g - 1, column
// l - 1), and H of every cell. Outside the sequencer nothing is kept and every routine forms its own.
struct pass_terms {
  bool active = false, have_pairs = false, have_h = false;
  std::vector<pair_terms> pairs;
  std::vector<double> h;
};
thread_local pass_terms kept;

// The pair terms of the pass, formed at the first call of a pass; null outside the sequencer.
const pair_terms* kept_pairs(const grid_values& x) {
  if (!kept.active) return nullptr;
  if (!kept.have_pairs) {
    kept.pairs.resize(std::size_t(std::max<I>(x.ng, 0)) * std::size_t(std::max<I>(x.nl, 0)));
    pair_terms* p = kept.pairs.data();
    for (I g = 1; g <= x.ng; ++g)
      for (I l = 1; l <= x.nl; ++l) *p++ = x.pair(g, l);
    kept.have_pairs = true;
  }
  return kept.pairs.data();
}

// The pair terms of (g, l): the kept ones when there are, else formed here.
struct pair_source {
  const grid_values& x;
  const pair_terms* kept_terms;
  explicit pair_source(const grid_values& v) : x(v), kept_terms(kept_pairs(v)) {}
  pair_terms operator()(I g, I l) const {
    return kept_terms ? kept_terms[std::size_t(g - 1) * std::size_t(x.nl) + std::size_t(l - 1)] : x.pair(g, l);
  }
};

// p_QLANDg = C00282 (ELAS_Lg G - s_QLANDr(MAP_GR)), ELAS_Lg applied to U's terms inside the sums.
void s00639(const backsolve_call& call) {
  run_backsolve(s00639_site, call, [&] {
    const grid_values x;
    if (!x.mappings_in_range(true, true, call.errmes)) return;
    const pair_source pairs(x);
    for (I g = 1; g <= x.ng; ++g) {
      const double a27 = x.e27(g);
      const land_sums s = x.sums(g, true, a27, pairs);
      const double lg_g = s.u + a27 * x.g_rest(g, x.cell(g), s.w);
      x.qlandg(g) = static_cast<float>(double(x.c282(g)) * (lg_g - x.qlandr(x.gr(g))));
    }
  });
}

// p_PLANDg = -G - C00273 p_QLANDg
void s00640(const backsolve_call& call) {
  run_backsolve(s00640_site, call, [&] {
    const grid_values x;
    if (!x.mappings_in_range(true, true, call.errmes)) return;
    const pair_source pairs(x);
    for (I g = 1; g <= x.ng; ++g) {
      const land_sums s = x.sums(g, true, 1.0, pairs);
      const double gg = s.u + x.g_rest(g, x.cell(g), s.w);
      x.plandg(g) = static_cast<float>(-gg - double(x.c273(g)) * x.qlandg(g));
    }
  });
}

// The routines over (g, l) that need W: H of each cell once its W is formed, then value(g, l, t, H)
// for l in increasing order.
template <class Value>
void over_cells_and_types(const grid_values& x, Value&& value) {
  const pair_source pairs(x);
  const bool reuse_h = kept.active && kept.have_h;
  if (kept.active && !reuse_h) kept.h.resize(std::size_t(std::max<I>(x.ng, 0)));
  for (I g = 1; g <= x.ng; ++g) {
    double hg;
    if (reuse_h) {
      hg = kept.h[std::size_t(g - 1)];
    } else {
      hg = x.h(g, x.cell(g), x.sums(g, false, 0.0, pairs).w);
      if (kept.active) kept.h[std::size_t(g - 1)] = hg;
    }
    for (I l = 1; l <= x.nl; ++l) value(g, l, pairs(g, l), hg);
  }
  if (kept.active) kept.have_h = true;
}

// p_PCROPgl = C00263 (C00254 Z - ELAS_Dm(MAP_GM) p_PCROPm(MAP_GM) - p_QCROPm(MAP_GM))
void s00641(const backsolve_call& call) {
  run_backsolve(s00641_site, call, [&] {
    const grid_values x;
    if (!x.mappings_in_range(true, true, call.errmes)) return;
    over_cells_and_types(x, [&](I g, I l, const pair_terms& t, double hg) {
      const I m = x.gm(g);
      x.pcrop(g, l) = static_cast<float>(double(x.c263(g, l)) * (double(x.c254(g, l)) * x.z(g, l, t, hg) -
                                                                 double(x.e40(m)) * x.pcropm(m) - x.qcropm(m)));
    });
  });
}

// p_QCROPgl = C00254 (Z + Q8 ELAS_LWgl p_PCROPgl)
void s00642(const backsolve_call& call) {
  run_backsolve(s00642_site, call, [&] {
    const grid_values x;
    if (!x.mappings_in_range(true, true, call.errmes)) return;
    over_cells_and_types(x, [&](I g, I l, const pair_terms& t, double hg) {
      x.qcrop(g, l) =
          static_cast<float>(double(x.c254(g, l)) * (x.z(g, l, t, hg) + t.q8 * x.e23(g, l) * x.pcrop(g, l)));
    });
  });
}

// p_PLANDgl = -C00247 (H + Q13 (p_AOCROPgl + p_AOCROPm(MAP_GM)) + Q21 Q1 SHR_WinLWgl p_AFWATERgl -
// Q1 C00244 SHR_WinLWgl (SHR_SinSGgl s_QWATSRFgl + SHR_GinSGgl s_QWATGRDgl) + Q7 (ELAS_LWgl
// p_PCROPgl + p_QCROPgl))
void s00643(const backsolve_call& call) {
  run_backsolve(s00643_site, call, [&] {
    const grid_values x;
    if (!x.mappings_in_range(true, true, call.errmes)) return;
    over_cells_and_types(x, [&](I g, I l, const pair_terms& t, double hg) {
      const double sw = x.winlw(g, l);
      x.pland(g, l) = static_cast<float>(
          -double(x.c247(g, l)) *
          (hg + t.q13 * (double(x.aocrop(g, l)) + x.aocropm(x.gm(g))) + t.q21 * t.q1 * sw * x.afwater(g, l) -
           t.q1 * x.c244(g, l) * sw * x.sources(g, l) + t.q7 * (double(x.e23(g, l)) * x.pcrop(g, l) + x.qcrop(g, l))));
    });
  });
}

// The element-wise routines: value(g, l) for every l, and g inside.
template <class Value>
void over_types_and_cells(const grid_values& x, Value&& value) {
  for (I l = 1; l <= x.nl; ++l)
    for (I g = 1; g <= x.ng; ++g) value(g, l);
}

// p_QLANDgl = M - K L + K (SHR_SinSGgl s_QWATSRFgl + SHR_GinSGgl s_QWATGRDgl) + D SHR_WinLWgl
// p_AFWATERgl - (D SHR_LinLWgl + ELAS_Wg) p_PLANDgl: each of the five terms formed in single
// precision (products from the left), the terms added in double precision from the left and the sum
// stored in single precision.
void s00644(const backsolve_call& call) {
  run_backsolve(s00644_site, call, [&] {
    const grid_values x;
    if (!x.mappings_in_range(false, true, call.errmes)) return;
    over_types_and_cells(x, [&](I g, I l) {
      const float d = x.d_single(g, l), k = x.c244(g, l) * d * x.winlw(g, l);
      const float mm = x.m_of<float>(g, l);
      const float kl = k * x.l_single(g, l, mm);
      const float ks = k * (x.sinsg(g, l) * x.qsrf(g, l) + x.ginsg(g, l) * x.qgrd(g, l));
      const float dw = d * x.winlw(g, l) * x.afwater(g, l);
      const float dl = (d * x.linlw(g, l) + x.e24(g)) * x.pland(g, l);
      x.qlandgl(g, l) = static_cast<float>(double(mm) - double(kl) + double(ks) + double(dw) - double(dl));
    });
  });
}

// p_PNLANDgl = C00245 (M + (ELAS_LWgl - 1) p_AFNLANDr(MAP_GR)), in single precision
void s00645(const backsolve_call& call) {
  run_backsolve(s00645_site, call, [&] {
    const grid_values x;
    if (!x.mappings_in_range(true, true, call.errmes)) return;
    over_types_and_cells(x, [&](I g, I l) {
      x.pnland(g, l) = x.c245(g, l) * (x.m_of<float>(g, l) + (x.e23(g, l) - 1.0F) * x.afnland(x.gr(g)));
    });
  });
}

// p_PWATERgl = C00244 (L - SHR_SinSGgl s_QWATSRFgl - SHR_GinSGgl s_QWATGRDgl): the three terms in
// single precision, their sum and its product by C00244 in double precision, stored in single.
void s00646(const backsolve_call& call) {
  run_backsolve(s00646_site, call, [&] {
    const grid_values x;
    if (!x.mappings_in_range(false, true, call.errmes)) return;
    over_types_and_cells(x, [&](I g, I l) {
      const float ll = x.l_single(g, l, x.m_of<float>(g, l));
      const float srf = x.sinsg(g, l) * x.qsrf(g, l), grd = x.ginsg(g, l) * x.qgrd(g, l);
      x.pwater(g, l) = static_cast<float>(double(x.c244(g, l)) * (double(ll) - double(srf) - double(grd)));
    });
  });
}

// p_QNLANDgl = M + (ELAS_LWgl - 1) p_AFNLANDr(MAP_GR) - ELAS_LWgl p_PNLANDgl, in single precision
void s00647(const backsolve_call& call) {
  run_backsolve(s00647_site, call, [&] {
    const grid_values x;
    if (!x.mappings_in_range(true, true, call.errmes)) return;
    over_types_and_cells(x, [&](I g, I l) {
      x.qnland(g, l) = x.m_of<float>(g, l) + (x.e23(g, l) - 1.0F) * x.afnland(x.gr(g)) - x.e23(g, l) * x.pnland(g, l);
    });
  });
}

// p_QWATERgl = L - ISIRRI (SHR_WinLWgl D + ELAS_Wg) p_PWATERgl: the two terms in single precision,
// their difference in double precision, stored in single.
void s00648(const backsolve_call& call) {
  run_backsolve(s00648_site, call, [&] {
    const grid_values x;
    if (!x.mappings_in_range(false, true, call.errmes)) return;
    over_types_and_cells(x, [&](I g, I l) {
      const float ll = x.l_single(g, l, x.m_of<float>(g, l));
      const float t = x.isirri(l) * (x.winlw(g, l) * x.d_single(g, l) + x.e24(g)) * x.pwater(g, l);
      x.qwater(g, l) = static_cast<float>(double(ll) - double(t));
    });
  });
}

constexpr vz::generated::backsolve_step steps[] = {
    {&s00639_site, s00639}, {&s00640_site, s00640}, {&s00641_site, s00641}, {&s00642_site, s00642},
    {&s00643_site, s00643}, {&s00644_site, s00644}, {&s00645_site, s00645}, {&s00646_site, s00646},
    {&s00647_site, s00647}, {&s00648_site, s00648},
};

}  // namespace

void m00024(vz::pass_arguments& pass, vz::errmes_t& errmes) {
  // The kept terms hold for this pass only: none on entry, none left behind, and their storage
  // (a pair's terms are 120 bytes) given back before the next pass's solve.
  struct keep_for_pass {
    keep_for_pass() { kept = pass_terms{}, kept.active = true; }
    ~keep_for_pass() { kept = pass_terms{}; }
  } const keep;
  vz::generated::run_backsolve_sequencer(steps, vz::generated::echo_quotes::equation_only, pass, errmes);
}

std::span<const vz::generated::backsolve_step> backsolve_steps() { return steps; }

}  // namespace agrolat_updates
