// Sequencer m00008 (KAV lines 2097 to 2261): the last male and the female malnutrition indicators
// (the ratios, factors, indices and gaps recomputed in every pass), the extra crop uses (QXTR) and
// their totals, and the first three region subsets.
#include "models/agrolat/formula_support.hpp"
#include "models/agrolat/formulas.hpp"
#include "models/agrolat/region_subsets.hpp"

namespace agrolat_formulas {

namespace {

using vz::generated::column_totals;
using vz::generated::each;
using vz::generated::sum;
using I = std::int32_t;
using F = formula_frame;

constexpr formula_site s00157_site{157, 874, 2097, "FCTR_2M", idx::g1, zd};
constexpr formula_site s00158_site{158, 876, 2103, "EM_INDM", idx::g1, zd};
constexpr formula_site s00159_site{159, 878, 2110, "EM_GPM", idx::g1, zd};
constexpr formula_site s00160_site{160, 898, 2151, "ML_CNTF", idx::none, nozd};
constexpr formula_site s00161_site{161, 900, 2153, "ML_GPF", idx::g1, zd};
constexpr formula_site s00162_site{162, 902, 2155, "CAL_GAPF", idx::none, nozd};
constexpr formula_site s00163_site{163, 905, 2162, "MIN_RATF", idx::g1, zd};
constexpr formula_site s00164_site{164, 907, 2171, "FCTR_1F", idx::g1, zd};
constexpr formula_site s00165_site{165, 909, 2177, "FCTR_2F", idx::g1, zd};
constexpr formula_site s00166_site{166, 911, 2183, "EM_INDF", idx::g1, zd};
constexpr formula_site s00167_site{167, 913, 2190, "EM_GPF", idx::g1, zd};
constexpr formula_site s00168_site{168, 944, 2244, "QXTR_FEED", idx::none, nozd};
constexpr formula_site s00169_site{169, 946, 2246, "QXTR_FOOD", idx::none, nozd};
constexpr formula_site s00170_site{170, 948, 2248, "QXTR_CROP", idx::none, nozd};
constexpr formula_site s00171_site{171, 950, 2250, "QXTR_rx", idx::none, nozd};
constexpr formula_site s00172_site{172, 952, 2252, "QXTR", idx::none, nozd};
constexpr formula_site s00173_site{173, 954, 2254, "QXTR_all", idx::none, nozd};

// Male malnutrition: FCTR_2M = LOG(MIN_RATM) / SD_CAL - SD_CAL * 0.5, EM_INDM, EM_GPM
void s00157(const formula_call& call) { factor_formula<221, 219>(s00157_site, call, 1.0F, true); }
void s00158(const formula_call& call) { index_formula<222, 220>(s00158_site, call, false); }
void s00159(const formula_call& call) { gap_of_normal_formula<223, 219, 220, 221>(s00159_site, call, false); }
// Female malnutrition: ML_CNTF = AD_FPOPR * ML_INDF / 100, ML_GPF, CAL_GAPF, MIN_RATF, FCTR_1F,
// FCTR_2F, EM_INDF, EM_GPF
void s00160(const formula_call& call) { count_formula<227, 158, 224>(s00160_site, call); }
void s00161(const formula_call& call) { gap_formula<226, 229, 225, 224>(s00161_site, call); }
void s00162(const formula_call& call) { product_formula<228, 226, 227>(s00162_site, call); }
void s00163(const formula_call& call) { ratio_formula<230, 229, 126>(s00163_site, call); }
void s00164(const formula_call& call) { factor_formula<231, 230>(s00164_site, call, 1.0F, false); }
void s00165(const formula_call& call) { factor_formula<232, 230>(s00165_site, call, 1.0F, true); }
void s00166(const formula_call& call) { index_formula<233, 231>(s00166_site, call, false); }
void s00167(const formula_call& call) { gap_of_normal_formula<234, 230, 231, 232>(s00167_site, call, false); }

// QXTR_FEED(x) = SUM(g: QXTR_FEEDrx(g, x)), the same for food and crops
void s00168(const formula_call& call) { column_totals(s00168_site, call, out<239>(), c<235>(), 1); }
void s00169(const formula_call& call) { column_totals(s00169_site, call, out<240>(), c<236>(), 1); }
void s00170(const formula_call& call) { column_totals(s00170_site, call, out<241>(), c<237>(), 1); }
// QXTR_rx = QXTR_FEEDrx + QXTR_FOODrx + QXTR_CROPrx and QXTR = QXTR_FEED + QXTR_FOOD + QXTR_CROP, in
// single precision, the first two added first
void s00171(const formula_call& call) {
  each(s00171_site, call, out<238>(),
       [a = c<235>(), b = c<236>(), d = c<237>()](F&, I g, I x) { return a(g, x) + b(g, x) + d(g, x); });
}
void s00172(const formula_call& call) {
  each(s00172_site, call, out<242>(), [a = c<239>(), b = c<240>(), d = c<241>()](F&, I x) { return a(x) + b(x) + d(x); });
}
// QXTR_all = SUM(x: QXTR(x))
void s00173(const formula_call& call) {
  each(s00173_site, call, out<243>(), [q = c<242>()](F&) { return sum(23, [&](I x) { return q(x); }); });
}

using namespace regions;
constexpr auto table = statements_of(
    formula_statement(s00157_site, s00157, passes::every), formula_statement(s00158_site, s00158, passes::every),
    formula_statement(s00159_site, s00159, passes::every),
    data_statement(895), data_statement(896), data_statement(897),
    formula_statement(s00160_site, s00160, passes::first), formula_statement(s00161_site, s00161, passes::first),
    formula_statement(s00162_site, s00162, passes::first),
    formula_statement(s00163_site, s00163, passes::every), formula_statement(s00164_site, s00164, passes::every),
    formula_statement(s00165_site, s00165, passes::every), formula_statement(s00166_site, s00166, passes::every),
    formula_statement(s00167_site, s00167, passes::every),
    set_statement(919), data_statement(938), data_statement(939), data_statement(940),
    formula_statement(s00168_site, s00168, passes::first), formula_statement(s00169_site, s00169, passes::first),
    formula_statement(s00170_site, s00170, passes::first), formula_statement(s00171_site, s00171, passes::first),
    formula_statement(s00172_site, s00172, passes::first), formula_statement(s00173_site, s00173, passes::first),
    group<s00174_site>, group<s00175_site>,
    // The group of SSA ends with the SUBSET statement 970, the first of m00009.
    set_statement(966), subset_statement(967), set_formula_statement(s00176_site, set_formula<s00176_site>), set_statement(968));

static_assert(vz::generated::agrees_with(model, table));

}  // namespace

std::span<const step> statements_m00008() { return table; }
void m00008(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table, pass, errmes); }

}  // namespace agrolat_formulas
