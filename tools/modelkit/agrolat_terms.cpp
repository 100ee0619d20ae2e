// The generated terms of agrolat's equation blocks evaluated in double precision from their
// expressions in the model, with loops of their own.
#include "agrolat_terms.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

namespace modelkit::agrolat_terms {

namespace {

using I = std::int32_t;

// The instance of the entries() call under way (the kit runs on one thread).
const instance_values* at_values = nullptr;

// The value of coefficient N at the given positions, in double precision.
template <I N, class... A>
double c(A... at) {
  if constexpr (sizeof...(A) == 0) {
    return static_cast<double>(at_values->at(N, 1));
  } else {
    return static_cast<double>(at_values->at(N, static_cast<std::int64_t>(at)...));
  }
}
// The value of set mapping N at element `at` of its domain.
template <I N>
I map(I at) {
  return at_values->integer[static_cast<std::size_t>(N - 1)][static_cast<std::size_t>(at - 1)];
}
I size(I set) { return std::max<I>(at_values->sizes[static_cast<std::size_t>(set - 1)], 0); }
// The position in its big set of the first (or the i-th) element of subset mapping k's small set.
I element(I subset) { return static_cast<I>(at_values->maps[static_cast<std::size_t>(subset - 1)][0]); }
I position(I subset, I i) {
  return static_cast<I>(at_values->maps[static_cast<std::size_t>(subset - 1)][static_cast<std::size_t>(i - 1)]);
}

// One entry: its row in the block and column in the variable. A term's entries are kept in the
// order they are made; entries at one place are added up in that order when they are combined.
using place = std::pair<I, I>;
using entries_map = std::vector<std::pair<place, double>>;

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
double world_population_f(I) { return c<162>(); }
double world_population_m(I) { return c<177>(); }

// Every entry of routine k's term, by row and column.
entries_map reference(I k) {
  entries_map out;
  const I n1 = size(1), n2 = size(2), n3 = size(3), n6 = size(6), n7 = size(7), n11 = size(11), n14 = size(14);
  // A zero adds nothing to a place and a place whose sum is zero is dropped: zeros are not kept.
  const auto put = [&](I row, I col, double v) {
    if (v != 0.0) out.push_back({{row, col}, v});
  };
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
      const double esub = k == 335 ? c<75>() : c<76>();
      for (I r = 1; r <= n1; ++r) put(r, element(k == 335 ? 13 : 15) + n2 * (r - 1), -esub);
      break;
    }
    case 340:
      for (I r = 1; r <= n1; ++r) {
        const double esub = c<76>();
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
        const double esub = c<75>();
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
    default: break;
  }
  return out;
}

}  // namespace

std::vector<term_entry> entries(std::int32_t number, const instance_values& v, std::vector<std::string>* problems) {
  const instance_values* was = at_values;
  at_values = &v;
  const entries_map got = reference(number);
  at_values = was;
  std::vector<term_entry> out;
  bool finite = true;
  for (const auto& [p, x] : got) {
    out.push_back({p.first, p.second, x});
    finite = finite && std::isfinite(x);
  }
  if (!finite && problems != nullptr)
    problems->push_back("term " + std::to_string(number) + ": a value that is not finite (a divisor of zero)");
  return combined_entries(std::move(out));
}

}  // namespace modelkit::agrolat_terms
