// The data of an instance as the kit makes them: a model's rules shape its base data, and an
// instance whose data would make a run fail (a mapping value outside its codomain, a divisor of
// zero, a logarithm of a value not above zero) is refused before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "agrolat_reference.hpp"
#include "descriptions.hpp"
#include "instance_files.hpp"
#include "instance_values.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "noadapt_reference.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using modelkit::instance_values;

// The base data of a model's example instance at a scale, before its rules shape them.
instance_values values_of(const vz::model_desc::model& m, const vz::model_desc::instance& inst, std::int32_t scale) {
  auto all = modelkit::instance_elements(m, inst, scale);
  for (const auto& s : m.sets)
    if (s.kind == vz::model_desc::set_kind::listed) all[static_cast<std::size_t>(s.number - 1)] = {std::string(s.elements)};
  return modelkit::base_values(m, all);
}
instance_values agrolat_values(std::int32_t scale) {
  return values_of(agrolat_model::description, agrolat_model::example, scale);
}
instance_values noadapt_values(std::int32_t scale) {
  return values_of(agrolat_noadapt_ghg_model::description, agrolat_noadapt_ghg_model::example, scale);
}

class InstanceData : public vz::test::VzTest {};

TEST_F(InstanceData, AgrolatsRulesSetTheCalorieLimitsRelativeToTheCalories) {
  instance_values v = agrolat_values(2);
  const auto& rules = modelkit::agrolat_reference::rules();
  rules.shape(v);
  // The calories of each region, from the per-capita grams, as the formulas compute them.
  instance_values with_grams = v;
  const auto grams = modelkit::agrolat_reference::evaluate(81, with_grams);
  with_grams.real[121].assign(grams.begin(), grams.end());
  const auto calories = modelkit::agrolat_reference::evaluate(85, with_grams);
  for (const std::int32_t limit : {121, 184, 201, 218, 229}) {
    const auto& values = v.real[static_cast<std::size_t>(limit - 1)];
    ASSERT_EQ(values.size(), calories.size());
    for (std::size_t g = 0; g < values.size(); ++g) {
      const double ratio = values[g] / calories[g];
      EXPECT_GE(ratio, 0.499) << limit;
      EXPECT_LT(ratio, 1.501) << limit;
    }
  }
  for (const float x : v.real[10]) {  // VCROPgl
    EXPECT_GE(x, 8.0F);
    EXPECT_LT(x, 12.0F);
  }
  EXPECT_TRUE(rules.check(v).empty());
}

TEST_F(InstanceData, ADivisorOfZeroIsFoundWithItsFormula) {
  const auto& rules = modelkit::agrolat_reference::rules();
  struct row {
    const char* what;
    std::int32_t coefficient;  // set to 0 at element k
    std::size_t element;
    std::string problem;  // the start of the first problem
  };
  const row table[] = {
      {"a region without population", 49, 2, "formula 26 (QPC): a divisor of zero"},
      {"no income", 48, 0, "formula 27 (adhocEINC): the logarithm of a value not above zero"},
      {"a consumption with no quantity", 44, 5, "formula 24 (P): a divisor of zero"},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.what);
    instance_values v = agrolat_values(1);
    rules.shape(v);
    v.real[static_cast<std::size_t>(r.coefficient - 1)][r.element] = 0.0F;
    const auto problems = rules.check(v);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front().substr(0, r.problem.size()), r.problem);
  }
}

TEST_F(InstanceData, ARegionWithoutACropMarketIsFound) {
  // Fewer markets than regions leave regions without a crop market, whose price divides by 0.
  instance_values v = agrolat_values(1);
  v.integer[3].assign(v.integer[3].size(), 1);  // every market in the first region
  modelkit::agrolat_reference::rules().shape(v);
  const auto problems = modelkit::agrolat_reference::rules().check(v);
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems.front(), "formula 22 (PCROPr): a divisor of zero");
}

TEST_F(InstanceData, AnInstanceThatWouldFailIsNotWritten) {
  // The example with 6 markets for its 17 regions: 11 regions without a crop market.
  std::vector<vz::model_desc::set_instance> sets(std::begin(agrolat_model::instance_sets),
                                                 std::end(agrolat_model::instance_sets));
  for (auto& s : sets)
    if (s.set == 11) s.size = 6;
  vz::model_desc::instance inst = agrolat_model::example;
  inst.sets = sets;
  const std::string why = modelkit::write_instance(agrolat_model::description, inst, dir().string(), 1);
  EXPECT_EQ(why, "the instance's data would make a run fail: formula 22 (PCROPr): a divisor of zero (and 10 more)");
  EXPECT_TRUE(fs::is_empty(dir()));
}

