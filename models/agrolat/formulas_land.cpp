// Sequencer m00001: the opening stretch of the model (KAV lines 132 to 597): the first sets and
// subsets, the reads of the land, water and crop values, the flag ISIRRI, the land and water values
// of each grid cell and regime with their shares (under ZERODIVIDE defaults), and VCROPm.
#include "models/agrolat/formula_support.hpp"
#include "models/agrolat/formulas.hpp"

namespace agrolat_formulas {

namespace {

using vz::generated::cell_share;
using vz::generated::each;
using vz::generated::fill_element;
using vz::generated::market_total;
using vz::generated::row_totals;
using I = std::int32_t;
using F = formula_frame;

// ---- The formula rows: routine, instruction group, KAV line, coefficient, recorded indices ----
constexpr formula_site s00001_site{1, 20, 132, "ISIRRI", idx::none, nozd};
constexpr formula_site s00002_site{2, 23, 132, "ISIRRI", idx::none, nozd};
constexpr formula_site s00003_site{3, 79, 323, "VWATERgl", idx::none, nozd};
constexpr formula_site s00004_site{4, 80, 325, "VLNDWTRgl", idx::none, nozd};
constexpr formula_site s00005_site{5, 81, 326, "VNLANDgl", idx::none, nozd};
constexpr formula_site s00006_site{6, 82, 327, "VLANDg", idx::none, nozd};
constexpr formula_site s00007_site{7, 91, 355, "SHR_LANDgl", idx::g6l7, zd};
constexpr formula_site s00008_site{8, 92, 358, "SHR_NLANDgl", idx::g6l7, zd};
constexpr formula_site s00009_site{9, 93, 360, "SHR_WATERgl", idx::g6l7, zd};
constexpr formula_site s00010_site{10, 95, 364, "SHR_LinLWgl", idx::g6l7, zd};
constexpr formula_site s00011_site{11, 96, 367, "SHR_WinLWgl", idx::g6l7, zd};
constexpr formula_site s00012_site{12, 99, 373, "SHR_VLANDgl", idx::g6l7, zd};
constexpr formula_site s00013_site{13, 100, 377, "QLANDg", idx::none, nozd};
constexpr formula_site s00014_site{14, 101, 379, "SHR_QLANDgl", idx::g6l7, zd};
constexpr formula_site s00015_site{15, 139, 468, "SHR_SinSGgl", idx::g6l7, zd};
constexpr formula_site s00016_site{16, 140, 471, "SHR_GinSGgl", idx::g6l7, zd};
constexpr formula_site s00017_site{17, 173, 597, "VCROPm", idx::none, nozd};

// ISIRRI(irrigated) = 1, ISIRRI(rainfed) = 0: the one element of subset mappings 4 and 5.
void s00001(const formula_call& call) { fill_element(s00001_site, call, out<2>(), 4, 1.0F); }
void s00002(const formula_call& call) { fill_element(s00002_site, call, out<2>(), 5, 0.0F); }

// VWATERgl = (VWATSRFgl + VWATGRDgl) + VWEQPTgl
void s00003(const formula_call& call) {
  each(s00003_site, call, out<12>(),
       [srf = c<9>(), grd = c<10>(), eqpt = c<8>()](F&, I g, I l) { return (srf(g, l) + grd(g, l)) + eqpt(g, l); });
}
// VLNDWTRgl = VLANDgl + VWATERgl
void s00004(const formula_call& call) {
  each(s00004_site, call, out<13>(), [land = c<6>(), water = c<12>()](F&, I g, I l) { return land(g, l) + water(g, l); });
}
// VNLANDgl = VCROPgl - VLNDWTRgl
void s00005(const formula_call& call) {
  each(s00005_site, call, out<7>(), [crop = c<11>(), lw = c<13>()](F&, I g, I l) { return crop(g, l) - lw(g, l); });
}
// VLANDg = SUM(l: VLANDgl)
void s00006(const formula_call& call) { row_totals(s00006_site, call, out<14>(), c<6>(), 7); }

// VWATSRFgl + VWATGRDgl, in single precision.
float water_of_the_ground(I g, I l) { return c<9>()(g, l) + c<10>()(g, l); }

// SHR_LANDgl = VLANDgl / VCROPgl, SHR_NLANDgl = VNLANDgl / VCROPgl, SHR_WATERgl = VWATERgl / VCROPgl
void s00007(const formula_call& call) { cell_share(s00007_site, call, out<16>(), at_gl<6>(), at_gl<11>()); }
void s00008(const formula_call& call) { cell_share(s00008_site, call, out<17>(), at_gl<7>(), at_gl<11>()); }
void s00009(const formula_call& call) { cell_share(s00009_site, call, out<18>(), at_gl<12>(), at_gl<11>()); }
// SHR_LinLWgl = VLANDgl / VLNDWTRgl, SHR_WinLWgl = VWATERgl / VLNDWTRgl
void s00010(const formula_call& call) { cell_share(s00010_site, call, out<19>(), at_gl<6>(), at_gl<13>()); }
void s00011(const formula_call& call) { cell_share(s00011_site, call, out<20>(), at_gl<12>(), at_gl<13>()); }
// SHR_VLANDgl = VLANDgl / VLANDg(g)
void s00012(const formula_call& call) { cell_share(s00012_site, call, out<22>(), at_gl<6>(), at_g<14>()); }
// QLANDg = SUM(l: QLANDgl)
void s00013(const formula_call& call) { row_totals(s00013_site, call, out<15>(), c<5>(), 7); }
// SHR_QLANDgl = QLANDgl / QLANDg(g)
void s00014(const formula_call& call) { cell_share(s00014_site, call, out<21>(), at_gl<5>(), at_g<15>()); }
// SHR_SinSGgl = VWATSRFgl / (VWATSRFgl + VWATGRDgl), SHR_GinSGgl = VWATGRDgl / (...): the
// divisor summed in single precision.
void s00015(const formula_call& call) { cell_share(s00015_site, call, out<31>(), at_gl<9>(), water_of_the_ground); }
void s00016(const formula_call& call) { cell_share(s00016_site, call, out<32>(), at_gl<10>(), water_of_the_ground); }
// VCROPm(m) = SUM(l: SUM(g where MAP_GM(g) = m: VCROPgl(g, l)))
void s00017(const formula_call& call) { market_total(s00017_site, call, out<38>(), c<3>(), c<11>(), 6, 7); }

using vz::generated::passes;
constexpr step table[] = {
    set_statement(4),    set_statement(5),    set_statement(6),    subset_statement(7),  set_statement(8),    subset_statement(9),  set_statement(10),
    set_statement(11),   set_statement(12),   set_statement(13),   subset_statement(14), data_statement(16),  set_statement(18),    subset_statement(19),
    formula_statement(s00001_site, s00001, passes::first),
    set_statement(21),   subset_statement(22),
    formula_statement(s00002_site, s00002, passes::first),
    set_statement(24),   data_statement(26),  data_statement(28),  data_statement(73),   data_statement(74),  data_statement(75),   data_statement(76),
    data_statement(77),  data_statement(78),
    formula_statement(s00003_site, s00003, passes::every),
    formula_statement(s00004_site, s00004, passes::every),
    formula_statement(s00005_site, s00005, passes::first),
    formula_statement(s00006_site, s00006, passes::every),
    zerodivide_default(0.2F, 83),
    formula_statement(s00007_site, s00007, passes::every),
    formula_statement(s00008_site, s00008, passes::every),
    formula_statement(s00009_site, s00009, passes::every),
    zerodivide_default(0.5F, 94),
    formula_statement(s00010_site, s00010, passes::every),
    formula_statement(s00011_site, s00011, passes::every),
    zerodivide_default(0.5F, 97),
    formula_statement(s00012_site, s00012, passes::every),
    formula_statement(s00013_site, s00013, passes::every),
    formula_statement(s00014_site, s00014, passes::every),
    data_statement(109), data_statement(110), data_statement(111), data_statement(112),  data_statement(113), data_statement(114),  data_statement(129),
    zerodivide_default(0.5F, 136),
    formula_statement(s00015_site, s00015, passes::every),
    formula_statement(s00016_site, s00016, passes::every),
    data_statement(171), data_statement(172),
    mapping_check(3),
    formula_statement(s00017_site, s00017, passes::first),
};

static_assert(vz::generated::agrees_with(model, table));

}  // namespace

std::span<const step> statements_m00001() { return table; }
void m00001(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table, pass, errmes); }

}  // namespace agrolat_formulas
