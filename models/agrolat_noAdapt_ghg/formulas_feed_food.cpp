// Sequencer m00002 (instruction groups 162 to 262): the reads of crop demand and supply by market
// type, imports, available crops, world supply and regional crop trade, non-crop feed and food with
// the crop shares of feed and food (every pass), and twelve feed and food factors that start at 1.
#include "models/agrolat_noAdapt_ghg/formula_support.hpp"
#include "models/agrolat_noAdapt_ghg/formulas.hpp"

namespace agrolat_noadapt_ghg_formulas {

namespace {

using vz::generated::complement;
using vz::generated::crop_share;
using vz::generated::each;
using vz::generated::map1;
using vz::generated::sum;
using vz::generated::total_at;
using vz::generated::trade_balance;
using vz::generated::ones;
using I = std::int32_t;
using F = formula_frame;

constexpr formula_site s00015_site{15, 178, 598, "QCROPr_imp", idx::none, nozd};
constexpr formula_site s00016_site{16, 183, 602, "QCRP_AVL", idx::none, nozd};
constexpr formula_site s00017_site{17, 188, 615, "QSCROPw", idx::none, nozd};
constexpr formula_site s00018_site{18, 193, 627, "QCRPTRADEr", idx::none, nozd};
constexpr formula_site s00019_site{19, 215, 668, "QNCRPFEED", idx::none, nozd};
constexpr formula_site s00020_site{20, 216, 670, "QNCRPFOOD", idx::none, nozd};
constexpr formula_site s00021_site{21, 217, 674, "SHRCRPFEED", idx::r1, zd};
constexpr formula_site s00022_site{22, 218, 677, "SHRNCRPFEED", idx::none, nozd};
constexpr formula_site s00023_site{23, 219, 679, "SHRCRPFOOD", idx::r1, zd};
constexpr formula_site s00024_site{24, 220, 682, "SHRNCRPFOOD", idx::none, nozd};
constexpr formula_site s00025_site{25, 251, 725, "AOCRPFEED", idx::none, nozd};
constexpr formula_site s00026_site{26, 252, 726, "AOCRPFOOD", idx::none, nozd};
constexpr formula_site s00027_site{27, 253, 727, "AFCRPFEED", idx::none, nozd};
constexpr formula_site s00028_site{28, 254, 728, "AFCRPFOOD", idx::none, nozd};
constexpr formula_site s00029_site{29, 255, 729, "AFNCRPFEED", idx::none, nozd};
constexpr formula_site s00030_site{30, 256, 730, "AFNCRPFOOD", idx::none, nozd};
constexpr formula_site s00031_site{31, 257, 731, "AFCRPFEEDW", idx::none, nozd};
constexpr formula_site s00032_site{32, 258, 732, "AFCRPFOODW", idx::none, nozd};
constexpr formula_site s00033_site{33, 259, 733, "AFNCRPFEEDW", idx::none, nozd};
constexpr formula_site s00034_site{34, 260, 734, "AFNCRPFOODW", idx::none, nozd};
constexpr formula_site s00035_site{35, 261, 735, "AFCRPFEEDr", idx::none, nozd};
constexpr formula_site s00036_site{36, 262, 736, "AFCRPFOODr", idx::none, nozd};

// The market types global and local: the one elements of subset mappings 10 and 11 (in set 16).
constexpr I global = 10, local = 11;

// QCROPr_imp(r) = SUM(j: QDCROPr(r, j, global))
void s00015(const formula_call& call) {
  each(s00015_site, call, out<35>(), [qd = c<33>()](F&, I r) {
    const auto e = map1(global);
    return sum(3, [&](I j) { return qd(r, j, e); });
  });
}
// QCRP_AVL = (QSCROPr(r, local) + QCROPr_imp) - QCRPBIOF, in single precision
void s00016(const formula_call& call) {
  each(s00016_site, call, out<36>(), [qs = c<34>(), imp = c<35>(), biof = c<21>()](F&, I r) {
    return (qs(r, map1(local)) + imp(r)) - biof(r);
  });
}
// QSCROPw = SUM(r: QSCROPr(r, global)); QCRPTRADEr = QSCROPr(r, global) - SUM(j: QDCROPr(r, j,
// global)) + 1.0E-9
void s00017(const formula_call& call) { total_at(s00017_site, call, out<37>(), c<34>(), 1, global); }
void s00018(const formula_call& call) { trade_balance(s00018_site, call, out<38>(), c<34>(), c<33>(), 3, global); }
// QNCRPFEED = VNCRPFEED, QNCRPFOOD = VNCRPFOOD
void s00019(const formula_call& call) { each(s00019_site, call, out<39>(), [v = c<41>()](F&, I r) { return v(r); }); }
void s00020(const formula_call& call) { each(s00020_site, call, out<40>(), [v = c<42>()](F&, I r) { return v(r); }); }
// SHRCRPFEED = t / (VNCRPFEED + t) with t = QCRPFEED * P(crops, r), SHRNCRPFEED = 1 - SHRCRPFEED;
// the same for food (crops: the one element of subset mapping 6)
void s00021(const formula_call& call) { crop_share(s00021_site, call, out<45>(), c<22>(), c<41>(), c<26>(), 6); }
void s00022(const formula_call& call) { complement(s00022_site, call, out<46>(), c<45>()); }
void s00023(const formula_call& call) { crop_share(s00023_site, call, out<47>(), c<23>(), c<42>(), c<26>(), 6); }
void s00024(const formula_call& call) { complement(s00024_site, call, out<48>(), c<47>()); }

constexpr step table[] = {
    set_statement(162), subset_statement(163), set_statement(167), data_statement(170), data_statement(173),
    set_statement(176), subset_statement(177),
    formula_statement(s00015_site, s00015, passes::first),
    set_statement(181), subset_statement(182),
    formula_statement(s00016_site, s00016, passes::first),
    formula_statement(s00017_site, s00017, passes::first),
    formula_statement(s00018_site, s00018, passes::first),
    data_statement(211), data_statement(212), data_statement(213), data_statement(214),
    formula_statement(s00019_site, s00019, passes::first),
    formula_statement(s00020_site, s00020, passes::first),
    formula_statement(s00021_site, s00021, passes::every),
    formula_statement(s00022_site, s00022, passes::every),
    formula_statement(s00023_site, s00023, passes::every),
    formula_statement(s00024_site, s00024, passes::every),
    // The factors that start at 1.
    formula_statement(s00025_site, ones<s00025_site, out<49>>, passes::first),
    formula_statement(s00026_site, ones<s00026_site, out<56>>, passes::first),
    formula_statement(s00027_site, ones<s00027_site, out<50>>, passes::first),
    formula_statement(s00028_site, ones<s00028_site, out<57>>, passes::first),
    formula_statement(s00029_site, ones<s00029_site, out<53>>, passes::first),
    formula_statement(s00030_site, ones<s00030_site, out<60>>, passes::first),
    formula_statement(s00031_site, ones<s00031_site, out<51>>, passes::first),
    formula_statement(s00032_site, ones<s00032_site, out<58>>, passes::first),
    formula_statement(s00033_site, ones<s00033_site, out<54>>, passes::first),
    formula_statement(s00034_site, ones<s00034_site, out<61>>, passes::first),
    formula_statement(s00035_site, ones<s00035_site, out<52>>, passes::first),
    formula_statement(s00036_site, ones<s00036_site, out<59>>, passes::first),
};
static_assert(vz::generated::agrees_with(model, table));

}  // namespace

std::span<const step> statements_m00002() { return table; }
void m00002(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table, pass, errmes); }

}  // namespace agrolat_noadapt_ghg_formulas