TEST_F(InstanceData, TheScaledInstancesOfTheProgramsAreSound) {
  for (const std::int32_t scale : {1, 2, 3, 5}) {
    instance_values v = agrolat_values(scale);
    const auto& rules = modelkit::agrolat_reference::rules();
    rules.shape(v);
    EXPECT_TRUE(rules.check(v).empty()) << scale;
  }
  const auto* k = modelkit::find_model("agrolat");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->rules, &modelkit::agrolat_reference::rules());
}

// A relation PAR(i, const) + PAR(i, slope) ln INC_PC(r) of a model's data, worked out here in double
// precision from the base data, the parameters found by the names of the PARK elements: by region,
// i fastest.
std::vector<double> log_income_relation(const vz::model_desc::model& m, const vz::model_desc::instance& inst,
                                        std::int32_t scale, const instance_values& v, std::int32_t parameters,
                                        std::int32_t income, std::int32_t first_set) {
  const auto el = modelkit::instance_elements(m, inst, scale);
  const auto& park = el[5 - 1];
  const auto at = [&](const char* name) {
    return static_cast<std::int64_t>(std::find(park.begin(), park.end(), name) - park.begin()) + 1;
  };
  const std::int64_t at_const = at("const"), at_slope = at("slope");
  EXPECT_LE(at_const, static_cast<std::int64_t>(park.size()));
  EXPECT_LE(at_slope, static_cast<std::int64_t>(park.size()));
  const std::int64_t first = v.sizes[static_cast<std::size_t>(first_set - 1)], regions = v.sizes[1 - 1];
  std::vector<double> x;
  for (std::int64_t r = 1; r <= regions; ++r)
    for (std::int64_t i = 1; i <= first; ++i)
      x.push_back(static_cast<double>(v.at(parameters, i, at_const)) +
                  static_cast<double>(v.at(parameters, i, at_slope)) * std::log(static_cast<double>(v.at(income, r))));
  return x;
}

// agrolat's income elasticities adhocEINC = EINC_PAR(i, const) + EINC_PAR(i, slope) ln INC_PC (the
// weight of the income per head in E_QPC) lie between 0.2 and 1.05 at every size, and its fitted
// calories tmp_CAL_COMM = CAL_PAR(i, const) + CAL_PAR(i, slope) ln INC_PC + slack_cal between 0.5
// and 2.05 (each 0.2 to 0.5, or 0.5 to 1.5, at the lowest income of the instance, and rising with
// it): above zero at base, where the generic parameters left fitted calories below zero at twice the
// example and above, and elasticities below zero at every size.
TEST_F(InstanceData, AgrolatsIncomeElasticitiesAndFittedCaloriesStayInTheirBandsAtEverySize) {
  const auto& rules = modelkit::agrolat_reference::rules();
  for (const std::int32_t scale : {1, 2, 3, 10, 30}) {
    SCOPED_TRACE(scale);
    instance_values v = agrolat_values(scale);
    {
      // The generic parameters, before the rules shape them, cross zero from twice the example on.
      const auto generic = log_income_relation(agrolat_model::description, agrolat_model::example, scale, v, 110, 48, 3);
      if (scale >= 2) {
        EXPECT_LT(*std::min_element(generic.begin(), generic.end()), 0.0);
      }
    }
    rules.shape(v);
    EXPECT_TRUE(rules.check(v).empty());
    struct band {
      std::int32_t parameters, first_set, held;
      double low, high, slack;
    };
    for (const band b : {band{51, 2, 53, 0.2, 1.05, 0.0}, band{110, 3, 112, 0.5, 2.05, static_cast<double>(1.0e-7F)}}) {
      SCOPED_TRACE(b.parameters);
      const auto x = log_income_relation(agrolat_model::description, agrolat_model::example, scale, v, b.parameters, 48,
                                         b.first_set);
      ASSERT_EQ(x.size(), static_cast<std::size_t>(v.sizes[0]) * static_cast<std::size_t>(v.sizes[static_cast<std::size_t>(b.first_set - 1)]));
      for (const double e : x) {
        EXPECT_GE(e + b.slack, b.low - 1e-6);
        EXPECT_LT(e + b.slack, b.high + 1e-6);
      }
      // The program's formula gives the same values (the check leaves them in v).
      const auto& held = v.real[static_cast<std::size_t>(b.held - 1)];
      ASSERT_EQ(held.size(), x.size());
      for (std::size_t k = 0; k < x.size(); ++k) ASSERT_NEAR(held[k], x[k] + b.slack, 1e-5) << k;
    }
  }
}

