// Sequencer m00007 (KAV lines 1908 to 2091): the aggregates over all regions of the female and male
// overweight indicators, the male overweight indicators, and the first male malnutrition
// indicators (the ratios and factors recomputed in every pass).
#include "models/agrolat/formula_support.hpp"
#include "models/agrolat/formulas.hpp"

namespace agrolat_formulas {

namespace {

using I = std::int32_t;

constexpr formula_site s00132_site{132, 769, 1908, "MAX_CALW_f", idx::none, zd};
constexpr formula_site s00133_site{133, 773, 1912, "OV_INDW_f", idx::none, zd};
constexpr formula_site s00134_site{134, 777, 1916, "OV_CL_GPW_f", idx::none, nozd};
constexpr formula_site s00135_site{135, 781, 1920, "OV_CNTW_f", idx::none, nozd};
constexpr formula_site s00136_site{136, 785, 1924, "OV_GP_INDW_f", idx::none, zd};
constexpr formula_site s00137_site{137, 789, 1930, "OV_GPW_f", idx::none, zd};
constexpr formula_site s00138_site{138, 806, 1958, "OV_CNT_m", idx::none, nozd};
constexpr formula_site s00139_site{139, 808, 1960, "OV_GP_m", idx::g1, zd};
constexpr formula_site s00140_site{140, 810, 1962, "OV_CL_GP_m", idx::none, nozd};
constexpr formula_site s00141_site{141, 813, 1969, "MAX_RATIO_m", idx::g1, zd};
constexpr formula_site s00142_site{142, 815, 1977, "FACTOR_11_m", idx::g1, zd};
constexpr formula_site s00143_site{143, 817, 1983, "FACTOR_22_m", idx::g1, zd};
constexpr formula_site s00144_site{144, 819, 1989, "OV_INDEX_m", idx::g1, zd};
constexpr formula_site s00145_site{145, 821, 1996, "OV_GAP_m", idx::g1, zd};
constexpr formula_site s00146_site{146, 826, 2016, "MAX_CALW_m", idx::none, zd};
constexpr formula_site s00147_site{147, 830, 2020, "OV_INDW_m", idx::none, zd};
constexpr formula_site s00148_site{148, 834, 2024, "OV_CL_GPW_m", idx::none, nozd};
constexpr formula_site s00149_site{149, 838, 2028, "OV_CNTW_m", idx::none, nozd};
constexpr formula_site s00150_site{150, 842, 2032, "OV_GP_INDW_m", idx::none, zd};
constexpr formula_site s00151_site{151, 846, 2038, "OV_GPW_m", idx::none, zd};
constexpr formula_site s00152_site{152, 863, 2071, "ML_CNTM", idx::none, nozd};
constexpr formula_site s00153_site{153, 865, 2073, "ML_GPM", idx::g1, zd};
constexpr formula_site s00154_site{154, 867, 2075, "CAL_GAPM", idx::none, nozd};
constexpr formula_site s00155_site{155, 870, 2082, "MIN_RATM", idx::g1, zd};
constexpr formula_site s00156_site{156, 872, 2091, "FCTR_1M", idx::g1, zd};

// The overweight aggregates of one sex over all regions: the coefficients of its indicators.
struct overweight {
  std::int32_t max_cal, population, count, closing_gap, gap_index, gap;
};
constexpr overweight women{184, 158, 182, 183, 180, 181};
constexpr overweight men{201, 173, 199, 200, 197, 198};

template <std::int32_t Out, std::int32_t A, std::int32_t W>
void weighted_mean(const formula_site& site, const formula_call& call) {
  aggregate_ratio(site, call, out<Out>(), all_regions, [a = c<A>(), w = c<W>()](auto g) { return a(g) * w(g); },
                  [w = c<W>()](auto g) { return w(g); });
}
template <std::int32_t Out, std::int32_t A>
void total(const formula_site& site, const formula_call& call) {
  aggregate_sum(site, call, out<Out>(), all_regions, [a = c<A>()](auto g) { return a(g); });
}
// MAX_CALW = SUM(MAX_CAL * POPR) / SUM(POPR); OV_INDW = SUM(OV_CNT) / SUM(POPR) * 100;
// OV_CL_GPW = SUM(OV_CL_GP); OV_CNTW = SUM(OV_CNT); OV_GP_INDW = SUM(OV_GP_IND * POPR) / SUM(POPR);
// OV_GPW = SUM(OV_GP * OV_CNT) / SUM(OV_CNT)
template <const overweight& S, std::int32_t First>
struct aggregates {
  static void max_cal(const formula_site& s, const formula_call& call) { weighted_mean<First, S.max_cal, S.population>(s, call); }
  static void index(const formula_site& s, const formula_call& call) {
    aggregate_ratio(s, call, out<First + 1>(), all_regions, [n = c<S.count>()](auto g) { return n(g); },
                    [w = c<S.population>()](auto g) { return w(g); }, 100.0);
  }
  static void closing_gap(const formula_site& s, const formula_call& call) { total<First + 2, S.closing_gap>(s, call); }
  static void count(const formula_site& s, const formula_call& call) { total<First + 3, S.count>(s, call); }
  static void gap_index(const formula_site& s, const formula_call& call) {
    weighted_mean<First + 4, S.gap_index, S.population>(s, call);
  }
  static void gap(const formula_site& s, const formula_call& call) { weighted_mean<First + 5, S.gap, S.count>(s, call); }
};
using women_w = aggregates<women, 190>;
using men_w = aggregates<men, 207>;

void s00132(const formula_call& call) { women_w::max_cal(s00132_site, call); }
void s00133(const formula_call& call) { women_w::index(s00133_site, call); }
void s00134(const formula_call& call) { women_w::closing_gap(s00134_site, call); }
void s00135(const formula_call& call) { women_w::count(s00135_site, call); }
void s00136(const formula_call& call) { women_w::gap_index(s00136_site, call); }
void s00137(const formula_call& call) { women_w::gap(s00137_site, call); }
// Male overweight: OV_CNT_m = AD_MPOPR * OV_IND_m / 100, OV_GP_m, OV_CL_GP_m, MAX_RATIO_m, the
// factors, index and gap of the upper tail
void s00138(const formula_call& call) { count_formula<199, 173, 196>(s00138_site, call); }
void s00139(const formula_call& call) { gap_formula<198, 201, 197, 196>(s00139_site, call); }
void s00140(const formula_call& call) { product_formula<200, 198, 199>(s00140_site, call); }
void s00141(const formula_call& call) { ratio_formula<202, 201, 126>(s00141_site, call); }
void s00142(const formula_call& call) { factor_formula<203, 202>(s00142_site, call, 1.0F, false); }
void s00143(const formula_call& call) { factor_formula<204, 202>(s00143_site, call, 3.0F, false); }
void s00144(const formula_call& call) { index_formula<205, 203>(s00144_site, call, true); }
void s00145(const formula_call& call) { gap_of_normal_formula<206, 202, 203, 204>(s00145_site, call, true); }
void s00146(const formula_call& call) { men_w::max_cal(s00146_site, call); }
void s00147(const formula_call& call) { men_w::index(s00147_site, call); }
void s00148(const formula_call& call) { men_w::closing_gap(s00148_site, call); }
void s00149(const formula_call& call) { men_w::count(s00149_site, call); }
void s00150(const formula_call& call) { men_w::gap_index(s00150_site, call); }
void s00151(const formula_call& call) { men_w::gap(s00151_site, call); }
// Male malnutrition: ML_CNTM = AD_MPOPR * ML_INDM / 100, ML_GPM, CAL_GAPM = ML_GPM * ML_CNTM,
// MIN_RATM = MIN_CLM / CALORIES, FCTR_1M = LOG(MIN_RATM) / SD_CAL + SD_CAL * 0.5
void s00152(const formula_call& call) { count_formula<216, 173, 213>(s00152_site, call); }
void s00153(const formula_call& call) { gap_formula<215, 218, 214, 213>(s00153_site, call); }
void s00154(const formula_call& call) { product_formula<217, 215, 216>(s00154_site, call); }
void s00155(const formula_call& call) { ratio_formula<219, 218, 126>(s00155_site, call); }
void s00156(const formula_call& call) { factor_formula<220, 219>(s00156_site, call, 1.0F, false); }

constexpr step table[] = {
    formula_statement(s00132_site, s00132, passes::first),
    formula_statement(s00133_site, s00133, passes::first),
    formula_statement(s00134_site, s00134, passes::first),
    formula_statement(s00135_site, s00135, passes::first),
    formula_statement(s00136_site, s00136, passes::first),
    formula_statement(s00137_site, s00137, passes::first),
    data_statement(803), data_statement(804), data_statement(805),
    formula_statement(s00138_site, s00138, passes::first),
    formula_statement(s00139_site, s00139, passes::first),
    formula_statement(s00140_site, s00140, passes::first),
    formula_statement(s00141_site, s00141, passes::every),
    formula_statement(s00142_site, s00142, passes::every),
    formula_statement(s00143_site, s00143, passes::every),
    formula_statement(s00144_site, s00144, passes::every),
    formula_statement(s00145_site, s00145, passes::every),
    formula_statement(s00146_site, s00146, passes::first),
    formula_statement(s00147_site, s00147, passes::first),
    formula_statement(s00148_site, s00148, passes::first),
    formula_statement(s00149_site, s00149, passes::first),
    formula_statement(s00150_site, s00150, passes::first),
    formula_statement(s00151_site, s00151, passes::first),
    data_statement(860), data_statement(861), data_statement(862),
    formula_statement(s00152_site, s00152, passes::first),
    formula_statement(s00153_site, s00153, passes::first),
    formula_statement(s00154_site, s00154, passes::first),
    formula_statement(s00155_site, s00155, passes::every),
    formula_statement(s00156_site, s00156, passes::every),
};

static_assert(vz::generated::agrees_with(model, table));

}  // namespace

std::span<const step> statements_m00007() { return table; }
void m00007(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table, pass, errmes); }

}  // namespace agrolat_formulas
