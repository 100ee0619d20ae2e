// The kit's closures of scaled instances and its checks of real runs, on constructed inputs: a
// closure entry's components (subsets of a variable's sets and the command sets the Command files
// define); the example closures balance at 1, 10 and 100 times the example with every read set
// scaled; the Command files define the command sets that have elements; and the consistency,
// chaining, homogeneity and positive-quantity checks find what is off, excuse what the instance's
// exceptions name, and let pass what holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "instance_files.hpp"
#include "instance_values.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "run_checks.hpp"
#include "support/vz_test.hpp"
#include "term_reference.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace md = vz::model_desc;
using modelkit::instance_values;

struct program {
  const char* name;
  const md::model* model;
  const md::instance* inst;
};
const program programs[] = {
    {"agrolat", &agrolat_model::description, &agrolat_model::example},
    {"agrolat_noAdapt_ghg", &agrolat_noadapt_ghg_model::description, &agrolat_noadapt_ghg_model::example},
};

// The element names of every set at a scale (the listed sets' from the description).
std::vector<std::vector<std::string>> elements(const md::model& m, const md::instance& inst, std::int32_t scale) {
  auto el = modelkit::instance_elements(m, inst, scale);
  for (const auto& s : m.sets)
    if (s.kind == md::set_kind::listed) el[static_cast<std::size_t>(s.number - 1)] = {std::string(s.elements)};
  return el;
}


std::int32_t set_of(const md::model& m, std::string_view name) {
  for (const auto& s : m.sets)
    if (s.name == name) return s.number;
  return 0;
}

class LevelsChecks : public vz::test::VzTest {};

TEST_F(LevelsChecks, AClosureEntryTakesTheComponentsOfItsSets) {
  const md::model& m = agrolat_model::description;
  const md::instance& inst = agrolat_model::example;
  const auto el = elements(m, inst, 2);
  const instance_values v = modelkit::instance_structure(m, inst, 2);
  const auto& com = el[static_cast<std::size_t>(set_of(m, "COM") - 1)];
  const auto& reg = el[static_cast<std::size_t>(set_of(m, "REG") - 1)];
  // The positions in COM of the elements named, worked out here from the names.
  const auto positions = [&](const std::vector<std::string>& names) {
    std::vector<std::int64_t> out;
    for (const auto& n : names) out.push_back(std::find(com.begin(), com.end(), n) - com.begin() + 1);
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto nfcom = el[static_cast<std::size_t>(set_of(m, "NFCOM") - 1)];
  std::vector<std::string> others;  // the food commodities the equations do not name
  for (const auto& f : el[static_cast<std::size_t>(set_of(m, "FCOM") - 1)])
    if (f != "crops" && f != "livestock" && f != "procfood") others.push_back(f);
  ASSERT_EQ(others.size(), 3U);  // FCOM scaled twice: 6 elements
  ASSERT_EQ(nfcom.size(), 6U);

  struct row {
    const char* entry;
    std::vector<std::int64_t> first;  // the components of the first argument
  };
  const row table[] = {{"p_P(NFCOM,REG)", positions(nfcom)}, {"p_P(XFCOM,REG)", positions(others)},
                       {"p_P(COM,REG)", positions(com)}, {"p_P", positions(com)}};
  for (const row& r : table) {
    SCOPED_TRACE(r.entry);
    const auto x = modelkit::closure_components(m, v, r.entry);
    ASSERT_EQ(x.problem, "");
    ASSERT_EQ(x.positions.size(), 2U);
    auto first = x.positions[0];
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, r.first);
    EXPECT_EQ(x.positions[1].size(), reg.size());
    // The endogenous columns lose exactly these components of p_P.
    const std::string_view closure[] = {r.entry};
    const auto endogenous = modelkit::endogenous_columns(m, v, closure);
    EXPECT_EQ(std::count(endogenous.begin(), endogenous.end(), false),
              static_cast<std::ptrdiff_t>(r.first.size() * reg.size()));
  }
  // Entries that name no variable, the wrong number of sets, or a set that is no subset.
  const std::pair<const char*, const char*> wrong[] = {
      {"p_NOTHING", "the closure names p_NOTHING, no variable of the model"},
      {"p_P(NFCOM)", "the closure entry p_P(NFCOM) does not give a set for each argument"},
      {"p_P(GRID,REG)", "the closure entry p_P(GRID,REG) names GRID, no subset of the set of its argument 1"},
      {"p_P(NFCOM,REG", "the closure entry p_P(NFCOM,REG is not a name with its sets in brackets"},
  };
  for (const auto& [entry, problem] : wrong) {
    const auto x = modelkit::closure_components(m, v, entry);
    EXPECT_EQ(x.variable, 0) << entry;
    EXPECT_EQ(x.problem, problem);
  }
}