// The kit refuses agrolat's data with an income elasticity or a fitted calorie value below 0.1,
// naming how many and the lowest: a commodity whose elasticity is 0.05 in every region, a food whose
// fitted calories are -0.2 in every region, and the kit's generic parameters at ten times the
// example.
TEST_F(InstanceData, AgrolatsIncomeElasticitiesAndFittedCaloriesNearZeroAreRefused) {
  const auto& rules = modelkit::agrolat_reference::rules();
  const std::string elasticities_why =
      "): a demand per head near the income at which it turns, where a closure that finds the income per head "
      "from the calories needs a change of income 1 / elasticity times the demand's";
  const std::string calories_why =
      "): fitted calories near or below zero, whose percentage change divides by their level and which a fall of "
      "the income per head takes below zero";
  {
    instance_values v = agrolat_values(1);
    rules.shape(v);
    const std::int64_t procfood = 3, livestock = 2;
    v.real[51 - 1][static_cast<std::size_t>(v.offset(51, procfood, 1))] = 0.05F;  // const
    v.real[51 - 1][static_cast<std::size_t>(v.offset(51, procfood, 2))] = 0.0F;   // slope
    v.real[110 - 1][static_cast<std::size_t>(v.offset(110, livestock, 1))] = -0.2F;
    v.real[110 - 1][static_cast<std::size_t>(v.offset(110, livestock, 2))] = 0.0F;
    const auto problems = rules.check(v);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0],
              "formula 27 (adhocEINC): 17 income elasticities below 0.1 (the least 0.05, of commodity 3 in region 1" +
                  elasticities_why);
    EXPECT_EQ(problems[1],
              "formula 77 (tmp_CAL_COMM): 17 fitted calorie values below 0.1 (the least -0.2, of food commodity 2 in "
              "region 1" + calories_why);
  }
  {
    instance_values v = agrolat_values(10);
    rules.shape(v);
    for (const std::int32_t c : {51, 110}) {
      auto& par = v.real[static_cast<std::size_t>(c - 1)];
      for (std::size_t k = 0; k < par.size(); ++k) par[k] = modelkit::base_value(c, static_cast<std::int64_t>(k));
    }
    const auto problems = rules.check(v);
    ASSERT_EQ(problems.size(), 2u);
    struct expected {
      std::int32_t parameters, first_set;
      double slack;
      std::string start, why;
    };
    const expected table[] = {
        {51, 2, 0.0, "formula 27 (adhocEINC): ", elasticities_why},
        {110, 3, static_cast<double>(1.0e-7F), "formula 77 (tmp_CAL_COMM): ", calories_why},
    };
    for (std::size_t t = 0; t < 2; ++t) {
      const expected& x = table[t];
      const auto e = log_income_relation(agrolat_model::description, agrolat_model::example, 10, v, x.parameters, 48,
                                         x.first_set);
      std::size_t below = 0, least = 0;
      for (std::size_t k = 0; k < e.size(); ++k)
        if (static_cast<float>(e[k] + x.slack) < 0.1F) {
          if (below == 0 || e[k] < e[least]) least = k;
          ++below;
        }
      ASSERT_GT(below, 0u);
      const auto first = static_cast<std::size_t>(v.sizes[static_cast<std::size_t>(x.first_set - 1)]);
      char least_figure[32];
      std::snprintf(least_figure, sizeof least_figure, "%.4g", static_cast<double>(static_cast<float>(e[least] + x.slack)));
      EXPECT_EQ(problems[t], x.start + std::to_string(below) + (x.parameters == 51 ? " income elasticities" : " fitted calorie values") +
                                 " below 0.1 (the least " + least_figure + ", of " +
                                 (x.parameters == 51 ? "commodity " : "food commodity ") +
                                 std::to_string(least % first + 1) + " in region " + std::to_string(least / first + 1) +
                                 x.why);
    }
  }
}

// ---- agrolat_noAdapt_ghg ----

