// The submatrix routines of sequencer m00017: the land by region and regime (E_QLANDrl), its totals
// over the irrigated and the rainfed regime (E_QLANDwi, E_QLANDwr), and the calories of a food
// commodity from the income per head (E_tmp_CAL_COMM).
#include "models/agrolat/cell_blocks.hpp"

namespace agrolat_equations {

namespace {

// The quantities of grid cell g in regime l from which the entries of E_QLANDrl are built: a and b
// in single precision, e in double precision from single-precision pieces, in the order of the
// model's expression. The water quantities (a29, a30, a32, e29, e30 with the share of the source)
// only for the terms of a water source (31 surface, 32 ground).
struct land_cell {
  float a17, a25, a28, b1, c5;
  double e4, e5, e6, e9, e10, e11, e15, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27;
  float share, a29, a30, a32;
  double e29, e30;

  static land_cell of(I g, I l, std::int32_t water = 0) {
    const float c2 = c<2>()(l), c5 = c<5>()(g, l);
    const float c16 = c<16>()(g, l), c17 = c<17>()(g, l), c18 = c<18>()(g, l), c19 = c<19>()(g, l),
                c20 = c<20>()(g, l), c21 = c<21>()(g, l), c22 = c<22>()(g, l), c23 = c<23>()(g, l);
    const float c24 = c<24>()(g), c25 = c<25>()(g), c27 = c<27>()(g);
    const float c244 = c<244>()(g, l), c245 = c<245>()(g, l), c247 = c<247>()(g, l), c254 = c<254>()(g, l),
                c263 = c<263>()(g, l);
    const float c267 = c<267>()(g), c272 = c<272>()(g), c282 = c<282>()(g), c283 = c<283>()(g);
    const auto dbl = [](float x) { return double{x}; };
    land_cell k{};
    const float a1 = c2 * c18, a2 = c23 * a1, a3 = c24 * a1, a4 = a2 - a3, a5 = c20 * a4, a6 = c244 * (a5 + a3);
    const float a7 = c2 * a6, a8 = c23 - 1.0F, a9 = c17 * a8, a10 = c17 * c23, a11 = c245 * a10, a12 = a11 * a8;
    const float a13 = c23 - c24, a14 = c20 * a13, a15 = c244 * a14, a16 = c2 * a15, a17 = (a16 * a8) - a8;
    const double e1 = dbl(a17);
    const float a18 = c2 * c24, a19 = a18 - (c2 * c23), a20 = (c24 + (c19 * a13)) + (c19 * (a15 * a19));
    const double e2 = dbl((c16 * a20) + (c19 * a4)) + dbl(c19 * (a6 * a19));
    const double e3 = e2 * dbl(c247);
    const double e4 = (dbl((a7 * a8) + ((-1.0F - (a1 * a8)) - a9)) + dbl(a12)) + (dbl(c16 * a17) - (e1 * e3));
    const float a21 = a16 - 1.0F, a22 = c247 * (c5 * a20);
    const double e5 = dbl(c254) * (dbl(c5 * a21) - dbl(a22 * a21)), e6 = dbl(a22);
    const float a23 = (c23 * a16) - c23;
    const double e7 = dbl(a23);
    const double e8 = ((dbl(c23 * a7) + dbl(((c16 * a23) - a2) - a10)) + dbl(c23 * a11)) - (e7 * e3);
    const double e9 = ((e5 * e8) + (dbl(c5 * a23) - (e6 * e7))) * dbl(c263), e10 = dbl(c254) * e9;
    const float a24 = c247 * (c22 * (1.0F - a20));
    const double e12 = dbl(a24), e13 = (dbl(c22 * a21) + dbl(a24 * a21)) * dbl(c254);
    const double e14 = dbl(c254) * (((dbl(c22 * a23) + (e12 * e7)) + (e13 * e8)) * dbl(c263));
    const double e16 = dbl(c247) * (e2 * (-e10)), e17 = dbl(c247) * (e2 * e5);
    const double e18 = dbl(c282) * ((e16 - e17) - e6), e19 = dbl(c27) * e18;
    const float a25 = c21 * c247;
    const double e20 = dbl(c254 * (a25 * a21)), e21 = dbl(c254) * ((dbl(a25 * a23) + (e20 * e8)) * dbl(c263));
    const float b1 = c27 * (c267 * c282);
    const double e23 =
        ((dbl(c272) * e19) + (((dbl(c25) * e16) - (dbl(c25) * e17)) - dbl(c25 * a22))) * dbl(c283);
    const float a26 = a18 - c2, a27 = a26 - (c20 * a19), a28 = (a15 * a27) - a14;
    const double e24 = dbl(a28);
    const double e25 = (dbl(a6 * a27) + dbl(((-c18) - (c18 * a26)) - a5)) + (dbl(c16 * a28) - (e24 * e3));
    k.a17 = a17, k.a25 = a25, k.a28 = a28, k.b1 = b1, k.c5 = c5;
    k.e4 = e4, k.e5 = e5, k.e6 = e6, k.e9 = e9, k.e10 = e10, k.e18 = e18, k.e19 = e19, k.e20 = e20, k.e21 = e21;
    k.e22 = dbl(b1), k.e23 = e23, k.e24 = e24, k.e25 = e25;
    k.e11 = ((e4 * e5) + (dbl(c5 * a17) - (e6 * e1))) + (e4 * e10);
    k.e15 = ((dbl(c22 * a17) + (e12 * e1)) + (e4 * e13)) + (e4 * e14);
    k.e26 = ((dbl(c22 * a28) + (e12 * e24)) + (e25 * e13)) + (e25 * e14);
    k.e27 = dbl(a12 + ((-c17) - a9));
    if (water != 0) {
      const float s = water == 31 ? c<31>()(g, l) : c<32>()(g, l);
      const float a31 = c244 * (c20 * (c16 * a13)), a33 = c244 * (c20 * (c22 * a13)),
                  a34 = c244 * (c20 * (a24 * a13));
      const double e28 = dbl(c244) * (dbl(c20) * (dbl(a13) * e3));
      k.share = s;
      k.a29 = c244 * (c20 * (a22 * a13));
      k.a30 = c244 * (c20 * (c5 * a13));
      k.a32 = c244 * (c20 * (a25 * a13));
      k.e29 = dbl((-(s * a6)) - (s * a31)) + (dbl(s) * e28);
      k.e30 = ((k.e29 * e13) + (dbl(-(s * a33)) - dbl(s * a34))) + (k.e29 * e14);
    }
    return k;
  }
};
template <std::int32_t S>
void land_water(const submatrix_site& site, const equation_call& call) {
  using Q = with_water<land_cell, S>;
  grid_terms<Q>(
      site, call,
      [](const Q& q) {
        return ((double{q.share * q.a29} + double{-(q.share * q.a30)}) + (q.e29 * q.e5)) + (q.e29 * q.e10);
      },
      [](const Q& q, const Q& k) {
        return ((((double{-(k.share * k.a32)} + (k.e29 * k.e20)) + (k.e29 * k.e21)) + (k.e30 * q.e22)) * q.e23) +
               (k.e30 * q.e19);
      });
}

}  // namespace

// E_QLANDrl: the land of region r in regime l from its grid cells
void s00366(const equation_call& call) {
  grid_terms<land_cell>(
      s00366_site, call, [](const land_cell& q) { return q.e11; },
      [](const land_cell& q, const land_cell& k) {
        return (k.e15 * q.e19) +
               ((((double{k.a25 * k.a17} + (k.e4 * k.e20)) + (k.e4 * k.e21)) + (k.e15 * q.e22)) * q.e23);
      });
}
void s00367(const equation_call& call) {
  grid_terms<land_cell>(
      s00367_site, call,
      [](const land_cell& q) { return ((q.e25 * q.e5) + (double{q.c5 * q.a28} - (q.e6 * q.e24))) + (q.e25 * q.e10); },
      [](const land_cell& q, const land_cell& k) {
        return (k.e26 * q.e19) +
               ((((double{k.a25 * k.a28} + (k.e25 * k.e20)) + (k.e25 * k.e21)) + (k.e26 * q.e22)) * q.e23);
      });
}
void s00368(const equation_call& call) {
  mapped_terms<land_cell>(s00368_site, call, 1, [](const land_cell& q, I g) {
    const float c270 = c<270>()(g);
    return (((q.e27 * q.e10) + (q.e27 * q.e5)) + (double{c270} * q.e19)) +
           (double{c<264>()(g) + (c270 * q.b1)} * q.e23);
  });
}
void s00369(const equation_call& call) {
  mapped_terms<land_cell>(s00369_site, call, 3, [](const land_cell& q, I g) {
    const float c271 = c<271>()(g);
    return (q.e11 + (double{c271} * q.e19)) + (double{c<265>()(g) + (c271 * q.b1)} * q.e23);
  });
}
void s00370(const equation_call& call) { land_water<31>(s00370_site, call); }
void s00371(const equation_call& call) { land_water<32>(s00371_site, call); }
void s00372(const equation_call& call) {
  mapped_terms<land_cell>(s00372_site, call, 1, [](const land_cell& q, I g) {
    return (-q.e18) - (double{c<282>()(g)} * (double{c<267>()(g)} * q.e23));
  });
}
void s00373(const equation_call& call) {
  mapped_terms<land_cell>(s00373_site, call, 3, [c3 = c<3>()](const land_cell& q, I g) {
    const float c274 = c<274>()(g);
    return ((double{c274} * q.e19) + (double{c<268>()(g) + (c274 * q.b1)} * q.e23)) -
           (double{c<40>()(c3(g))} * q.e9);
  });
}
void s00374(const equation_call& call) {
  mapped_terms<land_cell>(s00374_site, call, 3, [](const land_cell& q, I g) {
    const float c275 = c<275>()(g);
    return ((double{c275} * q.e19) + (double{c<269>()(g) + (c275 * q.b1)} * q.e23)) - q.e9;
  });
}
// E_QLANDwi and E_QLANDwr: -QLANDrl(r, l) of the irrigated (subset mapping 4) or rainfed (5) regime
void s00378(const equation_call& call) { regime_total(s00378_site, call, c<103>(), 4); }
void s00380(const equation_call& call) { regime_total(s00380_site, call, c<103>(), 5); }

// E_tmp_CAL_COMM, row (i, k): in column k of p_INC_PC, (-C00110(i, f7) / INC_PC(k)) * INC_PC(k),
// the quotient 1 where INC_PC(k) is zero (division 1)
void s00391(const equation_call& call) {
  const I f7 = fixed_element(7);
  fixed_entries(
      s00391_site, call, row_sets{3, 1}, [](I, I k) { return k; },
      [inc = c<48>(), cal = c<110>(), f7](F& f, I i, I k) {
        const double y = inc(k);
        return static_cast<float>(f.divide(double{-cal(i, f7)}, y, 1, k, i) * y);
      });
}

}  // namespace agrolat_equations