TEST_F(LevelsChecks, TheExampleClosuresBalanceAtEveryScaleWithTheCommoditySetsScaled) {
  struct scales {
    std::int32_t all, commodities;
  };
  for (const program& p : programs) {
    for (const scales k : {scales{1, 1}, scales{10, 10}, scales{100, 100}, scales{100, 1}, scales{3, 7}}) {
      SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(k.all) + ", commodities " +
                   std::to_string(k.commodities));
      const std::int32_t scale = k.all;
      const instance_values v = modelkit::instance_structure(*p.model, *p.inst, k.all, k.commodities);
      // Every read set but a fixed one is scaled, the commodity sets by their own scale.
      for (const auto& si : p.inst->sets)
        EXPECT_EQ(v.sizes[static_cast<std::size_t>(si.set - 1)],
                  si.fixed ? si.size : si.size * (si.commodity ? k.commodities : scale));
      const auto rows = modelkit::layout_of(*p.model, v).total_rows;
      const auto swapped = modelkit::swapped_closure(p.inst->exogenous, p.inst->swap_out, p.inst->swap_in);
      for (const auto& closure : {std::vector<std::string_view>(p.inst->exogenous.begin(), p.inst->exogenous.end()),
                                  swapped}) {
        const auto endogenous = modelkit::endogenous_columns(*p.model, v, closure);
        EXPECT_EQ(std::count(endogenous.begin(), endogenous.end(), true), rows);
        for (const auto& entry : closure) EXPECT_EQ(modelkit::closure_components(*p.model, v, entry).problem, "");
      }
    }
  }
}

TEST_F(LevelsChecks, TheCommandFilesDefineTheCommandSetsThatHaveElements) {
  const md::model& m = agrolat_model::description;
  const md::instance& inst = agrolat_model::example;
  for (const std::int32_t scale : {1, 2}) {
    SCOPED_TRACE(scale);
    for (const auto& [name, text] : modelkit::command_files(m, inst, scale)) {
      SCOPED_TRACE(name);
      if (scale == 1) {
        // FCOM holds the three named food commodities only: no XFCOM, and no entry that names it.
        EXPECT_EQ(text.find("xset"), std::string::npos);
        EXPECT_EQ(text.find("XFCOM"), std::string::npos);
        EXPECT_NE(text.find(" p_P(NFCOM,REG) "), std::string::npos);
      } else {
        EXPECT_NE(text.find("xset XFCOM # Food commodities the equations do not name # (f001, f002, f003) ;\n"
                            "xsubset XFCOM is subset of FCOM ;\n"),
                  std::string::npos);
        EXPECT_NE(text.find(" p_P(XFCOM,REG) "), std::string::npos);
        EXPECT_NE(text.find(" p_QDCROPr(REG,XFCOM,MKTT) "), std::string::npos);
      }
    }
  }
}

// Results of one run: every variable of the model with n components of value x.
modelkit::solution_results uniform(const md::model& m, const std::map<std::string, std::int64_t>& sizes,
                                   double x) {
  modelkit::solution_results r;
  for (const auto& v : m.variables) {
    const std::string name(v.name);
    const auto n = sizes.count(name) ? sizes.at(name) : 1;
    r.values[name].assign(static_cast<std::size_t>(n), x);
    r.exogenous[name].assign(static_cast<std::size_t>(n), false);
  }
  return r;
}

