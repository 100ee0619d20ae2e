// agrolat's submatrix routines of the sequencers m00013 to m00023 on a small instance (its data
// as the kit makes them, every formula of the model computed): each routine's entries against an
// evaluation of its term in double precision written here from the term's expression, with their
// places in the block's rows and the variable's columns and the counts of the submatrix report;
// the keep rule for zero entries, the summing of the cells of one market, the worked examples of the
// world price's terms (a divisor of zero included), the order of the entries in a row (also in the
// two passes of a grid cell's regimes) and the check of the set mappings that give columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "agrolat_support.hpp"
#include "agrolat_terms.hpp"
#include "instance_files.hpp"
#include "equation_support.hpp"
#include "models/agrolat/equations.hpp"
#include "models/shared/equation_steps.hpp"
#include "routine_cases.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace agrolat_test;
using agrolat_equations::submatrix_site;
using I = std::int32_t;

// The value of coefficient N at the given positions, in double precision.
template <I N, class... A>
double c(A... at) {
  return static_cast<double>(agrolat_storage::storage().c<N>()(at...));
}
template <I N>
I map(I at) {
  return agrolat_storage::storage().c<N>()(at);
}
I size(I set) { return std::max(kxkvcom1::ssz(set), 0); }
I element(I subset) { return static_cast<I>(dxinc6::ssmp(kxkvcom1::ssmpst(subset))); }
I position(I subset, I i) { return static_cast<I>(dxinc6::ssmp(kxkvcom1::ssmpst(subset) + i - 1)); }

// One entry: its row in the block and column in the variable.
using place = std::pair<I, I>;
using entries = std::map<place, double>;

// The term's entries by row and column, from the kit's evaluation in double precision.
entries reference(I k) {
  entries out;
  for (const auto& x : modelkit::agrolat_terms::entries(k, program_values(agrolat())))
    out[{static_cast<I>(x.row), static_cast<I>(x.column)}] = x.value;
  return out;
}


// ---- The routines ----

struct routine_case {
  const submatrix_site* site;
  void (*routine)(const vz::generated::equation_call&);
};

#define ROUTINE(n) routine_case{&agrolat_equations::s00##n##_site, &agrolat_equations::s00##n}
const routine_case all_routines[] = {
    ROUTINE(231), ROUTINE(232), ROUTINE(233), ROUTINE(234), ROUTINE(235), ROUTINE(236), ROUTINE(237), ROUTINE(238),
    ROUTINE(239), ROUTINE(244), ROUTINE(245), ROUTINE(246), ROUTINE(248), ROUTINE(267), ROUTINE(268), ROUTINE(269),
    ROUTINE(270), ROUTINE(271), ROUTINE(272), ROUTINE(273), ROUTINE(274), ROUTINE(275), ROUTINE(276), ROUTINE(277),
    ROUTINE(278), ROUTINE(279), ROUTINE(280), ROUTINE(281), ROUTINE(282), ROUTINE(283), ROUTINE(284), ROUTINE(285),
    ROUTINE(286), ROUTINE(287), ROUTINE(289), ROUTINE(291), ROUTINE(292), ROUTINE(294), ROUTINE(295), ROUTINE(296),
    ROUTINE(297), ROUTINE(298), ROUTINE(299), ROUTINE(301), ROUTINE(302), ROUTINE(304), ROUTINE(305), ROUTINE(313),
    ROUTINE(314), ROUTINE(315), ROUTINE(316), ROUTINE(317), ROUTINE(319), ROUTINE(320), ROUTINE(322), ROUTINE(323),
    ROUTINE(324), ROUTINE(325), ROUTINE(326), ROUTINE(328), ROUTINE(329), ROUTINE(332), ROUTINE(333), ROUTINE(334), ROUTINE(335), ROUTINE(339),
    ROUTINE(340), ROUTINE(341), ROUTINE(342), ROUTINE(345), ROUTINE(347), ROUTINE(349), ROUTINE(350), ROUTINE(351),
    ROUTINE(352), ROUTINE(353), ROUTINE(354), ROUTINE(355), ROUTINE(356), ROUTINE(357), ROUTINE(359), ROUTINE(361),
    ROUTINE(366), ROUTINE(367), ROUTINE(368), ROUTINE(369), ROUTINE(370), ROUTINE(371), ROUTINE(372), ROUTINE(373),
    ROUTINE(374), ROUTINE(378), ROUTINE(380), ROUTINE(391), ROUTINE(406), ROUTINE(407), ROUTINE(412), ROUTINE(413),
    ROUTINE(415), ROUTINE(416), ROUTINE(421), ROUTINE(423), ROUTINE(424), ROUTINE(425), ROUTINE(426), ROUTINE(427),
    ROUTINE(428), ROUTINE(429), ROUTINE(430), ROUTINE(432), ROUTINE(433), ROUTINE(435), ROUTINE(436), ROUTINE(438),
    ROUTINE(440), ROUTINE(442), ROUTINE(443), ROUTINE(445), ROUTINE(446), ROUTINE(450), ROUTINE(454), ROUTINE(483),
    ROUTINE(484), ROUTINE(485), ROUTINE(489), ROUTINE(490), ROUTINE(491), ROUTINE(495), ROUTINE(496), ROUTINE(497),
    ROUTINE(509), ROUTINE(510), ROUTINE(511), ROUTINE(515), ROUTINE(516), ROUTINE(517), ROUTINE(521), ROUTINE(522),
    ROUTINE(523), ROUTINE(539), ROUTINE(540), ROUTINE(542), ROUTINE(543), ROUTINE(549), ROUTINE(550), ROUTINE(552),
    ROUTINE(553), ROUTINE(569), ROUTINE(570), ROUTINE(572), ROUTINE(573), ROUTINE(579), ROUTINE(580), ROUTINE(582),
    ROUTINE(583), ROUTINE(595), ROUTINE(596), ROUTINE(597), ROUTINE(598), ROUTINE(599), ROUTINE(600), ROUTINE(611),
    ROUTINE(612), ROUTINE(613), ROUTINE(614), ROUTINE(615), ROUTINE(616), ROUTINE(621)};
