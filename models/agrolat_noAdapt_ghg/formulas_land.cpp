// Sequencer m00001 (instruction groups 4 to 160): the first sets and subsets, the reads of the
// mappings and of the land, water and crop values of the grid cells, their sums and shares (under
// ZERODIVIDE defaults), crops by market and by region, consumer prices and per-capita consumption,
// and the income elasticity.
#include "models/agrolat_noAdapt_ghg/formula_support.hpp"
#include "models/agrolat_noAdapt_ghg/formulas.hpp"

namespace agrolat_noadapt_ghg_formulas {

namespace {

using vz::generated::cell_share;
using vz::generated::each;
using vz::generated::log_elasticity;
using vz::generated::mapped_total;
using vz::generated::market_total;
using I = std::int32_t;
using F = formula_frame;

// ---- The formula rows: routine, instruction group, KAV line, coefficient, recorded indices ----
constexpr formula_site s00001_site{1, 70, 306, "VWATERgl", idx::none, nozd};
constexpr formula_site s00002_site{2, 71, 308, "VLNDWTRgl", idx::none, nozd};
constexpr formula_site s00003_site{3, 72, 309, "VNLANDgl", idx::none, nozd};
constexpr formula_site s00004_site{4, 77, 322, "SHR_LANDgl", idx::g6l7, zd};
constexpr formula_site s00005_site{5, 78, 325, "SHR_NLANDgl", idx::g6l7, zd};
constexpr formula_site s00006_site{6, 79, 327, "SHR_WATERgl", idx::g6l7, zd};
constexpr formula_site s00007_site{7, 95, 358, "SHR_SinSGgl", idx::g6l7, zd};
constexpr formula_site s00008_site{8, 96, 361, "SHR_GinSGgl", idx::g6l7, zd};
constexpr formula_site s00009_site{9, 108, 410, "QCROPm", idx::none, nozd};
constexpr formula_site s00010_site{10, 109, 413, "QCROPr", idx::none, nozd};
constexpr formula_site s00011_site{11, 132, 459, "P", idx::i2r1, zd};
constexpr formula_site s00012_site{12, 141, 479, "QPC", idx::i2r1, zd};
constexpr formula_site s00013_site{13, 149, 491, "adhocEINC", idx::i2r1, nozd};
constexpr formula_site s00014_site{14, 151, 497, "EINC", idx::none, nozd};

// VWATERgl = (VWATGRDgl + VWATSRFgl) + VWEQPTgl, VLNDWTRgl = VLANDgl + VWATERgl,
// VNLANDgl = VCROPgl - VLNDWTRgl, in single precision
void s00001(const formula_call& call) {
  each(s00001_site, call, out<11>(),
       [grd = c<9>(), srf = c<8>(), eqpt = c<7>()](F&, I g, I l) { return (grd(g, l) + srf(g, l)) + eqpt(g, l); });
}
void s00002(const formula_call& call) {
  each(s00002_site, call, out<12>(), [land = c<5>(), water = c<11>()](F&, I g, I l) { return land(g, l) + water(g, l); });
}
void s00003(const formula_call& call) {
  each(s00003_site, call, out<6>(), [crop = c<10>(), lw = c<12>()](F&, I g, I l) { return crop(g, l) - lw(g, l); });
}

// The value of coefficient N at (g, l).
template <std::int32_t N>
auto at() {
  return [v = c<N>()](I g, I l) { return v(g, l); };
}
// SHR_LANDgl = VLANDgl / VCROPgl, SHR_NLANDgl = VNLANDgl / VCROPgl, SHR_WATERgl = VWATERgl / VCROPgl
void s00004(const formula_call& call) { cell_share(s00004_site, call, out<13>(), at<5>(), at<10>()); }
void s00005(const formula_call& call) { cell_share(s00005_site, call, out<14>(), at<6>(), at<10>()); }
void s00006(const formula_call& call) { cell_share(s00006_site, call, out<15>(), at<11>(), at<10>()); }
// SHR_SinSGgl = VWATSRFgl / (VWATGRDgl + VWATSRFgl), SHR_GinSGgl = VWATGRDgl / (VWATSRFgl +
// VWATGRDgl): the divisor summed in single precision
void s00007(const formula_call& call) {
  cell_share(s00007_site, call, out<17>(), at<8>(), [grd = c<9>(), srf = c<8>()](I g, I l) { return grd(g, l) + srf(g, l); });
}
void s00008(const formula_call& call) {
  cell_share(s00008_site, call, out<18>(), at<9>(), [srf = c<8>(), grd = c<9>()](I g, I l) { return srf(g, l) + grd(g, l); });
}
// QCROPm(m) = SUM(l: SUM(g where MAP_GM(g) = m: QCROPgl(g, l))), QCROPr(r) = SUM(m where MAP_MR(m) =
// r: QCROPm(m))
void s00009(const formula_call& call) { market_total(s00009_site, call, out<20>(), c<2>(), c<16>(), 6, 7); }
void s00010(const formula_call& call) { mapped_total(s00010_site, call, out<19>(), c<3>(), c<20>(), 9); }
// P = VCONS / QCONS, QPC = QCONS / POP(r): strict divisions recording i and r
void s00011(const formula_call& call) {
  each(s00011_site, call, out<26>(),
       [v = c<25>(), q = c<24>()](F& f, I i, I r) { return f.strict(v(i, r), q(i, r), 1, i, r); });
}
void s00012(const formula_call& call) {
  each(s00012_site, call, out<29>(),
       [q = c<24>(), pop = c<28>()](F& f, I i, I r) { return f.strict(q(i, r), pop(r), 1, i, r); });
}
// adhocEINC = LOGE(INC_PC(r)) * EINC_PAR(i, slope) + EINC_PAR(i, const), EINC = adhocEINC
void s00013(const formula_call& call) { log_elasticity(s00013_site, call, out<31>(), c<27>(), c<30>(), 5, 4); }
void s00014(const formula_call& call) {
  each(s00014_site, call, out<32>(), [v = c<31>()](F&, I i, I r) { return v(i, r); });
}

constexpr step table[] = {
    set_statement(4), set_statement(5), set_statement(6), subset_statement(7), set_statement(8),
    subset_statement(9), set_statement(10), set_statement(11), set_statement(12), set_statement(13),
    subset_statement(14), data_statement(16), set_statement(17),
    data_statement(19), data_statement(21), data_statement(64), data_statement(65), data_statement(66),
    data_statement(67), data_statement(68), data_statement(69),
    formula_statement(s00001_site, s00001, passes::every),
    formula_statement(s00002_site, s00002, passes::every),
    formula_statement(s00003_site, s00003, passes::first),
    zerodivide_default(0.2F, 73),
    formula_statement(s00004_site, s00004, passes::every),
    formula_statement(s00005_site, s00005, passes::every),
    formula_statement(s00006_site, s00006, passes::every),
    data_statement(85),
    zerodivide_default(0.5F, 92),
    formula_statement(s00007_site, s00007, passes::every),
    formula_statement(s00008_site, s00008, passes::every),
    mapping_check(2),
    formula_statement(s00009_site, s00009, passes::first),
    mapping_check(3),
    formula_statement(s00010_site, s00010, passes::first),
    data_statement(114), data_statement(117), data_statement(120), data_statement(126), data_statement(129),
    formula_statement(s00011_site, s00011, passes::first),
    data_statement(135), data_statement(138),
    formula_statement(s00012_site, s00012, passes::first),
    data_statement(143),
    set_statement(145), subset_statement(146), set_statement(147), subset_statement(148),
    formula_statement(s00013_site, s00013, passes::every),
    formula_statement(s00014_site, s00014, passes::every),
    set_statement(153), subset_statement(154), set_statement(156), subset_statement(157), set_statement(159),
    subset_statement(160),
};
static_assert(vz::generated::agrees_with(model, table));

}  // namespace

std::span<const step> statements_m00001() { return table; }
void m00001(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table, pass, errmes); }

}  // namespace agrolat_noadapt_ghg_formulas
