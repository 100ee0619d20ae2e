// Sequencer m00003 (KAV lines 938 to 1088): the regional supply shares of the crop markets, the
// supply and demand crop prices, the regional crop trade, non-crop feed and food, the crop and
// non-crop shares of feed and food, and twelve feed and food factors that start at 1.
#include "models/agrolat/formula_support.hpp"
#include "models/agrolat/formulas.hpp"

namespace agrolat_formulas {

namespace {

using vz::generated::complement;
using vz::generated::crop_share;
using vz::generated::each;
using vz::generated::map1;
using vz::generated::share_of_sum;
using vz::generated::sum;
using vz::generated::trade_balance;
using vz::generated::ones;
using I = std::int32_t;
using F = formula_frame;

constexpr formula_site s00037_site{37, 280, 938, "SHRQSCROPr", idx::r1m14, zd};
constexpr formula_site s00038_site{38, 286, 961, "PCROP_QS", idx::none, zd};
constexpr formula_site s00039_site{39, 290, 966, "PCROP_QD", idx::none, zd};
constexpr formula_site s00040_site{40, 294, 971, "QCRPTRADEr", idx::none, nozd};
constexpr formula_site s00041_site{41, 320, 1020, "QNCRPFEED", idx::none, nozd};
constexpr formula_site s00042_site{42, 321, 1022, "QNCRPFOOD", idx::none, nozd};
constexpr formula_site s00043_site{43, 322, 1026, "SHRCRPFEED", idx::r1, zd};
constexpr formula_site s00044_site{44, 323, 1029, "SHRNCRPFEED", idx::none, nozd};
constexpr formula_site s00045_site{45, 324, 1031, "SHRCRPFOOD", idx::r1, zd};
constexpr formula_site s00046_site{46, 325, 1034, "SHRNCRPFOOD", idx::none, nozd};
constexpr formula_site s00047_site{47, 356, 1077, "AOCRPFEED", idx::none, nozd};
constexpr formula_site s00048_site{48, 357, 1078, "AOCRPFOOD", idx::none, nozd};
constexpr formula_site s00049_site{49, 358, 1079, "AFCRPFEED", idx::none, nozd};
constexpr formula_site s00050_site{50, 359, 1080, "AFCRPFOOD", idx::none, nozd};
constexpr formula_site s00051_site{51, 360, 1081, "AFNCRPFEED", idx::none, nozd};
constexpr formula_site s00052_site{52, 361, 1082, "AFNCRPFOOD", idx::none, nozd};
constexpr formula_site s00053_site{53, 362, 1083, "AFCRPFEEDW", idx::none, nozd};
constexpr formula_site s00054_site{54, 363, 1084, "AFCRPFOODW", idx::none, nozd};
constexpr formula_site s00055_site{55, 364, 1085, "AFNCRPFEEDW", idx::none, nozd};
constexpr formula_site s00056_site{56, 365, 1086, "AFNCRPFOODW", idx::none, nozd};
constexpr formula_site s00057_site{57, 366, 1087, "AFCRPFEEDr", idx::none, nozd};
constexpr formula_site s00058_site{58, 367, 1088, "AFCRPFOODr", idx::none, nozd};

// SHRQSCROPr(r, m) = QSCROPr(r, m) / SUM(k: QSCROPr(r, k))
void s00037(const formula_call& call) {
  share_of_sum(s00037_site, call, out<65>(), [q = c<60>()](I r, I k) { return q(r, k); });
}
// PCROP_QS = SUM(r: VCROPr) / SUM(r: QCROPr); PCROP_QD the same of VCONS and QCONS of crops
void s00038(const formula_call& call) {
  each(s00038_site, call, out<66>(), [v = c<35>(), q = c<33>()](F& f) {
    const double num = sum(1, [&](I r) { return v(r); });
    const double den = sum(1, [&](I r) { return q(r); });
    return f.strict(num, den, 1);
  });
}
void s00039(const formula_call& call) {
  each(s00039_site, call, out<67>(), [v = c<45>(), q = c<44>()](F& f) {
    const auto crops = map1(11);
    const double num = sum(1, [&](I r) { return v(crops, r); });
    const double den = sum(1, [&](I r) { return q(crops, r); });
    return f.strict(num, den, 1);
  });
}
// QCRPTRADEr(r) = QSCROPr(r, global) - SUM(c: QDCROPr(r, c, global)) + 1.0E-9, in double
void s00040(const formula_call& call) { trade_balance(s00040_site, call, out<68>(), c<60>(), c<59>(), 3, 9); }
// QNCRPFEED = VNCRPFEED, QNCRPFOOD = VNCRPFOOD
void s00041(const formula_call& call) { each(s00041_site, call, out<69>(), [v = c<71>()](F&, I r) { return v(r); }); }
void s00042(const formula_call& call) { each(s00042_site, call, out<70>(), [v = c<72>()](F&, I r) { return v(r); }); }

// SHRCRPFEED = h / (VNCRPFEED + h) with h = QCRPFEED * P(crops, r), SHRNCRPFEED = 1 - SHRCRPFEED;
// the same for food
void s00043(const formula_call& call) { crop_share(s00043_site, call, out<77>(), c<42>(), c<71>(), c<46>(), 11); }
void s00044(const formula_call& call) { complement(s00044_site, call, out<78>(), c<77>()); }
void s00045(const formula_call& call) { crop_share(s00045_site, call, out<79>(), c<43>(), c<72>(), c<46>(), 11); }
void s00046(const formula_call& call) { complement(s00046_site, call, out<80>(), c<79>()); }

constexpr step table[] = {
    set_statement(269), subset_statement(270), subset_statement(272), set_statement(273), subset_statement(274), subset_statement(276),
    formula_statement(s00037_site, s00037, passes::every),
    formula_statement(s00038_site, s00038, passes::first),
    formula_statement(s00039_site, s00039, passes::first),
    formula_statement(s00040_site, s00040, passes::first),
    data_statement(314), data_statement(315), data_statement(316), data_statement(317), data_statement(318), data_statement(319),
    formula_statement(s00041_site, s00041, passes::first),
    formula_statement(s00042_site, s00042, passes::first),
    formula_statement(s00043_site, s00043, passes::every),
    formula_statement(s00044_site, s00044, passes::every),
    formula_statement(s00045_site, s00045, passes::every),
    formula_statement(s00046_site, s00046, passes::every),
    // The factors that start at 1.
    formula_statement(s00047_site, ones<s00047_site, out<81>>, passes::first),
    formula_statement(s00048_site, ones<s00048_site, out<88>>, passes::first),
    formula_statement(s00049_site, ones<s00049_site, out<82>>, passes::first),
    formula_statement(s00050_site, ones<s00050_site, out<89>>, passes::first),
    formula_statement(s00051_site, ones<s00051_site, out<85>>, passes::first),
    formula_statement(s00052_site, ones<s00052_site, out<92>>, passes::first),
    formula_statement(s00053_site, ones<s00053_site, out<83>>, passes::first),
    formula_statement(s00054_site, ones<s00054_site, out<90>>, passes::first),
    formula_statement(s00055_site, ones<s00055_site, out<86>>, passes::first),
    formula_statement(s00056_site, ones<s00056_site, out<93>>, passes::first),
    formula_statement(s00057_site, ones<s00057_site, out<84>>, passes::first),
    formula_statement(s00058_site, ones<s00058_site, out<91>>, passes::first),
};

static_assert(vz::generated::agrees_with(model, table));

}  // namespace

std::span<const step> statements_m00003() { return table; }
void m00003(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table, pass, errmes); }

}  // namespace agrolat_formulas