#undef ROUTINE
// The routine of term n.
const routine_case& routine(I n) {
  return *std::find_if(std::begin(all_routines), std::end(all_routines),
                       [n](const routine_case& r) { return r.site->routine == n; });
}

class AgrolatSubmatrices : public vz::test::RoutineCases {
 protected:
  vz::pass_arguments pass;
  void SetUp() override {
    RoutineCases::SetUp();
    // ELAS_Dm at the kit's generic values rather than the example's 0 (description.md): with 0 the
    // terms of the market's price in the grid-cell blocks are 0 and there would be no arithmetic
    // to compare.
    // VCONS too: at the example's benchmark livestock and processed food are worth what their
    // inputs cost in every region (TFP_LVSTOCK and TFP_PROC_FD 1), and the terms of the world
    // indices' weights (routines 319 and 328) cancel to rounding noise.
    modelkit::instance_values v = small_instance();
    for (const std::int32_t c : {40, 45}) {
      auto& values = v.real[static_cast<std::size_t>(c - 1)];
      for (std::size_t k = 0; k < values.size(); ++k) values[k] = modelkit::base_value(c, static_cast<std::int64_t>(k));
    }
    load(agrolat(), v);
    ASSERT_EQ(e.trimmed(), "");
    vz::test::condensed_tables(agrolat_model::description, program_values(agrolat()), e);
    vz::test::equation_phase_flags(1 << 16, e);
    pass.doeq = true;
  }
  // Runs one routine on an empty collection: its entries by row in its block and column in its
  // variable, in the order of collection.
  std::vector<std::pair<place, float>> run_routine(const routine_case& r) {
    kvmnz::eqnz = 0;
    r.routine(vz::generated::equation_call{pass, e});
    std::vector<std::pair<place, float>> got;
    for (const auto& x : vz::test::collected())
      got.push_back({{x.row - kxkvcom1::rowbf(r.site->equation), x.column - kxkvcom1::colbf(r.site->variable)}, x.value});
    return got;
  }
  // Compares routine r's entries with the reference: the same places, each value within `tolerance`
  // relative to the value (or to a thousandth of the term's largest value near zero).
  void expect_reference(const routine_case& r, double tolerance) {
    SCOPED_TRACE("s00" + std::to_string(r.site->routine));
    const auto got = run_routine(r);
    EXPECT_EQ(e.trimmed(), "");
    const entries ref = reference(r.site->routine);
    EXPECT_FALSE(ref.empty());
    ASSERT_EQ(got.size(), ref.size());
    double scale = 0.0;
    for (const auto& [p, v] : ref) scale = std::max(scale, std::fabs(v));
    for (const auto& [p, v] : got) {
      const auto it = ref.find(p);
      ASSERT_NE(it, ref.end()) << "row " << p.first << ", column " << p.second;
      EXPECT_NEAR(v, it->second, tolerance * std::max(std::fabs(it->second), 1.0e-3 * scale))
          << "row " << p.first << ", column " << p.second;
    }
    EXPECT_EQ(kxkvcom1::ceqrinfo(r.site->q, r.site->w), static_cast<float>(ref.size()));
  }
};

