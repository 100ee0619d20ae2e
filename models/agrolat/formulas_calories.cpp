// Sequencer m00005 (KAV lines 1434 to 1654): per-capita grams and calories, the malnutrition ratio
// with its normal-distribution factors, index and gap (every pass), the aggregates over the
// regions with malnutrition data, crop totals, emissions and yields, and Excalf.
#include "models/agrolat/formula_support.hpp"
#include "models/agrolat/formulas.hpp"

namespace agrolat_formulas {

namespace {

using vz::generated::each;
using vz::generated::map1;
using vz::generated::run_formula;
using vz::generated::set_size;
using vz::generated::sum;
using I = std::int32_t;
using F = formula_frame;

constexpr formula_site s00082_site{82, 535, 1434, "QPC_GRAMW", idx::k3, zd};
constexpr formula_site s00083_site{83, 539, 1439, "QPC_CAL", idx::none, nozd};
constexpr formula_site s00084_site{84, 543, 1445, "QPC_CALW", idx::k3, zd};
constexpr formula_site s00085_site{85, 547, 1450, "CALORIES", idx::none, nozd};
constexpr formula_site s00086_site{86, 552, 1469, "MIN_RATIO", idx::g1, zd};
constexpr formula_site s00087_site{87, 554, 1477, "FACTOR_1", idx::g1, zd};
constexpr formula_site s00088_site{88, 556, 1483, "FACTOR_2", idx::g1, zd};
constexpr formula_site s00089_site{89, 558, 1489, "EM_INDEX", idx::g1, zd};
constexpr formula_site s00090_site{90, 560, 1496, "EM_GAP", idx::g1, zd};
constexpr formula_site s00091_site{91, 567, 1522, "CALORIESW", idx::none, zd};
constexpr formula_site s00092_site{92, 571, 1526, "MIN_CALW", idx::none, zd};
constexpr formula_site s00093_site{93, 575, 1530, "MAL_INDEXW", idx::none, zd};
constexpr formula_site s00094_site{94, 579, 1534, "CALORIC_GAPW", idx::none, nozd};
constexpr formula_site s00095_site{95, 583, 1538, "MAL_COUNTW", idx::none, nozd};
constexpr formula_site s00096_site{96, 587, 1542, "MAL_GAP_INDW", idx::none, zd};
constexpr formula_site s00097_site{97, 591, 1548, "MAL_GAPW", idx::none, zd};
constexpr formula_site s00098_site{98, 597, 1559, "QCRPTOT", idx::none, nozd};
constexpr formula_site s00099_site{99, 599, 1561, "QCRPTOTW", idx::none, nozd};
constexpr formula_site s00100_site{100, 605, 1577, "C_EMISg", idx::none, nozd};
constexpr formula_site s00101_site{101, 613, 1588, "C_QCROPg", idx::none, nozd};
constexpr formula_site s00102_site{102, 617, 1593, "EE_FACTORg", idx::g1, zd};
constexpr formula_site s00103_site{103, 621, 1599, "C_QCROPW", idx::none, nozd};
constexpr formula_site s00104_site{104, 625, 1604, "C_YIELDW", idx::none, zd};
constexpr formula_site s00105_site{105, 629, 1609, "C_EMISW", idx::none, nozd};
constexpr formula_site s00106_site{106, 649, 1654, "Excalf", idx::none, nozd};

// Out(k) = SUM(g: term(k, g)) / SUM(g: POP(g)) for each k of set 3: the divisor formed once,
// before the loop over k; a strict division recording k.
template <class Term>
void per_population(const formula_site& site, const formula_call& call, const vz::generated::lhs<float>& lhs, Term term) {
  run_formula(site, call, [&, pop = c<49>()](F& f) {
    const double den = sum(1, [&](I g) { return pop(g); });
    const I nk = set_size(3);
    for (I k = 1; k <= nk; ++k) {
      const double num = sum(1, [&](I g) { return term(k, g); });
      lhs.values(k) = static_cast<float>(f.strict(num, den, 1, k));
    }
  });
}

// QPC_GRAMW(k) = SUM(g: QCONS_GRAM(k, g)) / SUM(g: POP); QPC_CALW(k) = SUM(g: QPC_CAL * POP) / SUM(g: POP)
void s00082(const formula_call& call) {
  per_population(s00082_site, call, out<123>(), [q = c<115>()](I k, I g) { return q(k, g); });
}
void s00083(const formula_call& call) {
  each(s00083_site, call, out<124>(), [gram = c<122>(), cal = c<111>()](F&, I k, I g) { return gram(k, g) * cal(k, g); });
}
void s00084(const formula_call& call) {
  per_population(s00084_site, call, out<125>(), [q = c<124>(), pop = c<49>()](I k, I g) { return q(k, g) * pop(g); });
}
// CALORIES(g) = SUM(k: CAL_COMM(k, g) * QPC_GRAM(k, g))
void s00085(const formula_call& call) {
  each(s00085_site, call, out<126>(), [cal = c<111>(), gram = c<122>()](F&, I g) {
    return sum(3, [&](I k) { return cal(k, g) * gram(k, g); });
  });
}
// MIN_RATIO = MIN_CAL / CALORIES; FACTOR_1, FACTOR_2 = LOG(MIN_RATIO) / SD_CAL +- SD_CAL * 0.5;
// EM_INDEX; EM_GAP
void s00086(const formula_call& call) { ratio_formula<127, 121, 126>(s00086_site, call); }
void s00087(const formula_call& call) { factor_formula<128, 127>(s00087_site, call, 1.0F, false); }
void s00088(const formula_call& call) { factor_formula<129, 127>(s00088_site, call, 1.0F, true); }
void s00089(const formula_call& call) { index_formula<130, 128>(s00089_site, call, false); }
void s00090(const formula_call& call) { gap_of_normal_formula<131, 127, 128, 129>(s00090_site, call, false); }

// The aggregates over the regions with malnutrition data.
void s00091(const formula_call& call) {
  aggregate_ratio(s00091_site, call, out<132>(), malnutrition_regions,
                  [cal = c<126>(), pop = c<49>()](auto g) { return cal(g) * pop(g); }, [pop = c<49>()](auto g) { return pop(g); });
}
void s00092(const formula_call& call) {
  aggregate_ratio(s00092_site, call, out<133>(), malnutrition_regions,
                  [cal = c<121>(), pop = c<49>()](auto g) { return cal(g) * pop(g); }, [pop = c<49>()](auto g) { return pop(g); });
}
void s00093(const formula_call& call) {
  aggregate_ratio(s00093_site, call, out<134>(), malnutrition_regions, [n = c<119>()](auto g) { return n(g); },
                  [pop = c<49>()](auto g) { return pop(g); }, 100.0);
}
void s00094(const formula_call& call) {
  aggregate_sum(s00094_site, call, out<135>(), malnutrition_regions, [gap = c<120>()](auto g) { return gap(g); });
}
void s00095(const formula_call& call) {
  aggregate_sum(s00095_site, call, out<136>(), malnutrition_regions, [n = c<119>()](auto g) { return n(g); });
}
void s00096(const formula_call& call) {
  aggregate_ratio(s00096_site, call, out<137>(), malnutrition_regions,
                  [pop = c<49>(), ind = c<117>()](auto g) { return pop(g) * ind(g); }, [pop = c<49>()](auto g) { return pop(g); });
}
void s00097(const formula_call& call) {
  aggregate_ratio(s00097_site, call, out<138>(), malnutrition_regions,
                  [n = c<119>(), gap = c<118>()](auto g) { return n(g) * gap(g); }, [n = c<119>()](auto g) { return n(g); });
}
// QCRPTOT = QCRPFEED + QCRPFOOD + QCONS(crops, g), in single precision
void s00098(const formula_call& call) {
  each(s00098_site, call, out<139>(), [feed = c<42>(), food = c<43>(), cons = c<44>()](F&, I g) {
    return feed(g) + food(g) + cons(map1(11), g);
  });
}
// QCRPTOTW: for each g the three values widened and added to the double sum one after the other.
void s00099(const formula_call& call) {
  each(s00099_site, call, out<140>(), [feed = c<42>(), food = c<43>(), cons = c<44>()](F&) {
    const auto crops = map1(11);
    double acc = 0.0;
    const I n = set_size(1);
    for (I g = 1; g <= n; ++g) {
      acc += static_cast<double>(feed(g));
      acc += static_cast<double>(food(g));
      acc += static_cast<double>(cons(crops, g));
    }
    return acc;
  });
}
// C_EMISg = EMIS_HAg * QLANDr, C_QCROPg = C_YIELDg * QLANDr, EE_FACTORg = C_QCROPg / C_EMISg
void s00100(const formula_call& call) { product_formula<142, 141, 104>(s00100_site, call); }
void s00101(const formula_call& call) { product_formula<144, 143, 104>(s00101_site, call); }
void s00102(const formula_call& call) { ratio_formula<145, 144, 142>(s00102_site, call); }
// C_QCROPW = SUM(g: C_QCROPg), C_YIELDW = C_QCROPW / QLANDw, C_EMISW = SUM(g: C_EMISg)
void s00103(const formula_call& call) {
  aggregate_sum(s00103_site, call, out<146>(), all_regions, [v = c<144>()](auto g) { return v(g); });
}
void s00104(const formula_call& call) {
  each(s00104_site, call, out<147>(), [q = c<146>(), land = c<107>()](F& f) { return f.strict(q(1), land(1), 1); });
}
void s00105(const formula_call& call) {
  aggregate_sum(s00105_site, call, out<148>(), all_regions, [v = c<142>()](auto g) { return v(g); });
}
// Excalf(g, a) = CALORIES(g) - Aderf(g, a)
void s00106(const formula_call& call) {
  each(s00106_site, call, out<155>(), [cal = c<126>(), ader = c<151>()](F&, I g, I a) { return cal(g) - ader(g, a); });
}

constexpr step table[] = {
    formula_statement(s00082_site, s00082, passes::first),
    formula_statement(s00083_site, s00083, passes::first),
    formula_statement(s00084_site, s00084, passes::first),
    formula_statement(s00085_site, s00085, passes::first),
    formula_statement(s00086_site, s00086, passes::every),
    formula_statement(s00087_site, s00087, passes::every),
    formula_statement(s00088_site, s00088, passes::every),
    formula_statement(s00089_site, s00089, passes::every),
    formula_statement(s00090_site, s00090, passes::every),
    formula_statement(s00091_site, s00091, passes::first),
    formula_statement(s00092_site, s00092, passes::first),
    formula_statement(s00093_site, s00093, passes::first),
    formula_statement(s00094_site, s00094, passes::first),
    formula_statement(s00095_site, s00095, passes::first),
    formula_statement(s00096_site, s00096, passes::first),
    formula_statement(s00097_site, s00097, passes::first),
    formula_statement(s00098_site, s00098, passes::first),
    formula_statement(s00099_site, s00099, passes::first),
    data_statement(602),
    formula_statement(s00100_site, s00100, passes::first),
    data_statement(609),
    formula_statement(s00101_site, s00101, passes::first),
    formula_statement(s00102_site, s00102, passes::first),
    formula_statement(s00103_site, s00103, passes::first),
    formula_statement(s00104_site, s00104, passes::first),
    formula_statement(s00105_site, s00105, passes::first),
    set_statement(631),
    data_statement(641), data_statement(642), data_statement(643), data_statement(644), data_statement(645), data_statement(646),
    formula_statement(s00106_site, s00106, passes::first),
};

static_assert(vz::generated::agrees_with(model, table));

}  // namespace

std::span<const step> statements_m00005() { return table; }
void m00005(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table, pass, errmes); }

}  // namespace agrolat_formulas
