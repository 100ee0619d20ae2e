// The arithmetic-error report: a formula's tokens on a small Auxiliary Table file, the current-action
// record of its failing division, the report's text, the values file's headers and their limit,
// the report while an update is completed, and the report after the floating-point flags check.
#include <gtest/gtest.h>

#include <cfenv>
#include <string>
#include <vector>

#include "core/arith_checks.hpp"
#include "core/vzbas1_variables.hpp"
#include "formulas/arithmetic_error_report.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_file_util.hpp"
#include "headerarray/ha_meta.hpp"
#include "headerarray/har_files.hpp"
#include "model/kvbas1.hpp"
#include "model/table.hpp"
#include "output/model_fixture.hpp"
#include "statements/current_action.hpp"
#include "statements/statements_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::ha::test::close_har;
using vz::ha::test::open_har;
using vz::test::token_list;

constexpr std::int32_t axt = 61;     // the Auxiliary Table file
constexpr std::int32_t values = 62;  // the values file of assertion failures and arithmetic errors

class ArithmeticErrorReport : public vz::output_test::ModelTest {
 protected:
  enum : std::int32_t { REG = 1, COM = 2, C1 = 1, CSC = 4, CU = 6, V1 = 1, ir = 1 };

  void more_model() override {
    table::innam.allocate({vz::fdim(1)});
    table::mmnin = table::numin = 1;
    table::innam(1) = "r";
    for (std::int32_t s = 1; s <= kxkvcom1::numst; ++s) kxkvcom1::stszub(s) = kxkvcom1::ssz(s);
    kvbas1::assertfailunit = values;
    kvbas1::assertfailfilename = "sim-assert-arith-fail.har";
  }

  // Formula 1, ALL(r,REG) CU(r) = CSC / C1(r,"agr"), on the Auxiliary Table file as FM1.
  static token_list formula1() {
    token_list t;
    t.op("BFM").over("ALL", ir, REG).rv(CU, {ir}).op(":=").rv(CSC).op("/").tok("rv", C1).in(ir).el(1, COM);
    t.op("EALL").op("EFM");
    return t;
  }
  void auxiliary_table(const token_list& t, const std::string& header) {
    open_har(axt, "model.axt");
    putcv(axt, header, t.view(), t.size(), 1, t.size(), 4, "", e);
    close_har(axt);
    open_har(axt, "model.axt", true);
    open_har(values, "sim-assert-arith-fail.har");
    clear_output();
  }
  // The record as the generated routine of formula 1 leaves it at its first failing division,
  // with r at element e of REG.
  static void failing_division(std::int32_t element, float numerator) {
    using namespace aritherror;
    currentaction = "formula for coefficient \"CU\"";
    currentaction2 = "at line 12 in the KAV file";
    currentigno = 3;
    currentigtp = "fm";
    currentactno1 = 1;
    currentactno2 = 0;
    numactiveind = 1;
    errorindname(1) = "r";
    errorindsetno(1) = REG;
    errorindval(1) = element;
    errorrval1 = numerator;
    errorrval2 = 0.0F;
    errordivno = 1;
  }
  // The headers of the values file (after the stop, which closed it).
  std::vector<std::string> value_headers() {
    open_har(values, "sim-assert-arith-fail.har", true);
    std::vector<std::string> found;
    for (const char* h : {"0001", "0002", "0003", "9999"}) {
      if (har_files::file_has_header(values, h)) found.push_back(h);
    }
    return found;
  }
};