TEST_F(AgrolatSubmatrices, EveryRoutineAgreesWithItsTermInDoublePrecision) {
  for (const routine_case& r : all_routines) {
    // The large entries of the cells and regimes, accumulated partly in double precision, within a
    // looser bound (those of the land by region and regime looser still: their single-precision
    // pieces cancel, -1 against shares near 1); the others within a few units in the last place of
    // single precision. The productivity indices, from single-precision products of their inputs, a
    // little looser; so the weights of the averages (a difference of two terms, one from a sum of
    // single-precision products).
    const I k = r.site->routine;
    const bool cells = k == 231 || k == 232 || k == 235 || k == 236 || (k >= 349 && k <= 357),
               land = k >= 366 && k <= 374, productivity = k >= 313 && k <= 329,
               weight = k == 412 || k == 429 || k == 432 || k == 442 || k == 446 || k == 539 || k == 549 ||
                        k == 553 || k == 569 || k == 579 || k == 583;
    expect_reference(r, land ? 1.0e-4 : cells || weight ? 1.0e-5 : productivity ? 2.0e-6 : 4.0e-7);
  }
}

TEST_F(AgrolatSubmatrices, ZeroEntriesAreKeptOnlyWhenZerosAreKept) {
  auto& s = agrolat_storage::storage();
  // A market that is neither local nor global: no entry from the shares of E_QCONS_mkt in its
  // rows, but the constant 1 of p_QDCROPr stays.
  s.c<63>()(2) = 0.0F;
  s.c<64>()(2) = 0.0F;
  const I n1 = size(1);
  const auto rows_of_market_2 = [&](const std::vector<std::pair<place, float>>& got) {
    return std::count_if(got.begin(), got.end(), [&](const auto& x) { return x.first.first > n1; });
  };
  EXPECT_EQ(rows_of_market_2(run_routine(all_routines[13])), 0);  // s00267
  EXPECT_EQ(rows_of_market_2(run_routine(all_routines[16])), n1);  // s00270
  dxinc1::kzc = true;
  const auto kept = run_routine(all_routines[13]);
  EXPECT_EQ(rows_of_market_2(kept), n1);
  for (const auto& x : kept)
    if (x.first.first > n1) { EXPECT_EQ(x.second, 0.0F); }
  // E_QCROPr with zeros kept: every market in every row, 0 where the market is another region's.
  const auto all = run_routine(all_routines[9]);  // s00244
  EXPECT_EQ(static_cast<I>(all.size()), size(1) * size(11));
  EXPECT_EQ(kxkvcom1::ceqrinfo(3, 14), static_cast<float>(size(1) * size(11)));
}

