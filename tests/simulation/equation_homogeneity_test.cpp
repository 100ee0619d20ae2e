// The pieces of the equation homogeneity check that stand alone: the relative row error, the names
// of the report file, and the short names of equation blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <filesystem>
#include <limits>
#include <string>

#include "core/errmes.hpp"
#include "core/state.hpp"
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
namespace VZ_TEST_FILE {

class EquationHomogeneity : public vz::test::VzTest {};

namespace fs = std::filesystem;

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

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

// The tiny model's tables and a left-hand side built here: columns p_VALUE(c,r) 1-6, p_TOTAL(r)
// 7-9, p_PRICE(c,r) 10-15; rows E_TOTAL(r) 1-3, E_PRICE(c,r) 4-9. Each variable of the given
// Value/Price/Quantity type and kind ('p' percentage change, 'c' change), none with levels values
// but p_VALUE; the check of the kind given, without a simulation (its report named after the
// Command file).
const float tiny_value[6] = {1.5F, 2.0F, 3.0F, 0.5F, 4.0F, 1.0F};
constexpr float tiny_elas = 0.75F;

void check_tiny(const char (&vpq)[3], const char (&kind)[3], char check, vz::errmes_t& e) {
  namespace k = kxkvcom1;
  vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
  k::neq(1) = 3;
  k::neq(2) = 6;
  for (std::int32_t v = 1; v <= 3; ++v) {
    k::vcvpqtype(v) = std::string(1, vpq[v - 1]);
    dxinc1::cvctp(v) = std::string(1, kind[v - 1]);
    if (v > 1) k::vclev(v) = 0;
  }
  dxinc1::tpstel = 5;
  dxinc1::pgdsim = false;
  vzbas1_variables::cmdfil = "t.cmf";
  kvbas1::homotypetocheck = check;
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
      entry(-tiny_value[col - 1], (col - 1) / 2 + 1);  // E_TOTAL of its region
      entry(-tiny_elas, 3 + col);                      // E_PRICE of its element
    } else if (col <= 9) {
      entry(tiny_value[2 * (col - 7)] + tiny_value[2 * (col - 7) + 1], col - 6);
    } else {
      entry(1.0F, col - 6);
    }
  }
  dxinc5::colptr(16) = n + 1;
  kvhomot(n, n, coef, row, "<test>", e);
}

// With p_TOTAL of unspecified type, the rows of E_TOTAL lack its terms: they are marked, the block
// is reported as not fully tested, and without a simulation the report is named after the Command
// file.
TEST_F(EquationHomogeneity, AVariableOfUnspecifiedTypeLeavesItsRowsUntested) {
  const float (&value)[6] = tiny_value;
  const float elas = tiny_elas;
  vz::errmes_t e;
  check_tiny({'v', 'u', 'p'}, {'p', 'p', 'p'}, 'n', e);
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

// The missing levels values of a change variable are told only where its terms are wanted: for a
// variable in the test solution whose type is known (values and quantities in a real check, values
// and prices in a nominal one), once however many components it has. A variable of unspecified
// type is only listed as such, and one outside the test solution is not looked at; either way the
// rows of the first leave E_TOTAL not fully tested, while those of the second leave it done.
TEST_F(EquationHomogeneity, NoLevelsValuesAreToldOnlyForAVariableWhoseTermsAreWanted) {
  struct levels_case {
    char vpq;    // p_TOTAL's type, a change variable without levels values
    char check;  // 'r' real, 'n' nominal
    bool told;   // "No levels values" for p_TOTAL
    bool unspecified;
    bool total_done;  // E_TOTAL fully tested
  };
  for (const levels_case& c : {levels_case{'u', 'n', false, true, false}, levels_case{'u', 'r', false, true, false},
                               levels_case{'v', 'n', true, false, false}, levels_case{'q', 'r', true, false, false},
                               levels_case{'q', 'n', false, false, true}, levels_case{'p', 'r', false, false, true}}) {
    SCOPED_TRACE(std::string(1, c.vpq) + " " + c.check);
    vz::state::reset_all();
    clear_output();
    vz::errmes_t e;
    check_tiny({'v', c.vpq, 'p'}, {'p', 'c', 'p'}, c.check, e);
    EXPECT_EQ(count_of(out(), " %%WARNING. No levels values for variable \"p_TOTAL\""), c.told ? 1u : 0u) << out();
    EXPECT_EQ(count_of(out(), "No levels values"), c.told ? 1u : 0u);
    EXPECT_EQ(count_of(out(), " %%WARNING. VPQType of variable \"p_TOTAL\" has not been specified."),
              c.unspecified ? 1u : 0u);
    EXPECT_EQ(count_of(out(), "Equation block \"E_TOTAL\" not properly tested"), c.total_done ? 0u : 1u);
    EXPECT_EQ(count_of(out(), "Equation block \"E_PRICE\" not properly"), 0u);
    EXPECT_NE(out().find(c.check == 'r' ? " Finished checking REAL homogeneity" : " Finished checking NOMINAL homogeneity"),
              std::string::npos);
    std::error_code ec;
    fs::remove(dir() / (std::string("t-") + c.check + "homo-check.har"), ec);
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
