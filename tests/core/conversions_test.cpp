// Text and number conversions: free-format readers, all-digit readers, "N*value" items,
// integer writers and field placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/conversions.hpp"
#include "core/digit_text.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class Conversions : public vz::test::VzTest {
 protected:
  vz::errmes_t errmes;
};

TEST_F(Conversions, IntegerReaderTakesTheFirstItem) {
  struct c {
    const char* text;
    std::int32_t value;
  };
  for (const c& k : std::vector<c>{{"  42,7", 42}, {"17 rest", 17}, {"2147483647", 2147483647}, {"3*5", 5}, {"0", 0}}) {
    std::int32_t v = -99;
    errmes = "";
    vzchti(k.text, v, errmes);
    EXPECT_EQ(v, k.value) << k.text;
    EXPECT_FALSE(vz::is_error(errmes)) << k.text;
  }
  EXPECT_EQ(out(), "");
}

TEST_F(Conversions, NegativeIntegerLeavesTheMessageAndReturns) {
  std::int32_t v = 0;
  vzchti("-3", v, errmes);
  EXPECT_EQ(v, -3);
  EXPECT_EQ(vz::trim_right(errmes.view()), "E-Character is not a digit");
  EXPECT_NE(out().find("(ERROR RETURN FROM ROUTINE: VZCHTI)"), std::string::npos);
  EXPECT_NE(out().find("(E-Character is not a digit)"), std::string::npos);

  std::int64_t v8 = 0;
  errmes = "";
  vzchti8("-9000000000", v8, errmes);
  EXPECT_EQ(v8, -9000000000LL);
  EXPECT_EQ(vz::trim_right(errmes.view()), "E-Character is not a digit");
}

TEST_F(Conversions, IntegerReaderStopsOnTextThatIsNoIntegerOrDoesNotFit) {
  // A value beyond 4 bytes is a conversion error, never its low 32 bits.
  for (const char* text : {"3000000000", "4294967338", "-2147483649", "abc", "1.5", "", "   ", ",", "/"}) {
    std::int32_t v = -99;
    EXPECT_EQ(exit_code_of([&] { vzchti(text, v, errmes); }), 1) << text;
    EXPECT_EQ(v, -99) << text;
  }
  EXPECT_NE(out().find("(E-Integer overflow while reading item 1)"), std::string::npos);
  std::int64_t v8 = 0;
  EXPECT_EQ(exit_code_of([&] { vzchti8("99999999999999999999", v8, errmes); }), 1);
  vzchti8("9000000000", v8, errmes);
  EXPECT_EQ(v8, 9000000000LL);
}

TEST_F(Conversions, RealReadersReportWhetherTheTextGaveANumber) {
  struct c {
    const char* text;
    bool ok;
    float value;
  };
  const std::vector<c> cases = {{"1.5E3 rest", true, 1500.0f}, {"-2.25", true, -2.25f}, {"1", true, 1.0f},
                                {"2", true, 2.0f},             {"3*0.5", true, 0.5f},   {"", false, 0},
                                {"   ", false, 0},             {",", false, 0},         {"/", false, 0},
                                {"abc", false, 0},             {"1.5x", false, 0}};
  for (const c& k : cases) {
    bool ok = !k.ok;
    float v = -7;
    vzchtr(k.text, ok, v, errmes);
    EXPECT_EQ(ok, k.ok) << k.text;
    if (k.ok) { EXPECT_EQ(v, k.value) << k.text; }
    bool okd = !k.ok;
    double d = -7;
    vzchtdbl(k.text, okd, d, errmes);
    EXPECT_EQ(okd, k.ok) << k.text;
    if (k.ok) { EXPECT_EQ(d, static_cast<double>(k.value)) << k.text; }
  }
  bool ok = false;
  double d = 0;
  vzchtdbl("0.1", ok, d, errmes);
  EXPECT_EQ(d, 0.1);
  EXPECT_FALSE(vz::is_error(errmes));
}

