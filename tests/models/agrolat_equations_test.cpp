// agrolat's submatrix routines of the sequencers m00013 to m00023 on a small instance (its data
// as the kit makes them, every formula of the model computed): each routine's entries against an
// evaluation of its term in double precision written here from the term's expression, with their
// places in the block's rows and the variable's columns and the counts of the submatrix report;
// the keep rule for zero entries, the summing of the cells of one market, the worked examples of the
// world price's terms (a divisor of zero included), the order of the entries in a row (also in the
// two passes of a grid cell's regimes) and the check of the set mappings that give columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "agrolat_support.hpp"
#include "equation_support.hpp"
#include "models/agrolat/equations.hpp"
#include "models/shared/equation_steps.hpp"
#include "routine_cases.hpp"

namespace {

using namespace agrolat_test;
using agrolat_equations::submatrix_site;
using I = std::int32_t;

// The value of coefficient N at the given positions, in double precision.
template <I N, class... A>
double c(A... at) {
  return static_cast<double>(agrolat_storage::storage().c<N>()(at...));
}
template <I N>
I map(I at) {
  return agrolat_storage::storage().c<N>()(at);
}
I size(I set) { return std::max(kxkvcom1::ssz(set), 0); }
I element(I subset) { return static_cast<I>(dxinc6::ssmp(kxkvcom1::ssmpst(subset))); }
I position(I subset, I i) { return static_cast<I>(dxinc6::ssmp(kxkvcom1::ssmpst(subset) + i - 1)); }

// One entry: its row in the block and column in the variable.
using place = std::pair<I, I>;
using entries = std::map<place, double>;

// ---- The terms in double precision ----

// E_QCROPm, the terms of the cells and regimes: the entry of row i in column (j, k).
double cell_entry(I routine, I j, I k, I i) {
  const double x = c<2>(k), a = c<24>(j), w = c<23>(j, k);
  const double c16 = c<16>(j, k), c17 = c<17>(j, k), c18 = c<18>(j, k), c19 = c<19>(j, k), c20 = c<20>(j, k),
               c21 = c<21>(j, k), c22 = c<22>(j, k), c244 = c<244>(j, k), c245 = c<245>(j, k), c247 = c<247>(j, k),
               c254 = c<254>(j, k), c263 = c<263>(j, k);
  const double s = c20 * (w - a) * c244 * x;
  const double f = c18 * x;
  const double p = (w - a) * c19 + a + c20 * (w - a) * c244 * (x * a - x * w) * c19;
  const double g = ((f * w - f * a) * c20 + f * a) * c244;
  const double y = ((f * w - f * a) * c19 + c16 * p + g * (x * a - x * w) * c19) * c247;
  const double h = w * c17 * c245;
  const double t = (1 - p) * c22 * c247;
  const double b = (t * (s - 1) + c22 * (s - 1)) * c254;
  const double e = s * w - w;
  const double o = c16 * e - f * w - w * c17 + x * g * w + w * h - y * e;
  const double u = c247 * c21;
  const double d = c254 * ((s - 1) * u);
  const double l = c<279>(j, i) * c<282>(j) * c<27>(j);
  double r = 0.0, z = 0.0;
  switch (routine) {
    case 231:
      r = (w - 1) * s - (w - 1);
      z = c16 * r - r * y + (-1 - f * (w - 1) - c17 * (w - 1) + (w - 1) * x * g + (w - 1) * h);
      break;
    case 232: {
      const double m = (x * a - x) - c20 * (x * a - x * w);
      r = m * c20 * (w - a) * c244 - c20 * (w - a);
      z = c16 * r - r * y + (m * g + ((-c18 - (x * a - x) * c18) - (f * w - f * a) * c20));
      break;
    }
    default: {
      const double share = routine == 235 ? c<31>(j, k) : c<32>(j, k);
      r = -(w - a) * c20 * c244 * share;
      z = (w - a) * y * c20 * c244 * share + (-g * share - c16 * (w - a) * c20 * c244 * share);
    }
  }
  const double n = b * z + (t * r + c22 * r) + (e * t + c22 * e + b * o) * c263 * c254 * z;
  const double big_o = map<3>(j) == i ? c<11>(j, k) * c263 * c254 * z : 0.0;
  return n * l +
         (c<27>(j) * (c<282>(j) * c<267>(j)) * n + (z * d + r * u) + c254 * (c263 * (o * d + e * u)) * z) *
             ((c<272>(j) * l + c<278>(j, i)) * c<283>(j)) -
         big_o;
}

// E_QCROPm, the terms of the cells' shares: the entry of cell j in row i (before summing).
double share_entry(I routine, I j, I i) {
  const double l = c<279>(j, i) * c<282>(j) * c<27>(j);
  const double k = (c<272>(j) * l + c<278>(j, i)) * c<283>(j);
  const double lf = c<27>(j) * (c<282>(j) * c<267>(j));
  switch (routine) {
    case 233: return (c<270>(j) * l + c<276>(j, i)) + (lf * c<270>(j) + c<264>(j)) * k;
    case 234: return (c<271>(j) * l + c<277>(j, i)) + (lf * c<271>(j) + c<265>(j)) * k;
    case 237: {
      const double m = c<279>(j, i) * c<282>(j);
      return -m - c<282>(j) * (((m * c<27>(j) * c<272>(j) + c<278>(j, i)) * c<283>(j)) * c<267>(j));
    }
    case 238: return k * (lf * c<274>(j) + c<268>(j)) + c<274>(j) * l + c<280>(j, i);
    default: return k * (lf * c<275>(j) + c<269>(j)) + c<275>(j) * l + c<281>(j, i);
  }
}

// E_QCROPrl: the quantities of cell g in regime l, in double precision.
struct crop_cell {
  double q1, q12, q13, q18, q21, q25, q26, p1, d1, d6, d7, d9, d10, d14, d16, d18, d19, d20, d21, d24, d25;
  double share, d12, d22;
};
crop_cell crop_quantities(I g, I l, I water) {
  const double c2 = c<2>(l), c16 = c<16>(g, l), c17 = c<17>(g, l), c18 = c<18>(g, l), c19 = c<19>(g, l),
               c20 = c<20>(g, l), c21 = c<21>(g, l), c22 = c<22>(g, l), c23 = c<23>(g, l), c24 = c<24>(g),
               c25 = c<25>(g), c27 = c<27>(g), c30 = c<30>(g, l), c244 = c<244>(g, l), c245 = c<245>(g, l),
               c247 = c<247>(g, l), c254 = c<254>(g, l), c263 = c<263>(g, l), c267 = c<267>(g), c272 = c<272>(g),
               c282 = c<282>(g), c283 = c<283>(g);
  crop_cell k{};
  const double q1 = c23 - c24, q2 = c23 - 1, q3 = c18 * c2, q4 = q3 * c23, q5 = q3 * c24, q6 = q4 - q5;
  const double q7 = (q6 * c20 + q5) * c244, q8 = c2 * q7, q9 = c2 * c24 - c2 * c23, q10 = c20 * q1 * c244;
  const double q11 = c2 * q10, q12 = q11 * c23 - c23, q13 = q2 * q11 - q2, q14 = q10 * q9 * c19 + c24 + q1 * c19;
  const double q15 = c245 * c23 * c17, q16 = c17 * q2, q17 = q2 * q15, q19 = c2 * c24 - c2, q20 = q19 - c20 * q9;
  const double q21 = q20 * q10 - c20 * q1, q22 = c16 * q1 * c20 * c244, q23 = c22 * q1 * c20 * c244, q24 = q11 - 1;
  const double q25 = c247 * c21, q27 = (1 - q14) * c22 * c247, q28 = q27 * q1 * c20 * c244;
  k.q1 = q1, k.q12 = q12, k.q13 = q13, k.q18 = -c17 - q16 + q17, k.q21 = q21, k.q25 = q25;
  k.q26 = q1 * q25 * c20 * c244, k.p1 = c27 * c282 * c267;
  const double d1 = c30 * c254, d2 = q14 * c16 + q6 * c19 + c19 * q7 * q9, d3 = d2 * c247, d4 = d2 * d1 * c247;
  const double d5 = c23 * q15 + (c16 * q12 - q4 - c23 * c17) + q8 * c23 - d3 * q12;
  const double d6 = d5 * d1 * c263, d7 = d6 * c254, d8 = d7 * d2 * c247;
  const double d9 = c16 * q13 - q13 * d3 + q17 + (-1 - q3 * q2 - q16 + q2 * q8);
  const double d10 = (-c18 - q19 * c18 - q6 * c20) + q20 * q7 + c16 * q21 - q21 * d3;
  const double d14 = q24 * q25 * c254, d15 = (q27 * q24 + c22 * q24) * c254;
  const double d16 = c263 * (d5 * d14 + q12 * q25) * c254;
  const double d17 = (q12 * q27 + c22 * q12 + d15 * d5) * c263 * c254;
  const double d18 = c282 * (d4 + d8), d19 = c27 * d18;
  k.d1 = d1, k.d6 = d6, k.d7 = d7, k.d9 = d9, k.d10 = d10, k.d14 = d14, k.d16 = d16, k.d18 = d18, k.d19 = d19;
  k.d20 = (c272 * d19 + d4 * c25 + c25 * d8) * c283;
  k.d21 = -d1 * d9 - d7 * d9;
  k.d24 = d17 * d9 + q13 * q27 + c22 * q13 + d15 * d9;
  k.d25 = d17 * d10 + c22 * q21 + q27 * q21 + d15 * d10;
  if (water != 0) {
    const double s = water == 31 ? c<31>(g, l) : c<32>(g, l);
    const double d11 = q1 * d3 * c20 * c244;
    k.share = s;
    k.d12 = d11 * s - q7 * s - q22 * s;
    k.d22 = -q23 * s - q28 * s + k.d12 * d15 + d17 * k.d12;
  }
  return k;
}

// E_QCROPrl's entries of routine k: row (r, l), the cells g of region r.
void crop_entries(I k, const std::function<void(I, I, double)>& put) {
  const I n1 = size(1), n6 = size(6), n7 = size(7);
  const I water = k == 353 ? 31 : k == 354 ? 32 : 0;
  for (I l = 1; l <= n7; ++l)
    for (I r = 1; r <= n1; ++r) {
      const I row = r + n1 * (l - 1);
      for (I g = 1; g <= n6; ++g) {
        if (map<1>(g) != r) continue;
        const crop_cell q = crop_quantities(g, l, water);
        switch (k) {
          case 351:
            put(row, r, -q.d1 * q.q18 - q.d7 * q.q18 + q.d19 * c<270>(g) + (q.p1 * c<270>(g) + c<264>(g)) * q.d20);
            continue;
          case 352: put(row, map<3>(g), q.d19 * c<271>(g) + q.d21 + q.d20 * (q.p1 * c<271>(g) + c<265>(g))); continue;
          case 355: put(row, r, -q.d18 - q.d20 * c<267>(g) * c<282>(g)); continue;
          case 356:
            put(row, map<3>(g), (q.p1 * c<274>(g) + c<268>(g)) * q.d20 + c<274>(g) * q.d19 + q.d6 * c<40>(map<3>(g)));
            continue;
          case 357: put(row, map<3>(g), (q.p1 * c<275>(g) + c<269>(g)) * q.d20 + c<275>(g) * q.d19 + q.d6); continue;
          default: break;
        }
        // The grid shape: the row's own regime, then every regime l'.
        put(row, g + n6 * (l - 1),
            k == 349 ? q.d21 : k == 350 ? -q.d1 * q.d10 - q.d7 * q.d10 : -q.d12 * q.d1 - q.d7 * q.d12);
        for (I m = 1; m <= n7; ++m) {
          const crop_cell p = crop_quantities(g, m, water);
          double v = 0.0;
          if (k == 349)
            v = p.d24 * q.d19 + (q.p1 * p.d24 + p.d16 * p.d9 + p.d9 * p.d14 + p.q13 * p.q25) * q.d20;
          else if (k == 350)
            v = q.d19 * p.d25 + (q.p1 * p.d25 + p.d10 * p.d14 + p.q25 * p.q21 + p.d16 * p.d10) * q.d20;
          else
            v = p.d22 * q.d19 + q.d20 * (q.p1 * p.d22 + p.d16 * p.d12 - p.q26 * p.share + p.d12 * p.d14);
          put(row, g + n6 * (m - 1), v);
        }
      }
    }
}

// E_QLANDrl: the quantities of cell g in regime l, in double precision.
struct land_cell {
  double a17, a25, a28, b1, c5, e4, e5, e6, e9, e10, e11, e15, e18, e19, e20, e21, e23, e24, e25, e26, e27;
  double share, a29, a30, a32, e29, e30;
};
land_cell land_quantities(I g, I l, I water) {
  const double c2 = c<2>(l), c5 = c<5>(g, l), c16 = c<16>(g, l), c17 = c<17>(g, l), c18 = c<18>(g, l),
               c19 = c<19>(g, l), c20 = c<20>(g, l), c21 = c<21>(g, l), c22 = c<22>(g, l), c23 = c<23>(g, l),
               c24 = c<24>(g), c25 = c<25>(g), c27 = c<27>(g), c244 = c<244>(g, l), c245 = c<245>(g, l),
               c247 = c<247>(g, l), c254 = c<254>(g, l), c263 = c<263>(g, l), c267 = c<267>(g), c272 = c<272>(g),
               c282 = c<282>(g), c283 = c<283>(g);
  land_cell k{};
  const double a1 = c2 * c18, a2 = c23 * a1, a3 = c24 * a1, a4 = a2 - a3, a5 = c20 * a4, a6 = c244 * (a5 + a3);
  const double a7 = c2 * a6, a8 = c23 - 1, a9 = c17 * a8, a10 = c17 * c23, a11 = c245 * a10, a12 = a11 * a8;
  const double a13 = c23 - c24, a14 = c20 * a13, a15 = c244 * a14, a16 = c2 * a15, a17 = a16 * a8 - a8;
  const double a18 = c2 * c24, a19 = a18 - c2 * c23, a20 = c24 + c19 * a13 + c19 * a15 * a19;
  const double e2 = c16 * a20 + c19 * a4 + c19 * a6 * a19, e3 = e2 * c247;
  const double e4 = a7 * a8 + (-1 - a1 * a8 - a9) + a12 + c16 * a17 - a17 * e3;
  const double a21 = a16 - 1, a22 = c247 * c5 * a20, e5 = c254 * (c5 * a21 - a22 * a21), e6 = a22;
  const double a23 = c23 * a16 - c23;
  const double e8 = c23 * a7 + (c16 * a23 - a2 - a10) + c23 * a11 - a23 * e3;
  const double e9 = (e5 * e8 + c5 * a23 - e6 * a23) * c263, e10 = c254 * e9;
  const double a24 = c247 * c22 * (1 - a20), e13 = (c22 * a21 + a24 * a21) * c254;
  const double e14 = c254 * (c22 * a23 + a24 * a23 + e13 * e8) * c263;
  const double e16 = c247 * e2 * -e10, e17 = c247 * e2 * e5, e18 = c282 * (e16 - e17 - e6), e19 = c27 * e18;
  const double a25 = c21 * c247, e20 = c254 * a25 * a21, e21 = c254 * (a25 * a23 + e20 * e8) * c263;
  const double b1 = c27 * c267 * c282;
  const double a26 = a18 - c2, a27 = a26 - c20 * a19, a28 = a15 * a27 - a14;
  const double e25 = a6 * a27 + (-c18 - c18 * a26 - a5) + c16 * a28 - a28 * e3;
  k.a17 = a17, k.a25 = a25, k.a28 = a28, k.b1 = b1, k.c5 = c5;
  k.e4 = e4, k.e5 = e5, k.e6 = e6, k.e9 = e9, k.e10 = e10, k.e18 = e18, k.e19 = e19, k.e20 = e20, k.e21 = e21;
  k.e23 = (c272 * e19 + c25 * e16 - c25 * e17 - c25 * a22) * c283;
  k.e24 = a28, k.e25 = e25;
  k.e11 = e4 * e5 + c5 * a17 - e6 * a17 + e4 * e10;
  k.e15 = c22 * a17 + a24 * a17 + e4 * e13 + e4 * e14;
  k.e26 = c22 * a28 + a24 * a28 + e25 * e13 + e25 * e14;
  k.e27 = a12 - c17 - a9;
  if (water != 0) {
    const double sh = water == 31 ? c<31>(g, l) : c<32>(g, l);
    const double a31 = c244 * c20 * c16 * a13, a33 = c244 * c20 * c22 * a13, a34 = c244 * c20 * a24 * a13;
    const double e28 = c244 * c20 * a13 * e3;
    k.share = sh;
    k.a29 = c244 * c20 * a22 * a13, k.a30 = c244 * c20 * c5 * a13, k.a32 = c244 * c20 * a25 * a13;
    k.e29 = -sh * a6 - sh * a31 + sh * e28;
    k.e30 = k.e29 * e13 - sh * a33 - sh * a34 + k.e29 * e14;
  }
  return k;
}

// E_QLANDrl's entries of routine k: row (r, l), the cells g of region r.
void land_entries(I k, const std::function<void(I, I, double)>& put) {
  const I n1 = size(1), n6 = size(6), n7 = size(7);
  const I water = k == 370 ? 31 : k == 371 ? 32 : 0;
  for (I l = 1; l <= n7; ++l)
    for (I r = 1; r <= n1; ++r) {
      const I row = r + n1 * (l - 1);
      for (I g = 1; g <= n6; ++g) {
        if (map<1>(g) != r) continue;
        const land_cell q = land_quantities(g, l, water);
        switch (k) {
          case 368:
            put(row, r, q.e27 * q.e10 + q.e27 * q.e5 + c<270>(g) * q.e19 + (c<264>(g) + c<270>(g) * q.b1) * q.e23);
            continue;
          case 369: put(row, map<3>(g), q.e11 + c<271>(g) * q.e19 + (c<265>(g) + c<271>(g) * q.b1) * q.e23); continue;
          case 372: put(row, r, -q.e18 - c<282>(g) * c<267>(g) * q.e23); continue;
          case 373:
            put(row, map<3>(g),
                c<274>(g) * q.e19 + (c<268>(g) + c<274>(g) * q.b1) * q.e23 - c<40>(map<3>(g)) * q.e9);
            continue;
          case 374: put(row, map<3>(g), c<275>(g) * q.e19 + (c<269>(g) + c<275>(g) * q.b1) * q.e23 - q.e9); continue;
          default: break;
        }
        put(row, g + n6 * (l - 1),
            k == 366   ? q.e11
            : k == 367 ? q.e25 * q.e5 + q.c5 * q.a28 - q.e6 * q.e24 + q.e25 * q.e10
                       : q.share * q.a29 - q.share * q.a30 + q.e29 * q.e5 + q.e29 * q.e10);
        for (I m = 1; m <= n7; ++m) {
          const land_cell p = land_quantities(g, m, water);
          double v = 0.0;
          if (k == 366)
            v = p.e15 * q.e19 + (p.a25 * p.a17 + p.e4 * p.e20 + p.e4 * p.e21 + p.e15 * q.b1) * q.e23;
          else if (k == 367)
            v = p.e26 * q.e19 + (p.a25 * p.a28 + p.e25 * p.e20 + p.e25 * p.e21 + p.e26 * q.b1) * q.e23;
          else
            v = (-p.share * p.a32 + p.e29 * p.e20 + p.e29 * p.e21 + p.e30 * q.b1) * q.e23 + p.e30 * q.e19;
          put(row, g + n6 * (m - 1), v);
        }
      }
    }
}

// The averages over the regions (set 1) or the malnourished regions (set 21, subset mapping 17): term t ("weight", "share", "index weight",
// "index share", "negated") with weights p and quantities x, one row, column m.
void average_entries(I set, I mapping, const std::string& t, double (*p)(I), double (*x)(I),
                     const std::function<void(I, I, double)>& put) {
  const auto at = [&](I k) { return mapping != 0 ? position(mapping, k) : k; };
  double s = 0.0, w = 0.0, a = 0.0;
  for (I k = 1; k <= size(set); ++k) {
    const I m = at(k);
    s += p(m);
    w += p(m) * x(m);
    a += x(m);
  }
  for (I k = 1; k <= size(set); ++k) {
    const I m = at(k);
    if (t == "weight") put(1, m, -(x(m) * p(m) / s - p(m) * w / (s * s)));
    if (t == "share") put(1, m, -p(m) * x(m) / s);
    if (t == "index weight") put(1, m, 100 * a / (s * s) * p(m));
    if (t == "index share") put(1, m, -100 / s * x(m));
    if (t == "negated") put(1, m, -x(m));
  }
}
template <I N>
double v1(I at) {
  return c<N>(at);
}

// The body-mass averages: rows by region, by age group or the world's; population p and index q of
// a cell, population d of a row; term 0 the population's, 1 the index's, 2 the row's own.
void bmi_entries(int rows, int term, double (*p)(I, I), double (*q)(I, I), double (*d)(I),
                 const std::function<void(I, I, double)>& put) {
  const I n1 = size(1), n22 = size(22);
  const I nr = rows == 0 ? n1 : rows == 1 ? n22 : 1, nk = rows == 0 ? n22 : n1;
  for (I i = 1; i <= nr; ++i)
    for (I k = 1; k <= nk; ++k) {
      const I g = rows == 0 ? i : k, a = rows == 0 ? k : i;
      const double pc = p(g, a), qc = q(g, a), di = d(i);
      if (term == 2) {
        put(i, i, qc * pc / di);
        continue;
      }
      put(i, rows == 2 ? g : g + n1 * (a - 1), -qc * pc / di);
    }
}
template <I N>
double v2(I g, I a) {
  return c<N>(g, a);
}
template <I N>
double region_value(I g, I) {
  return c<N>(g);
}
double world_population_f(I) { return agrolat_storage::storage().c<162>().data()[0]; }
double world_population_m(I) { return agrolat_storage::storage().c<177>().data()[0]; }

// Every entry of routine k's term, by row and column.
entries reference(I k) {
  entries out;
  const I n1 = size(1), n2 = size(2), n3 = size(3), n6 = size(6), n7 = size(7), n11 = size(11), n14 = size(14);
  const auto put = [&](I row, I col, double v) { out[{row, col}] += v; };
  // The rows (j, m) of the equations over regions and markets.
  const auto by_region_market = [&](auto&& f) {
    for (I m = 1; m <= n14; ++m)
      for (I j = 1; j <= n1; ++j) f(j + n1 * (m - 1), j, m);
  };
  switch (k) {
    case 231: case 232: case 235: case 236:
      for (I i = 1; i <= n11; ++i)
        for (I kk = 1; kk <= n7; ++kk)
          for (I j = 1; j <= n6; ++j) put(i, j + n6 * (kk - 1), cell_entry(k, j, kk, i));
      break;
    case 233: case 234: case 237: case 238: case 239:
      for (I i = 1; i <= n11; ++i)
        for (I j = 1; j <= n6; ++j) put(i, k == 233 || k == 237 ? map<1>(j) : map<3>(j), share_entry(k, j, i));
      break;
    case 244:
      for (I i = 1; i <= n1; ++i)
        for (I j = 1; j <= n11; ++j)
          if (map<4>(j) == i) put(i, j, -c<38>(j));
      break;
    case 245: for (I i = 1; i <= n11; ++i) put(i, map<4>(i), -1.0); break;
    case 246: for (I i = 1; i <= n11; ++i) put(i, map<4>(i), -c<39>(map<4>(i))); break;
    case 248: for (I i = 1; i <= n11; ++i) put(i, i, c<39>(map<4>(i))); break;
    case 267: case 272: case 277:
      by_region_market([&](I r, I j, I m) { put(r, k == 267 ? element(11) + n2 * (j - 1) : j, -(c<63>(m) + c<64>(m))); });
      break;
    case 268: case 273: case 278:
      by_region_market([&](I r, I j, I m) {
        put(r, element(11) + n2 * (j - 1), -(c<57>(j) * c<64>(m) + c<63>(m) * c<57>(j)));
      });
      break;
    case 269: case 274: case 279: by_region_market([&](I r, I j, I m) { put(r, 1, c<64>(m) * c<57>(j)); }); break;
    case 270: case 275: case 280: {
      const I e = element(k == 270 ? 10 : k == 275 ? 12 : 14);
      by_region_market([&](I r, I j, I m) { put(r, j + n1 * ((e - 1) + n3 * (m - 1)), 1.0); });
      break;
    }
    case 271: case 276: case 281: by_region_market([&](I r, I j, I m) { put(r, j, c<63>(m) * c<57>(j)); }); break;
    case 282: for (I i = 1; i <= n1; ++i) put(i, element(11) + n2 * (i - 1), 1.0); break;
    case 283: for (I i = 1; i <= n1; ++i) put(i, 1, -c<62>(i, element(9))); break;
    case 284: for (I i = 1; i <= n1; ++i) put(i, i, -c<62>(i, element(8))); break;
    case 285: by_region_market([&](I r, I i, I m) { put(r, i, -(c<63>(m) + c<64>(m))); }); break;
    case 286: by_region_market([&](I r, I i, I m) { put(r, i, c<63>(m) * c<58>(i) + c<58>(i) * c<64>(m)); }); break;
    case 287: by_region_market([&](I r, I i, I m) { put(r, 1, -c<64>(m) * c<58>(i)); }); break;
    case 289: by_region_market([&](I r, I i, I m) { put(r, i, -c<63>(m) * c<58>(i)); }); break;
    case 291: for (I i = 1; i <= n1; ++i) put(i, 1, -c<65>(i, element(9))); break;
    case 292: for (I i = 1; i <= n1; ++i) put(i, i, -c<65>(i, element(8))); break;
    case 294:
      for (I i = 1; i <= n1; ++i)
        for (I kk = 1; kk <= n3; ++kk)
          put(i, i + n1 * (kk - 1 + n3 * (element(8) - 1)), -c<59>(i, kk, element(8)));
      break;
    case 295: for (I i = 1; i <= n1; ++i) put(i, i + n1 * (element(8) - 1), c<60>(i, element(8))); break;
    case 296:
      for (I kk = 1; kk <= n3; ++kk)
        for (I i = 1; i <= n1; ++i) put(1, i + n1 * (kk - 1 + n3 * (element(9) - 1)), -c<59>(i, kk, element(9)));
      break;
    case 297: for (I i = 1; i <= n1; ++i) put(1, i + n1 * (element(9) - 1), c<60>(i, element(9))); break;
    case 298: case 299: {
      double a33 = 0.0, a35 = 0.0;
      for (I i = 1; i <= n1; ++i) {
        a33 += c<33>(i);
        a35 += c<35>(i);
      }
      for (I i = 1; i <= n1; ++i) put(1, i, k == 298 ? a35 / (a33 * a33) * c<33>(i) : -1.0 / a33 * c<35>(i));
      break;
    }
    case 301: case 302: {
      const I f11 = element(11);
      double s44 = 0.0, s45 = 0.0;
      for (I l = 1; l <= n1; ++l) {
        s44 += c<44>(f11, l);
        s45 += c<45>(f11, l);
      }
      for (I r = 1; r <= n1; ++r)
        put(1, f11 + n2 * (r - 1), k == 301 ? s45 / (s44 * s44) * c<44>(f11, r) : -1.0 / s44 * c<45>(f11, r));
      break;
    }
    case 304:
      for (I r = 1; r <= n1; ++r)
        for (I kk = 1; kk <= n3; ++kk) put(r, r + n1 * (kk - 1 + n3 * (element(9) - 1)), c<59>(r, kk, element(9)));
      break;
    case 305: for (I r = 1; r <= n1; ++r) put(r, r + n1 * (element(9) - 1), -c<60>(r, element(9))); break;
    case 313: case 314: case 315: case 316: case 317: case 322: case 323: case 324: case 325: case 326: {
      const bool feed = k < 320;
      const I f11 = element(11), fo = element(feed ? 13 : 15), term = feed ? k - 313 : k - 322;
      for (I r = 1; r <= n1; ++r) {
        const double p = c<46>(f11, r), qc = feed ? c<42>(r) : c<43>(r), qn = feed ? c<69>(r) : c<70>(r),
                     pn = feed ? c<73>(r) : c<74>(r), af = feed ? c<82>(r) : c<89>(r), afn = feed ? c<85>(r) : c<92>(r),
                     v = c<45>(fo, r);
        const double d = p * qc / v * af + pn * qn / v * afn, w = -1.0 / d;
        switch (term) {
          case 0: put(r, r, af * (p * w * qc / v)); break;
          case 1: put(r, fo + n2 * (r - 1), w * (af * (-p * qc / v) - pn * qn / v * afn)); break;
          case 2: put(r, f11 + n2 * (r - 1), af * (p * w * qc / v)); break;
          default: put(r, r, afn * (pn * w * qn / v));
        }
      }
      break;
    }
    case 319: case 320: case 328: case 329: {
      const bool feed = k < 325;
      const I fo = element(feed ? 13 : 15);
      const auto tfp = [&](I y) { return feed ? c<95>(y) : c<97>(y); };
      double sum = 0.0;
      for (I l = 1; l <= n1; ++l) sum += c<45>(fo, l);
      for (I y = 1; y <= n1; ++y) {
        if (k == 320 || k == 329) {
          put(1, y, -c<45>(fo, y) / sum * tfp(y));
          continue;
        }
        double g = 0.0;
        for (I x = 1; x <= n1; ++x) g += -(tfp(x) * c<45>(fo, x)) / (sum * sum) * c<45>(fo, y);
        put(1, fo + n2 * (y - 1), c<45>(fo, y) * (-tfp(y) / sum) - g);
      }
      break;
    }
    case 332: case 334: for (I r = 1; r <= n1; ++r) put(r, element(13) + n2 * (r - 1), -1.0); break;
    case 339: case 341: for (I r = 1; r <= n1; ++r) put(r, element(15) + n2 * (r - 1), -1.0); break;
    case 335: case 342: {
      const double esub = k == 335 ? agrolat_storage::storage().c<75>().data()[0] : agrolat_storage::storage().c<76>().data()[0];
      for (I r = 1; r <= n1; ++r) put(r, element(k == 335 ? 13 : 15) + n2 * (r - 1), -esub);
      break;
    }
    case 340:
      for (I r = 1; r <= n1; ++r) {
        const double esub = agrolat_storage::storage().c<76>().data()[0];
        put(r, element(11) + n2 * (r - 1), esub);
        put(r, element(15) + n2 * (r - 1), -esub);
      }
      break;
    case 345: case 347:
      for (I r = 1; r <= n1; ++r) {
        put(r, element(k == 345 ? 13 : 15) + n2 * (r - 1), 1.0);
        put(r, element(11) + n2 * (r - 1), k == 345 ? -c<77>(r) : -c<79>(r));
      }
      break;
    case 333:
      for (I r = 1; r <= n1; ++r) {
        const double esub = agrolat_storage::storage().c<75>().data()[0];
        put(r, element(11) + n2 * (r - 1), esub);
        put(r, element(13) + n2 * (r - 1), -esub);
      }
      break;
    case 349: case 350: case 351: case 352: case 353: case 354: case 355: case 356: case 357:
      crop_entries(k, put);
      break;
    case 359: case 361: {
      const I l = element(k == 359 ? 4 : 5);
      for (I r = 1; r <= n1; ++r) put(1, r + n1 * (l - 1), -c<99>(r, l));
      break;
    }
    case 366: case 367: case 368: case 369: case 370: case 371: case 372: case 373: case 374:
      land_entries(k, put);
      break;
    case 378: case 380: {
      const I l = element(k == 378 ? 4 : 5);
      for (I r = 1; r <= n1; ++r) put(1, r + n1 * (l - 1), -c<103>(r, l));
      break;
    }
    case 391:
      for (I kk = 1; kk <= n1; ++kk)
        for (I i = 1; i <= n3; ++i) put(i + n3 * (kk - 1), kk, -c<110>(i, element(7)) / c<48>(kk) * c<48>(kk));
      break;
    case 406: case 407: case 412: case 413: {
      double pop = 0.0;
      for (I g = 1; g <= n1; ++g) pop += c<49>(g);
      for (I kk = 1; kk <= n3; ++kk) {
        double gram = 0.0, w = 0.0;
        for (I g = 1; g <= n1; ++g) {
          gram += c<115>(kk, g);
          w += c<124>(kk, g) * c<49>(g);
        }
        for (I g = 1; g <= n1; ++g) {
          if (k == 406) put(kk, g, gram / (pop * pop) * c<49>(g));
          if (k == 407) put(kk, kk + n3 * (g - 1), -c<115>(kk, g) / pop);
          if (k == 412) put(kk, g, -c<124>(kk, g) * c<49>(g) / pop + c<49>(g) * w / (pop * pop));
          if (k == 413) put(kk, kk + n3 * (g - 1), -c<49>(g) * c<124>(kk, g) / pop);
        }
      }
      break;
    }
    case 415: case 416:
      for (I r = 1; r <= n1; ++r)
        for (I kk = 1; kk <= n3; ++kk) put(r, kk + n3 * (r - 1), -c<111>(kk, r) * c<122>(kk, r));
      break;
    case 421:
      for (I r = 1; r <= n1; ++r)
        for (I kk = 1; kk <= n3; ++kk) put(kk + n3 * (r - 1), position(1, kk) + n2 * (r - 1), -1.0);
      break;
    case 423: case 425: for (I i = 1; i <= size(21); ++i) put(i, position(17, i), 1.0); break;
    case 427: case 428: for (I i = 1; i <= size(20); ++i) put(i, position(16, i), 1.0); break;
    case 424: case 426:
      for (I i = 1; i <= size(21); ++i) put(i, position(17, i), k == 424 ? c<130>(position(17, i)) : c<131>(position(17, i)));
      break;
    case 429: average_entries(21, 17, "weight", v1<49>, v1<126>, put); break;
    case 430: average_entries(21, 17, "share", v1<49>, v1<126>, put); break;
    case 432: average_entries(21, 17, "weight", v1<49>, v1<121>, put); break;
    case 433: average_entries(21, 17, "share", v1<49>, v1<121>, put); break;
    case 435: average_entries(21, 17, "index weight", v1<49>, v1<119>, put); break;
    case 436: average_entries(21, 17, "index share", v1<49>, v1<119>, put); break;
    case 438: average_entries(21, 17, "negated", v1<49>, v1<120>, put); break;
    case 440: average_entries(21, 17, "negated", v1<49>, v1<119>, put); break;
    case 442: average_entries(21, 17, "weight", v1<49>, v1<117>, put); break;
    case 443: average_entries(21, 17, "share", v1<49>, v1<117>, put); break;
    case 445: average_entries(21, 17, "share", v1<119>, v1<118>, put); break;
    case 446: average_entries(21, 17, "weight", v1<119>, v1<118>, put); break;
    case 450: for (I r = 1; r <= n1; ++r) put(r, element(11) + n2 * (r - 1), -c<44>(element(11), r)); break;
    case 454: for (I r = 1; r <= n1; ++r) put(1, element(11) + n2 * (r - 1), -c<44>(element(11), r)); break;
    case 483: case 484: case 485: bmi_entries(0, k - 483, v2<149>, v2<157>, v1<158>, put); break;
    case 489: case 490: case 491: bmi_entries(1, k - 489, v2<149>, v2<157>, v1<160>, put); break;
    case 495: case 496: case 497:
      bmi_entries(2, k - 495, region_value<158>, region_value<159>, world_population_f, put);
      break;
    case 509: case 510: case 511: bmi_entries(0, k - 509, v2<164>, v2<172>, v1<173>, put); break;
    case 515: case 516: case 517: bmi_entries(1, k - 515, v2<164>, v2<172>, v1<175>, put); break;
    case 521: case 522: case 523:
      bmi_entries(2, k - 521, region_value<173>, region_value<174>, world_population_m, put);
      break;
    case 539: average_entries(1, 0, "weight", v1<158>, v1<184>, put); break;
    case 540: average_entries(1, 0, "share", v1<158>, v1<184>, put); break;
    case 542: average_entries(1, 0, "index weight", v1<158>, v1<182>, put); break;
    case 543: average_entries(1, 0, "index share", v1<158>, v1<182>, put); break;
    case 549: average_entries(1, 0, "weight", v1<158>, v1<180>, put); break;
    case 550: average_entries(1, 0, "share", v1<158>, v1<180>, put); break;
    case 552: average_entries(1, 0, "share", v1<182>, v1<181>, put); break;
    case 553: average_entries(1, 0, "weight", v1<182>, v1<181>, put); break;
    case 569: average_entries(1, 0, "weight", v1<173>, v1<201>, put); break;
    case 570: average_entries(1, 0, "share", v1<173>, v1<201>, put); break;
    case 572: average_entries(1, 0, "index weight", v1<173>, v1<199>, put); break;
    case 573: average_entries(1, 0, "index share", v1<173>, v1<199>, put); break;
    case 579: average_entries(1, 0, "weight", v1<173>, v1<197>, put); break;
    case 580: average_entries(1, 0, "share", v1<173>, v1<197>, put); break;
    case 582: average_entries(1, 0, "share", v1<199>, v1<198>, put); break;
    case 583: average_entries(1, 0, "weight", v1<199>, v1<198>, put); break;
    case 595: case 597: case 611: case 613: {
      const auto x = k == 595 ? v1<222> : k == 597 ? v1<223> : k == 611 ? v1<233> : v1<234>;
      for (I i = 1; i <= size(21); ++i) put(i, position(17, i), x(position(17, i)));
      break;
    }
    case 596: case 598: case 612: case 614: for (I i = 1; i <= size(21); ++i) put(i, position(17, i), 1.0); break;
    case 599: case 600: case 615: case 616: for (I i = 1; i <= size(20); ++i) put(i, position(16, i), 1.0); break;
    case 621:
      for (I kk = 1; kk <= size(23); ++kk)
        for (I i = 1; i <= n1; ++i) put(i + n1 * (kk - 1), (element(8) - 1) * n1 + i, -1.0);
      break;
    default: ADD_FAILURE() << "no reference of term " << k;
  }
  // A term holds no zero entry (zeros are not kept).
  for (auto it = out.begin(); it != out.end();) it = it->second == 0.0 ? out.erase(it) : std::next(it);
  return out;
}

// ---- The routines ----

struct routine_case {
  const submatrix_site* site;
  void (*routine)(const vz::generated::equation_call&);
};

#define ROUTINE(n) routine_case{&agrolat_equations::s00##n##_site, &agrolat_equations::s00##n}
const routine_case all_routines[] = {
    ROUTINE(231), ROUTINE(232), ROUTINE(233), ROUTINE(234), ROUTINE(235), ROUTINE(236), ROUTINE(237), ROUTINE(238),
    ROUTINE(239), ROUTINE(244), ROUTINE(245), ROUTINE(246), ROUTINE(248), ROUTINE(267), ROUTINE(268), ROUTINE(269),
    ROUTINE(270), ROUTINE(271), ROUTINE(272), ROUTINE(273), ROUTINE(274), ROUTINE(275), ROUTINE(276), ROUTINE(277),
    ROUTINE(278), ROUTINE(279), ROUTINE(280), ROUTINE(281), ROUTINE(282), ROUTINE(283), ROUTINE(284), ROUTINE(285),
    ROUTINE(286), ROUTINE(287), ROUTINE(289), ROUTINE(291), ROUTINE(292), ROUTINE(294), ROUTINE(295), ROUTINE(296),
    ROUTINE(297), ROUTINE(298), ROUTINE(299), ROUTINE(301), ROUTINE(302), ROUTINE(304), ROUTINE(305), ROUTINE(313),
    ROUTINE(314), ROUTINE(315), ROUTINE(316), ROUTINE(317), ROUTINE(319), ROUTINE(320), ROUTINE(322), ROUTINE(323),
    ROUTINE(324), ROUTINE(325), ROUTINE(326), ROUTINE(328), ROUTINE(329), ROUTINE(332), ROUTINE(333), ROUTINE(334), ROUTINE(335), ROUTINE(339),
    ROUTINE(340), ROUTINE(341), ROUTINE(342), ROUTINE(345), ROUTINE(347), ROUTINE(349), ROUTINE(350), ROUTINE(351),
    ROUTINE(352), ROUTINE(353), ROUTINE(354), ROUTINE(355), ROUTINE(356), ROUTINE(357), ROUTINE(359), ROUTINE(361),
    ROUTINE(366), ROUTINE(367), ROUTINE(368), ROUTINE(369), ROUTINE(370), ROUTINE(371), ROUTINE(372), ROUTINE(373),
    ROUTINE(374), ROUTINE(378), ROUTINE(380), ROUTINE(391), ROUTINE(406), ROUTINE(407), ROUTINE(412), ROUTINE(413),
    ROUTINE(415), ROUTINE(416), ROUTINE(421), ROUTINE(423), ROUTINE(424), ROUTINE(425), ROUTINE(426), ROUTINE(427),
    ROUTINE(428), ROUTINE(429), ROUTINE(430), ROUTINE(432), ROUTINE(433), ROUTINE(435), ROUTINE(436), ROUTINE(438),
    ROUTINE(440), ROUTINE(442), ROUTINE(443), ROUTINE(445), ROUTINE(446), ROUTINE(450), ROUTINE(454), ROUTINE(483),
    ROUTINE(484), ROUTINE(485), ROUTINE(489), ROUTINE(490), ROUTINE(491), ROUTINE(495), ROUTINE(496), ROUTINE(497),
    ROUTINE(509), ROUTINE(510), ROUTINE(511), ROUTINE(515), ROUTINE(516), ROUTINE(517), ROUTINE(521), ROUTINE(522),
    ROUTINE(523), ROUTINE(539), ROUTINE(540), ROUTINE(542), ROUTINE(543), ROUTINE(549), ROUTINE(550), ROUTINE(552),
    ROUTINE(553), ROUTINE(569), ROUTINE(570), ROUTINE(572), ROUTINE(573), ROUTINE(579), ROUTINE(580), ROUTINE(582),
    ROUTINE(583), ROUTINE(595), ROUTINE(596), ROUTINE(597), ROUTINE(598), ROUTINE(599), ROUTINE(600), ROUTINE(611),
    ROUTINE(612), ROUTINE(613), ROUTINE(614), ROUTINE(615), ROUTINE(616), ROUTINE(621)};
#undef ROUTINE
// The routine of term n.
const routine_case& routine(I n) {
  return *std::find_if(std::begin(all_routines), std::end(all_routines),
                       [n](const routine_case& r) { return r.site->routine == n; });
}

class AgrolatSubmatrices : public vz::test::RoutineCases {
 protected:
  vz::pass_arguments pass;
  void SetUp() override {
    RoutineCases::SetUp();
    load(agrolat(), small_instance());
    ASSERT_EQ(e.trimmed(), "");
    vz::test::condensed_tables(agrolat_model::description, program_values(agrolat()), e);
    vz::test::equation_phase_flags(1 << 16, e);
    pass.doeq = true;
  }
  // Runs one routine on an empty collection: its entries by row in its block and column in its
  // variable, in the order of collection.
  std::vector<std::pair<place, float>> run_routine(const routine_case& r) {
    kvmnz::eqnz = 0;
    r.routine(vz::generated::equation_call{pass, e});
    std::vector<std::pair<place, float>> got;
    for (const auto& x : vz::test::collected())
      got.push_back({{x.row - kxkvcom1::rowbf(r.site->equation), x.column - kxkvcom1::colbf(r.site->variable)}, x.value});
    return got;
  }
  // Compares routine r's entries with the reference: the same places, each value within `tolerance`
  // relative to the value (or to a thousandth of the term's largest value near zero).
  void expect_reference(const routine_case& r, double tolerance) {
    SCOPED_TRACE("s00" + std::to_string(r.site->routine));
    const auto got = run_routine(r);
    EXPECT_EQ(e.trimmed(), "");
    const entries ref = reference(r.site->routine);
    EXPECT_FALSE(ref.empty());
    ASSERT_EQ(got.size(), ref.size());
    double scale = 0.0;
    for (const auto& [p, v] : ref) scale = std::max(scale, std::fabs(v));
    for (const auto& [p, v] : got) {
      const auto it = ref.find(p);
      ASSERT_NE(it, ref.end()) << "row " << p.first << ", column " << p.second;
      EXPECT_NEAR(v, it->second, tolerance * std::max(std::fabs(it->second), 1.0e-3 * scale))
          << "row " << p.first << ", column " << p.second;
    }
    EXPECT_EQ(kxkvcom1::ceqrinfo(r.site->q, r.site->w), static_cast<float>(ref.size()));
  }
};

TEST_F(AgrolatSubmatrices, EveryRoutineAgreesWithItsTermInDoublePrecision) {
  for (const routine_case& r : all_routines) {
    // The large entries of the cells and regimes, accumulated partly in double precision, within a
    // looser bound (those of the land by region and regime looser still: their single-precision
    // pieces cancel, -1 against shares near 1); the others within a few units in the last place of
    // single precision. The productivity indices, from single-precision products of their inputs, a
    // little looser; so the weights of the averages (a difference of two terms, one from a sum of
    // single-precision products).
    const I k = r.site->routine;
    const bool cells = k == 231 || k == 232 || k == 235 || k == 236 || (k >= 349 && k <= 357),
               land = k >= 366 && k <= 374, productivity = k >= 313 && k <= 329,
               weight = k == 412 || k == 429 || k == 432 || k == 442 || k == 446 || k == 539 || k == 549 ||
                        k == 553 || k == 569 || k == 579 || k == 583;
    expect_reference(r, land ? 1.0e-4 : cells || weight ? 1.0e-5 : productivity ? 2.0e-6 : 4.0e-7);
  }
}

TEST_F(AgrolatSubmatrices, ZeroEntriesAreKeptOnlyWhenZerosAreKept) {
  auto& s = agrolat_storage::storage();
  // A market that is neither local nor global: no entry from the shares of E_QCONS_mkt in its
  // rows, but the constant 1 of p_QDCROPr stays.
  s.c<63>()(2) = 0.0F;
  s.c<64>()(2) = 0.0F;
  const I n1 = size(1);
  const auto rows_of_market_2 = [&](const std::vector<std::pair<place, float>>& got) {
    return std::count_if(got.begin(), got.end(), [&](const auto& x) { return x.first.first > n1; });
  };
  EXPECT_EQ(rows_of_market_2(run_routine(all_routines[13])), 0);  // s00267
  EXPECT_EQ(rows_of_market_2(run_routine(all_routines[16])), n1);  // s00270
  dxinc1::kzc = true;
  const auto kept = run_routine(all_routines[13]);
  EXPECT_EQ(rows_of_market_2(kept), n1);
  for (const auto& x : kept)
    if (x.first.first > n1) EXPECT_EQ(x.second, 0.0F);
  // E_QCROPr with zeros kept: every market in every row, 0 where the market is another region's.
  const auto all = run_routine(all_routines[9]);  // s00244
  EXPECT_EQ(static_cast<I>(all.size()), size(1) * size(11));
  EXPECT_EQ(kxkvcom1::ceqrinfo(3, 14), static_cast<float>(size(1) * size(11)));
}

TEST_F(AgrolatSubmatrices, TheCellsOfOneMarketAreSummedIntoOneEntryPerColumn) {
  // Every cell in region 1: one entry per row of s_QLANDr, the sum of the cells' entries in order.
  auto& s = agrolat_storage::storage();
  for (I j = 1; j <= size(6); ++j) s.c<1>()(j) = 1;
  const auto got = run_routine(all_routines[6]);  // s00237
  ASSERT_EQ(static_cast<I>(got.size()), size(11));
  for (I i = 1; i <= size(11); ++i) {
    float sum = 0.0F;
    double exact = 0.0;
    for (I j = 1; j <= size(6); ++j) {
      const float m = s.c<279>()(j, i) * s.c<282>()(j);
      const float k = (s.c<272>()(j) * ((m * s.c<27>()(j))) + s.c<278>()(j, i)) * s.c<283>()(j);
      sum += -m - s.c<282>()(j) * (k * s.c<267>()(j));
      exact += share_entry(237, j, i);
    }
    EXPECT_EQ(got[static_cast<std::size_t>(i - 1)].first, (place{i, 1}));
    EXPECT_FLOAT_EQ(got[static_cast<std::size_t>(i - 1)].second, sum);
    EXPECT_NEAR(sum, exact, 1.0e-5 * std::fabs(exact));
  }
}

// The world price from supply (E_PCROP_QS) with QCROPr = (1, 3) and VCROPr = (2, 6) in two of the
// regions (0 in the others): A33 = 4 and A35 = 8.
TEST_F(AgrolatSubmatrices, TheWorldPriceTermsOfTheWorkedExample) {
  auto& s = agrolat_storage::storage();
  for (I i = 1; i <= size(1); ++i) s.c<33>()(i) = s.c<35>()(i) = 0.0F;
  s.c<33>()(1) = 1.0F;
  s.c<33>()(2) = 3.0F;
  s.c<35>()(1) = 2.0F;
  s.c<35>()(2) = 6.0F;
  EXPECT_EQ(run_routine(all_routines[41]), (std::vector<std::pair<place, float>>{{{1, 1}, 0.5F}, {{1, 2}, 1.5F}}));
  EXPECT_EQ(run_routine(all_routines[42]), (std::vector<std::pair<place, float>>{{{1, 1}, -0.5F}, {{1, 2}, -1.5F}}));
  EXPECT_TRUE(vz::test::reports.empty());
}

TEST_F(AgrolatSubmatrices, AZeroWorldSupplyGivesTheQuotientOneAndRecordsTheFirstDivision) {
  auto& s = agrolat_storage::storage();
  for (I i = 1; i <= size(1); ++i) s.c<33>()(i) = 0.0F;
  s.c<35>()(3) = 5.0F;
  struct expected {
    I at;
    I division;
    float numerator;
  };
  const auto a35 = [&] {
    double sum = 0.0;
    for (I i = 1; i <= size(1); ++i) sum += c<35>(i);
    return static_cast<float>(sum);
  }();
  for (const auto& [at, want] : {std::pair{41, expected{1, 1, a35}}, std::pair{42, expected{1, 3, -1.0F}}}) {
    vz::test::reports.clear();
    const auto got = run_routine(all_routines[at]);
    // The entries with the quotient 1: QCROPr(i) (all zero, so none) and VCROPr(i).
    if (at == 41) {
      EXPECT_TRUE(got.empty());
    } else {
      ASSERT_EQ(static_cast<I>(got.size()), size(1));
      for (I i = 1; i <= size(1); ++i) EXPECT_EQ(got[static_cast<std::size_t>(i - 1)].second, s.c<35>()(i));
    }
    ASSERT_EQ(vz::test::reports.size(), 1u);
    const auto& r = vz::test::reports[0];
    EXPECT_EQ(r.ier, 2);
    EXPECT_EQ(r.division, want.division);
    EXPECT_EQ(r.names, (std::vector<std::string>{"r"}));
    EXPECT_EQ(r.sets, (std::vector<I>{1}));
    EXPECT_EQ(r.values, (std::vector<I>{want.at}));
    EXPECT_EQ(r.value1, want.numerator);
    EXPECT_EQ(r.value2, 0.0F);
    EXPECT_EQ(aritherror::currentaction2.trimmed(), " in equation \"E_PCROP_QS\"");
  }
}

TEST_F(AgrolatSubmatrices, TheEntriesOfARowComeInTheOrderOfTheirColumns) {
  // E_PCROP's one row over regions and food commodities, the region fastest.
  const auto got = run_routine(all_routines[39]);  // s00296
  ASSERT_EQ(static_cast<I>(got.size()), size(1) * size(3));
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.first < b.first; }));
  const I n1 = size(1), n3 = size(3), e9 = element(9);
  EXPECT_EQ(got.front().first, (place{1, 1 + n1 * n3 * (e9 - 1)}));
  EXPECT_EQ(got[1].first, (place{1, 2 + n1 * n3 * (e9 - 1)}));
  EXPECT_EQ(got[static_cast<std::size_t>(n1)].first, (place{1, 1 + n1 + n1 * n3 * (e9 - 1)}));
}