TEST_F(AgrolatSubmatrices, TheCellsOfOneMarketAreSummedIntoOneEntryPerColumn) {
  // Every cell in region 1: one entry per row of s_QLANDr, the sum of the cells' entries in order.
  auto& s = agrolat_storage::storage();
  for (I j = 1; j <= size(6); ++j) s.c<1>()(j) = 1;
  const auto got = run_routine(all_routines[6]);  // s00237
  ASSERT_EQ(static_cast<I>(got.size()), size(11));
  const entries ref = reference(237);
  for (I i = 1; i <= size(11); ++i) {
    float sum = 0.0F;
    for (I j = 1; j <= size(6); ++j) {
      const float m = s.c<279>()(j, i) * s.c<282>()(j);
      const float k = (s.c<272>()(j) * ((m * s.c<27>()(j))) + s.c<278>()(j, i)) * s.c<283>()(j);
      sum += -m - s.c<282>()(j) * (k * s.c<267>()(j));
    }
    const double exact = ref.at({i, 1});
    EXPECT_EQ(got[static_cast<std::size_t>(i - 1)].first, (place{i, 1}));
    EXPECT_FLOAT_EQ(got[static_cast<std::size_t>(i - 1)].second, sum);
    EXPECT_NEAR(sum, exact, 1.0e-5 * std::fabs(exact));
  }
}

// The world price from supply (E_PCROP_QS) with QCROPr = (1, 3) and VCROPr = (2, 6) in two of the
// regions (0 in the others): A33 = 4 and A35 = 8.
TEST_F(AgrolatSubmatrices, TheWorldPriceTermsOfTheWorkedExample) {
  auto& s = agrolat_storage::storage();
  for (I i = 1; i <= size(1); ++i) s.c<33>()(i) = s.c<35>()(i) = 0.0F;
  s.c<33>()(1) = 1.0F;
  s.c<33>()(2) = 3.0F;
  s.c<35>()(1) = 2.0F;
  s.c<35>()(2) = 6.0F;
  EXPECT_EQ(run_routine(all_routines[41]), (std::vector<std::pair<place, float>>{{{1, 1}, 0.5F}, {{1, 2}, 1.5F}}));
  EXPECT_EQ(run_routine(all_routines[42]), (std::vector<std::pair<place, float>>{{{1, 1}, -0.5F}, {{1, 2}, -1.5F}}));
  EXPECT_TRUE(vz::test::reports.empty());
}

TEST_F(AgrolatSubmatrices, AZeroWorldSupplyGivesTheQuotientOneAndRecordsTheFirstDivision) {
  auto& s = agrolat_storage::storage();
  for (I i = 1; i <= size(1); ++i) s.c<33>()(i) = 0.0F;
  s.c<35>()(3) = 5.0F;
  struct expected {
    I at;
    I division;
    float numerator;
  };
  const auto a35 = [&] {
    double sum = 0.0;
    for (I i = 1; i <= size(1); ++i) sum += c<35>(i);
    return static_cast<float>(sum);
  }();
  for (const auto& [at, want] : {std::pair{41, expected{1, 1, a35}}, std::pair{42, expected{1, 3, -1.0F}}}) {
    vz::test::reports.clear();
    const auto got = run_routine(all_routines[at]);
    // The entries with the quotient 1: QCROPr(i) (all zero, so none) and VCROPr(i).
    if (at == 41) {
      EXPECT_TRUE(got.empty());
    } else {
      ASSERT_EQ(static_cast<I>(got.size()), size(1));
      for (I i = 1; i <= size(1); ++i) EXPECT_EQ(got[static_cast<std::size_t>(i - 1)].second, s.c<35>()(i));
    }
    ASSERT_EQ(vz::test::reports.size(), 1u);
    const auto& r = vz::test::reports[0];
    EXPECT_EQ(r.ier, 2);
    EXPECT_EQ(r.division, want.division);
    EXPECT_EQ(r.names, (std::vector<std::string>{"r"}));
    EXPECT_EQ(r.sets, (std::vector<I>{1}));
    EXPECT_EQ(r.values, (std::vector<I>{want.at}));
    EXPECT_EQ(r.value1, want.numerator);
    EXPECT_EQ(r.value2, 0.0F);
    EXPECT_EQ(aritherror::currentaction2.trimmed(), " in equation \"E_PCROP_QS\"");
  }
}