TEST_F(ArithmeticErrorReport, DivisionByZeroInAFormula) {
  auxiliary_table(formula1(), "FM1");
  failing_division(2, 42.0F);
  EXPECT_EQ(stop_code([&] { kvier(2, axt, e); }), 1);
  const std::vector<std::string> expected{
      "",
      "    Arithmetic error report",
      "    -----------------------",
      "",
      " %% Error doing formula for coefficient \"CU\",",
      "    at line 12 in the KAV file.",
      "",
      "    Division by zero when this is not allowed.",
      "    This occurred first when:",
      "    numerator=" + std::string(m_str::str_from_re(42.0F).view()),
      "    (There is 1 active index)",
      "    index \"r\" from set \"REG\", value \"usa\" (element 2)",
  };
  const auto lines = terminal_lines();
  ASSERT_GE(lines.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(vz::trim_right(lines[k].substr(1)), expected[k]) << k;
  // The operands of the failing division, the whole statement, the values written, the end.
  EXPECT_TRUE(said("Expression for numerator is:"));
  EXPECT_TRUE(said("Expression for the denominator is:"));
  EXPECT_TRUE(said("Expression being evaluated is:"));
  EXPECT_TRUE(said(" [Have written Coefficient values to headers \"0001\" to \"0002\""));
  EXPECT_TRUE(said("  of file \"sim-assert-arith-fail.har\".]"));
  EXPECT_TRUE(said("    This occurred doing formula for coefficient \"CU\","));
  EXPECT_TRUE(said("    End of arithmetic error report"));
  EXPECT_TRUE(said("E-Division by zero"));
  EXPECT_EQ(value_headers(), (std::vector<std::string>{"0001", "0002"}));
  // Each header's long name names the quantity.
  const std::string bytes = vz::ha::test::file_bytes((dir() / "sim-assert-arith-fail.har").string());
  EXPECT_NE(bytes.find("Values of C1"), std::string::npos);
  EXPECT_NE(bytes.find("Values of CSC"), std::string::npos);
}

// Auxiliary files that do not hold the statement's expression (the kit's): the report says so and
// still ends with the arithmetic error, the message the user sees last, not with the missing header.
TEST_F(ArithmeticErrorReport, WithoutTheExpressionTheReportStillEndsWithTheError) {
  auxiliary_table(formula1(), "FM7");
  failing_division(2, 42.0F);
  EXPECT_EQ(stop_code([&] { kvier(2, axt, e); }), 1);
  EXPECT_TRUE(said("    Division by zero when this is not allowed."));
  EXPECT_TRUE(said("    (The expression being evaluated is not on the Auxiliary Table file.)"));
  EXPECT_FALSE(said("Expression being evaluated is:"));
  EXPECT_FALSE(said("not on file"));
  EXPECT_TRUE(said("    End of arithmetic error report"));
  const auto lines = terminal_lines();
  std::string last_error;
  for (const std::string& l : lines)
    if (l.find("(E-") != std::string::npos) last_error = l;
  EXPECT_EQ(vz::trim_right(last_error), " (E-Division by zero)") << out();
}

TEST_F(ArithmeticErrorReport, EachCodeItsSentenceValuesAndMessage) {
  struct Case {
    std::int32_t ier;
    const char* sentence;
    std::string values;
    const char* message;
  };
  const std::string a = std::string(m_str::str_from_re(-3.5F).view());
  const std::string b = std::string(m_str::str_from_re(0.25F).view());
  const std::vector<Case> cases{
      {3, "Division of zero by zero when this is not allowed.", "", "E-Unexpected division of zero by zero"},
      {4, "Division of a nonzero by zero when this is not allowed.", "    nonzero numerator=" + a,
       "E-Unexpected division of nonzero by zero"},
      {21, "Zero raised to the power zero.", "", "E-Zero raised to power zero"},
      {12, "Zero raised to a negative power.", "    power = " + b, "E-Zero raised to negative power"},
      {23, "Negative number raised to the power zero.", "    negative number = " + a,
       "E-Negative number raised to power zero"},
      {14, "Negative number raised to non-integer power.", "    negative = " + a + ", non-integer power= " + b,
       "E-Negative raised to non-integer power"},
      {24, "Integer raised to negative power in an integer expression.", "    integer = " + a + ", negative power = " + b,
       "E-integer raised to negative power in int expression"},
      {31, "Attempt to take square root of a negative number.", "    value of square root argument is " + a,
       "E-square root of a negative number"},
      {32, "Attempt to take LOGE of zero or of a negative number.", "    value of LOGE argument is " + a,
       "E-loge of zero or of a negative number"},
      {33, "Attempt to take LOG10 of zero or of a negative number.", "    value of LOG10 argument is " + a,
       "E-log10 of zero or of a negative number"},
      {34, "Attempt to take LOGNORMAL of zero or of a negative number.", "    value of LOGNORMAL argument is " + a,
       "E-LOGNORMAL of zero or of a negative number"},
      {35, "Attempt to take CUMLOGNORMAL of zero or of a negative number.",
       "    value of CUMLOGNORMAL argument is " + a, "E-CUMLOGNORMAL of zero or of a negative number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ier);
    auxiliary_table(formula1(), "FM1");
    failing_division(1, -3.5F);
    aritherror::numactiveind = 0;
    aritherror::errorrval2 = 0.25F;
    EXPECT_EQ(model_stop_code([&] { kvier(c.ier, axt, e); }), 1);
    const auto lines = terminal_lines();
    const auto at = std::find(lines.begin(), lines.end(), std::string("     ") + c.sentence);
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at + 1), "     This occurred first when:");
    if (!c.values.empty()) {
      EXPECT_EQ(*(at + 2), " " + c.values);
    }
    // No active index: no index lines.
    EXPECT_FALSE(said("active ind"));
    EXPECT_TRUE(said(c.message));
  }
  // Codes that are not errors of a statement.
  clear_output();
  EXPECT_EQ(model_stop_code([&] { kvier(1, axt, e); }), 4);
  EXPECT_TRUE(said("E-Do not expect IER=1 here"));
  EXPECT_EQ(stop_code([&] { kvier(15, axt, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected IER=15"));
}

TEST_F(ArithmeticErrorReport, HeadersRunOutAfter9999) {
  auxiliary_table(formula1(), "FM1");
  failing_division(1, 1.0F);
  kvbas1::numheadassertfailwritten = 9998;
  EXPECT_EQ(stop_code([&] { kvier(2, axt, e); }), 1);
  // C1 takes the last number; CSC finds none left, said once.
  EXPECT_TRUE(said(" [Have written Coefficient values to header \"9999\""));
  EXPECT_TRUE(said(" [Sorry unable to write values of \"CSC\" - have run out of headers]"));
  EXPECT_EQ(value_headers(), std::vector<std::string>{"9999"});
}

TEST_F(ArithmeticErrorReport, WhileCompletingAnUpdate) {
  // Two updates of CU read C1, V1 and C1 again; another update reads CSC.
  const auto updates = [this] {
    using namespace kxkvcom1;
    open_har(values, "sim-assert-arith-fail.har");
    aritherror::currentaction = "update of coefficient \"CU\"";
    allud(3, e);
    numud = 2;
    udlscn(1) = CU;
    udncvi(1) = 3;
    udlscn(2) = C1;
    udncvi(2) = 1;
    alludcvi(4, e);
    udcvi(1) = C1;
    udcvi(2) = -V1;
    udcvi(3) = C1;
    udcvi(4) = CSC;
    clear_output();
  };
  updates();
  EXPECT_EQ(model_stop_code([&] { kvier(-120, CU, e); }), 1);
  EXPECT_TRUE(said("   This occurred while completing update of coefficient \"CU\"."));
  EXPECT_TRUE(said(" [Have written Coeff/Variable values to headers \"0001\" to \"0002\""));
  EXPECT_FALSE(said("This occurred doing"));
  EXPECT_FALSE(said("    Arithmetic error report"));
  EXPECT_TRUE(said("E-Arithmetic error"));
  EXPECT_EQ(value_headers(), (std::vector<std::string>{"0001", "0002"}));
  close_har(values);
  // A coefficient that no update updates: nothing written.
  updates();
  EXPECT_EQ(model_stop_code([&] { kvier(-120, CSC, e); }), 1);
  EXPECT_FALSE(said("Have written"));
  EXPECT_TRUE(said("E-Arithmetic error"));
}

TEST_F(ArithmeticErrorReport, OverflowFoundByTheFlagsCheck) {
  auxiliary_table(formula1(), "FM1");
  failing_division(1, 1.0F);
  vzbas1_variables::arithmeticproblemfatal = true;
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile float big = 3.0e38F;
  volatile float product = big * big;  // overflows: the flag must be up at the check below
  (void)product;
  bool found = false;
  EXPECT_EQ(stop_code([&] { vzapw3(true, axt, false, 0, "", "", true, found, e); }), 1);
  EXPECT_TRUE(said("    Arithmetic error report"));
  EXPECT_TRUE(said("overflow"));
  // The shorter form: no error-kind lines, no index lines, the statement and its values.
  EXPECT_FALSE(said("This occurred first when:"));
  EXPECT_TRUE(said("   This occurred doing formula for coefficient \"CU\","));
  EXPECT_TRUE(said("Expression being evaluated is:"));
  EXPECT_TRUE(said("E-Arithmetic error"));
}

TEST_F(ArithmeticErrorReport, HeaderNamesOnTheAuxiliaryTableFile) {
  struct Case {
    const char* type;
    std::int32_t n1, n2;
    const char* name;
  };
  for (const Case& c : {Case{"fm", 20, 0, "FM20"}, Case{"sm", 3, 41, "SME3V41"}, Case{"bs", 7, 2, "BSE7V2"},
                        Case{"ud", 17, 0, "UD17"}}) {
    vz::ftext<40> h;
    std::int32_t len = 0;
    kvierheader(c.type, c.n1, c.n2, h, len, e);
    EXPECT_EQ(h.str().substr(0, static_cast<std::size_t>(len)), c.name);
    EXPECT_EQ(vz::trim_right(h.view()), c.name);
  }
  vz::ftext<40> h;
  std::int32_t len = 0;
  EXPECT_EQ(stop_code([&] { kvierheader("st", 1, 0, h, len, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected ACTP: st [Expect fm,sm,bs or ud]"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