TEST_F(AgrolatSubmatrices, ThePricesOfOneCommodityInARowAreOneEntry) {
  // Livestock made the commodity of crops: each row of E_QCONS_LIVESTOCK's p_P term holds one entry,
  // 1 - SHRCRPFEED(r), in the column of crops.
  auto& s = agrolat_storage::storage();
  dxinc6::ssmp(kxkvcom1::ssmpst(13)) = element(11);
  const auto got = run_routine(routine(345));
  ASSERT_EQ(static_cast<I>(got.size()), size(1));
  for (I r = 1; r <= size(1); ++r) {
    EXPECT_EQ(got[static_cast<std::size_t>(r - 1)].first, (place{r, element(11) + size(2) * (r - 1)}));
    EXPECT_EQ(got[static_cast<std::size_t>(r - 1)].second, 1.0F - s.c<77>()(r));
  }
}

TEST_F(AgrolatSubmatrices, AVariableWhoseSubmatricesAreNotWantedOrAPassWithoutEquationsGivesNothing) {
  kxkvcom1::smnd(58) = "n";  // p_PCROP
  EXPECT_TRUE(run_routine(all_routines[15]).empty());  // s00269
  EXPECT_EQ(kxkvcom1::ceqrinfo(11, 24), -1.0F);
  kxkvcom1::smnd(58) = "y";
  pass.doeq = false;
  EXPECT_TRUE(run_routine(all_routines[15]).empty());
  EXPECT_EQ(kxkvcom1::ceqrinfo(11, 24), -1.0F);
  EXPECT_EQ(aritherror::currentaction.trimmed(), "submatrix for variable \"p_PCROP\"");
}