TEST_F(AgrolatSubmatrices, TheEntriesOfARowComeInTheOrderOfTheirColumns) {
  // E_PCROP's one row over regions and food commodities, the region fastest.
  const auto got = run_routine(all_routines[39]);  // s00296
  ASSERT_EQ(static_cast<I>(got.size()), size(1) * size(3));
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.first < b.first; }));
  const I n1 = size(1), n3 = size(3), e9 = element(9);
  EXPECT_EQ(got.front().first, (place{1, 1 + n1 * n3 * (e9 - 1)}));
  EXPECT_EQ(got[1].first, (place{1, 2 + n1 * n3 * (e9 - 1)}));
  EXPECT_EQ(got[static_cast<std::size_t>(n1)].first, (place{1, 1 + n1 + n1 * n3 * (e9 - 1)}));
}

TEST_F(AgrolatSubmatrices, ThePricesOfOneCommodityInARowAreOneEntry) {
  // Livestock made the commodity of crops: each row of E_QCONS_LIVESTOCK's p_P term holds one entry,
  // 1 - SHRCRPFEED(r), in the column of crops.
  auto& s = agrolat_storage::storage();
  dxinc6::ssmp(kxkvcom1::ssmpst(13)) = element(11);
  const auto got = run_routine(routine(345));
  ASSERT_EQ(static_cast<I>(got.size()), size(1));
  for (I r = 1; r <= size(1); ++r) {
    EXPECT_EQ(got[static_cast<std::size_t>(r - 1)].first, (place{r, element(11) + size(2) * (r - 1)}));
    EXPECT_EQ(got[static_cast<std::size_t>(r - 1)].second, 1.0F - s.c<77>()(r));
  }
}

TEST_F(AgrolatSubmatrices, AVariableWhoseSubmatricesAreNotWantedOrAPassWithoutEquationsGivesNothing) {
  kxkvcom1::smnd(58) = "n";  // p_PCROP
  EXPECT_TRUE(run_routine(all_routines[15]).empty());  // s00269
  EXPECT_EQ(kxkvcom1::ceqrinfo(11, 24), -1.0F);
  kxkvcom1::smnd(58) = "y";
  pass.doeq = false;
  EXPECT_TRUE(run_routine(all_routines[15]).empty());
  EXPECT_EQ(kxkvcom1::ceqrinfo(11, 24), -1.0F);
  EXPECT_EQ(aritherror::currentaction.trimmed(), "submatrix for variable \"p_PCROP\"");
}

TEST_F(AgrolatSubmatrices, AGridRowHoldsItsOwnRegimeFirstThenTheOtherRegimes) {
  // Row (1, 2) of E_QCROPrl's p_AOCROPgl term: the cells of region 1 in regime 2 (the pass over the
  // row's own regime, the second adding into it), then those of regimes 1 and 3 in (l', g) order.
  const I n1 = size(1), n6 = size(6), n7 = size(7);
  std::vector<I> cells;
  for (I g = 1; g <= n6; ++g)
    if (map<1>(g) == 1) cells.push_back(g);
  ASSERT_FALSE(cells.empty());
  std::vector<I> want;
  for (const I g : cells) want.push_back(g + n6);
  for (I l = 1; l <= n7; ++l)
    if (l != 2)
      for (const I g : cells) want.push_back(g + n6 * (l - 1));
  std::vector<I> row;
  for (const auto& x : run_routine(routine(349)))
    if (x.first.first == 1 + n1) row.push_back(x.first.second);
  EXPECT_EQ(row, want);
  // With zeros kept every row holds every cell in every regime; in the region shape one entry per
  // region that has a cell, in the market shape one per market that has a cell.
  dxinc1::kzc = true;
  std::vector<I> regions, markets;
  for (I g = 1; g <= n6; ++g) {
    regions.push_back(map<1>(g));
    markets.push_back(map<3>(g));
  }
  std::sort(regions.begin(), regions.end());
  std::sort(markets.begin(), markets.end());
  const auto distinct = [](std::vector<I>& v) { return static_cast<I>(std::unique(v.begin(), v.end()) - v.begin()); };
  const I rows = n1 * n7;
  EXPECT_EQ(static_cast<I>(run_routine(routine(349)).size()), rows * n6 * n7);
  EXPECT_EQ(static_cast<I>(run_routine(routine(355)).size()), rows * distinct(regions));
  EXPECT_EQ(static_cast<I>(run_routine(routine(357)).size()), rows * distinct(markets));
  // One regime's total keeps a zero as a negative zero.
  const I l = element(4);
  agrolat_storage::storage().c<99>()(2, l) = 0.0F;
  const auto total = run_routine(routine(359));
  ASSERT_EQ(static_cast<I>(total.size()), n1);
  EXPECT_EQ(total[1].first, (place{1, 2 + n1 * (l - 1)}));
  EXPECT_TRUE(total[1].second == 0.0F && std::signbit(total[1].second));
}

