// The pieces of the equation homogeneity check that stand alone: the relative row error, the names
// of the report file, and the short names of equation blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/errmes.hpp"
#include "simulation/equation_homogeneity.hpp"
#include "core/unit_pool.hpp"
#include "core/vzbas1_variables.hpp"
#include "headerarray/ha_file_util.hpp"
#include "headerarray/ha_general.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "support/model_tables.hpp"
#include "support/vz_test.hpp"
#include "tiny/model_description.hpp"

namespace {

class EquationHomogeneity : public vz::test::VzTest {};

// The ratio rowsum / rowsumabsterms rounded to single precision; below 1e-6 absolute, the
// smaller of that and the sum of absolute values; a row without terms gives 0.
TEST_F(EquationHomogeneity, RatioOfARow) {
  struct row {
    double sum;
    float abs_terms;
    float want;
  };
  for (const row& r : {row{0.0, 0.0F, 0.0F}, row{-0.256, 2.256F, static_cast<float>(-0.256 / 2.256F)},
                       row{3.0, 4.0F, 0.75F}, row{1.0e-7, 2.0e-7F, 2.0e-7F},
                       row{-1.0e-7, 4.0e-7F, -0.25F}, row{0.0, 5.0F, 0.0F}}) {
    vz::errmes_t e;
    EXPECT_EQ(calcratio(r.sum, r.abs_terms, e), r.want) << r.sum << " " << r.abs_terms;
    EXPECT_FALSE(vz::is_error(e));
  }
}

// A row whose terms' absolute values sum to zero while the terms sum to something else (or to no
// number) cannot come from the matrix's values: it ends the run as a user error, naming the row.
TEST_F(EquationHomogeneity, ARowWithoutAbsoluteTermsButWithASumIsRefused) {
  for (const double sum : {1.0e-50, std::numeric_limits<double>::quiet_NaN()}) {
    clear_output();
    vz::errmes_t e;
    EXPECT_EQ(exit_code_of([&] { calcratio(sum, 0.0F, e, "Row 2 of equation \"E_X\""); }), 1) << sum;
    EXPECT_NE(out().find("Row 2 of equation \"E_X\" sums to"), std::string::npos) << out();
    EXPECT_NE(out().find("E-Expect RowSum=zero here"), std::string::npos) << out();
  }
}

// The report file is named after the Solution file while simulating, else after the Command file,
// its suffix removed without regard to case.
TEST_F(EquationHomogeneity, ReportFileNames) {
  struct name {
    bool simulating;
    const char* sln;
    const char* cmf;
    char kind;
    const char* want;
  };
  for (const name& n : {name{true, "base.sl4", "x.cmf", 'r', "base-rhomo-check.har"},
                        name{true, "dir/BASE.SL4", "x.cmf", 'n', "dir/BASE-nhomo-check.har"},
                        name{false, "base.sl4", "run.cmf", 'r', "run-rhomo-check.har"},
                        name{false, "", "run", 'n', "run-nhomo-check.har"}}) {
    EXPECT_EQ(homogeneity_report::file_name(n.simulating, n.sln, n.cmf, n.kind), n.want) << n.want;
  }
}

// Block names in 12 characters: whole when they fit, else 6 first characters, a joiner and the last
// 4; two long names alike at both ends share their label.
TEST_F(EquationHomogeneity, ShortBlockNames) {
  using homogeneity_report::short_name;
  EXPECT_EQ(short_name("E_TWELVE_CHR        ", ".."), "E_TWELVE_CHR");
  EXPECT_EQ(short_name("E_PRICE             ", "@@"), "E_PRICE     ");
  EXPECT_EQ(short_name("ABCDEFGHIJKLMNOP    ", ".."), "ABCDEF..MNOP");
  EXPECT_EQ(short_name("ABCDEFGHIJKLMNOP    ", "@@"), "ABCDEF@@MNOP");
  EXPECT_EQ(short_name("ABCDEFxxxxxxMNOP", ".."), short_name("ABCDEFyyyyyyyMNOP", ".."));
}

// The check on the tiny model's tables and a left-hand side built here: columns p_VALUE(c,r) 1-6,
// p_TOTAL(r) 7-9, p_PRICE(c,r) 10-15; rows E_TOTAL(r) 1-3, E_PRICE(c,r) 4-9. With p_TOTAL of
// unspecified type, the rows of E_TOTAL lack its terms: they are marked, the block is reported as
// not fully tested, and without a simulation the report is named after the Command file.
TEST_F(EquationHomogeneity, AVariableOfUnspecifiedTypeLeavesItsRowsUntested) {
  namespace k = kxkvcom1;
  vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
  k::neq(1) = 3;
  k::neq(2) = 6;
  const char vpq[] = {'v', 'u', 'p'};
  for (std::int32_t v = 1; v <= 3; ++v) {
    k::vcvpqtype(v) = std::string(1, vpq[v - 1]);
    dxinc1::cvctp(v) = "p";
  }
  dxinc1::tpstel = 5;
  dxinc1::pgdsim = false;
  vzbas1_variables::cmdfil = "t.cmf";
  kvbas1::homotypetocheck = 'n';
  const float value[6] = {1.5F, 2.0F, 3.0F, 0.5F, 4.0F, 1.0F};
  const float elas = 0.75F;
  std::vector<float> coef;
  std::vector<std::int32_t> row;
  dxinc5::colptr.allocate({vz::fdim(16)});
  std::int32_t n = 0;
  auto entry = [&](float a, std::int32_t r) {
    coef.push_back(a);
    row.push_back(r);
    ++n;
  };
  for (std::int32_t col = 1; col <= 15; ++col) {
    dxinc5::colptr(col) = n + 1;
    if (col <= 6) {
      entry(-value[col - 1], (col - 1) / 2 + 1);  // E_TOTAL of its region
      entry(-elas, 3 + col);                      // E_PRICE of its element
    } else if (col <= 9) {
      entry(value[2 * (col - 7)] + value[2 * (col - 7) + 1], col - 6);
    } else {
      entry(1.0F, col - 6);
    }
  }
  dxinc5::colptr(16) = n + 1;
  vz::errmes_t e;
  kvhomot(n, n, coef, row, "<test>", e);
  EXPECT_NE(out().find(" %%WARNING. VPQType of variable \"p_TOTAL\" has not been specified."), std::string::npos)
      << out();
  EXPECT_NE(out().find("%%WARNING. Equation block \"E_TOTAL\" not properly tested due to"), std::string::npos);
  EXPECT_EQ(out().find("Equation block \"E_PRICE\" not properly"), std::string::npos);

  std::int32_t u = 0;
  vzunit("new", u, e);
  vz::ha::test::open_har(u, (dir() / "t-nhomo-check.har").string(), true);
  auto read = [&](const char* header, std::vector<std::int64_t> dims, std::string& lname) {
    vz::ha::test::real_header h = vz::ha::test::read_real_header(u, header, dims);
    lname = h.long_name;
    return h.values;
  };
  std::string total_name, price_name, summary_name;
  const std::vector<float> total = read("0001", {3, 4}, total_name);
  const std::vector<float> price = read("0002", {2, 3, 4}, price_name);
  const std::vector<float> summary = read("0000", {2, 5}, summary_name);
  vz::ha::test::close_har(u);
  EXPECT_EQ(total_name, "E_TOTAL              Some info not available here");
  EXPECT_EQ(price_name, "E_PRICE              All info available here");
  for (std::size_t r = 0; r < 3; ++r) {
    const double sum = -(double{value[2 * r]} + value[2 * r + 1]);
    EXPECT_NEAR(total[r], sum, 1e-6);
    EXPECT_NEAR(total[3 + r], -1.0, 1e-6);  // the ratio of a row of one sign
    EXPECT_NEAR(total[6 + r], -sum, 1e-6);
    EXPECT_EQ(total[9 + r], 0.0F);
  }
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(price[i], 1.0 - elas, 1e-7);
    EXPECT_NEAR(price[6 + i], (1.0 - elas) / (1.0 + elas), 1e-7);
    EXPECT_EQ(price[18 + i], 1.0F);
  }
  // Only the fully tested block counts for the largest error of the blocks that are done.
  EXPECT_EQ(summary[0], 0.0F);
  EXPECT_EQ(summary[1], 1.0F);
  EXPECT_NE(out().find(" MaxErrorOkBlocks="), std::string::npos);
  EXPECT_NE(out().find(" for \"E_PRICE\"\n"), std::string::npos) << out();
}

}  // namespace
