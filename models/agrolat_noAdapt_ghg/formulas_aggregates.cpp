// Sequencer m00003 (instruction groups 263 to 410), every formula first pass only: the non-crop
// feed and food factors, the productivity indices of livestock and processed food with their
// averages, crops and land by region and water regime with their totals and yields, and the extra
// crop uses (QXTR) by region, by use and in all.
#include "models/agrolat_noAdapt_ghg/formula_support.hpp"
#include "models/agrolat_noAdapt_ghg/formulas.hpp"

namespace agrolat_noadapt_ghg_formulas {

namespace {

using vz::generated::by_mapping;
using vz::generated::column_totals;
using vz::generated::each;
using vz::generated::row_totals;
using vz::generated::sum;
using vz::generated::tfp;
using vz::generated::tfp_average;
using vz::generated::total_at;
using vz::generated::ones;
using I = std::int32_t;
using F = formula_frame;

constexpr formula_site s00037_site{37, 263, 737, "AFNCRPFEEDr", idx::none, nozd};
constexpr formula_site s00038_site{38, 264, 738, "AFNCRPFOODr", idx::none, nozd};
constexpr formula_site s00039_site{39, 271, 755, "TFP_LVSTOCK", idx::r1, zd};
constexpr formula_site s00040_site{40, 275, 762, "TFP_LVSTOCKW", idx::y1, zd};
constexpr formula_site s00041_site{41, 279, 769, "TFP_PROC_FD", idx::r1, zd};
constexpr formula_site s00042_site{42, 283, 776, "TFP_PROC_FDW", idx::y1, zd};
constexpr formula_site s00043_site{43, 334, 894, "QCROPrl", idx::none, nozd};
constexpr formula_site s00044_site{44, 338, 898, "QCROPwi", idx::none, nozd};
constexpr formula_site s00045_site{45, 342, 900, "QCROPwr", idx::none, nozd};
constexpr formula_site s00046_site{46, 344, 902, "QCROPw", idx::none, nozd};
constexpr formula_site s00047_site{47, 356, 911, "QLANDrl", idx::none, nozd};
constexpr formula_site s00048_site{48, 358, 913, "QLANDr", idx::none, nozd};
constexpr formula_site s00049_site{49, 360, 915, "QLANDwi", idx::none, nozd};
constexpr formula_site s00050_site{50, 362, 917, "QLANDwr", idx::none, nozd};
constexpr formula_site s00051_site{51, 364, 919, "QLANDw", idx::none, nozd};
constexpr formula_site s00052_site{52, 370, 926, "QYIELDrl", idx::r1l7, zd};
constexpr formula_site s00053_site{53, 372, 929, "QYIELDr", idx::r1, zd};
constexpr formula_site s00054_site{54, 400, 970, "QXTR_FEED", idx::none, nozd};
constexpr formula_site s00055_site{55, 402, 972, "QXTR_FOOD", idx::none, nozd};
constexpr formula_site s00056_site{56, 404, 974, "QXTR_CROP", idx::none, nozd};
constexpr formula_site s00057_site{57, 406, 976, "QXTR_rx", idx::none, nozd};
constexpr formula_site s00058_site{58, 408, 978, "QXTR", idx::none, nozd};
constexpr formula_site s00059_site{59, 410, 980, "QXTR_all", idx::none, nozd};

// The elements of set 2 (the one elements of subset mappings 6 to 8) and the regimes of set 7
// (subset mappings 12 and 13).
constexpr I crops = 6, livestock = 7, procfood = 8, irrigated = 12, rainfed = 13;

// TFP_LVSTOCK = [P(crops, r) * QCRPFEED / VCONS(livestock, r) * AFCRPFEED + PNCRPFEED * QNCRPFEED /
// VCONS(livestock, r) * AFNCRPFEED] * AOCRPFEED and its average weighted by VCONS(livestock, y);
// TFP_PROC_FD the same of the food coefficients and processed food
void s00039(const formula_call& call) {
  tfp(s00039_site, call, out<63>(), {c<25>(), c<26>(), crops, livestock, c<22>(), c<43>(), c<39>(), c<50>(), c<53>(), c<49>()});
}
void s00040(const formula_call& call) { tfp_average(s00040_site, call, out<64>(), c<63>(), c<25>(), livestock, 1); }
void s00041(const formula_call& call) {
  tfp(s00041_site, call, out<65>(), {c<25>(), c<26>(), crops, procfood, c<23>(), c<44>(), c<40>(), c<57>(), c<60>(), c<56>()});
}
void s00042(const formula_call& call) { tfp_average(s00042_site, call, out<66>(), c<65>(), c<25>(), procfood, 1); }

// X + Y of two single values, in single precision.
template <std::int32_t Out, std::int32_t X, std::int32_t Y>
void sum_of_two(const formula_site& site, const formula_call& call) {
  each(site, call, out<Out>(), [x = c<X>(), y = c<Y>()](F&) { return x(1) + y(1); });
}
// QCROPrl(r, l) = SUM(g where MAP_GR(g) = r: QCROPgl(g, l)), QCROPwi = SUM(r: QCROPrl(r,
// irrigated)), QCROPwr the same of rainfed, QCROPw = QCROPwi + QCROPwr
void s00043(const formula_call& call) { by_mapping(s00043_site, call, out<67>(), c<1>(), c<16>(), 6); }
void s00044(const formula_call& call) { total_at(s00044_site, call, out<68>(), c<67>(), 1, irrigated); }
void s00045(const formula_call& call) { total_at(s00045_site, call, out<69>(), c<67>(), 1, rainfed); }
void s00046(const formula_call& call) { sum_of_two<70, 68, 69>(s00046_site, call); }
// QLANDrl, QLANDr = SUM(l: QLANDrl), QLANDwi, QLANDwr, QLANDw = QLANDwi + QLANDwr
void s00047(const formula_call& call) { by_mapping(s00047_site, call, out<71>(), c<1>(), c<4>(), 6); }
void s00048(const formula_call& call) { row_totals(s00048_site, call, out<72>(), c<71>(), 7); }
void s00049(const formula_call& call) { total_at(s00049_site, call, out<73>(), c<71>(), 1, irrigated); }
void s00050(const formula_call& call) { total_at(s00050_site, call, out<74>(), c<71>(), 1, rainfed); }
void s00051(const formula_call& call) { sum_of_two<75, 73, 74>(s00051_site, call); }
// QYIELDrl = QCROPrl / QLANDrl (l outer, r inner), QYIELDr = QCROPr / QLANDr: strict divisions
void s00052(const formula_call& call) {
  each(s00052_site, call, out<76>(),
       [q = c<67>(), land = c<71>()](F& f, I r, I l) { return f.strict(q(r, l), land(r, l), 1, r, l); });
}
void s00053(const formula_call& call) {
  each(s00053_site, call, out<77>(), [q = c<19>(), land = c<72>()](F& f, I r) { return f.strict(q(r), land(r), 1, r); });
}
// QXTR_FEED(j) = SUM(r: QXTR_FEEDrx(r, j)), the same for food and crops
void s00054(const formula_call& call) { column_totals(s00054_site, call, out<82>(), c<78>(), 1); }
void s00055(const formula_call& call) { column_totals(s00055_site, call, out<83>(), c<79>(), 1); }
void s00056(const formula_call& call) { column_totals(s00056_site, call, out<84>(), c<80>(), 1); }
// QXTR_rx = (QXTR_FEEDrx + QXTR_FOODrx) + QXTR_CROPrx and QXTR = (QXTR_FEED + QXTR_FOOD) + QXTR_CROP,
// in single precision
void s00057(const formula_call& call) {
  each(s00057_site, call, out<81>(),
       [a = c<78>(), b = c<79>(), d = c<80>()](F&, I r, I j) { return (a(r, j) + b(r, j)) + d(r, j); });
}
void s00058(const formula_call& call) {
  each(s00058_site, call, out<85>(), [a = c<82>(), b = c<83>(), d = c<84>()](F&, I j) { return (a(j) + b(j)) + d(j); });
}
// QXTR_all = SUM(j: QXTR(j))
void s00059(const formula_call& call) {
  each(s00059_site, call, out<86>(), [q = c<85>()](F&) { return sum(21, [&](I j) { return q(j); }); });
}

constexpr step table[] = {
    // The factors that start at 1.
    formula_statement(s00037_site, ones<s00037_site, out<55>>, passes::first),
    formula_statement(s00038_site, ones<s00038_site, out<62>>, passes::first),
    formula_statement(s00039_site, s00039, passes::first),
    formula_statement(s00040_site, s00040, passes::first),
    formula_statement(s00041_site, s00041, passes::first),
    formula_statement(s00042_site, s00042, passes::first),
    mapping_check(1),
    formula_statement(s00043_site, s00043, passes::first),
    set_statement(336), subset_statement(337),
    formula_statement(s00044_site, s00044, passes::first),
    set_statement(340), subset_statement(341),
    formula_statement(s00045_site, s00045, passes::first),
    formula_statement(s00046_site, s00046, passes::first),
    formula_statement(s00047_site, s00047, passes::first),
    formula_statement(s00048_site, s00048, passes::first),
    formula_statement(s00049_site, s00049, passes::first),
    formula_statement(s00050_site, s00050, passes::first),
    formula_statement(s00051_site, s00051, passes::first),
    formula_statement(s00052_site, s00052, passes::first),
    formula_statement(s00053_site, s00053, passes::first),
    set_statement(375), data_statement(394), data_statement(395), data_statement(396),
    formula_statement(s00054_site, s00054, passes::first),
    formula_statement(s00055_site, s00055, passes::first),
    formula_statement(s00056_site, s00056, passes::first),
    formula_statement(s00057_site, s00057, passes::first),
    formula_statement(s00058_site, s00058, passes::first),
    formula_statement(s00059_site, s00059, passes::first),
};
static_assert(vz::generated::agrees_with(model, table));

}  // namespace

std::span<const step> statements_m00003() { return table; }
void m00003(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table, pass, errmes); }

}  // namespace agrolat_noadapt_ghg_formulas
