// The submatrix routines of sequencer m00016: the non-crop feed and the crop and non-crop food by
// region (E_QNCRPFEED, E_QCRPFOOD, E_QNCRPFOOD), the prices of livestock and processed food from
// the price of crops (E_QCONS_LIVESTOCK, E_QCONS_PRCFOOD), the crops by region and regime
// (E_QCROPrl) and their totals over the irrigated and the rainfed regime (E_QCROPwi, E_QCROPwr).
#include "models/agrolat/cell_blocks.hpp"

namespace agrolat_equations {

namespace {

// -1 at p_QCONS(e, r), e the commodity of subset mapping k
void consumption(const submatrix_site& site, const equation_call& call, std::int32_t k) {
  fixed_constants(site, call, regions, [c = commodity_of(k)](I r, I) { return c(r); }, -1.0F);
}
// -s at p_P(e, r), s a scalar coefficient's value
void scalar_price(const submatrix_site& site, const equation_call& call, vz::fview<float> s, std::int32_t k) {
  fixed_entries(
      site, call, regions, [c = commodity_of(k)](I r, I) { return c(r); }, [s](F&, I, I) { return -s.data()[0]; });
}

// The quantities of grid cell g in regime l from which the entries of E_QCROPrl are built: q in
// single precision, d in double precision from single-precision pieces, in the order of the
// model's expression. The water quantities (d12/d13 and d22/d23 of the two sources) only for the
// terms of a water source (share 31 or 32).
struct crop_cell {
  float q1, q12, q13, q18, q21, q25, q26, p1, share;
  double d1, d6, d7, d9, d10, d12, d14, d16, d18, d19, d20, d21, d22, d24, d25;

