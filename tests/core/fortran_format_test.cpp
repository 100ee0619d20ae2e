// Number editing and list-directed input/output. Expected texts are what the GNU Fortran run time
// writes and reads for the same descriptors and values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/fortran_format.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::fmt::edit_exponent_only;
using vz::fmt::edit_int;
using vz::fmt::edit_real;

struct real_case {
  const char* desc;
  double value;
  const char* expected;
};

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

TEST(FortranEdit, FixedPoint) {
  const std::vector<real_case> cases = {
      {"F5.2", 0.125, " 0.12"},     // exact tie: even digit
      {"F5.2", 0.375, " 0.38"},     // exact tie: even digit
      {"F6.1", 0.05, "   0.1"},     // binary value lies above the tie
      {"F6.1", 0.15, "   0.1"},     // binary value lies below the tie
      {"F6.1", 0.25, "   0.2"},
      {"F6.1", 0.35, "   0.3"},
      {"F5.0", 2.5, "   2."},
      {"F5.0", 3.5, "   4."},
      {"F25.20", 0.1, "   0.10000000000000000555"},
      {"F5.2", -0.001, "-0.00"},    // negative value keeps its sign after rounding to zero
      {"F10.3", -0.0, "    -0.000"},
      {"F4.3", 0.5, ".500"},        // leading zero dropped when the field is full
      {"F5.3", -0.5, "-.500"},
      {"F4.3", -0.5, "****"},
      {"F4.1", -0.04, "-0.0"},
      {"F3.1", 1.0, "1.0"},
      {"F3.1", -1.0, "***"},
      {"F12.3", 1e10, "************"},
      {"F10.3", 1e300, "**********"},
      {"F0.3", 0.5, ".500"},
      {"F0.3", -0.5, "-.500"},
      {"F0.0", 0.4, "0."},
      {"F0.1", -0.04, "-.0"},
      {"F0.2", 123.456, "123.46"},
      {"2PF10.3", 1.5, "   150.000"},
      {"-1PF10.3", 1.5, "     0.150"},
      {"f10.3", 2.0, "     2.000"},  // any case
      {"(F10.3)", 2.0, "     2.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(edit_real(c.value, c.desc), c.expected) << c.desc << " " << c.value;
}

TEST(FortranEdit, ExponentForms) {
  const std::vector<real_case> cases = {
      {"E12.5", 1.5, " 0.15000E+01"},
      {"E8.2", 1.5, "0.15E+01"},
      {"E7.2", 1.5, ".15E+01"},
      {"E8.2", -1.5, "-.15E+01"},
      {"E10.2", 9.996, "  0.10E+02"},  // rounding carries into the exponent
      {"E15.7", 0.125, "  0.1250000E+00"},
      {"E12.5", 2.5e-5, " 0.25000E-04"},
      {"E12.4", 0.0, "  0.0000E+00"},
      {"E12.4", -0.0, " -0.0000E+00"},
      {"1PE12.5", 1.5, " 1.50000E+00"},
      {"-1PE12.4", 1.5, "  0.0150E+02"},
      {"2PE12.4", 1.5, "  15.000E-01"},
      {"3PE12.4", 1.5, "  150.00E-02"},
      {"E12.4", 1.5e100, "  0.1500+101"},  // three-digit exponent drops the letter
      {"E12.4", 1.5e-100, "  0.1500E-99"},
      {"E10.3E3", 1.5e200, "0.150E+201"},
      {"E10.3E1", 1.5e20, "**********"},
      {"E9.2E1", 1.5e-10, "  0.15E-9"},
      {"D12.4", 1.5, "  0.1500D+01"},
      {"1PD12.4", 1.5, "  1.5000D+00"},
      {"ES11.3", 1234.5, "  1.234E+03"},
      {"ES11.3", 0.0, "  0.000E+00"},
      {"ES12.5", 2.5e-5, " 2.50000E-05"},
      {"EN12.3", 1234.5, "   1.234E+03"},
      {"EN12.3", 0.012345, "  12.345E-03"},
      {"EN12.3", 999.95, " 999.950E+00"},
      {"EN12.3", 999.9996, "   1.000E+03"},  // carry to 1000 moves to the next group
      {"EN10.2", 9.997475185232412e-12, " 10.00E-12"},
      {"EN12.3", 0.0, "   0.000E+00"},
  };
  for (const auto& c : cases) EXPECT_EQ(edit_real(c.value, c.desc), c.expected) << c.desc << " " << c.value;
}

TEST(FortranEdit, GeneralChoosesFixedOrExponent) {
  const std::vector<real_case> cases = {
      {"G12.4", 0.0, "   0.000    "},
      {"1PG15.7E2", 0.0, "   0.000000    "},
      {"1PG15.7E2", 1.5, "   1.500000    "},
      {"1PG15.7E2", 1234567.5, "   1234568.    "},
      {"1PG15.7E2", 12345678.0, "  1.2345678E+07"},  // scale factor applies in the E form only
      {"1PG15.7E2", 9999999.5, "  9.9999995E+06"},
      {"1PG15.7E2", 0.1, "  0.1000000    "},
      {"1PG15.7E2", 0.09999999, "  9.9999990E-02"},
      {"1PG15.7E2", 0.0999999999, "  0.1000000    "},  // rounds up into the fixed range
      {"1PG15.7E2", -3.25e-5, " -3.2500000E-05"},
      {"1PG15.7E2", 1.5e100, "***************"},
      {"G10.3", 0.0995, " 0.995E-01"},
      {"G10.3", 999.5, " 0.100E+04"},
      {"G10.3", 999.4, "  999.    "},
      {"G9.2", 9.96, "  10.    "},
      {"G10.3", 1e300, " 0.100+301"},
  };
  for (const auto& c : cases) EXPECT_EQ(edit_real(c.value, c.desc), c.expected) << c.desc << " " << c.value;
}

TEST(FortranEdit, SinglePrecisionValuesUseTheirOwnBinaryValue) {
  EXPECT_EQ(edit_real(0.1f, "1PG15.7E2"), "  0.1000000    ");
  EXPECT_EQ(edit_real(0.1f, "F12.9"), " 0.100000001");
  EXPECT_EQ(edit_real(3.4028235e38f, "1PE14.7"), " 3.4028235E+38");
  EXPECT_EQ(edit_real(1.17549435e-38f, "ES14.7"), " 1.1754944E-38");
}

TEST(FortranEdit, InfinityAndNaN) {
  const std::vector<real_case> cases = {
      {"F10.3", inf, "  Infinity"}, {"F8.1", inf, "Infinity"},   {"F7.1", inf, "    Inf"},
      {"F4.3", inf, " Inf"},        {"F2.0", inf, "**"},         {"F9.1", -inf, "-Infinity"},
      {"F8.1", -inf, "    -Inf"},   {"F4.1", -inf, "-Inf"},      {"F3.1", -inf, "***"},
      {"F10.3", nan, "       NaN"}, {"F2.1", nan, "**"},         {"E10.3", -inf, " -Infinity"},
      {"1PG15.7E2", nan, "            NaN"},                     {"F0.2", -inf, "-Inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(edit_real(c.value, c.desc), c.expected) << c.desc << " " << c.value;
}

TEST(FortranEdit, ExponentOnlyFormWithoutDigits) {
  struct case_t {
    double value;
    std::int32_t w;
    const char* expected;
  };
  const std::vector<case_t> cases = {
      {123.0, 10, "    0.E+03"}, {-0.00123, 10, "   -0.E-02"}, {0.0, 8, "  0.E+00"},  {1000.0, 7, " 0.E+04"},
      {9.7, 6, "0.E+01"},       {-123.0, 6, "-.E+03"},       {-123.0, 5, "*****"},    {5.0e120, 8, "  0.+121"},
      {5.0e-120, 7, " 0.-119"},  {0.1, 6, "0.E+00"},          {inf, 9, " Infinity"}, {nan, 4, " NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(edit_exponent_only(c.value, c.w), c.expected) << c.value << " " << c.w;
}

TEST(FortranEdit, Integers) {
  struct int_case {
    const char* desc;
    std::int64_t value;
    const char* expected;
  };
  const std::vector<int_case> cases = {
      {"I4.4", 42, "0042"},   {"I0", -17, "-17"},     {"I5.0", 0, "     "},
      {"I0.0", 0, " "},       {"I3", -100, "***"},    {"I3", 100, "100"},
      {"I0.3", 5, "005"},     {"I0.3", -5, "-005"},   {"I6.4", -5, " -0005"},
      {"I1", -1, "*"},        {"I4", 0, "   0"},
      {"I20", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(edit_int(c.value, c.desc), c.expected) << c.desc << " " << c.value;
}

TEST(FortranEdit, DescriptorParsing) {
  vz::fmt::edit_desc d;
  ASSERT_TRUE(vz::fmt::parse_desc("1PG15.7E2", d));
  EXPECT_EQ(d.kind, vz::fmt::edit_desc::G);
  EXPECT_EQ(d.scale, 1);
  EXPECT_EQ(d.w, 15);
  EXPECT_EQ(d.d, 7);
  EXPECT_EQ(d.e, 2);
  ASSERT_TRUE(vz::fmt::parse_desc(" -2p, es 12 . 4 ", d));
  EXPECT_EQ(d.kind, vz::fmt::edit_desc::ES);
  EXPECT_EQ(d.scale, -2);
  for (const char* bad : {"", "X5", "F10", "I4.5", "G15.7E", "F10.3x", "E", "1P", "I"})
    EXPECT_FALSE(vz::fmt::parse_desc(bad, d)) << bad;
}

class FortranEditErrors : public vz::test::VzTest {};

TEST_F(FortranEditErrors, BadDescriptorIsAnInternalError) {
  EXPECT_EQ(exit_code_of([] { (void)edit_real(1.0, "I5"); }), 4);
  EXPECT_EQ(exit_code_of([] { (void)edit_int(1, "F5.2"); }), 4);
  EXPECT_EQ(exit_code_of([] { (void)edit_real(1.0, "Q7"); }), 4);
}

TEST(FortranEdit, AppendingReusesOneParsedDescriptor) {
  vz::fmt::edit_desc d;
  ASSERT_TRUE(vz::fmt::parse_desc("F6.2", d));
  std::string line;
  for (double v : {1.0, -2.5, 1000.0}) vz::fmt::append_real(line, v, d);
  EXPECT_EQ(line, "  1.00 -2.50******");
}

TEST(FortranListOutput, ItemsAsTheRunTimeWritesThem) {
  using vz::fmt::list_item;
  EXPECT_EQ(list_item(std::int32_t{42}), "          42");
  EXPECT_EQ(list_item(std::int32_t{-2147483647 - 1}), " -2147483648");
  EXPECT_EQ(list_item(std::int64_t{-42}), "                  -42");
  EXPECT_EQ(list_item(true), " T");
  EXPECT_EQ(list_item(false), " F");
  EXPECT_EQ(list_item(0.1f), "  0.100000001    ");
  EXPECT_EQ(list_item(1.0f), "   1.00000000    ");
  EXPECT_EQ(list_item(-1.5e-5f), "  -1.49999996E-05");
  EXPECT_EQ(list_item(123456789.0f), "   123456792.    ");
  EXPECT_EQ(list_item(1e9f), "   1.00000000E+09");
  EXPECT_EQ(list_item(-0.0f), "  -0.00000000    ");
  EXPECT_EQ(list_item(0.09999999f), "   9.99999866E-02");
  EXPECT_EQ(list_item(std::numeric_limits<float>::infinity()), "         Infinity");
  EXPECT_EQ(list_item(0.1), "  0.10000000000000001     ");
  EXPECT_EQ(list_item(1.0), "   1.0000000000000000     ");
  EXPECT_EQ(list_item(-1.5e-5), "  -1.5000000000000000E-005");
  EXPECT_EQ(list_item(1e16), "   10000000000000000.     ");
  EXPECT_EQ(list_item(1e17), "   1.0000000000000000E+017");
  EXPECT_EQ(list_item(nan), "                       NaN");
}

// ---------------------------------------------------------------------------------------------
// List-directed reading

struct read_case {
  const char* text;
  std::int32_t status;
  std::vector<std::int32_t> values;  // three variables, each starting at -7
  const char* message;
};

TEST(FortranListRead, IntegersSeparatorsRepeatsAndEnd) {
  const std::vector<read_case> cases = {
      {"1 2 3", 0, {1, 2, 3}, ""},
      {"1,2,3", 0, {1, 2, 3}, ""},
      {" 1 , 2 ,3", 0, {1, 2, 3}, ""},
      {"1\t2\t3", 0, {1, 2, 3}, ""},
      {"1,,3", 0, {1, -7, 3}, ""},          // null value keeps the variable
      {", , ,", 0, {-7, -7, -7}, ""},
      {"2*5 6", 0, {5, 5, 6}, ""},
      {"3*", 0, {-7, -7, -7}, ""},          // r* gives r null values
      {"2* 9", 0, {-7, -7, 9}, ""},
      {"2*3,4", 0, {3, 3, 4}, ""},
      {"1 2 3 4", 0, {1, 2, 3}, ""},        // rest of the record ignored
      {"1/", 0, {1, -7, -7}, ""},           // slash ends the read
      {"1,/", 0, {1, -7, -7}, ""},
      {"+5 -6 7", 0, {5, -6, 7}, ""},
      {"2147483647 -2147483647 -2147483648", 0, {2147483647, -2147483647, -2147483647 - 1}, ""},
      {"", -1, {-7, -7, -7}, "End of file"},
      {"1 2", -1, {1, 2, -7}, "End of file"},
      {"1,2,", -1, {1, 2, -7}, "End of file"},
      {",2", -1, {-7, 2, -7}, "End of file"},
      {"0*5 1 1", 5010, {-7, -7, -7}, "Zero repeat count in item 1 of list input"},
      {"x*5 1 1", 5010, {-7, -7, -7}, "Bad integer for item 1 in list input"},
      {"42abc 1 1", 5010, {-7, -7, -7}, "Bad integer for item 1 in list input"},
      {"1 1.5 1", 5010, {1, -7, -7}, "Bad integer for item 2 in list input"},
      {"- 1 1", 5010, {-7, -7, -7}, "Bad integer for item 1 in list input"},
      {"2147483648 1 1", 5010, {-7, -7, -7}, "Integer overflow while reading item 1"},
      {"1 -2147483649", 5010, {1, -7, -7}, "Integer overflow while reading item 2"},
  };
  for (const auto& c : cases) {
    std::vector<std::int32_t> v(3, -7);
    vz::fmt::list_reader r(c.text);
    std::int32_t st = 0;
    for (auto& x : v) st = r.read(x);
    EXPECT_EQ(st, c.status) << c.text;
    EXPECT_EQ(r.iostat(), c.status) << c.text;
    EXPECT_EQ(v, c.values) << c.text;
    EXPECT_EQ(r.message(), c.message) << c.text;
  }
}

TEST(FortranListRead, EightByteIntegers) {
  std::int64_t v = -7;
  EXPECT_EQ(vz::fmt::read_list("9223372036854775807", v), 0);
  EXPECT_EQ(v, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(vz::fmt::read_list("-9223372036854775808", v), 0);
  EXPECT_EQ(v, std::numeric_limits<std::int64_t>::min());
  v = -7;
  EXPECT_EQ(vz::fmt::read_list("9223372036854775808", v), 5010);
  EXPECT_EQ(vz::fmt::read_list("99999999999999999999", v), 5010);
  EXPECT_EQ(v, -7);
}

TEST(FortranListRead, Reals) {
  struct rcase {
    const char* text;
    std::int32_t status;
    std::vector<float> values;
  };
  const float finf = std::numeric_limits<float>::infinity();
  const std::vector<rcase> cases = {
      {"1.5 2.5e3 -3", 0, {1.5f, 2500.0f, -3.0f}},
      {".5 5. 1d2", 0, {0.5f, 5.0f, 100.0f}},
      {"1.d0 2.e1 3.E-1", 0, {1.0f, 20.0f, 0.3f}},
      {"1.5+3 1.5-3 1E", 5010, {1500.0f, 1.5e-3f, -7.0f}},  // exponent without its letter
      {"3*1.5", 0, {1.5f, 1.5f, 1.5f}},
      {"2*,4", 0, {-7.0f, -7.0f, 4.0f}},
      {"1.5 , 2.5 / 9", 0, {1.5f, 2.5f, -7.0f}},
      {"inf -Infinity 0", 0, {finf, -finf, 0.0f}},
      {"1e40 1e-50 0", 0, {finf, 0.0f, 0.0f}},  // out of range as the C library converts it
      {"1.5E3rest 1 1", 5010, {-7.0f, -7.0f, -7.0f}},
      {"1.5e3 rest", 5010, {1500.0f, -7.0f, -7.0f}},
      {"abc 1 1", 5010, {-7.0f, -7.0f, -7.0f}},
      {"1.0e+ 2 3", 5010, {-7.0f, -7.0f, -7.0f}},
      {". 1 1", 5010, {-7.0f, -7.0f, -7.0f}},
      {"1..5 1 1", 5010, {-7.0f, -7.0f, -7.0f}},
  };
  for (const auto& c : cases) {
    std::vector<float> v(3, -7.0f);
    vz::fmt::list_reader r(c.text);
    for (auto& x : v) r.read(x);
    EXPECT_EQ(r.iostat(), c.status) << c.text;
    EXPECT_EQ(v, c.values) << c.text;
  }
  std::vector<float> v(3, -7.0f);
  vz::fmt::list_reader r("1.5e3 rest");
  for (auto& x : v) r.read(x);
  EXPECT_EQ(r.message(), "Bad real number in item 2 of list input");
}

TEST(FortranListRead, DoublesAreRoundedOnceFromTheText) {
  double d = 0;
  EXPECT_EQ(vz::fmt::read_list("0.1", d), 0);
  EXPECT_EQ(d, 0.1);
  EXPECT_EQ(vz::fmt::read_list("1.5d+3", d), 0);
  EXPECT_EQ(d, 1500.0);
  EXPECT_EQ(vz::fmt::read_list("1d400", d), 0);
  EXPECT_EQ(d, inf);
  EXPECT_EQ(vz::fmt::read_list("1e-320", d), 0);
  EXPECT_GT(d, 0.0);  // subnormal, not flushed
  EXPECT_EQ(vz::fmt::read_list("nan", d), 0);
  EXPECT_TRUE(std::isnan(d));
  float f = 0;
  EXPECT_EQ(vz::fmt::read_list("0.1", f), 0);
  EXPECT_EQ(f, 0.1f);
}

TEST(FortranListRead, Logicals) {
  struct lcase {
    const char* text;
    std::int32_t status;
    std::vector<bool> values;
    const char* message;
  };
  const std::vector<lcase> cases = {
      {"T .false. t", 0, {true, false, true}, ""},
      {".TRUE. F fxyz", 0, {true, false, false}, ""},
      {".T. .F. .t", 0, {true, false, true}, ""},
      {"2*T F", 0, {true, true, false}, ""},
      {",T", -1, {false, true, false}, "End of file"},
      {"x 1 1", 5010, {false, false, false}, "Bad logical value while reading item 1"},
      {"1 1 1", 5010, {false, false, false}, "Bad repeat count in item 1 of list input"},
  };
  for (const auto& c : cases) {
    bool v[3] = {false, false, false};
    vz::fmt::list_reader r(c.text);
    for (auto& x : v) r.read(x);
    EXPECT_EQ(r.iostat(), c.status) << c.text;
    EXPECT_EQ(std::vector<bool>(v, v + 3), c.values) << c.text;
    EXPECT_EQ(r.message(), c.message) << c.text;
  }
}

TEST(FortranListRead, ItemsContinueOnFollowingRecords) {
  std::vector<std::string> more = {"", "  3,", "4 5"};
  std::size_t next = 0;
  vz::fmt::list_reader r("1 2", [&](std::string& rec) {
    if (next == more.size()) return false;
    rec = more[next++];
    return true;
  });
  std::int32_t v[5] = {};
  for (auto& x : v) EXPECT_EQ(r.read(x), 0);
  EXPECT_EQ(std::vector<std::int32_t>(v, v + 5), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  std::int32_t extra = -7;
  EXPECT_EQ(r.read(extra), -1);
  EXPECT_EQ(extra, -7);
}

TEST(FortranListRead, ReadListStopsAtFirstProblem) {
  std::int32_t i = -7;
  double x = -7;
  bool l = false;
  EXPECT_EQ(vz::fmt::read_list("12 3.5 T", i, x, l), 0);
  EXPECT_EQ(i, 12);
  EXPECT_EQ(x, 3.5);
  EXPECT_TRUE(l);
  i = -7;
  x = -7;
  EXPECT_EQ(vz::fmt::read_list("12 zz T", i, x, l), 5010);
  EXPECT_EQ(i, 12);
  EXPECT_EQ(x, -7);
}

}  // namespace VZ_TEST_FILE
}  // namespace
