// The kit's equations of a model at an instance: a simple term's entries from its description, and
// the check that a closure leaves every condensed row a pivot (the example instance of
// agrolat_noAdapt_ghg at several sizes, under its closure and after its swap; an instance with
// regions without a crop market, a closure with a block whose own variable is exogenous, a closure
// that does not balance or names no condensed variable, a zero divisor of a generated term; agrolat's
// example, scaled too).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "instance_files.hpp"
#include "instance_values.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "noadapt_reference.hpp"
#include "noadapt_terms.hpp"
#include "support/vz_test.hpp"
#include "term_reference.hpp"
#include "tiny/model_description.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
namespace md = vz::model_desc;
using modelkit::instance_values;
const md::model& noadapt = agrolat_noadapt_ghg_model::description;
const md::instance& example = agrolat_noadapt_ghg_model::example;

// The example's values at a scale, after the model's rules (every formula's values held).
instance_values noadapt_values(std::int32_t scale, const md::instance& inst = example) {
  auto el = modelkit::instance_elements(noadapt, inst, scale);
  for (const auto& s : noadapt.sets)
    if (s.kind == md::set_kind::listed) el[static_cast<std::size_t>(s.number - 1)] = {std::string(s.elements)};
  instance_values v = modelkit::base_values(noadapt, el);
  modelkit::add_command_sets(v, inst, el);
  modelkit::noadapt_reference::rules().shape(v);
  EXPECT_TRUE(modelkit::noadapt_reference::rules().check(v).empty());
  return v;
}

std::vector<std::string> check(const instance_values& v, std::span<const std::string_view> closure) {
  return modelkit::check_pivots(noadapt, &modelkit::noadapt_terms::entries, v, closure);
}

class PivotCheck : public vz::test::VzTest {};

TEST_F(PivotCheck, SimpleTermsFromTheirDescriptions) {
  // The tiny model: 3 regions, 2 commodities; VALUE(c, r) = 10 c + r, TOTAL(r) = r, ELAS = 0.5.
  instance_values v;
  v.model = &tiny_model::description;
  v.sizes = {3, 2, 1};
  v.real.resize(4);
  v.integer.resize(4);
  for (std::int32_t r = 1; r <= 3; ++r)
    for (std::int32_t c = 1; c <= 2; ++c) v.real[0].push_back(static_cast<float>(10 * c + r));
  v.real[1] = {1.0F, 2.0F, 3.0F};
  v.real[3] = {0.5F};
  using E = modelkit::term_entry;
  const auto same = [](const std::vector<E>& a, const std::vector<E>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
      if (a[k].row != b[k].row || a[k].column != b[k].column || a[k].value != b[k].value) return false;
    return true;
  };
  const auto& terms = tiny_model::simple_terms;
  // + TOTAL(r) p_TOTAL(r) in E_TOTAL(r); - VALUE(c,r) p_VALUE(c,r) summed over c; + 1.0 p_PRICE(c,r)
  // and - ELAS p_VALUE(c,r) in E_PRICE(c,r).
  EXPECT_TRUE(same(modelkit::simple_term_entries(terms[0], v), {{1, 1, 1.0}, {2, 2, 2.0}, {3, 3, 3.0}}));
  EXPECT_TRUE(same(modelkit::simple_term_entries(terms[1], v),
                   {{1, 1, -11.0}, {1, 2, -21.0}, {2, 3, -12.0}, {2, 4, -22.0}, {3, 5, -13.0}, {3, 6, -23.0}}));
  EXPECT_TRUE(same(modelkit::simple_term_entries(terms[2], v),
                   {{1, 1, 1.0}, {2, 2, 1.0}, {3, 3, 1.0}, {4, 4, 1.0}, {5, 5, 1.0}, {6, 6, 1.0}}));
  EXPECT_TRUE(same(modelkit::simple_term_entries(terms[3], v),
                   {{1, 1, -0.5}, {2, 2, -0.5}, {3, 3, -0.5}, {4, 4, -0.5}, {5, 5, -0.5}, {6, 6, -0.5}}));
}

