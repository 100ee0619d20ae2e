// Sequencer m00007: the coefficients C00087, C00088 and C00089 that the model compiler introduced
// when it condensed the model (no KAV line), read by the condensed equation of the crop markets.
// Each is, for grid cell g and market m, minus a sum over the regimes of the cell's crop (times its
// non-land or land share) where MAP_GM(g) is m, and 0 at every other market; the formulas run in
// every pass.
#include "models/agrolat_noAdapt_ghg/formula_support.hpp"
#include "models/agrolat_noAdapt_ghg/formulas.hpp"

namespace agrolat_noadapt_ghg_formulas {

namespace {

using vz::generated::at_mapped;
using vz::generated::sum;
using I = std::int32_t;

constexpr formula_site s00077_site{77, 561, 0, "C00087", idx::none, nozd};
constexpr formula_site s00078_site{78, 563, 0, "C00088", idx::none, nozd};
constexpr formula_site s00079_site{79, 565, 0, "C00089", idx::none, nozd};

// Out(g, m) = -SUM(l: term(g, l)) where MAP_GM(g) = m: the sum in double from 0, then negated (an
// empty sum gives -0).
template <class Term>
void market_coefficient(const formula_site& site, const formula_call& call, const vz::generated::lhs<float>& lhs,
                        Term term) {
  at_mapped(site, call, lhs, c<2>(), [&](I g, I) { return -sum(7, [&](I l) { return term(g, l); }); });
}
// C00087 = -SUM(l: QCROPgl * SHR_NLANDgl), C00088 = -SUM(l: QCROPgl), C00089 = -SUM(l: QCROPgl *
// SHR_LANDgl), each product in single precision
void s00077(const formula_call& call) {
  market_coefficient(s00077_site, call, out<87>(), [q = c<16>(), s = c<14>()](I g, I l) { return q(g, l) * s(g, l); });
}
void s00078(const formula_call& call) {
  market_coefficient(s00078_site, call, out<88>(), [q = c<16>()](I g, I l) { return q(g, l); });
}
void s00079(const formula_call& call) {
  market_coefficient(s00079_site, call, out<89>(), [q = c<16>(), s = c<13>()](I g, I l) { return q(g, l) * s(g, l); });
}

constexpr step table[] = {
    formula_statement(s00077_site, s00077, passes::every),
    formula_statement(s00078_site, s00078, passes::every),
    formula_statement(s00079_site, s00079, passes::every),
};
static_assert(vz::generated::agrees_with(model, table));

}  // namespace

std::span<const step> statements_m00007() { return table; }
void m00007(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table, pass, errmes); }

}  // namespace agrolat_noadapt_ghg_formulas