TEST_F(LevelsChecks, ConsistencyFindsACoefficientThatIsNotItsLevelsVariablesResult) {
  // agrolat's levels coefficients before a run (2 components each) and after it: each moved by its
  // variable's result of 10 %, the shocked population by its shock of 5 %.
  const md::model& m = agrolat_model::description;
  const md::instance& inst = agrolat_model::example;
  std::vector<std::vector<double>> before(m.coefficients.size()), after(m.coefficients.size());
  modelkit::solution_results run = uniform(m, {}, 10.0);
  for (const auto& v : m.variables) {
    if (v.levels == 0) continue;
    run.values[std::string(v.name)].assign(2, v.status == md::var_status::omitted ? 0.0 : 10.0);
    run.exogenous[std::string(v.name)].assign(2, v.name == "p_POP");
    const double p = v.name == "p_POP" ? 5.0 : v.status == md::var_status::omitted ? 0.0 : 10.0;
    before[static_cast<std::size_t>(v.levels - 1)] = {2.0, 3.0};
    after[static_cast<std::size_t>(v.levels - 1)] = {2.0 * (1 + p / 100), 3.0 * (1 + p / 100)};
  }
  run.values["p_POP"].assign(2, 0.0);  // exogenous: not on the Solution file
  const std::map<std::string, modelkit::uniform_shock> shocks{{"p_POP", 5.0}};
  auto c = modelkit::consistency(m, inst, before, after, run, shocks, 1.0e-4);
  EXPECT_TRUE(c.passed());
  EXPECT_TRUE(c.off.empty());
  EXPECT_GT(c.compared, 300);
  // One component of QCROPr off by 2e-4 relative; PCROPm (an exception) off by much more.
  after[33 - 1][1] *= 1.0002;
  after[36 - 1][0] *= 1.5;
  c = modelkit::consistency(m, inst, before, after, run, shocks, 1.0e-4);
  EXPECT_FALSE(c.passed());
  ASSERT_EQ(c.off.size(), 2U);
  EXPECT_EQ(c.off[0].name, "QCROPr");
  EXPECT_EQ(c.off[0].component, 2);
  EXPECT_FALSE(c.off[0].excused);
  EXPECT_NEAR(c.off[0].expected, 3.3, 1e-12);
  EXPECT_NEAR(c.worst, 2.0e-4 / 1.0002, 1e-9);
  EXPECT_EQ(c.off[1].name, "PCROPm");
  EXPECT_TRUE(c.off[1].excused);
  // With QCROPr right again only the excused finding remains.
  after[33 - 1][1] = 3.3;
  c = modelkit::consistency(m, inst, before, after, run, shocks, 1.0e-4);
  EXPECT_TRUE(c.passed());
  EXPECT_EQ(c.excused(), 1U);
  // The shock of an exogenous component is its result: without it, POP is off.
  c = modelkit::consistency(m, inst, before, after, run, {}, 1.0e-4);
  EXPECT_FALSE(c.passed());
  EXPECT_TRUE(std::any_of(c.off.begin(), c.off.end(), [](const auto& f) { return f.name == "POP" && !f.excused; }));
  // A shock of the first component only: the second, exogenous and not shocked, keeps its value.
  const std::map<std::string, modelkit::uniform_shock> first{{"p_POP", modelkit::uniform_shock(5.0, {true, false})}};
  c = modelkit::consistency(m, inst, before, after, run, first, 1.0e-4);
  ASSERT_EQ(c.off.size() - c.excused(), 1U);
  const auto pop = std::find_if(c.off.begin(), c.off.end(), [](const auto& f) { return f.name == "POP"; });
  ASSERT_NE(pop, c.off.end());
  EXPECT_EQ(pop->component, 2);
  EXPECT_NEAR(pop->expected, 3.0, 1e-12);
  const auto var = std::find_if(m.variables.begin(), m.variables.end(), [](const auto& v) { return v.name == "p_POP"; });
  ASSERT_NE(var, m.variables.end());
  after[static_cast<std::size_t>(var->levels - 1)][1] = 3.0;
  c = modelkit::consistency(m, inst, before, after, run, first, 1.0e-4);
  EXPECT_TRUE(c.passed());
  // Components given for another size of the variable: an error, not a silent check.
  c = modelkit::consistency(m, inst, before, after, run, {{"p_POP", modelkit::uniform_shock(5.0, {true})}}, 1.0e-4);
  EXPECT_EQ(c.error, "the shock of p_POP names 1 components, the run's POP has 2");
  EXPECT_FALSE(c.passed());
}

