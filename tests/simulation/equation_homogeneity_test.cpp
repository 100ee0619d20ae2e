// The pieces of the equation homogeneity check that stand alone: the relative row error, the names
// of the report file, and the short names of equation blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/errmes.hpp"
#include "simulation/equation_homogeneity.hpp"
#include "support/vz_test.hpp"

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

}  // namespace