TEST_F(InstanceData, AgrolatNoAdaptGhgsCropValuesCoverTheLandAndWaterValues) {
  const auto& rules = modelkit::noadapt_reference::rules();
  for (const std::int32_t scale : {1, 2, 3, 5}) {
    instance_values v = noadapt_values(scale);
    rules.shape(v);
    for (const float x : v.real[9]) {  // VCROPgl
      ASSERT_GE(x, 8.0F);
      ASSERT_LT(x, 12.0F);
    }
    EXPECT_TRUE(rules.check(v).empty()) << scale;
    const auto& nonland = v.real[5];  // VNLANDgl, computed by the check
    EXPECT_GT(*std::min_element(nonland.begin(), nonland.end()), 0.0F) << scale;
  }
  const auto* k = modelkit::find_model("agrolat_noAdapt_ghg");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->rules, &modelkit::noadapt_reference::rules());
}

TEST_F(InstanceData, WhatWouldMakeARunOfAgrolatNoAdaptGhgFailIsFound) {
  const auto& rules = modelkit::noadapt_reference::rules();
  struct row {
    const char* what;
    std::function<void(instance_values&)> change;
    std::string problem;  // the first problem
  };
  auto zero = [](std::int32_t c, std::size_t k) {
    return [c, k](instance_values& v) { v.real[static_cast<std::size_t>(c - 1)][k] = 0.0F; };
  };
  const row table[] = {
      {"a region without population", zero(28, 2), "formula 12 (QPC): a divisor of zero"},
      {"a consumption without quantity", zero(24, 5), "formula 11 (P): a divisor of zero"},
      {"no income", zero(27, 0), "formula 13 (adhocEINC): the logarithm of a value not above zero"},
      {"no consumption of livestock anywhere",
       [](instance_values& v) {
         for (std::int32_t r = 1; r <= v.sizes[0]; ++r) v.real[24][static_cast<std::size_t>(v.offset(25, v.maps[6][0], r))] = 0.0F;
       },
       "formula 39 (TFP_LVSTOCK): a divisor of zero"},
      {"a region without grid cells", [](instance_values& v) { v.integer[0][16] = 1; v.integer[0][33] = 1; },
       "formula 52 (QYIELDrl): a divisor of zero"},
      {"a mapping beyond its codomain", [](instance_values& v) { v.integer[1][0] = 18; },
       "mapping MAP_GM: the value 18 of element 1 is not an element of MKT"},
      {"a crop value below the land and water values", [](instance_values& v) { v.real[9][3] = 1.0F; },
       "formula 3 (VNLANDgl): a crop value that does not cover the land and water values of cell 4"},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.what);
    instance_values v = noadapt_values(1);
    rules.shape(v);
    r.change(v);
    const auto problems = rules.check(v);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front(), r.problem);
  }
}

// The income elasticities of agrolat_noAdapt_ghg's data, EINC(i, r) = EINC_PAR(i, const) +
// EINC_PAR(i, slope) ln INC_PC(r) (adhocEINC), worked out here in double precision from the base
// data, the parameters found by the names of their elements: by region, commodity fastest.
std::vector<double> noadapt_income_elasticities(const instance_values& v, std::int32_t scale) {
  const auto el = modelkit::instance_elements(agrolat_noadapt_ghg_model::description, agrolat_noadapt_ghg_model::example, scale);
  const auto& park = el[5 - 1];
  const auto at = [&](const char* name) {
    return static_cast<std::int64_t>(std::find(park.begin(), park.end(), name) - park.begin()) + 1;
  };
  const std::int64_t at_const = at("const"), at_slope = at("slope");
  EXPECT_LE(at_const, static_cast<std::int64_t>(park.size()));
  EXPECT_LE(at_slope, static_cast<std::int64_t>(park.size()));
  const std::int64_t commodities = v.sizes[2 - 1], regions = v.sizes[1 - 1];
  std::vector<double> e;
  for (std::int64_t r = 1; r <= regions; ++r)
    for (std::int64_t i = 1; i <= commodities; ++i)
      e.push_back(static_cast<double>(v.at(30, i, at_const)) +
                  static_cast<double>(v.at(30, i, at_slope)) * std::log(static_cast<double>(v.at(27, r))));
  return e;
}