  static crop_cell of(I g, I l, std::int32_t water = 0) {
    const float c2 = c<2>()(l);
    const float c16 = c<16>()(g, l), c17 = c<17>()(g, l), c18 = c<18>()(g, l), c19 = c<19>()(g, l),
                c20 = c<20>()(g, l), c21 = c<21>()(g, l), c22 = c<22>()(g, l), c23 = c<23>()(g, l);
    const float c24 = c<24>()(g), c25 = c<25>()(g), c27 = c<27>()(g), c30 = c<30>()(g, l);
    const float c244 = c<244>()(g, l), c245 = c<245>()(g, l), c247 = c<247>()(g, l), c254 = c<254>()(g, l),
                c263 = c<263>()(g, l);
    const float c267 = c<267>()(g), c272 = c<272>()(g), c282 = c<282>()(g), c283 = c<283>()(g);
    const auto dbl = [](float x) { return double{x}; };
    crop_cell k{};
    const float q1 = c23 - c24, q2 = c23 - 1.0F, q3 = c18 * c2, q4 = q3 * c23, q5 = q3 * c24, q6 = q4 - q5;
    const float q7 = ((q6 * c20) + q5) * c244, q8 = c2 * q7, q9 = (c2 * c24) - (c2 * c23);
    const float q10 = (c20 * q1) * c244, q11 = c2 * q10, q12 = (q11 * c23) - c23, q13 = (q2 * q11) - q2;
    const float q14 = ((q10 * q9) * c19) + (c24 + (q1 * c19)), q15 = c245 * (c23 * c17), q16 = c17 * q2;
    const float q17 = q2 * q15, q18 = (-c17 - q16) + q17, q19 = (c2 * c24) - c2, q20 = q19 - (c20 * q9);
    const float q21 = (q20 * q10) - (c20 * q1), q22 = ((c16 * q1) * c20) * c244, q23 = ((c22 * q1) * c20) * c244;
    const float q24 = q11 - 1.0F, q25 = c247 * c21, q26 = ((q1 * q25) * c20) * c244;
    const float q27 = ((1.0F - q14) * c22) * c247, q28 = ((q27 * q1) * c20) * c244;
    const float p1 = c27 * (c282 * c267);
    const double d1 = dbl(c30 * c254);
    const double d2 = dbl((q14 * c16) + (q6 * c19)) + dbl(c19 * (q7 * q9));
    const double d3 = d2 * dbl(c247), d4 = (d2 * d1) * dbl(c247);
    const double d5 = (dbl(c23 * q15) + (dbl(((c16 * q12) - q4) - (c23 * c17)) + dbl(q8 * c23))) - (d3 * dbl(q12));
    const double d6 = (d5 * d1) * dbl(c263), d7 = d6 * dbl(c254), d8 = (d7 * d2) * dbl(c247);
    const double d9 = (dbl(c16 * q13) - (dbl(q13) * d3)) + (dbl(q17) + dbl(((-1.0F - (q3 * q2)) - q16) + (q2 * q8)));
    const double d10 =
        (dbl((-c18 - (q19 * c18)) - (q6 * c20)) + dbl(q20 * q7)) + (dbl(c16 * q21) - (dbl(q21) * d3));
    const double d14 = dbl((q24 * q25) * c254);
    const double d15 = (dbl(q27 * q24) + dbl(c22 * q24)) * dbl(c254);
    const double d16 = (dbl(c263) * ((d5 * d14) + dbl(q12 * q25))) * dbl(c254);
    const double d17 = ((((dbl(q12) * dbl(q27)) + dbl(c22 * q12)) + (d15 * d5)) * dbl(c263)) * dbl(c254);
    const double d18 = dbl(c282) * (d4 + d8), d19 = dbl(c27) * d18;
    const double d20 = ((dbl(c272) * d19) + ((d4 * dbl(c25)) + (dbl(c25) * d8))) * dbl(c283);
    k.q1 = q1, k.q12 = q12, k.q13 = q13, k.q18 = q18, k.q21 = q21, k.q25 = q25, k.q26 = q26, k.p1 = p1;
    k.d1 = d1, k.d6 = d6, k.d7 = d7, k.d9 = d9, k.d10 = d10, k.d14 = d14, k.d16 = d16, k.d18 = d18, k.d19 = d19;
    k.d20 = d20;
    k.d21 = -(d1 * d9) - (d7 * d9);
    k.d24 = (d17 * d9) + (((dbl(q13) * dbl(q27)) + dbl(c22 * q13)) + (d15 * d9));
    k.d25 = (d17 * d10) + ((dbl(c22 * q21) + (dbl(q27) * dbl(q21))) + (d15 * d10));
    if (water != 0) {
      // d12/d13 and d22/d23 with the share of the source
      const float s = water == 31 ? c<31>()(g, l) : c<32>()(g, l);
      const double d11 = ((dbl(q1) * d3) * dbl(c20)) * dbl(c244);
      k.share = s;
      k.d12 = (d11 * dbl(s)) + dbl(-(q7 * s) - (q22 * s));
      k.d22 = ((dbl(-(q23 * s)) - dbl(q28 * s)) + (k.d12 * d15)) + (d17 * k.d12);
    }
    return k;
  }
};
template <std::int32_t S>
void crop_water(const submatrix_site& site, const equation_call& call) {
  using Q = with_water<crop_cell, S>;
  grid_terms<Q>(
      site, call, [](const Q& q) { return -(q.d12 * q.d1) - (q.d7 * q.d12); },
      [](const Q& q, const Q& k) {
        return (k.d22 * q.d19) +
               (q.d20 * ((double{q.p1} * k.d22) + ((k.d16 * k.d12) + (double{-(k.q26 * k.share)} + (k.d12 * k.d14)))));
      });
}

}  // namespace

// E_QNCRPFEED (livestock, subset mapping 13): -1 at p_QCONS, -ESUB_FEED at p_P
void s00334(const equation_call& call) { consumption(s00334_site, call, 13); }
void s00335(const equation_call& call) { scalar_price(s00335_site, call, c<75>(), 13); }
// E_QCRPFOOD (processed food, 15): -1 at p_QCONS, ESUB_FOOD*(p_P(crops) - p_P(procfood))
void s00339(const equation_call& call) { consumption(s00339_site, call, 15); }
void s00340(const equation_call& call) {
  const auto esub = [](I) { return c<76>().data()[0]; };
  price_pair(s00340_site, call, 11, esub, 15, [&](I r) { return -esub(r); });
}
// E_QNCRPFOOD: -1 at p_QCONS, -ESUB_FOOD at p_P
void s00341(const equation_call& call) { consumption(s00341_site, call, 15); }
void s00342(const equation_call& call) { scalar_price(s00342_site, call, c<76>(), 15); }
// E_QCONS_LIVESTOCK and E_QCONS_PRCFOOD: p_P(output, r) - SHR(r)*p_P(crops, r)
void s00345(const equation_call& call) {
  price_pair(s00345_site, call, 13, [](I) { return 1.0F; }, 11, [s = c<77>()](I r) { return -s(r); });
}
void s00347(const equation_call& call) {
  price_pair(s00347_site, call, 15, [](I) { return 1.0F; }, 11, [s = c<79>()](I r) { return -s(r); });
}

// E_QCROPrl: the crops of region r in regime l from its grid cells
void s00349(const equation_call& call) {
  grid_terms<crop_cell>(
      s00349_site, call, [](const crop_cell& q) { return q.d21; },
      [](const crop_cell& q, const crop_cell& k) {
        return (k.d24 * q.d19) +
               (((double{q.p1} * k.d24) + ((k.d16 * k.d9) + ((k.d9 * k.d14) + double{k.q13 * k.q25}))) * q.d20);
      });
}
void s00350(const equation_call& call) {
  grid_terms<crop_cell>(
      s00350_site, call, [](const crop_cell& q) { return -(q.d1 * q.d10) - (q.d7 * q.d10); },
      [](const crop_cell& q, const crop_cell& k) {
        return (q.d19 * k.d25) +
               (((double{q.p1} * k.d25) + (((k.d10 * k.d14) + double{k.q25 * k.q21}) + (k.d16 * k.d10))) * q.d20);
      });
}
void s00351(const equation_call& call) {
  mapped_terms<crop_cell>(s00351_site, call, 1, [](const crop_cell& q, I g) {
    const float c270 = c<270>()(g), crops = static_cast<float>(q.d1);  // QCROPgl * C00254, exactly
    return ((double{-(crops * q.q18)} - (q.d7 * double{q.q18})) + (q.d19 * double{c270})) +
           (double{(q.p1 * c270) + c<264>()(g)} * q.d20);
  });
}
void s00352(const equation_call& call) {
  mapped_terms<crop_cell>(s00352_site, call, 3, [](const crop_cell& q, I g) {
    const float c271 = c<271>()(g);
    return ((q.d19 * double{c271}) + q.d21) + (q.d20 * double{(q.p1 * c271) + c<265>()(g)});
  });
}
void s00353(const equation_call& call) { crop_water<31>(s00353_site, call); }
void s00354(const equation_call& call) { crop_water<32>(s00354_site, call); }
void s00355(const equation_call& call) {
  mapped_terms<crop_cell>(s00355_site, call, 1, [](const crop_cell& q, I g) {
    return -q.d18 - ((q.d20 * double{c<267>()(g)}) * double{c<282>()(g)});
  });
}
void s00356(const equation_call& call) {
  mapped_terms<crop_cell>(s00356_site, call, 3, [c3 = c<3>()](const crop_cell& q, I g) {
    const float c274 = c<274>()(g);
    return ((double{(q.p1 * c274) + c<268>()(g)} * q.d20) + (double{c274} * q.d19)) +
           (q.d6 * double{c<40>()(c3(g))});
  });
}
void s00357(const equation_call& call) {
  mapped_terms<crop_cell>(s00357_site, call, 3, [](const crop_cell& q, I g) {
    const float c275 = c<275>()(g);
    return ((double{(q.p1 * c275) + c<269>()(g)} * q.d20) + (double{c275} * q.d19)) + q.d6;
  });
}
// E_QCROPwi and E_QCROPwr: -QCROPrl(r, l) of the irrigated (subset mapping 4) or rainfed (5) regime
void s00359(const equation_call& call) { regime_total(s00359_site, call, c<99>(), 4); }
void s00361(const equation_call& call) { regime_total(s00361_site, call, c<99>(), 5); }

}  // namespace agrolat_equations
