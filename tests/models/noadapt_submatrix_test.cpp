// agrolat_noAdapt_ghg's submatrix routines one by one on the small instance (a market and a region
// without cells, two cells of one region, a regime that is neither irrigated nor rainfed): every
// routine's rows against the kit's double-precision evaluation of its term; the productivity terms
// at values chosen so that their entries are exact, at a zero value and a zero sum of the
// productivity weights, and at zero sums of values (quotient 1, the first failure recorded); every
// candidate kept with zeros; a set mapping beyond the variable's components.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/vzbas1_variables.hpp"
#include "equation_support.hpp"
#include "models/agrolat_noAdapt_ghg/equations.hpp"
#include "models/shared/submatrix_shapes.hpp"
#include "noadapt_support.hpp"
#include "noadapt_terms.hpp"
#include "routine_cases.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace noadapt_test;
using vz::test::collected_entry;
using vz::test::reports;
namespace eq = agrolat_noadapt_ghg_equations;
const vz::model_desc::model& model = agrolat_noadapt_ghg_model::description;

// The routine of generated term k, from the sequencers' tables.
vz::generated::submatrix_routine routine_of_term(std::int32_t k) {
  for (std::int32_t m = 8; m <= 11; ++m)
    for (const auto& b : eq::equation_blocks(m))
      for (const auto& t : b.term_list())
        if (!t.simple() && t.site->routine == k) return t.routine;
  return nullptr;
}
const vz::generated::submatrix_site& site_of_term(std::int32_t k) {
  for (std::int32_t m = 8; m <= 11; ++m)
    for (const auto& b : eq::equation_blocks(m))
      for (const auto& t : b.term_list())
        if (!t.simple() && t.site->routine == k) return *t.site;
  throw "no such term";
}

class NoAdaptSubmatrices : public vz::test::RoutineCases {
 protected:
  agrolat_noadapt_ghg_storage::arrays& s = agrolat_noadapt_ghg_storage::storage();
  vz::pass_arguments pass;
  void SetUp() override {
    RoutineCases::SetUp();
    load(noadapt(), small_instance());
    vz::test::condensed_tables(model, program_values(noadapt()), e);
    vz::test::equation_phase_flags(10000, e);
  }
  // Runs the routine of term k alone; its entries as (row in the block, column in the variable).
  std::vector<collected_entry> run_term(std::int32_t k) {
    kvmnz::eqnz = 0;
    routine_of_term(k)(vz::generated::equation_call{pass, e});
    const auto& site = site_of_term(k);
    std::vector<collected_entry> out;
    for (const auto& x : vz::test::collected())
      out.push_back({x.row - kxkvcom1::rowbf(site.equation), x.column - kxkvcom1::colbf(site.variable), x.value});
    return out;
  }
  float cell(std::int32_t k) {
    const auto& site = site_of_term(k);
    return kxkvcom1::ceqrinfo(site.q, site.w);
  }
};

TEST_F(NoAdaptSubmatrices, EveryRoutineIsTheKitsEvaluationOfItsTerm) {
  const instance_values v = program_values(noadapt());
  std::int32_t terms = 0;
  for (const auto& t : model.terms) {
    if (!t.generated) continue;
    SCOPED_TRACE("term " + std::to_string(t.number));
    ++terms;
    auto got = run_term(t.number);
    std::sort(got.begin(), got.end());
    const auto ref = modelkit::noadapt_terms::entries(t.number, v);
    ASSERT_EQ(got.size(), ref.size());
    for (std::size_t k = 0; k < ref.size(); ++k) {
      EXPECT_EQ(got[k].row, ref[k].row);
      EXPECT_EQ(got[k].column, ref[k].column);
      EXPECT_NEAR(got[k].value, ref[k].value, 4.0e-7 * std::fabs(ref[k].value));
    }
    EXPECT_EQ(cell(t.number), static_cast<float>(ref.size()));
    EXPECT_TRUE(reports.empty());
  }
  EXPECT_EQ(terms, 55);
  EXPECT_EQ(e.trimmed(), "");
}