TEST_F(Conversions, AllDigitIntegers) {
  struct c {
    const char* text;
    bool isint;
    std::int32_t value;
  };
  const std::vector<c> cases = {{"2147483647", true, 2147483647}, {"2147483648", false, -1}, {"99999999999", false, -1},
                                {"0", true, 0},                   {"007", true, 7},          {"0002147483647", true, 2147483647},
                                {"+5", false, -1},                {" 5", false, -1},         {"5 5", false, -1},
                                {"", false, -1},                  {"12a", false, -1},        {"42   ", true, 42}};
  for (const c& k : cases) {
    bool isint = !k.isint;
    std::int32_t v = 123;
    vzctip(k.text, isint, v, errmes);
    EXPECT_EQ(isint, k.isint) << k.text;
    EXPECT_EQ(v, k.value) << k.text;
  }
  EXPECT_FALSE(vz::is_error(errmes));  // rejecting a text leaves no error behind
  EXPECT_EQ(out(), "");
}

TEST_F(Conversions, AllDigitIntegerMessages) {
  std::string mess(40, '?');
  bool all = true, big = true;
  std::int32_t v = 0;
  vzctip2("12x4", all, big, mess, v, errmes);
  EXPECT_FALSE(all);
  EXPECT_EQ(vz::trim_right(mess), "found x which is not a digit");
  vzctip2("   ", all, big, mess, v, errmes);
  EXPECT_EQ(mess, "found   which is not a digit" + std::string(12, ' '));
  vzctip2("99999999999", all, big, mess, v, errmes);
  EXPECT_TRUE(all);
  EXPECT_TRUE(big);
  EXPECT_EQ(v, -1);
  EXPECT_EQ(vz::trim_right(mess), "largest integer allowed is 2147483647");
}