TEST_F(AgrolatSubmatrices, AGridRowHoldsItsOwnRegimeFirstThenTheOtherRegimes) {
  // Row (1, 2) of E_QCROPrl's p_AOCROPgl term: the cells of region 1 in regime 2 (the pass over the
  // row's own regime, the second adding into it), then those of regimes 1 and 3 in (l', g) order.
  const I n1 = size(1), n6 = size(6), n7 = size(7);
  std::vector<I> cells;
  for (I g = 1; g <= n6; ++g)
    if (map<1>(g) == 1) cells.push_back(g);
  ASSERT_FALSE(cells.empty());
  std::vector<I> want;
  for (const I g : cells) want.push_back(g + n6);
  for (I l = 1; l <= n7; ++l)
    if (l != 2)
      for (const I g : cells) want.push_back(g + n6 * (l - 1));
  std::vector<I> row;
  for (const auto& x : run_routine(routine(349)))
    if (x.first.first == 1 + n1) row.push_back(x.first.second);
  EXPECT_EQ(row, want);
  // With zeros kept every row holds every cell in every regime; in the region shape one entry per
  // region that has a cell, in the market shape one per market that has a cell.
  dxinc1::kzc = true;
  std::vector<I> regions, markets;
  for (I g = 1; g <= n6; ++g) {
    regions.push_back(map<1>(g));
    markets.push_back(map<3>(g));
  }
  std::sort(regions.begin(), regions.end());
  std::sort(markets.begin(), markets.end());
  const auto distinct = [](std::vector<I>& v) { return static_cast<I>(std::unique(v.begin(), v.end()) - v.begin()); };
  const I rows = n1 * n7;
  EXPECT_EQ(static_cast<I>(run_routine(routine(349)).size()), rows * n6 * n7);
  EXPECT_EQ(static_cast<I>(run_routine(routine(355)).size()), rows * distinct(regions));
  EXPECT_EQ(static_cast<I>(run_routine(routine(357)).size()), rows * distinct(markets));
  // One regime's total keeps a zero as a negative zero.
  const I l = element(4);
  agrolat_storage::storage().c<99>()(2, l) = 0.0F;
  const auto total = run_routine(routine(359));
  ASSERT_EQ(static_cast<I>(total.size()), n1);
  EXPECT_EQ(total[1].first, (place{1, 2 + n1 * (l - 1)}));
  EXPECT_TRUE(total[1].second == 0.0F && std::signbit(total[1].second));
}