TEST_F(LevelsChecks, ChainedResultsAndAgreement) {
  // agrolat's example with a finding of the chaining check excused by name.
  static constexpr md::check_exception excused[] = {{"chaining", "p_PCROP_QS", "excused for this test"}};
  md::instance inst = agrolat_model::example;
  inst.exceptions = excused;
  // 10 % then 10 % is 21 %; -50 % then +100 % is 0.
  const auto c = modelkit::chained({{"x", {10.0, -50.0}}}, {{"x", {10.0, 100.0}}});
  EXPECT_NEAR(c.at("x")[0], 21.0, 1e-12);
  EXPECT_NEAR(c.at("x")[1], 0.0, 1e-12);
  struct row {
    const char* what;
    std::map<std::string, std::vector<double>> a, b;
    std::size_t off, excused;
  };
  const row table[] = {
      {"equal", {{"p_QCROPr", {50.0, -3.0}}}, {{"p_QCROPr", {50.0, -3.0}}}, 0, 0},
      {"within 1e-4 relative", {{"p_QCROPr", {50.0, -3.0}}}, {{"p_QCROPr", {50.004, -3.0}}}, 0, 0},
      {"2e-4 relative", {{"p_QCROPr", {50.0, -3.0}}}, {{"p_QCROPr", {50.0, -3.0006}}}, 1, 0},
      {"a difference of 1e-6 of the largest result counts as none",
       {{"p_QCROPr", {50.0, 3.0e-5}}},
       {{"p_QCROPr", {50.0, 1.0e-5}}},
       0,
       0},
      {"twice that does not", {{"p_QCROPr", {50.0, 3.0e-5}}}, {{"p_QCROPr", {50.0, -7.0e-5}}}, 1, 0},
      {"an excused variable", {{"p_PCROP_QS", {50.0, 3.0}}}, {{"p_PCROP_QS", {50.0, 3.1}}}, 1, 1},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.what);
    const auto o = modelkit::agreement("chaining", inst, r.a, r.b, 1.0e-4, 1.0e-6);
    EXPECT_EQ(o.off.size(), r.off);
    EXPECT_EQ(o.excused(), r.excused);
    EXPECT_EQ(o.passed(), r.off == r.excused);
    EXPECT_EQ(o.compared, 2);
  }
  // A variable missing from the other set is an error.
  EXPECT_FALSE(modelkit::agreement("smoothness", inst, {{"p_QCROPr", {1.0}}}, {}, 1.0e-4, 1.0e-6).passed());
}

TEST_F(LevelsChecks, HomogeneityJudgesEveryEndogenousComponentByItsType) {
  const md::model& m = agrolat_model::description;
  const md::instance& inst = agrolat_model::example;
  // Every price and value 10 %, every quantity and "n" variable 0, "u" anything.
  modelkit::solution_results run;
  for (const auto& v : m.variables) {
    const std::string name(v.name);
    const double x = v.vpq == 'p' || v.vpq == 'v' ? 10.0 : v.vpq == 'u' ? 7.0 : 0.0;
    run.values[name] = {x, x};
    run.exogenous[name] = {false, true};
  }
  auto h = modelkit::homogeneity(m, inst, run, 10.0, 1.0e-5);
  EXPECT_TRUE(h.passed());
  EXPECT_TRUE(h.off.empty());
  // One endogenous quantity moved; an exogenous component of a price not moved (not judged); a cell
  // price (excused) not moved.
  run.values["p_QCROPr"][0] = 1.0e-4;
  run.values["p_P"][1] = 0.0;
  run.values["p_PCROPgl"][0] = 0.0;
  h = modelkit::homogeneity(m, inst, run, 10.0, 1.0e-5);
  EXPECT_FALSE(h.passed());
  ASSERT_EQ(h.off.size(), 2U);
  std::sort(h.off.begin(), h.off.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  EXPECT_EQ(h.off[0].name, "p_PCROPgl");
  EXPECT_TRUE(h.off[0].excused);
  EXPECT_EQ(h.off[1].name, "p_QCROPr");
  EXPECT_FALSE(h.off[1].excused);
  EXPECT_NEAR(h.worst, 1.0e-4, 1e-12);
}

TEST_F(LevelsChecks, NoQuantityFallsBelowZero) {
  const md::model& m = agrolat_noadapt_ghg_model::description;
  modelkit::solution_results run = uniform(m, {}, -99.0);
  EXPECT_TRUE(modelkit::positive_quantities(m, run).passed());
  run.values["p_QCROPr"] = {-100.0};
  run.values["p_P"] = {-150.0};  // a price: not a quantity
  const auto c = modelkit::positive_quantities(m, run);
  ASSERT_EQ(c.off.size(), 1U);
  EXPECT_EQ(c.off[0].name, "p_QCROPr");
}

}  // namespace VZ_TEST_FILE
}  // namespace