TEST_F(Conversions, EightByteAllDigitIntegers) {
  bool ok = false;
  std::int64_t v = -1;
  vzcti8p("9000000000", ok, v, errmes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(v, 9000000000LL);
  for (const char* bad : {"-5", "", "1 2", "99999999999999999999"}) {
    vzcti8p(bad, ok, v, errmes);
    EXPECT_FALSE(ok) << bad;
    EXPECT_EQ(v, 0) << bad;
  }
  EXPECT_FALSE(vz::is_error(errmes));
}

TEST_F(Conversions, NumberListItems) {
  struct c {
    const char* text;
    bool ok;
    std::int64_t number;
    float value;
    std::int32_t errpos;
    const char* mes;
  };
  const std::vector<c> cases = {
      {"3*1.5", true, 3, 1.5f, 0, ""},
      {"2.5", true, 1, 2.5f, 0, ""},
      {"*2", false, 0, 0, 1, "Expecting a (positive) integer before the \"*\"."},
      {"3*", false, 0, 0, 2, "Expecting a real number after the \"*\"."},
      {"x*2", false, 0, 0, 1, "Expecting a (positive) integer before \"*\" but found \"x\"."},
      {"3*abc", false, 3, 0, 3, "Expecting a single precision real number but found \"abc\"."},
      {"abc", false, 1, 0, 1, "Expecting a single precision real number but found \"abc\"."},
  };
  for (const c& k : cases) {
    bool ok = !k.ok;
    std::int64_t number = 0;
    float v = 0;
    std::string mes(80, ' ');
    std::int32_t errpos = 0;
    vzctmr(k.text, ok, number, v, mes, errpos, errmes);
    EXPECT_EQ(ok, k.ok) << k.text;
    if (k.ok || k.number != 0) { EXPECT_EQ(number, k.number) << k.text; }
    if (k.ok) { EXPECT_EQ(v, k.value) << k.text; }
    EXPECT_EQ(errpos, k.errpos) << k.text;
    EXPECT_EQ(vz::trim_right(mes), k.mes) << k.text;
  }
}

TEST_F(Conversions, NumberListItemsOfIntegersAndDoubles) {
  bool ok = false;
  std::int64_t number = 0;
  float s = 0;
  double d = 0;
  std::int32_t i = 0, errpos = 0;
  std::string mes(70, ' ');
  vzctmrdi("4*-12", false, true, ok, number, s, d, i, mes, errpos, errmes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(number, 4);
  EXPECT_EQ(i, -12);
  vzctmrdi("2*1.5", false, true, ok, number, s, d, i, mes, errpos, errmes);
  EXPECT_FALSE(ok);
  EXPECT_EQ(errpos, 3);
  EXPECT_EQ(vz::trim_right(mes), "Expecting an integer but found \"1.5\".");
  vzctmrdi("0.1", false, false, ok, number, s, d, i, mes, errpos, errmes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(d, 0.1);
  vzctmrdi("q", false, false, ok, number, s, d, i, mes, errpos, errmes);
  EXPECT_EQ(vz::trim_right(mes), "Expecting a double precision real number but found \"q\".");
}

TEST_F(Conversions, IntegerWriters) {
  std::string one(1, '?');
  std::int32_t len = 0;
  vzpitc(0, one, len, errmes);
  EXPECT_EQ(one, "0");
  EXPECT_EQ(len, 1);
  std::string f(12, '?');
  vzpitc(2147483647, f, len, errmes);
  EXPECT_EQ(f, "2147483647  ");
  EXPECT_EQ(len, 10);
  struct c {
    std::int64_t v;
    const char* text;
  };
  for (const c& k : std::vector<c>{{1234567, "1,234,567"}, {123456, "123,456"}, {999, "999"}, {1000, "1,000"},
                                   {100, "100"}, {100000, "100,000"}, {0, "0"}}) {
    std::string t(12, '?');
    vzpi8tc(k.v, true, t, len, errmes);
    EXPECT_EQ(vz::trim_right(t), k.text);
    EXPECT_EQ(len, static_cast<std::int32_t>(std::string_view(k.text).size()));
  }
  std::string t(20, '?');
  vzpi8tc(9223372036854775807LL, false, t, len, errmes);
  EXPECT_EQ(vz::trim_right(t), "9223372036854775807");
  vzaitc(-12, t, len, errmes);
  EXPECT_EQ(vz::trim_right(t), "-12");
  EXPECT_EQ(len, 3);
  vzaitc(-2147483647, t, len, errmes);
  EXPECT_EQ(vz::trim_right(t), "-2147483647");
  EXPECT_FALSE(vz::is_error(errmes));
}

TEST_F(Conversions, IntegerWriterErrors) {
  std::string four(4, '?');
  std::int32_t len = 0;
  EXPECT_EQ(exit_code_of([&] { vzpitc(12345, four, len, errmes); }), 4);
  EXPECT_EQ(four, "1234");
  EXPECT_EQ(len, 5);
  EXPECT_NE(out().find("input character string not long enough"), std::string::npos);
  std::string t(20, ' ');
  EXPECT_EQ(exit_code_of([&] { vzpitc(-1, t, len, errmes); }), 4);
  EXPECT_EQ(exit_code_of([&] { vzpi8tc(-1, true, t, len, errmes); }), 4);
  EXPECT_NE(out().find("Negative integer not allowed in vzpitc"), std::string::npos);
  clear_output();
  EXPECT_EQ(exit_code_of([&] { vzaitc(-2147483647 - 1, t, len, errmes); }), 4);
  EXPECT_NE(out().find("Negative integer not allowed in vzpitc"), std::string::npos);
}

TEST_F(Conversions, NarrowingToFourBytes) {
  std::int32_t v = 0;
  vzi8toi4(-2147483647, v, errmes);
  EXPECT_EQ(v, -2147483647);
  vzi8toi4(2147483647, v, errmes);
  EXPECT_EQ(v, 2147483647);
  EXPECT_EQ(exit_code_of([&] { vzi8toi4(-2147483648LL, v, errmes); }), 4);
  EXPECT_NE(out().find("E-IntI8 is too small"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { vzi8toi4(2147483648LL, v, errmes); }), 4);
  EXPECT_NE(out().find("E-IntI8 is too large"), std::string::npos);
}

TEST_F(Conversions, PlacingTextInAField) {
  struct c {
    const char* posch;
    const char* text;
    const char* ellipsis;
    std::size_t width;
    const char* expected;
  };
  const std::vector<c> cases = {
      {"c", "ab", "r", 6, "  ab  "},
      {"c", "ab", "r", 5, " ab  "},
      {"l", "ab", "r", 5, "ab   "},
      {"r", "ab   ", "r", 5, "   ab"},
      {"x", "ABCDEFGHIJ", "c", 8, "ABC..HIJ"},
      // An odd width keeps one character more of the beginning than of the end.
      {"x", "ABCDEFGHIJ", "c", 9, "ABCD..HIJ"},
      {"x", "ABCDEFGHIJ   ", "c", 9, "ABCD..HIJ"},  // the end is the last non-blank characters
      {"x", "ABCDEFGH", "c", 7, "ABC..GH"},          // one character too long
      {"x", "ABCDEFGHIJ", "c", 5, "AB..J"},
      {"x", "ABCDEFGHIJ", "c", 3, "A.."},            // nothing of the end is left
      {"l", "ABCDEFGHIJ", "l", 8, "..EFGHIJ"},
      {"l", "ABCDEFGHIJ", "r", 8, "ABCDEF.."},
      {"l", "1234567.891", "d", 9, "123...891"},
      {"l", "longname.h", "d", 8, "????????"},    // at most two characters after the "."
      {"l", "ABCDEFGHIJ", "d", 8, "????????"},    // no "."
      {"l", "ABCDEFGHIJ", "q", 8, "????????"},    // unknown placement
      {"l", "a.bcdefghij", "d", 8, "a.bcde.."},   // ending longer than the field: keep the start
  };
  for (const c& k : cases) {
    std::string out(k.width, '?');
    vzptcs2(k.posch, k.text, k.ellipsis, out, errmes);
    EXPECT_EQ(out, k.expected) << k.text << " " << k.ellipsis;
  }
  std::string out(6, '?');
  vzptcs("l", "ABCDEFGH", out, errmes);
  EXPECT_EQ(out, "ABCD..");
  EXPECT_FALSE(vz::is_error(errmes));
}

TEST_F(Conversions, PlacingTextErrors) {
  std::string two(2, ' ');
  EXPECT_EQ(exit_code_of([&] { vzptcs2("l", "a", "r", two, errmes); }), 4);
  EXPECT_NE(out().find("E-WIDTH too small"), std::string::npos);
  std::string six(6, ' ');
  EXPECT_EQ(exit_code_of([&] { vzptcs2("m", "a", "r", six, errmes); }), 4);
  EXPECT_NE(out().find("E-Unexpected POSCH"), std::string::npos);
}

TEST_F(Conversions, DigitStringsAndSignedIntegers) {
  struct c {
    const char* text;
    bool digits;
  };
  for (const c& k : std::vector<c>{{"123  ", true}, {"12 3", false}, {"   ", false}, {"", false}, {"0", true}}) {
    bool all = !k.digits;
    vzalldg(k.text, all, errmes);
    EXPECT_EQ(all, k.digits) << k.text;
  }
  struct s {
    const char* text;
    bool ok;
    std::int32_t value;
  };
  for (const s& k : std::vector<s>{{"-42", true, -42}, {"42", true, 42}, {"+42", false, 7}, {"-", false, 7}, {"--1", false, 7}}) {
    bool ok = !k.ok;
    std::int32_t v = 7;
    vzctai(k.text, ok, v, errmes);
    EXPECT_EQ(ok, k.ok) << k.text;
    if (k.ok) { EXPECT_EQ(v, k.value) << k.text; }
  }
}

TEST_F(Conversions, RangeListLines) {
  std::string line(30, ' ');
  std::int32_t curend = 0;
  vzlspr(0, line, 20, curend, 1, 5, false, errmes);
  vzlspr(0, line, 20, curend, 7, 7, false, errmes);
  vzlspr(0, line, 20, curend, 9, 12, false, errmes);
  EXPECT_EQ(vz::trim_right(line), " 1-5, 7, 9-12");
  EXPECT_EQ(out(), "");
  vzlspr(0, line, 20, curend, 15, 16, false, errmes);
  EXPECT_EQ(out(), "  1-5, 7, 9-12,\n");  // the terminal adds one leading blank
  EXPECT_EQ(vz::trim_right(line), "15-16");
  EXPECT_EQ(curend, 5);
  vzlspr(0, line, 20, curend, 20, 20, true, errmes);
  EXPECT_EQ(out(), "  1-5, 7, 9-12,\n 15-16, 20\n");
  EXPECT_EQ(curend, 0);
}

}  // namespace VZ_TEST_FILE
}  // namespace
