// Sequencer m00004 (KAV lines 1089 to 1429), every formula first pass only: the non-crop feed and
// food factors, the productivity indices of livestock and processed food with their averages,
// crops and land by region and water regime with their totals and yields, the calorie parameters,
// and the malnutrition count, gap and calorie gap with the per-capita grams.
#include "models/agrolat/formula_support.hpp"
#include "models/agrolat/formulas.hpp"

namespace agrolat_formulas {

namespace {

using vz::generated::by_mapping;
using vz::generated::each;
using vz::generated::fill_all;
using vz::generated::ones;
using vz::generated::indicator_gap;
using vz::generated::map1;
using vz::generated::per_hundred;
using vz::generated::row_totals;
using vz::generated::tfp;
using vz::generated::tfp_average;
using vz::generated::total_at;
using I = std::int32_t;
using F = formula_frame;

constexpr formula_site s00059_site{59, 368, 1089, "AFNCRPFEEDr", idx::none, nozd};
constexpr formula_site s00060_site{60, 369, 1090, "AFNCRPFOODr", idx::none, nozd};
constexpr formula_site s00061_site{61, 376, 1107, "TFP_LVSTOCK", idx::r1, zd};
constexpr formula_site s00062_site{62, 380, 1114, "TFP_LVSTOCKW", idx::y1, zd};
constexpr formula_site s00063_site{63, 384, 1121, "TFP_PROC_FD", idx::r1, zd};
constexpr formula_site s00064_site{64, 388, 1128, "TFP_PROC_FDW", idx::y1, zd};
constexpr formula_site s00065_site{65, 448, 1275, "QCROPrl", idx::none, nozd};
constexpr formula_site s00066_site{66, 450, 1279, "QCROPwi", idx::none, nozd};
constexpr formula_site s00067_site{67, 452, 1281, "QCROPwr", idx::none, nozd};
constexpr formula_site s00068_site{68, 454, 1283, "QCROPw", idx::none, nozd};
constexpr formula_site s00069_site{69, 466, 1292, "QLANDrl", idx::none, nozd};
constexpr formula_site s00070_site{70, 468, 1294, "QLANDr", idx::none, nozd};
constexpr formula_site s00071_site{71, 470, 1296, "QLANDwi", idx::none, nozd};
constexpr formula_site s00072_site{72, 472, 1298, "QLANDwr", idx::none, nozd};
constexpr formula_site s00073_site{73, 474, 1300, "QLANDw", idx::none, nozd};
constexpr formula_site s00074_site{74, 480, 1307, "QYIELDrl", idx::r1l7, zd};
constexpr formula_site s00075_site{75, 482, 1310, "QYIELDr", idx::r1, zd};
constexpr formula_site s00076_site{76, 500, 1372, "slack_cal", idx::none, nozd};
constexpr formula_site s00077_site{77, 501, 1377, "tmp_CAL_COMM", idx::i3g1, nozd};
constexpr formula_site s00078_site{78, 524, 1420, "MAL_COUNT", idx::none, nozd};
constexpr formula_site s00079_site{79, 526, 1422, "MAL_GAP", idx::g1, zd};
constexpr formula_site s00080_site{80, 528, 1424, "CALORIC_GAP", idx::none, nozd};
constexpr formula_site s00081_site{81, 532, 1429, "QPC_GRAM", idx::k3g1, zd};

// TFP_LVSTOCK (livestock: element 13 of set 2) and TFP_PROC_FD (processed food: element 15), and
// their averages weighted by the consumption of the element
void s00061(const formula_call& call) {
  tfp(s00061_site, call, out<95>(), {c<45>(), c<46>(), 11, 13, c<42>(), c<73>(), c<69>(), c<82>(), c<85>(), c<81>()});
}
void s00062(const formula_call& call) { tfp_average(s00062_site, call, out<96>(), c<95>(), c<45>(), 13, 1); }
void s00063(const formula_call& call) {
  tfp(s00063_site, call, out<97>(), {c<45>(), c<46>(), 11, 15, c<43>(), c<74>(), c<70>(), c<89>(), c<92>(), c<88>()});
}
void s00064(const formula_call& call) { tfp_average(s00064_site, call, out<98>(), c<97>(), c<45>(), 15, 1); }

// QCROPrl, QCROPwi, QCROPwr, QCROPw = QCROPwi + QCROPwr
void s00065(const formula_call& call) { by_mapping(s00065_site, call, out<99>(), c<1>(), c<30>(), 6); }
void s00066(const formula_call& call) { total_at(s00066_site, call, out<100>(), c<99>(), 1, 4); }
void s00067(const formula_call& call) { total_at(s00067_site, call, out<101>(), c<99>(), 1, 5); }
void s00068(const formula_call& call) {
  each(s00068_site, call, out<102>(), [wi = c<100>(), wr = c<101>()](F&) { return wi(1) + wr(1); });
}
// QLANDrl, QLANDr = SUM(l: QLANDrl), QLANDwi, QLANDwr, QLANDw = QLANDwi + QLANDwr
void s00069(const formula_call& call) { by_mapping(s00069_site, call, out<103>(), c<1>(), c<5>(), 6); }
void s00070(const formula_call& call) { row_totals(s00070_site, call, out<104>(), c<103>(), 7); }
void s00071(const formula_call& call) { total_at(s00071_site, call, out<105>(), c<103>(), 1, 4); }
void s00072(const formula_call& call) { total_at(s00072_site, call, out<106>(), c<103>(), 1, 5); }
void s00073(const formula_call& call) {
  each(s00073_site, call, out<107>(), [wi = c<105>(), wr = c<106>()](F&) { return wi(1) + wr(1); });
}
// QYIELDrl = QCROPrl / QLANDrl, QYIELDr = QCROPr / QLANDr
void s00074(const formula_call& call) {
  each(s00074_site, call, out<108>(),
       [q = c<99>(), land = c<103>()](F& f, I r, I l) { return f.strict(q(r, l), land(r, l), 1, r, l); });
}
void s00075(const formula_call& call) {
  each(s00075_site, call, out<109>(), [q = c<33>(), land = c<104>()](F& f, I r) { return f.strict(q(r), land(r), 1, r); });
}
// slack_cal = 1.0E-7 (the single-precision constant)
void s00076(const formula_call& call) { fill_all(s00076_site, call, out<113>(), 1.0E-7F); }
// tmp_CAL_COMM = (LOG(INC_PC(g)) * CAL_PAR(i, slope) + CAL_PAR(i, const)) + slack_cal, in double
void s00077(const formula_call& call) {
  each(s00077_site, call, out<112>(), [inc = c<48>(), par = c<110>(), slack = c<113>()](F& f, I i, I g) {
    return vz::generated::log_linear(f, inc(g), par(i, map1(7)), par(i, map1(6)), i, g) + static_cast<double>(slack(i, g));
  });
}
// MAL_COUNT = POP * MAL_INDEX / 100 (single), MAL_GAP, CALORIC_GAP = MAL_GAP * MAL_COUNT
void s00078(const formula_call& call) {
  each(s00078_site, call, out<119>(), [pop = c<49>(), ind = c<116>()](F&, I r) { return per_hundred(pop(r), ind(r)); });
}
void s00079(const formula_call& call) {
  each(s00079_site, call, out<118>(), [mincal = c<121>(), gapind = c<117>(), ind = c<116>()](F& f, I g) {
    return indicator_gap(f, mincal(g), gapind(g), ind(g), g);
  });
}
void s00080(const formula_call& call) {
  each(s00080_site, call, out<120>(), [gap = c<118>(), count = c<119>()](F&, I r) { return gap(r) * count(r); });
}
// QPC_GRAM = QCONS_GRAM * 1000 / POP(g): the product in single, the division strict
void s00081(const formula_call& call) {
  each(s00081_site, call, out<122>(),
       [q = c<115>(), pop = c<49>()](F& f, I k, I g) { return f.strict(q(k, g) * 1000.0F, pop(g), 1, k, g); });
}

constexpr step table[] = {
    // The factors that start at 1.
    formula_statement(s00059_site, ones<s00059_site, out<87>>, passes::first),
    formula_statement(s00060_site, ones<s00060_site, out<94>>, passes::first),
    formula_statement(s00061_site, s00061, passes::first),
    formula_statement(s00062_site, s00062, passes::first),
    formula_statement(s00063_site, s00063, passes::first),
    formula_statement(s00064_site, s00064, passes::first),
    formula_statement(s00065_site, s00065, passes::first),
    formula_statement(s00066_site, s00066, passes::first),
    formula_statement(s00067_site, s00067, passes::first),
    formula_statement(s00068_site, s00068, passes::first),
    formula_statement(s00069_site, s00069, passes::first),
    formula_statement(s00070_site, s00070, passes::first),
    formula_statement(s00071_site, s00071, passes::first),
    formula_statement(s00072_site, s00072, passes::first),
    formula_statement(s00073_site, s00073, passes::first),
    formula_statement(s00074_site, s00074, passes::first),
    formula_statement(s00075_site, s00075, passes::first),
    set_statement(487), subset_statement(488), set_statement(489), subset_statement(490),
    data_statement(492), data_statement(495),
    formula_statement(s00076_site, s00076, passes::first),
    formula_statement(s00077_site, s00077, passes::first),
    data_statement(505), data_statement(520), data_statement(521), data_statement(522), data_statement(523),
    formula_statement(s00078_site, s00078, passes::first),
    formula_statement(s00079_site, s00079, passes::first),
    formula_statement(s00080_site, s00080, passes::first),
    formula_statement(s00081_site, s00081, passes::first),
};

static_assert(vz::generated::agrees_with(model, table));

}  // namespace

std::span<const step> statements_m00004() { return table; }
void m00004(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table, pass, errmes); }

}  // namespace agrolat_formulas