TEST_F(PivotCheck, TheExampleHasAPivotInEveryRowUnderItsClosureAndAfterItsSwap) {
  const auto swapped = modelkit::swapped_closure(example.exogenous, example.swap_out, example.swap_in);
  for (const std::int32_t scale : {1, 2, 3}) {
    SCOPED_TRACE(scale);
    const instance_values v = noadapt_values(scale);
    EXPECT_TRUE(check(v, example.exogenous).empty());
    EXPECT_TRUE(check(v, swapped).empty());
  }
  // 855 equations at the default sizes, and as many endogenous components.
  const instance_values v = noadapt_values(1);
  const auto l = modelkit::layout_of(noadapt, v);
  EXPECT_EQ(l.total_rows, 855);
  const auto endogenous = modelkit::endogenous_columns(noadapt, v, example.exogenous);
  EXPECT_EQ(std::count(endogenous.begin(), endogenous.end(), true), 855);
}

TEST_F(PivotCheck, WhatLeavesARowWithoutAPivotIsFound) {
  const instance_values v = noadapt_values(1);
  // The example closure without `out` (none when empty) and with `in`.
  const auto with = [&](std::string_view out, std::string_view in) {
    return modelkit::swapped_closure(example.exogenous, out, in);
  };
  struct row {
    const char* what;
    std::vector<std::string_view> closure;
    std::vector<std::string> problems;
  };
  const row table[] = {
      {"a block whose own variable is exogenous", with("p_PNCRPBIOF", "p_QCROPr_imp"),
       {"block E_QCROPr_imp: a largest matching of rows to endogenous columns leaves 17 of its rows without a pivot "
        "(the first: row 1)"}},
      {"a closure that does not balance", with("", "p_QNCRPBIOF"),
       {"the closure leaves 838 endogenous components for 855 equations"}},
      {"no variable of the model", with("", "p_NOTHING"),
       {"the closure names p_NOTHING, no variable of the condensed system"}},
      {"a variable outside the condensed system", with("", "p_QCROPgl"),
       {"the closure names p_QCROPgl, no variable of the condensed system"}},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(check(v, r.closure), r.problems);
  }
  // All of them checked together, with the example closure among them, on one condensed matrix:
  // each closure's lines are those it has alone.
  std::vector<std::span<const std::string_view>> closures{example.exogenous};
  for (const row& r : table) closures.emplace_back(r.closure);
  const auto together = modelkit::check_closures(noadapt, &modelkit::noadapt_terms::entries, v, closures);
  ASSERT_EQ(together.size(), closures.size());
  EXPECT_TRUE(together[0].empty());
  for (std::size_t k = 0; k < std::size(table); ++k) EXPECT_EQ(together[k + 1], table[k].problems) << table[k].what;
  // A value of zero that a generated term divides by.
  instance_values zero = v;
  zero.real[24][static_cast<std::size_t>(zero.offset(25, zero.maps[6][0], 3))] = 0.0F;  // VCONS(livestock, 3)
  const auto problems = check(zero, example.exogenous);
  EXPECT_NE(std::find(problems.begin(), problems.end(), "term 129: a divisor of zero"), problems.end());
}

TEST_F(PivotCheck, AnInstanceWithRegionsWithoutACropMarketIsNotWritten) {
  // 6 markets for 17 regions: 11 regions without crops, so 11 rows of E_QCROPr without an entry.
  std::vector<md::set_instance> sets(std::begin(agrolat_noadapt_ghg_model::instance_sets),
                                     std::end(agrolat_noadapt_ghg_model::instance_sets));
  for (auto& s : sets)
    if (s.set == 9) s.size = 6;
  md::instance inst = example;
  inst.sets = sets;
  const std::string why = modelkit::write_instance(noadapt, inst, dir().string(), 1);
  EXPECT_EQ(why.rfind("the instance's data would make a run fail: block E_QCROPr: a largest matching of rows to "
                      "endogenous columns leaves 11 of its rows without a pivot (the first: row ",
                      0),
            0u)
      << why;
  EXPECT_TRUE(fs::is_empty(dir()));
}