TEST_F(AgrolatSubmatrices, AMarketRowOfTheCellTermsHoldsEveryCellWhoseEntryIsNotZero) {
  // E_QCROPm's terms of the cells and regimes: a row holds a cell only where its entry is not 0,
  // which a cell of another market has only through a quantity that is not finite; with one such
  // quantity (C00016 of one cell and regime not a number) that column has its entry in every row,
  // and with zeros kept every row holds every cell in every regime.
  const I n6 = size(6), n7 = size(7), n11 = size(11);
  const I j = std::min(n6, 2), k = std::min(n7, 2), column = (k - 1) * n6 + j;
  for (const I n : {231, 232, 235, 236}) {
    SCOPED_TRACE("s00" + std::to_string(n));
    const auto in_column = [&](const std::vector<std::pair<place, float>>& got) {
      std::vector<I> rows;
      for (const auto& x : got)
        if (x.first.second == column) rows.push_back(x.first.first);
      return rows;
    };
    std::vector<I> market_rows;
    for (I i = 1; i <= n11; ++i) market_rows.push_back(i);
    const auto before = run_routine(routine(n));
    EXPECT_LT(in_column(before).size(), market_rows.size());
    float& c16 = agrolat_storage::storage().c<16>()(j, k);
    const float saved = c16;
    c16 = std::numeric_limits<float>::quiet_NaN();
    const auto got = run_routine(routine(n));
    EXPECT_EQ(in_column(got), market_rows);
    for (const auto& x : got)
      if (x.first.second == column) { EXPECT_TRUE(std::isnan(x.second)); }
    // The other columns as before.
    std::vector<std::pair<place, float>> others, others_before;
    for (const auto& x : got)
      if (x.first.second != column) others.push_back(x);
    for (const auto& x : before)
      if (x.first.second != column) others_before.push_back(x);
    EXPECT_EQ(others, others_before);
    dxinc1::kzc = true;
    EXPECT_EQ(static_cast<I>(run_routine(routine(n)).size()), n11 * n6 * n7);
    dxinc1::kzc = false;
    c16 = saved;
  }
}

TEST_F(AgrolatSubmatrices, AMappingValueOutsideTheColumnsOrPositionsStopsTheRoutine) {
  // A market beyond p_QCROPm's components (MAP_GM) and a region beyond the regions (MAP_MR, which
  // gives ETRN_r's position in E_PCROPm_r): a user error that names the mapping, no entry.
  auto& s = agrolat_storage::storage();
  const I markets = size(11), regions = size(1);
  for (const auto& [term, mapping, beyond] : {std::tuple{357, 3, markets + 1}, std::tuple{248, 4, regions + 1}}) {
    SCOPED_TRACE(term);
    const I was = mapping == 3 ? s.c<3>()(2) : s.c<4>()(2);
    (mapping == 3 ? s.c<3>()(2) : s.c<4>()(2)) = beyond;
    kvmnz::eqnz = 0;
    e = "";
    EXPECT_EQ(exit_code_of([&] { routine(term).routine(vz::generated::equation_call{pass, e}); }), 1);
    EXPECT_EQ(kvmnz::eqnz, 0);
    EXPECT_EQ(e.trimmed(), "E-Set mapping goes out of range");
    EXPECT_NE(out().find("The value " + std::to_string(beyond) + " in position 2 of set mapping '" +
                         std::string(kxkvcom1::csnam(mapping).trimmed()) + "'"),
              std::string::npos)
        << out();
    (mapping == 3 ? s.c<3>()(2) : s.c<4>()(2)) = was;
  }
}