TEST_F(AgrolatSubmatrices, AMappingValueOutsideTheColumnsOrPositionsStopsTheRoutine) {
  // A market beyond p_QCROPm's components (MAP_GM) and a region beyond the regions (MAP_MR, which
  // gives ETRN_r's position in E_PCROPm_r): a user error that names the mapping, no entry.
  auto& s = agrolat_storage::storage();
  const I markets = size(11), regions = size(1);
  for (const auto& [term, mapping, beyond] : {std::tuple{357, 3, markets + 1}, std::tuple{248, 4, regions + 1}}) {
    SCOPED_TRACE(term);
    const I was = mapping == 3 ? s.c<3>()(2) : s.c<4>()(2);
    (mapping == 3 ? s.c<3>()(2) : s.c<4>()(2)) = beyond;
    kvmnz::eqnz = 0;
    e = "";
    EXPECT_EQ(exit_code_of([&] { routine(term).routine(vz::generated::equation_call{pass, e}); }), 1);
    EXPECT_EQ(kvmnz::eqnz, 0);
    EXPECT_EQ(e.trimmed(), "E-Set mapping goes out of range");
    EXPECT_NE(out().find("The value " + std::to_string(beyond) + " in position 2 of set mapping '" +
                         std::string(kxkvcom1::csnam(mapping).trimmed()) + "'"),
              std::string::npos)
        << out();
    (mapping == 3 ? s.c<3>()(2) : s.c<4>()(2)) = was;
  }
}