TEST_F(PivotCheck, AgrolatsClosureIsCheckedAtEveryScale) {
  // At its own sizes and scaled twice (the commodity sets too) the example is written: every row a
  // pivot under the closure and its swap. With one more exogenous variable the closure does not
  // balance and the instance is refused at both scales.
  const auto& m = agrolat_model::description;
  std::vector<std::string_view> closure(std::begin(agrolat_model::instance_exogenous),
                                        std::end(agrolat_model::instance_exogenous));
  closure.push_back("p_QCRPTOT");
  md::instance inst = agrolat_model::example;
  inst.exogenous = closure;
  for (const std::int32_t scale : {1, 2}) {
    SCOPED_TRACE(scale);
    const fs::path at = dir() / std::to_string(scale);
    fs::create_directories(at);
    EXPECT_EQ(modelkit::write_instance(m, agrolat_model::example, at.string(), scale), "");
    EXPECT_TRUE(fs::exists(at / "markets.har"));
    fs::remove_all(at);
    fs::create_directories(at);
    EXPECT_EQ(modelkit::write_instance(m, inst, at.string(), scale).rfind(
                  "the instance's data would make a run fail: the closure leaves ", 0),
              0u);
    EXPECT_TRUE(fs::is_empty(at));
  }
}

TEST_F(PivotCheck, ALargeInstanceTellsItsStagesAndHasItsClosuresBalanceChecked) {
  // agrolat at thirty times its size: over a million rows, too many to seek their pivots. Each stage
  // is told as it ends, in the order of the work; the closure's balance is still checked, and an
  // instance whose closure does not balance is refused. The default instance, small, tells nothing.
  const auto& m = agrolat_model::description;
  std::vector<std::string> lines;
  const modelkit::progress_fn keep = [&](const std::string& line) { lines.push_back(line); };
  const fs::path large = dir() / "large";
  ASSERT_EQ(modelkit::write_instance(m, agrolat_model::example, large.string(), 30, 0, keep), "");
  EXPECT_TRUE(fs::exists(large / "markets.har"));
  const auto told = [&](std::string_view what) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.rfind("agrolat at scale 30: " + std::string(what), 0) == 0;
    });
  };
  const std::vector<std::string_view> stages = {"the elements of the sets",
                                                "the base data",
                                                "the data's own rules checked",
                                                "the balance of the closure and its swap",
                                                "the file sets.har",
                                                "the file shocks.har",
                                                "the Command files"};
  for (std::size_t k = 0; k < stages.size(); ++k) {
    SCOPED_TRACE(stages[k]);
    ASSERT_NE(told(stages[k]), lines.end());
    if (k > 0) {
      EXPECT_LT(told(stages[k - 1]), told(stages[k]));
    }
  }
  EXPECT_EQ(lines.back().substr(lines.back().size() - 3), " s)");

  std::vector<std::string_view> closure(std::begin(agrolat_model::instance_exogenous),
                                        std::end(agrolat_model::instance_exogenous));
  closure.push_back("p_QCRPTOT");
  md::instance unbalanced = agrolat_model::example;
  unbalanced.exogenous = closure;
  const fs::path refused = dir() / "refused";
  EXPECT_EQ(modelkit::write_instance(m, unbalanced, refused.string(), 30, 0, keep)
                .rfind("the instance's data would make a run fail: the closure leaves ", 0),
            0u);
  EXPECT_FALSE(fs::exists(refused));

  lines.clear();
  ASSERT_EQ(modelkit::write_instance(m, agrolat_model::example, (dir() / "small").string(), 1, 0, keep), "");
  EXPECT_TRUE(lines.empty());
}

}  // namespace VZ_TEST_FILE
}  // namespace
