#include "noadapt_reference.hpp"

#include <string>

#include "benchmark.hpp"
#include "income_fits.hpp"
#include "instance_files.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"

namespace modelkit::noadapt_reference {

namespace {

class evaluation : public formula_evaluation {
 public:
  using formula_evaluation::formula_evaluation;

 private:
  void compute() override;
  void land_and_consumption();
  void trade_feed_and_food();
  void regions_and_uses();
  void condensation();
};

void evaluation::compute() {
  run_part<evaluation>(*this, {{14, &evaluation::land_and_consumption},
                               {36, &evaluation::trade_feed_and_food},
                               {59, &evaluation::regions_and_uses},
                               {79, &evaluation::condensation}});
}

// Formulas 1 to 14: values and shares of the grid cells (zero over zero gives 0.2 for the shares of
// the crop value, 0.5 for the shares of the two waters), crops by market and region, prices,
// per-capita consumption and the income elasticity.
void evaluation::land_and_consumption() {
  switch (routine()) {
    case 1: each2([&](I g, I l) { return a(9, g, l) + a(8, g, l) + a(7, g, l); }); break;
    case 2: each2([&](I g, I l) { return a(5, g, l) + a(11, g, l); }); break;
    case 3: each2([&](I g, I l) { return a(10, g, l) - a(12, g, l); }); break;
    case 4: each2([&](I g, I l) { return zdiv(a(5, g, l), a(10, g, l), 0.2); }); break;
    case 5: each2([&](I g, I l) { return zdiv(a(6, g, l), a(10, g, l), 0.2); }); break;
    case 6: each2([&](I g, I l) { return zdiv(a(11, g, l), a(10, g, l), 0.2); }); break;
    case 7: each2([&](I g, I l) { return zdiv(a(8, g, l), a(9, g, l) + a(8, g, l), 0.5); }); break;
    case 8: each2([&](I g, I l) { return zdiv(a(9, g, l), a(8, g, l) + a(9, g, l), 0.5); }); break;
    case 9: {
      const auto cells = groups(2, 6, 9);
      each1([&](I m) {
        double s = 0.0;
        for (I l = 1; l <= n(7); ++l)
          for (const I g : cells[static_cast<std::size_t>(m - 1)]) s += a(16, g, l);
        return s;
      });
      break;
    }
    case 10: {
      const auto markets = groups(3, 9, 1);
      each1([&](I r) {
        double s = 0.0;
        for (const I m : markets[static_cast<std::size_t>(r - 1)]) s += a(20, m);
        return s;
      });
      break;
    }
    case 11: each2([&](I i, I r) { return div(a(25, i, r), a(24, i, r)); }); break;
    case 12: each2([&](I i, I r) { return div(a(24, i, r), a(28, r)); }); break;
    case 13: each2([&](I i, I r) { return ln(a(27, r)) * a(30, i, map1(5)) + a(30, i, map1(4)); }); break;
    case 14: each2([&](I i, I r) { return a(31, i, r); }); break;
    default: break;
  }
}

// Formulas 15 to 36: imports, available crops, world supply, trade, non-crop feed and food, the
// crop shares of feed and food, and the factors that start at 1.
void evaluation::trade_feed_and_food() {
  const I global = map1(10), local = map1(11), crops = map1(6);
  auto demand = [&](I r) { return sum(3, [&](I j) { return a(33, r, j, global); }); };
  auto crop_share = [&](std::int32_t q, std::int32_t v) {
    each1([&](I r) {
      const double t = a(q, r) * a(26, crops, r);
      return div(t, a(v, r) + t);
    });
  };
  switch (routine()) {
    case 15: each1(demand); break;
    case 16: each1([&](I r) { return a(34, r, local) + a(35, r) - a(21, r); }); break;
    case 17: one(sum(1, [&](I r) { return a(34, r, global); })); break;
    case 18: each1([&](I r) { return a(34, r, global) - demand(r) + static_cast<double>(1.0E-9F); }); break;
    case 19: each1([&](I r) { return a(41, r); }); break;
    case 20: each1([&](I r) { return a(42, r); }); break;
    case 21: crop_share(22, 41); break;
    case 22: each1([&](I r) { return 1.0 - a(45, r); }); break;
    case 23: crop_share(23, 42); break;
    case 24: each1([&](I r) { return 1.0 - a(47, r); }); break;
    default: fill(1.0); break;  // the factors 25 to 36
  }
}

// Formulas 37 to 59: the non-crop factors, the productivity indices and their averages, crops and
// land by region and regime, their totals and yields, and the extra crop uses.
void evaluation::regions_and_uses() {
  const I crops = map1(6), irrigated = map1(12), rainfed = map1(13);
  // [P(crops) * QC / VCONS(e) * AF + PN * QN / VCONS(e) * AFN] * AO
  auto tfp = [&](I e, std::int32_t qc, std::int32_t pn, std::int32_t qn, std::int32_t af, std::int32_t afn,
                 std::int32_t ao) {
    each1([&](I r) {
      const double v = a(25, e, r);
      return (div(a(26, crops, r) * a(qc, r), v) * a(af, r) + div(a(pn, r) * a(qn, r), v) * a(afn, r)) * a(ao, r);
    });
  };
  auto tfp_average = [&](I e, std::int32_t index) {
    const double total = sum(1, [&](I y) { return a(25, e, y); });
    one(sum(1, [&](I y) { return div(a(25, e, y), total) * a(index, y); }));
  };
  auto by_region = [&](std::int32_t x) {
    const auto cells = groups(1, 6, 1);
    each2([&](I r, I l) {
      double s = 0.0;
      for (const I g : cells[static_cast<std::size_t>(r - 1)]) s += a(x, g, l);
      return s;
    });
  };
  auto at_regime = [&](std::int32_t x, I l) { one(sum(1, [&](I r) { return a(x, r, l); })); };
  auto over_regions = [&](std::int32_t x) { each1([&](I j) { return sum(1, [&](I r) { return a(x, r, j); }); }); };
  switch (routine()) {
    case 37:
    case 38: fill(1.0); break;
    case 39: tfp(map1(7), 22, 43, 39, 50, 53, 49); break;
    case 40: tfp_average(map1(7), 63); break;
    case 41: tfp(map1(8), 23, 44, 40, 57, 60, 56); break;
    case 42: tfp_average(map1(8), 65); break;
    case 43: by_region(16); break;
    case 44: at_regime(67, irrigated); break;
    case 45: at_regime(67, rainfed); break;
    case 46: one(a(68) + a(69)); break;
    case 47: by_region(4); break;
    case 48: each1([&](I r) { return sum(7, [&](I l) { return a(71, r, l); }); }); break;
    case 49: at_regime(71, irrigated); break;
    case 50: at_regime(71, rainfed); break;
    case 51: one(a(73) + a(74)); break;
    case 52: each2([&](I r, I l) { return div(a(67, r, l), a(71, r, l)); }); break;
    case 53: each1([&](I r) { return div(a(19, r), a(72, r)); }); break;
    case 54: over_regions(78); break;
    case 55: over_regions(79); break;
    case 56: over_regions(80); break;
    case 57: each2([&](I r, I j) { return a(78, r, j) + a(79, r, j) + a(80, r, j); }); break;
    case 58: each1([&](I j) { return a(82, j) + a(83, j) + a(84, j); }); break;
    case 59: one(sum(21, [&](I j) { return a(85, j); })); break;
    default: break;
  }
}

// Formulas 77 to 79: at the market of grid cell g, minus the sum over the regimes of its crop
// (times its non-land or land share); 0 at every other market.
void evaluation::condensation() {
  auto at_market = [&](auto term) {
    each2([&](I g, I m) { return mapping(2, g) == m ? -sum(7, [&](I l) { return term(g, l); }) : 0.0; });
  };
  switch (routine()) {
    case 77: at_market([&](I g, I l) { return a(16, g, l) * a(14, g, l); }); break;
    case 78: at_market([&](I g, I l) { return a(16, g, l); }); break;
    case 79: at_market([&](I g, I l) { return a(16, g, l) * a(13, g, l); }); break;
    default: break;
  }
}

// The least income elasticity of a demand per head that the data may give (formula 13, adhocEINC);
// the shaping keeps every one at 0.2 or more.
constexpr double least_income_elasticity = 0.1;

// The income elasticities adhocEINC(i, r) = EINC_PAR(i, const) + EINC_PAR(i, slope) ln INC_PC(r)
// (formula 13) of every commodity, at every region's income: 0.2 to 0.5 at the lowest income of the
// instance, rising with ln INC_PC by 0 to 0.5 per unit, so 0.2 to 1.05 over incomes in [0.5, 1.5).
// The generic values, from [0.5, 1.5) each, put the income at which a demand per head turns (its
// elasticity 0) among the regions' incomes; next to it a closure that finds the income per head from
// a demand (the example swap) needs a change of income 1 / elasticity times the demand's, and a few
// per cent of a demand take the income below zero.
constexpr log_income_fit income_elasticities{30, 27, 2, 4, 5, 0.2, 0.3, 0.5};

// The crop value of a grid cell and regime spread over [8, 12) in place of [0.5, 1.5): it covers the
// land value and the three water values (each below 1.5). The base prices of the non-crop feed and
// food inputs are 1, the prices at which the formulas measure their quantities (QNCRPFEED =
// VNCRPFEED, QNCRPFOOD = VNCRPFOOD), so that a value is its price times its quantity.
void shape(instance_values& v) {
  auto& crop = v.real[10 - 1];
  for (std::size_t k = 0; k < crop.size(); ++k)
    crop[k] = 8.0F + (base_value(10, static_cast<std::int64_t>(k)) - 0.5F) * 4.0F;
  for (const std::int32_t price : {43, 44})
    for (float& x : v.real[static_cast<std::size_t>(price - 1)]) x = 1.0F;
  shape_log_income_fit(v, income_elasticities);
  // The crop markets, the crops' uses and the foods' values as a benchmark equilibrium.
  benchmark::calibrate(v, benchmark::noadapt_layout());
}

std::vector<std::string> check(instance_values& v) {
  auto problems = check_formulas(agrolat_noadapt_ghg_model::description, &noadapt_reference::evaluate, v);
  const auto& nonland = v.real[6 - 1];
  for (std::size_t k = 0; k < nonland.size(); ++k)
    if (!(nonland[k] > 0.0F)) {
      problems.push_back("formula 3 (VNLANDgl): a crop value that does not cover the land and water values of cell " +
                         std::to_string(k % static_cast<std::size_t>(v.sizes[6 - 1]) + 1));
      break;
    }
  // Every income elasticity well away from the income at which its demand per head turns.
  const std::string below = values_below(v.real[31 - 1], v.sizes[2 - 1], least_income_elasticity, "income elasticity",
                                         "income elasticities", "commodity");
  if (!below.empty())
    problems.push_back("formula 13 (adhocEINC): " + below +
                       ": a demand per head near the income at which it turns, where a closure that finds the "
                       "income per head from a demand needs a change of income 1 / elasticity times the demand's");
  return problems;
}

}  // namespace

std::vector<double> evaluate(std::int32_t routine, const instance_values& v, std::vector<std::string>* problems) {
  return evaluation(routine, v, problems).run();
}

const data_rules& rules() {
  static const data_rules r{&shape, &check};
  return r;
}

const formula_reference& reference() {
  static const formula_reference r{&agrolat_noadapt_ghg_model::description, &noadapt_reference::evaluate, &rules()};
  return r;
}

}  // namespace modelkit::noadapt_reference