// The worked examples of the family: each routine's action record names its equation and variable
// with the statement's instruction group and their numbers in the model, its count goes to the
// cell (q, w) of the submatrix report, and a problem that earlier code left behind is reported
// before the term, in the term's words.
TEST_F(NoAdaptSubmatrices, EachTermRecordsItsStatementAndCountsIntoItsCell) {
  struct row {
    std::int32_t term, ig, e, v, q, w;
    const char* equation;
    const char* variable;
  };
  const row table[] = {
      {80, 110, 11, 1, 1, 1, "E_QCROPm", "p_AOCROPgl"},          // free indices
      {82, 110, 11, 14, 1, 3, "E_QCROPm", "p_AFNLANDr"},         // summing
      {93, 155, 14, 44, 4, 18, "E_QPC_1", "p_INC_PC"},           // a fixed element
      {94, 155, 14, 46, 4, 20, "E_QPC_1", "p_QPC"},              // a fixed element, a constant
      {129, 272, 31, 37, 17, 11, "E_TFP_LVSTOCK", "p_QCRPFEED"},  // dividing
      {178, 361, 46, 82, 32, 42, "E_QLANDwi", "p_QLANDrl"},      // one row
      {195, 399, 53, 49, 39, 23, "E_QXTR_CROPrx", "p_QSCROPr"},  // a constant in rows of two sets
  };
  vzbas1_variables::arithmeticproblemfatal = false;
  for (const row& r : table) {
    SCOPED_TRACE("term " + std::to_string(r.term));
    clear_output();
    std::feraiseexcept(FE_OVERFLOW);
    const auto got = run_term(r.term);
    EXPECT_FALSE(got.empty());
    EXPECT_EQ(aritherror::currentaction.trimmed(), "submatrix for variable \"" + std::string(r.variable) + "\"");
    EXPECT_EQ(aritherror::currentaction2.trimmed(), " in equation \"" + std::string(r.equation) + "\"");
    EXPECT_EQ(aritherror::currentigno, r.ig);
    EXPECT_EQ(aritherror::currentigtp.view(), "sm");
    EXPECT_EQ(aritherror::currentactno1, r.e);
    EXPECT_EQ(aritherror::currentactno2, r.v);
    EXPECT_EQ(kxkvcom1::ceqrinfo(r.q, r.w), static_cast<float>(got.size()));
    const std::string before = "before calculating submatrix for variable \"" + std::string(r.variable) + "\"";
    EXPECT_NE(out().find(before), std::string::npos) << out();
    EXPECT_NE(out().find(" in equation \"" + std::string(r.equation) + "\""), std::string::npos) << out();
  }
}

// The productivity index of livestock in the four regions, at values that make its entries exact:
//   region  P(crops)  QCRPFEED  VCONS(livestock)  PNCRPFEED  QNCRPFEED  AFCRPFEED  AFNCRPFEED
//     1        2         3            12              1          6          1          1
//     2        2         3             0              1          6        0.25        0.5
//     3        1         4             8              2          2        0.5         1.5
//     4        1         1             4              1          1          0          0
// Region 1: PQ = NQ = 6, A = B = 0.5, D = 1. Region 2: V = 0, so A = B = 1 and the last quotient is 1:
// D = 0.75, -1/D = -4/3. Region 3: A = B = 0.5, D = 1. Region 4: D = 0, -1/D is 1, every entry 0.
class NoAdaptProductivity : public NoAdaptSubmatrices {
 protected:
  void SetUp() override {
    NoAdaptSubmatrices::SetUp();
    const float p[] = {2, 2, 1, 1}, qc[] = {3, 3, 4, 1}, v[] = {12, 0, 8, 4}, pn[] = {1, 1, 2, 1}, qn[] = {6, 6, 2, 1},
                af[] = {1, 0.25F, 0.5F, 0}, afn[] = {1, 0.5F, 1.5F, 0};
    const std::int32_t crops = vz::generated::fixed_element(6), livestock = vz::generated::fixed_element(7);
    for (std::int32_t r = 1; r <= 4; ++r) {
      const auto k = static_cast<std::size_t>(r - 1);
      s.c<26>()(crops, r) = p[k];
      s.c<22>()(r) = qc[k];
      s.c<25>()(livestock, r) = v[k];
      s.c<43>()(r) = pn[k];
      s.c<39>()(r) = qn[k];
      s.c<50>()(r) = af[k];
      s.c<53>()(r) = afn[k];
    }
  }
};

