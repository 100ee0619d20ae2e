// Sequencer m00002 (KAV lines 599 to 883): crop quantities, values and prices by market, region and
// grid cell, consumer prices and per-capita consumption, the ad hoc income and own-price
// elasticities, the regional local price and demand shares, and the flags ISLOCAL and ISGLOBAL.
#include "models/agrolat/formula_support.hpp"
#include "models/agrolat/formulas.hpp"

namespace agrolat_formulas {

namespace {

using vz::generated::each;
using vz::generated::fill_element;
using vz::generated::log_elasticity;
using vz::generated::mapped_total;
using vz::generated::market_total;
using vz::generated::map1;
using vz::generated::run_formula;
using vz::generated::set_size;
using vz::generated::sum;
using I = std::int32_t;
using F = formula_frame;

constexpr formula_site s00018_site{18, 174, 599, "QCROPm", idx::none, nozd};
constexpr formula_site s00019_site{19, 175, 600, "PCROPm", idx::m11, zd};
constexpr formula_site s00020_site{20, 176, 602, "VCROPr", idx::none, nozd};
constexpr formula_site s00021_site{21, 177, 603, "QCROPr", idx::none, nozd};
constexpr formula_site s00022_site{22, 178, 604, "PCROPr", idx::r1, zd};
constexpr formula_site s00023_site{23, 179, 606, "PCROPgl", idx::none, nozd};
constexpr formula_site s00024_site{24, 207, 721, "P", idx::i2r1, zd};
constexpr formula_site s00025_site{25, 210, 725, "PCROP", idx::none, zd};
constexpr formula_site s00026_site{26, 219, 745, "QPC", idx::i2r1, zd};
constexpr formula_site s00027_site{27, 229, 760, "adhocEINC", idx::i2r1, nozd};
constexpr formula_site s00028_site{28, 231, 764, "adhocEOP", idx::i2r1, nozd};
constexpr formula_site s00029_site{29, 233, 770, "EINC", idx::none, nozd};
constexpr formula_site s00030_site{30, 235, 775, "EOP", idx::none, nozd};
constexpr formula_site s00031_site{31, 252, 870, "PCROPr_loc", idx::none, nozd};
constexpr formula_site s00032_site{32, 254, 875, "SHRQDCROPr", idx::r1m14, zd};
constexpr formula_site s00033_site{33, 258, 881, "ISLOCAL", idx::none, nozd};
constexpr formula_site s00034_site{34, 261, 881, "ISLOCAL", idx::none, nozd};
constexpr formula_site s00035_site{35, 263, 883, "ISGLOBAL", idx::none, nozd};
constexpr formula_site s00036_site{36, 264, 883, "ISGLOBAL", idx::none, nozd};

// QCROPm(m) = SUM(l: SUM(g where MAP_GM(g) = m: QCROPgl(g, l)))
void s00018(const formula_call& call) { market_total(s00018_site, call, out<37>(), c<3>(), c<30>(), 6, 7); }
// PCROPm = VCROPm / QCROPm
void s00019(const formula_call& call) {
  each(s00019_site, call, out<36>(), [v = c<38>(), q = c<37>()](F& f, I m) { return f.strict(v(m), q(m), 1, m); });
}
// VCROPr(r) = SUM(m where MAP_MR(m) = r: VCROPm(m)); QCROPr(r) the same of QCROPm
void s00020(const formula_call& call) { mapped_total(s00020_site, call, out<35>(), c<4>(), c<38>(), 11); }
void s00021(const formula_call& call) { mapped_total(s00021_site, call, out<33>(), c<4>(), c<37>(), 11); }
// PCROPr = VCROPr / QCROPr
void s00022(const formula_call& call) {
  each(s00022_site, call, out<34>(), [v = c<35>(), q = c<33>()](F& f, I r) { return f.strict(v(r), q(r), 1, r); });
}
// PCROPgl(g, l) = PCROPr(MAP_GR(g)): the mapping's value used as a position in set 1 untested
// (the mapping check before the routine tests it).
void s00023(const formula_call& call) {
  each(s00023_site, call, out<29>(), [map = c<1>(), p = c<34>()](F&, I g, I) { return p(map(g)); });
}
// P = VCONS / QCONS
void s00024(const formula_call& call) {
  each(s00024_site, call, out<46>(),
       [v = c<45>(), q = c<44>()](F& f, I i, I r) { return f.strict(v(i, r), q(i, r), 1, i, r); });
}
// PCROP = SUM(r: VCROPr) / SUM(r: QCROPr), the numerator first
void s00025(const formula_call& call) {
  each(s00025_site, call, out<47>(), [v = c<35>(), q = c<33>()](F& f) {
    const double num = sum(1, [&](I r) { return v(r); });
    const double den = sum(1, [&](I r) { return q(r); });
    return f.strict(num, den, 1);
  });
}
// QPC = QCONS / POP(r)
void s00026(const formula_call& call) {
  each(s00026_site, call, out<50>(), [q = c<44>(), pop = c<49>()](F& f, I i, I r) { return f.strict(q(i, r), pop(r), 1, i, r); });
}
// adhocEINC = LOG(INC_PC(r)) * EINC_PAR(i, slope) + EINC_PAR(i, const); adhocEOP the same of EOP_PAR
void s00027(const formula_call& call) { log_elasticity(s00027_site, call, out<53>(), c<48>(), c<51>(), 7, 6); }
void s00028(const formula_call& call) { log_elasticity(s00028_site, call, out<54>(), c<48>(), c<52>(), 7, 6); }
// EINC = adhocEINC, EOP = adhocEOP, PCROPr_loc = PCROPr
void s00029(const formula_call& call) { each(s00029_site, call, out<55>(), [v = c<53>()](F&, I i, I r) { return v(i, r); }); }
void s00030(const formula_call& call) { each(s00030_site, call, out<56>(), [v = c<54>()](F&, I i, I r) { return v(i, r); }); }
void s00031(const formula_call& call) { each(s00031_site, call, out<61>(), [v = c<34>()](F&, I r) { return v(r); }); }
// SHRQDCROPr(r, m) = SUM(c: QDCROPr(r, c, m)) / SUM(c: SUM(m': QDCROPr(r, c, m'))): for each r
// (outermost) the divisor first, each inner sum over m' on its own, then the quotient for each m.
void s00032(const formula_call& call) {
  const auto lhs = out<62>();
  run_formula(s00032_site, call, [&, q = c<59>()](F& f) {
    const I nr = set_size(1), nm = set_size(14);
    for (I r = 1; r <= nr; ++r) {
      const double den = sum(3, [&](I k) { return sum(14, [&](I m) { return q(r, k, m); }); });
      for (I m = 1; m <= nm; ++m) {
        const double num = sum(3, [&](I k) { return q(r, k, m); });
        lhs.values(r, m) = static_cast<float>(f.strict(num, den, 1, r, m));
      }
    }
  });
}
// ISLOCAL(local) = 1, ISLOCAL(global) = 0, ISGLOBAL(global) = 1, ISGLOBAL(local) = 0
void s00033(const formula_call& call) { fill_element(s00033_site, call, out<63>(), 8, 1.0F); }
void s00034(const formula_call& call) { fill_element(s00034_site, call, out<63>(), 9, 0.0F); }
void s00035(const formula_call& call) { fill_element(s00035_site, call, out<64>(), 9, 1.0F); }
void s00036(const formula_call& call) { fill_element(s00036_site, call, out<64>(), 8, 0.0F); }

constexpr step table[] = {
    formula_statement(s00018_site, s00018, passes::first),
    formula_statement(s00019_site, s00019, passes::first),
    mapping_check(4),
    formula_statement(s00020_site, s00020, passes::first),
    formula_statement(s00021_site, s00021, passes::first),
    formula_statement(s00022_site, s00022, passes::first),
    mapping_check(1),
    formula_statement(s00023_site, s00023, passes::first),
    data_statement(189), data_statement(192), data_statement(195), data_statement(201), data_statement(204),
    formula_statement(s00024_site, s00024, passes::first),
    formula_statement(s00025_site, s00025, passes::first),
    data_statement(213), data_statement(216),
    formula_statement(s00026_site, s00026, passes::first),
    data_statement(221), data_statement(223),
    set_statement(225), subset_statement(226), set_statement(227), subset_statement(228),
    formula_statement(s00027_site, s00027, passes::every),
    formula_statement(s00028_site, s00028, passes::every),
    formula_statement(s00029_site, s00029, passes::every),
    formula_statement(s00030_site, s00030, passes::every),
    set_statement(239), data_statement(241), data_statement(243), data_statement(246), data_statement(249),
    formula_statement(s00031_site, s00031, passes::first),
    formula_statement(s00032_site, s00032, passes::every),
    set_statement(256), subset_statement(257),
    formula_statement(s00033_site, s00033, passes::first),
    set_statement(259), subset_statement(260),
    formula_statement(s00034_site, s00034, passes::first),
    formula_statement(s00035_site, s00035, passes::first),
    formula_statement(s00036_site, s00036, passes::first),
    set_statement(265), subset_statement(266), subset_statement(268),
};

static_assert(vz::generated::agrees_with(model, table));

}  // namespace

std::span<const step> statements_m00002() { return table; }
void m00002(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table, pass, errmes); }

}  // namespace agrolat_formulas