TEST_F(AgrolatSubmatrices, AZeroIncomeGivesTheCaloriesTermTheQuotientOneAndRecordsItsFirstRow) {
  // INC_PC zero in regions 2 and 3: their rows of E_tmp_CAL_COMM get 1 * 0 (no entry), the first
  // row reached (region 2, food commodity 1) is recorded.
  auto& s = agrolat_storage::storage();
  s.c<48>()(2) = 0.0F;
  s.c<48>()(3) = 0.0F;
  vz::test::reports.clear();
  const auto got = run_routine(routine(391));
  const I n1 = size(1), n3 = size(3);
  ASSERT_EQ(static_cast<I>(got.size()), n3 * (n1 - 2));
  for (const auto& x : got) EXPECT_NE(x.first.second, 2) << "row " << x.first.first;
  ASSERT_EQ(vz::test::reports.size(), 1u);
  const auto& r = vz::test::reports[0];
  EXPECT_EQ(r.ier, 2);
  EXPECT_EQ(r.division, 1);
  EXPECT_EQ(r.names, (std::vector<std::string>{"g", "i"}));
  EXPECT_EQ(r.sets, (std::vector<I>{1, 3}));
  EXPECT_EQ(r.values, (std::vector<I>{2, 1}));
  EXPECT_EQ(r.value1, -s.c<110>()(1, element(7)));
  EXPECT_EQ(r.value2, 0.0F);
  EXPECT_EQ(aritherror::currentaction2.trimmed(), " in equation \"E_tmp_CAL_COMM\"");
  // The report returned (as under an error context): the pass's left-hand side is not solved, the
  // run stops after the phase.
  EXPECT_TRUE(pass.division_replaced);
  EXPECT_EQ(exit_code_of([&] { vz::generated::equation_phase_sound(pass, e); }), 1);
  EXPECT_EQ(e.trimmed(), "E-Division by zero");
  vz::pass_arguments sound;
  EXPECT_TRUE(vz::generated::equation_phase_sound(sound, e));
}