// Every income elasticity lies between 0.2 and 1.05 at every size (0.2 to 0.5 at the lowest income
// of the instance), far from the income at which a demand per head turns (elasticity 0): the swap
// of the kit's Command files, which finds the income per head from the demand for processed food,
// needs a change of income of the demand's over the elasticity.
TEST_F(InstanceData, AgrolatNoAdaptGhgsIncomeElasticitiesStayAwayFromZeroAtEverySize) {
  const auto& rules = modelkit::noadapt_reference::rules();
  for (const std::int32_t scale : {1, 2, 3, 10, 30}) {
    SCOPED_TRACE(scale);
    instance_values v = noadapt_values(scale);
    rules.shape(v);
    EXPECT_TRUE(rules.check(v).empty());
    const auto e = noadapt_income_elasticities(v, scale);
    ASSERT_EQ(e.size(), static_cast<std::size_t>(v.sizes[0]) * static_cast<std::size_t>(v.sizes[1]));
    for (const double x : e) {
      EXPECT_GE(x, 0.2 - 1e-6);
      EXPECT_LT(x, 1.05 + 1e-6);
    }
    // The program's formula gives the same values (the check leaves them in v).
    const auto& held = v.real[31 - 1];
    ASSERT_EQ(held.size(), e.size());
    for (std::size_t k = 0; k < e.size(); ++k) EXPECT_NEAR(held[k], e[k], 1e-5) << k;
  }
}

// The kit refuses elasticities below 0.1: a commodity whose elasticity is 0.05 in every region, and
// the kit's generic parameters (each in [0.5, 1.5)) at ten times the example, with which the
// swap's income per head of region r036 fell below zero ("E-loge of zero or of a negative number").
TEST_F(InstanceData, AgrolatNoAdaptGhgsIncomeElasticitiesNearZeroAreRefused) {
  const auto& rules = modelkit::noadapt_reference::rules();
  const std::string why =
      "): a demand per head near the income at which it turns, where a closure that finds the income per head "
      "from a demand needs a change of income 1 / elasticity times the demand's";
  {
    instance_values v = noadapt_values(1);
    rules.shape(v);
    const std::int64_t procfood = 3;
    v.real[30 - 1][static_cast<std::size_t>(v.offset(30, procfood, 1))] = 0.05F;  // const
    v.real[30 - 1][static_cast<std::size_t>(v.offset(30, procfood, 2))] = 0.0F;   // slope
    const auto problems = rules.check(v);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "formula 13 (adhocEINC): 17 income elasticities below 0.1 (the least 0.05, of commodity 3 in region 1" + why);
  }
  {
    instance_values v = noadapt_values(10);
    rules.shape(v);
    auto& par = v.real[30 - 1];
    for (std::size_t k = 0; k < par.size(); ++k) par[k] = modelkit::base_value(30, static_cast<std::int64_t>(k));
    const auto e = noadapt_income_elasticities(v, 10);
    std::size_t below = 0, least = 0;
    for (std::size_t k = 0; k < e.size(); ++k)
      if (e[k] < 0.1) {
        if (below == 0 || e[k] < e[least]) least = k;
        ++below;
      }
    const auto commodities = static_cast<std::size_t>(v.sizes[1]);
    // Processed food, the commodity of the swap, turns among the regions' incomes.
    std::size_t procfood_below = 0;
    for (std::size_t k = 2; k < e.size(); k += commodities) procfood_below += e[k] < 0.1 ? 1 : 0;
    EXPECT_GT(procfood_below, 10u);
    EXPECT_LT(e[2 + 52 * commodities], 0.0);  // r036, element 53 of REG (17 named regions, then r001 ...)
    const auto problems = rules.check(v);
    ASSERT_EQ(problems.size(), 1u);
    char least_figure[32];
    std::snprintf(least_figure, sizeof least_figure, "%.4g", e[least]);
    EXPECT_EQ(problems[0], "formula 13 (adhocEINC): " + std::to_string(below) + " income elasticities below 0.1 (the least " +
                               least_figure + ", of commodity " + std::to_string(least % commodities + 1) + " in region " +
                               std::to_string(least / commodities + 1) + why);
  }
}

TEST_F(InstanceData, AnInstanceOfAgrolatNoAdaptGhgWithRegionsWithoutGridCellsIsNotWritten) {
  // 10 grid cells for 17 regions: 7 regions without land.
  std::vector<vz::model_desc::set_instance> sets(std::begin(agrolat_noadapt_ghg_model::instance_sets),
                                                 std::end(agrolat_noadapt_ghg_model::instance_sets));
  for (auto& s : sets)
    if (s.set == 6) s.size = 10;
  vz::model_desc::instance inst = agrolat_noadapt_ghg_model::example;
  inst.sets = sets;
  const std::string why = modelkit::write_instance(agrolat_noadapt_ghg_model::description, inst, dir().string(), 1);
  EXPECT_EQ(why.rfind("the instance's data would make a run fail: formula 52 (QYIELDrl): a divisor of zero (and ", 0), 0u)
      << why;
  EXPECT_TRUE(fs::is_empty(dir()));
}

}  // namespace VZ_TEST_FILE
}  // namespace