TEST_F(AgrolatSubmatrices, AZeroIncomeGivesTheCaloriesTermTheQuotientOneAndRecordsItsFirstRow) {
  // INC_PC zero in regions 2 and 3: their rows of E_tmp_CAL_COMM get 1 * 0 (no entry), the first
  // row reached (region 2, food commodity 1) is recorded.
  auto& s = agrolat_storage::storage();
  s.c<48>()(2) = 0.0F;
  s.c<48>()(3) = 0.0F;
  vz::test::reports.clear();
  const auto got = run_routine(routine(391));
  const I n1 = size(1), n3 = size(3);
  ASSERT_EQ(static_cast<I>(got.size()), n3 * (n1 - 2));
  for (const auto& x : got) EXPECT_NE(x.first.second, 2) << "row " << x.first.first;
  ASSERT_EQ(vz::test::reports.size(), 1u);
  const auto& r = vz::test::reports[0];
  EXPECT_EQ(r.ier, 2);
  EXPECT_EQ(r.division, 1);
  EXPECT_EQ(r.names, (std::vector<std::string>{"g", "i"}));
  EXPECT_EQ(r.sets, (std::vector<I>{1, 3}));
  EXPECT_EQ(r.values, (std::vector<I>{2, 1}));
  EXPECT_EQ(r.value1, -s.c<110>()(1, element(7)));
  EXPECT_EQ(r.value2, 0.0F);
  EXPECT_EQ(aritherror::currentaction2.trimmed(), " in equation \"E_tmp_CAL_COMM\"");
  // The report returned (as under an error context): the pass's left-hand side is not solved, the
  // run stops after the phase.
  EXPECT_TRUE(pass.division_replaced);
  EXPECT_EQ(exit_code_of([&] { vz::generated::equation_phase_sound(pass, e); }), 1);
  EXPECT_EQ(e.trimmed(), "E-Division by zero");
  vz::pass_arguments sound;
  EXPECT_TRUE(vz::generated::equation_phase_sound(sound, e));
}

TEST_F(AgrolatSubmatrices, AZeroPopulationOfARowOrOfTheWeightsGivesTheQuotientOne) {
  // Women of region 2 none: row 2 of E_BMIfR's population term gets 1 * BMIf * AD_FPOP (no minus
  // sign), the record names g = 2 and a = 1 with -1 / 0.
  auto& s = agrolat_storage::storage();
  s.c<158>()(2) = 0.0F;
  vz::test::reports.clear();
  const auto got = run_routine(routine(483));
  const I n1 = size(1);
  for (const auto& x : got)
    if (x.first.first == 2) {
      const I a = (x.first.second - 2) / n1 + 1;
      EXPECT_EQ(x.second, static_cast<float>(c<157>(2, a) * c<149>(2, a)));
    }
  ASSERT_EQ(vz::test::reports.size(), 1u);
  EXPECT_EQ(vz::test::reports[0].division, 1);
  EXPECT_EQ(vz::test::reports[0].names, (std::vector<std::string>{"g", "a"}));
  EXPECT_EQ(vz::test::reports[0].sets, (std::vector<I>{1, 22}));
  EXPECT_EQ(vz::test::reports[0].values, (std::vector<I>{2, 1}));
  EXPECT_EQ(vz::test::reports[0].value1, -1.0F);
  EXPECT_EQ(vz::test::reports[0].value2, 0.0F);
  // No malnourished region counts anyone: E_MAL_GAPW's terms are all 0 (nothing kept), the first
  // division of each (1 and 3) recorded at k = 1.
  for (I k = 1; k <= size(21); ++k) s.c<119>()(position(17, k)) = 0.0F;
  for (const auto& [term, division] : {std::pair{445, 1}, std::pair{446, 3}}) {
    vz::test::reports.clear();
    EXPECT_TRUE(run_routine(routine(term)).empty()) << term;
    ASSERT_EQ(vz::test::reports.size(), 1u);
    EXPECT_EQ(vz::test::reports[0].division, division);
    EXPECT_EQ(vz::test::reports[0].names, (std::vector<std::string>{"g"}));
    EXPECT_EQ(vz::test::reports[0].values, (std::vector<I>{1}));
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