TEST_F(AgrolatSubmatrices, AZeroPopulationOfARowOrOfTheWeightsGivesTheQuotientOne) {
  // Women of region 2 none: row 2 of E_BMIfR's population term gets 1 * BMIf * AD_FPOP (no minus
  // sign), the record names g = 2 and a = 1 with -1 / 0.
  auto& s = agrolat_storage::storage();
  s.c<158>()(2) = 0.0F;
  vz::test::reports.clear();
  const auto got = run_routine(routine(483));
  const I n1 = size(1);
  for (const auto& x : got)
    if (x.first.first == 2) {
      const I a = (x.first.second - 2) / n1 + 1;
      EXPECT_EQ(x.second, static_cast<float>(c<157>(2, a) * c<149>(2, a)));
    }
  ASSERT_EQ(vz::test::reports.size(), 1u);
  EXPECT_EQ(vz::test::reports[0].division, 1);
  EXPECT_EQ(vz::test::reports[0].names, (std::vector<std::string>{"g", "a"}));
  EXPECT_EQ(vz::test::reports[0].sets, (std::vector<I>{1, 22}));
  EXPECT_EQ(vz::test::reports[0].values, (std::vector<I>{2, 1}));
  EXPECT_EQ(vz::test::reports[0].value1, -1.0F);
  EXPECT_EQ(vz::test::reports[0].value2, 0.0F);
  // No malnourished region counts anyone: E_MAL_GAPW's terms are all 0 (nothing kept), the first
  // division of each (1 and 3) recorded at k = 1.
  for (I k = 1; k <= size(21); ++k) s.c<119>()(position(17, k)) = 0.0F;
  for (const auto& [term, division] : {std::pair{445, 1}, std::pair{446, 3}}) {
    vz::test::reports.clear();
    EXPECT_TRUE(run_routine(routine(term)).empty()) << term;
    ASSERT_EQ(vz::test::reports.size(), 1u);
    EXPECT_EQ(vz::test::reports[0].division, division);
    EXPECT_EQ(vz::test::reports[0].names, (std::vector<std::string>{"g"}));
    EXPECT_EQ(vz::test::reports[0].values, (std::vector<I>{1}));
  }
}

}  // namespace
