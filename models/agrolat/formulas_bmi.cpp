// Sequencer m00006 (KAV lines 1660 to 1888): the body-mass index and adult population of women and
// men by region and age with their population-weighted means, and the female overweight
// indicators (the ratio, factors, index and gap of the upper tail recomputed in every pass).
#include "models/agrolat/formula_support.hpp"
#include "models/agrolat/formulas.hpp"

namespace agrolat_formulas {

namespace {

using vz::generated::each;
using vz::generated::sum;
using I = std::int32_t;
using F = formula_frame;

constexpr formula_site s00107_site{107, 653, 1660, "Caleff", idx::none, nozd};
constexpr formula_site s00108_site{108, 657, 1667, "BMIf", idx::none, nozd};
constexpr formula_site s00109_site{109, 661, 1675, "AD_FPOPR", idx::none, nozd};
constexpr formula_site s00110_site{110, 665, 1681, "BMIfR", idx::g1a22, zd};
constexpr formula_site s00111_site{111, 669, 1689, "AD_FPOPW_a", idx::none, nozd};
constexpr formula_site s00112_site{112, 673, 1695, "BMIfWa", idx::a22g1, zd};
constexpr formula_site s00113_site{113, 677, 1703, "AD_FPOPW", idx::none, nozd};
constexpr formula_site s00114_site{114, 681, 1708, "BMIfW", idx::g1, zd};
constexpr formula_site s00115_site{115, 700, 1741, "Excalm", idx::none, nozd};
constexpr formula_site s00116_site{116, 704, 1747, "Calefm", idx::none, nozd};
constexpr formula_site s00117_site{117, 708, 1754, "BMIm", idx::none, nozd};
constexpr formula_site s00118_site{118, 712, 1762, "AD_MPOPR", idx::none, nozd};
constexpr formula_site s00119_site{119, 716, 1768, "BMImR", idx::g1a22, zd};
constexpr formula_site s00120_site{120, 720, 1776, "AD_MPOPW_a", idx::none, nozd};
constexpr formula_site s00121_site{121, 724, 1782, "BMImWa", idx::a22g1, zd};
constexpr formula_site s00122_site{122, 728, 1790, "AD_MPOPW", idx::none, nozd};
constexpr formula_site s00123_site{123, 732, 1795, "BMImW", idx::g1, zd};
constexpr formula_site s00124_site{124, 749, 1850, "OV_CNT_f", idx::none, nozd};
constexpr formula_site s00125_site{125, 751, 1852, "OV_GP_f", idx::g1, zd};
constexpr formula_site s00126_site{126, 753, 1854, "OV_CL_GP_f", idx::none, nozd};
constexpr formula_site s00127_site{127, 756, 1861, "MAX_RATIO_f", idx::g1, zd};
constexpr formula_site s00128_site{128, 758, 1869, "FACTOR_11_f", idx::g1, zd};
constexpr formula_site s00129_site{129, 760, 1875, "FACTOR_22_f", idx::g1, zd};
constexpr formula_site s00130_site{130, 762, 1881, "OV_INDEX_f", idx::g1, zd};
constexpr formula_site s00131_site{131, 764, 1888, "OV_GAP_f", idx::g1, zd};

// The coefficients of one sex: the calorie excess and its factor per region, the two base terms of
// the body-mass index, the cohort term, the adult population.
struct sex {
  std::int32_t excess, factor, base, adjustment, cohort, population;
};
constexpr sex female{155, 153, 152, 154, 150, 149};
constexpr sex male{170, 168, 167, 169, 165, 164};

// Calef(g, a) = Excal(g, a) * CAL2BMI(g) / 1000, in single precision throughout.
template <std::int32_t Out, std::int32_t Excess, std::int32_t Factor>
void calorie_effect(const formula_site& site, const formula_call& call) {
  each(site, call, out<Out>(), [x = c<Excess>(), k = c<Factor>()](F&, I g, I a) { return x(g, a) * k(g) / 1000.0F; });
}
// BMI(g, a) = BASE + ADJ + Cohort + Calef, added left to right in single precision.
template <std::int32_t Out, std::int32_t Base, std::int32_t Adj, std::int32_t Cohort, std::int32_t Calef>
void body_mass(const formula_site& site, const formula_call& call) {
  each(site, call, out<Out>(), [b = c<Base>(), j = c<Adj>(), h = c<Cohort>(), e = c<Calef>()](F&, I g, I a) {
    return b(g, a) + j(g, a) + h(g, a) + e(g, a);
  });
}
// POPR(g) = SUM(a: POP(g, a)); POPW_a(a) = SUM(g: POP(g, a)); POPW = SUM(g: POPR(g))
template <std::int32_t Out, std::int32_t Pop>
void population_by_region(const formula_site& site, const formula_call& call) {
  each(site, call, out<Out>(), [p = c<Pop>()](F&, I g) { return sum(22, [&](I a) { return p(g, a); }); });
}
template <std::int32_t Out, std::int32_t Pop>
void population_by_age(const formula_site& site, const formula_call& call) {
  each(site, call, out<Out>(), [p = c<Pop>()](F&, I a) { return sum(1, [&](I g) { return p(g, a); }); });
}
template <std::int32_t Out, std::int32_t PopR>
void population_total(const formula_site& site, const formula_call& call) {
  each(site, call, out<Out>(), [p = c<PopR>()](F&) { return sum(1, [&](I g) { return p(g); }); });
}
// The weighted means, each term POP * BMI (single) over the total (a strict division in the SUM):
// by region SUM(a: POP(g, a) * BMI(g, a) / POPR(g)) recording g, a; by age SUM(g: POP(g, a) *
// BMI(g, a) / POPW_a(a)) recording a, g; overall SUM(g: POPR(g) * BMIR(g) / POPW) recording g.
template <std::int32_t Out, std::int32_t Pop, std::int32_t Bmi, std::int32_t PopR>
void mean_by_region(const formula_site& site, const formula_call& call) {
  each(site, call, out<Out>(), [p = c<Pop>(), b = c<Bmi>(), t = c<PopR>()](F& f, I g) {
    return sum(22, [&](I a) { return f.strict(p(g, a) * b(g, a), t(g), 1, g, a); });
  });
}
template <std::int32_t Out, std::int32_t Pop, std::int32_t Bmi, std::int32_t PopA>
void mean_by_age(const formula_site& site, const formula_call& call) {
  each(site, call, out<Out>(), [p = c<Pop>(), b = c<Bmi>(), t = c<PopA>()](F& f, I a) {
    return sum(1, [&](I g) { return f.strict(p(g, a) * b(g, a), t(a), 1, a, g); });
  });
}
template <std::int32_t Out, std::int32_t PopR, std::int32_t BmiR, std::int32_t PopW>
void mean_overall(const formula_site& site, const formula_call& call) {
  each(site, call, out<Out>(), [p = c<PopR>(), b = c<BmiR>(), t = c<PopW>()](F& f) {
    return sum(1, [&](I g) { return f.strict(p(g) * b(g), t(1), 1, g); });
  });
}

// Women: Caleff, BMIf, AD_FPOPR, BMIfR, AD_FPOPW_a, BMIfWa, AD_FPOPW, BMIfW
void s00107(const formula_call& call) { calorie_effect<156, female.excess, female.factor>(s00107_site, call); }
void s00108(const formula_call& call) {
  body_mass<157, female.base, female.adjustment, female.cohort, 156>(s00108_site, call);
}
void s00109(const formula_call& call) { population_by_region<158, female.population>(s00109_site, call); }
void s00110(const formula_call& call) { mean_by_region<159, female.population, 157, 158>(s00110_site, call); }
void s00111(const formula_call& call) { population_by_age<160, female.population>(s00111_site, call); }
void s00112(const formula_call& call) { mean_by_age<161, female.population, 157, 160>(s00112_site, call); }
void s00113(const formula_call& call) { population_total<162, 158>(s00113_site, call); }
void s00114(const formula_call& call) { mean_overall<163, 158, 159, 162>(s00114_site, call); }
// Men: Excalm = CALORIES - Aderm, then as the women's
void s00115(const formula_call& call) {
  each(s00115_site, call, out<170>(), [cal = c<126>(), ader = c<166>()](F&, I g, I a) { return cal(g) - ader(g, a); });
}
void s00116(const formula_call& call) { calorie_effect<171, male.excess, male.factor>(s00116_site, call); }
void s00117(const formula_call& call) { body_mass<172, male.base, male.adjustment, male.cohort, 171>(s00117_site, call); }
void s00118(const formula_call& call) { population_by_region<173, male.population>(s00118_site, call); }
void s00119(const formula_call& call) { mean_by_region<174, male.population, 172, 173>(s00119_site, call); }
void s00120(const formula_call& call) { population_by_age<175, male.population>(s00120_site, call); }
void s00121(const formula_call& call) { mean_by_age<176, male.population, 172, 175>(s00121_site, call); }
void s00122(const formula_call& call) { population_total<177, 173>(s00122_site, call); }
void s00123(const formula_call& call) { mean_overall<178, 173, 174, 177>(s00123_site, call); }

// Female overweight: OV_CNT_f = AD_FPOPR * OV_IND_f / 100, OV_GP_f, OV_CL_GP_f = OV_GP_f * OV_CNT_f,
// MAX_RATIO_f = MAX_CAL_f / CALORIES, FACTOR_11_f, FACTOR_22_f, OV_INDEX_f, OV_GAP_f
void s00124(const formula_call& call) { count_formula<182, 158, 179>(s00124_site, call); }
void s00125(const formula_call& call) { gap_formula<181, 184, 180, 179>(s00125_site, call); }
void s00126(const formula_call& call) { product_formula<183, 181, 182>(s00126_site, call); }
void s00127(const formula_call& call) { ratio_formula<185, 184, 126>(s00127_site, call); }
void s00128(const formula_call& call) { factor_formula<186, 185>(s00128_site, call, 1.0F, false); }
void s00129(const formula_call& call) { factor_formula<187, 185>(s00129_site, call, 3.0F, false); }
void s00130(const formula_call& call) { index_formula<188, 186>(s00130_site, call, true); }
void s00131(const formula_call& call) { gap_of_normal_formula<189, 185, 186, 187>(s00131_site, call, true); }

constexpr step table[] = {
    formula_statement(s00107_site, s00107, passes::first),
    formula_statement(s00108_site, s00108, passes::first),
    formula_statement(s00109_site, s00109, passes::first),
    formula_statement(s00110_site, s00110, passes::first),
    formula_statement(s00111_site, s00111, passes::first),
    formula_statement(s00112_site, s00112, passes::first),
    formula_statement(s00113_site, s00113, passes::first),
    formula_statement(s00114_site, s00114, passes::first),
    data_statement(692), data_statement(693), data_statement(694), data_statement(695), data_statement(696), data_statement(697),
    formula_statement(s00115_site, s00115, passes::first),
    formula_statement(s00116_site, s00116, passes::first),
    formula_statement(s00117_site, s00117, passes::first),
    formula_statement(s00118_site, s00118, passes::first),
    formula_statement(s00119_site, s00119, passes::first),
    formula_statement(s00120_site, s00120, passes::first),
    formula_statement(s00121_site, s00121, passes::first),
    formula_statement(s00122_site, s00122, passes::first),
    formula_statement(s00123_site, s00123, passes::first),
    data_statement(746), data_statement(747), data_statement(748),
    formula_statement(s00124_site, s00124, passes::first),
    formula_statement(s00125_site, s00125, passes::first),
    formula_statement(s00126_site, s00126, passes::first),
    formula_statement(s00127_site, s00127, passes::every),
    formula_statement(s00128_site, s00128, passes::every),
    formula_statement(s00129_site, s00129, passes::every),
    formula_statement(s00130_site, s00130, passes::every),
    formula_statement(s00131_site, s00131, passes::every),
};

static_assert(vz::generated::agrees_with(model, table));

}  // namespace

std::span<const step> statements_m00006() { return table; }
void m00006(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table, pass, errmes); }

}  // namespace agrolat_formulas