TEST_F(NoAdaptProductivity, EntriesOfTheFiveTermsAndTheFirstZeroDivisorOfEach) {
  const std::int32_t n2 = kxkvcom1::ssz(2);  // the columns (a, r) of p_VCONS and p_P
  const std::int32_t crops = vz::generated::fixed_element(6), livestock = vz::generated::fixed_element(7);
  struct row {
    std::int32_t term;
    std::vector<collected_entry> entries;
    std::int32_t division;  // of the first zero divisor (at region 2, with the dividend PQ = 6)
  };
  const float third = static_cast<float>(1.0 / 3.0);
  const row table[] = {
      {129, {{1, 1, -0.5F}, {2, 2, 0.25F}, {3, 3, -0.25F}}, 1},
      {130, {{1, livestock, 1.0F}, {2, n2 + livestock, third}, {3, 2 * n2 + livestock, 1.0F}}, 9},
      {131, {{1, crops, -0.5F}, {2, n2 + crops, 0.25F}, {3, 2 * n2 + crops, -0.25F}}, 19},
      {132, {{1, 1, -0.5F}, {2, 2, 0.5F}, {3, 3, -0.75F}}, 27},
      {133, {{1, 1, -0.5F}, {2, 2, 0.5F}, {3, 3, -0.75F}}, 35},
  };
  for (const row& r : table) {
    SCOPED_TRACE("term " + std::to_string(r.term));
    reports.clear();
    const auto got = run_term(r.term);
    ASSERT_EQ(got.size(), r.entries.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].row, r.entries[k].row);
      EXPECT_EQ(got[k].column, r.entries[k].column);
      EXPECT_EQ(got[k].value, r.entries[k].value);
    }
    // Reported after the rows; the entries computed with the quotient 1 were handed on.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].ier, 2);
    EXPECT_EQ(reports[0].division, r.division);
    EXPECT_EQ(reports[0].names, std::vector<std::string>{"r"});
    EXPECT_EQ(reports[0].sets, std::vector<std::int32_t>{1});
    EXPECT_EQ(reports[0].values, std::vector<std::int32_t>{2});
    EXPECT_EQ(reports[0].value1, 6.0F);
    EXPECT_EQ(reports[0].value2, 0.0F);
  }
}

TEST_F(NoAdaptProductivity, AZeroSumOfTheWeightsIsTheFirstFailureWhenTheValueIsNot) {
  s.c<25>()(vz::generated::fixed_element(7), 2) = 12.0F;  // region 2 has a value now
  const auto got = run_term(129);
  // Region 4's entry is 0 (-1/D is 1 and AFCRPFEED 0) and is dropped.
  EXPECT_EQ(got.size(), 3u);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].division, 3);
  EXPECT_EQ(reports[0].values, std::vector<std::int32_t>{4});
  EXPECT_EQ(reports[0].value1, -1.0F);
  EXPECT_EQ(reports[0].value2, 0.0F);
  // Zeros kept: region 4 hands on its 0.
  dxinc1::kzc = true;
  EXPECT_EQ(run_term(129).size(), 4u);
}

// The average productivity index of livestock: one row over the regions y.
TEST_F(NoAdaptProductivity, TheAverageOverTheRegions) {
  const std::int32_t n2 = kxkvcom1::ssz(2), livestock = vz::generated::fixed_element(7);
  struct row {
    const char* what;
    float v[4];
    std::vector<float> value_term, index_term;  // the entries of s00135 and s00136 by region
    bool failed;
  };
  // TFP_LVSTOCK = 1, 2, 3, 4. Values 1 each: S = 4, s00136 -TFP(y)/4, s00135 -TFP(y)/4 + 10/16.
  // Values summing to 0: every quotient 1, s00136 TFP(y), s00135 VCONS(y) * (1 - 4).
  const row table[] = {
      {"values of 1", {1, 1, 1, 1}, {0.375F, 0.125F, -0.125F, -0.375F}, {-0.25F, -0.5F, -0.75F, -1.0F}, false},
      {"values summing to 0", {1, -1, 2, -2}, {-3.0F, 3.0F, -6.0F, 6.0F}, {1.0F, 2.0F, 3.0F, 4.0F}, true},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.what);
    for (std::int32_t y = 1; y <= 4; ++y) {
      s.c<25>()(livestock, y) = r.v[y - 1];
      s.c<63>()(y) = static_cast<float>(y);
    }
    reports.clear();
    const auto value = run_term(135);
    const auto index = run_term(136);
    ASSERT_EQ(value.size(), 4u);
    ASSERT_EQ(index.size(), 4u);
    for (std::int32_t y = 1; y <= 4; ++y) {
      const auto k = static_cast<std::size_t>(y - 1);
      EXPECT_EQ(value[k].row, 1);
      EXPECT_EQ(value[k].column, (y - 1) * n2 + livestock);
      EXPECT_EQ(value[k].value, r.value_term[k]);
      EXPECT_EQ(index[k].column, y);
      EXPECT_EQ(index[k].value, r.index_term[k]);
    }
    if (!r.failed) {
      EXPECT_TRUE(reports.empty());
      continue;
    }
    // Each names its first division at y = 1: (-TFP(1)) / S, and (-VCONS(1)) / S.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].division, 1);
    EXPECT_EQ(reports[0].names, std::vector<std::string>{"y"});
    EXPECT_EQ(reports[0].values, std::vector<std::int32_t>{1});
    EXPECT_EQ(reports[0].value1, -1.0F);
    EXPECT_EQ(reports[1].division, 5);
    EXPECT_EQ(reports[1].value1, -1.0F);
    EXPECT_EQ(reports[1].value2, 0.0F);
  }
}

TEST_F(NoAdaptSubmatrices, WithZerosKeptEveryCandidateIsHandedOn) {
  dxinc1::kzc = true;
  const std::int32_t n1 = kxkvcom1::ssz(1), n3 = kxkvcom1::ssz(3), n6 = kxkvcom1::ssz(6), n7 = kxkvcom1::ssz(7),
                     n9 = kxkvcom1::ssz(9);
  struct row {
    std::int32_t term;
    std::size_t entries;
  };
  // The columns that the cells give by MAP_GR and by MAP_GM.
  const auto reached = [&](auto mapping) {
    std::vector<std::int32_t> values;
    for (std::int32_t g = 1; g <= n6; ++g) values.push_back(mapping(g));
    std::sort(values.begin(), values.end());
    return static_cast<std::int32_t>(std::unique(values.begin(), values.end()) - values.begin());
  };
  const std::int32_t regions = reached(s.c<1>()), markets = reached(s.c<2>());
  // E_QCRPTRADEr: every food commodity in every region, and the region's global supply; E_QCROPm
  // and E_QCROPrl: every cell (and regime) in every row; their sums one entry for every column that
  // a cell gives.
  const row table[] = {
      {120, static_cast<std::size_t>(n1 * n3)}, {121, static_cast<std::size_t>(n1)},
      {80, static_cast<std::size_t>(n9 * n6 * n7)}, {159, static_cast<std::size_t>(n1 * n7 * n6)},
      {82, static_cast<std::size_t>(n9 * regions)}, {162, static_cast<std::size_t>(n1 * n7 * markets)},
  };
  for (const row& r : table) {
    SCOPED_TRACE("term " + std::to_string(r.term));
    EXPECT_EQ(run_term(r.term).size(), r.entries);
  }
}

TEST_F(NoAdaptSubmatrices, ASetMappingBeyondTheVariableIsAUserErrorBeforeAnyEntry) {
  s.c<1>()(2) = 99;  // MAP_GR of the second cell
  for (const std::int32_t term : {82, 161}) {
    SCOPED_TRACE("term " + std::to_string(term));
    clear_output();
    e = "";
    EXPECT_EQ(exit_code_of([&] { run_term(term); }), 1);
    EXPECT_EQ(kvmnz::eqnz, 0);
    EXPECT_EQ(e.trimmed(), "E-Set mapping goes out of range");
    EXPECT_NE(out().find("The value 99 in position 2 of set mapping 'MAP_GR'"), std::string::npos) << out();
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
