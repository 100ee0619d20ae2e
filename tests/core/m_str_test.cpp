// The string type: construction, number texts, operators, searching, hashing and its stops.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/m_str.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using m_str::str;
using vz::test::VzTest;

class MStr : public VzTest {
 protected:
  // Runs f, expects the module's internal-error stop with this message and exit code 1.
  template <class F>
  void expect_stop(F&& f, const std::string& message) {
    clear_output();
    EXPECT_EQ(exit_code_of(f), 1) << message;
    EXPECT_EQ(out().rfind(" \n %%INTERNAL ERROR FROM m_str%%\n " + message + "\n \n Backtrace for this error\n", 0), 0u)
        << out();
    EXPECT_TRUE(out().ends_with("Backtrace for this error\n \n")) << out();
  }
};

TEST_F(MStr, UninitialisedIsDistinctFromEmpty) {
  str never;
  str empty("");
  EXPECT_FALSE(never.initialised());
  EXPECT_TRUE(empty.initialised());
  EXPECT_EQ(never.length(), 0);
  EXPECT_EQ((empty + str("x")).chars(), "x");
  expect_stop([&] { (void)(never + empty); }, "first entry on string concatination not initialized");
  expect_stop([&] { (void)(empty + never); }, "second entry on string concatination not initialized");
}

TEST_F(MStr, CopiesAndAssignmentsNeverShare) {
  str a("abc");
  a.set_ref_count(3);
  str b = a;
  EXPECT_EQ(b.ref_count(), 1);
  str c("old text");
  c.set_ref_count(5);
  c = a;
  EXPECT_EQ(c.chars(), "abc");
  EXPECT_EQ(c.ref_count(), 1);
  str& self = c;
  c = self;  // self-assignment keeps the characters
  EXPECT_EQ(c.chars(), "abc");
  b.raw()[0] = 'X';
  EXPECT_EQ(a.chars(), "abc");
  str_to_str(c, str("xyz"));
  EXPECT_EQ(c.chars(), "xyz");
  char_to_str(c, "  pad  ");
  EXPECT_EQ(c.chars(), "  pad  ");  // trailing blanks are kept
}

TEST_F(MStr, IntegerTexts) {
  struct Case {
    std::int32_t v;
    std::optional<std::string_view> fmt;
    std::string want;
  };
  const std::vector<Case> cases = {
      {42, std::nullopt, "42"},
      {-7, std::nullopt, "-7"},
      {0, std::nullopt, "0"},
      {std::numeric_limits<std::int32_t>::min(), std::nullopt, "-2147483648"},
      {2147483647, std::nullopt, "2147483647"},
      {7, "I4.3", " 007"},
      {-7, "I5.3", " -007"},
      {0, "I3", "  0"},
      {5, "I1", "5"},
      {12, "I", "12"},
      {12, "i6", "    12"},
      {3, "I0.4", "0003"},
      {-3, "I0.4", "-0003"},
      {123, "I10", "       123"},
      {9, "I4.4", "0009"},
  };
  for (const auto& c : cases) EXPECT_EQ(m_str::str_from_int(c.v, c.fmt).chars(), c.want) << c.v;
}

TEST_F(MStr, IntegerFormatStops) {
  struct Case {
    std::int32_t v;
    std::optional<std::string_view> fmt;
    std::optional<std::string_view> fmt2;
    std::string message;
  };
  const std::vector<Case> cases = {
      {12345, "I4", std::nullopt, "too short for int"},
      {-5, "I1", std::nullopt, "too short for int"},
      {1, "I3.4", std::nullopt, "BAD format"},
      {1, "X5", std::nullopt, "format needs integer str_from_int"},
      {1, "", std::nullopt, "format needs integer str_from_int"},
      {1, "I4.3ab", std::nullopt, "Bad format"},
      {1, std::nullopt, "I4", "NYI"},
  };
  for (const auto& c : cases) expect_stop([&] { m_str::str_from_int(c.v, c.fmt, c.fmt2); }, c.message);
}

TEST_F(MStr, RealTextsThroughDefaultFormat) {
  struct Case {
    double v;
    std::string want;
  };
  const std::vector<Case> cases = {
      {1.5, "1.500000"},      {0.5, "0.5000000"},       {12345.0, "12345.00"},
      {0.0, "0.000000"},      {0.001, "1.0000000E-03"}, {2.5e8, "2.5000000E+08"},
      {-3.0, "-3.000000"},    {1e100, "***************"},
      {INFINITY, "Infinity"}, {-INFINITY, "-Infinity"}, {NAN, "NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m_str::str_from_re8(c.v).chars(), c.want) << c.v;
    if (std::fabs(c.v) < 1e30 || !std::isfinite(c.v)) {
      EXPECT_EQ(m_str::str_from_re(static_cast<float>(c.v)).chars(), c.want) << c.v;
    }
  }
}

TEST_F(MStr, NumbersThroughGivenFormats) {
  EXPECT_EQ(m_str::str_from_re8(3.14159, "F12.2").chars(), "3.14");
  EXPECT_EQ(m_str::str_from_re8(-0.001, "F12.2").chars(), "-0.00");
  EXPECT_EQ(m_str::str_from_re8(0.25, "F7.5").chars(), "0.25000");
  EXPECT_EQ(m_str::str_from_re8(1.0 / 3.0, "(1PG15.8E2)").chars(), "0.33333333");
  EXPECT_EQ(m_str::str_from_re8(123456.0, "F7.5").chars(), "*******");
  // The second format replaces the first.
  EXPECT_EQ(m_str::str_from_re8(2.0, "F12.2", "F12.3").chars(), "2.000");
  EXPECT_EQ(m_str::str_from_int8(-12345678901LL).chars(), "-12345678901");
  EXPECT_EQ(m_str::str_from_int8(42, "I6").chars(), "42");
  EXPECT_EQ(m_str::str_from_int8(1234567, "I3").chars(), "***");
  EXPECT_EQ(m_str::str_from_bool(true).chars(), "True");
  EXPECT_EQ(m_str::str_from_bool(false).chars(), "False");
}

TEST_F(MStr, EqualityIgnoresCaseOrderingDoesNot) {
  struct Case {
    std::string a, b;
    bool eq, less;
  };
  const std::vector<Case> cases = {
      {"Abc", "aBC", true, true},   {"ABC", "abc", true, true}, {"a", "a ", false, true},
      {"a", "b", false, true},      {"B", "a", false, true},    {"ab", "abc", false, true},
      {"abc", "ab", false, false},  {"", "", true, false},      {"\xe9", "a", false, false},
      {"same", "same", true, false},
  };
  for (const auto& c : cases) {
    const str a(c.a), b(c.b);
    SCOPED_TRACE(c.a + " vs " + c.b);
    EXPECT_EQ(a == b, c.eq);
    EXPECT_EQ(a != b, !c.eq);
    EXPECT_EQ(m_str::equals_str_char(a, c.b), c.eq);
    EXPECT_EQ(m_str::nequals_char_str(c.a, b), !c.eq);
    EXPECT_EQ(a < b, c.less);
    const bool same_bytes = c.a == c.b;
    EXPECT_EQ(a <= b, c.less || same_bytes);
    EXPECT_EQ(a > b, !(c.less || same_bytes));
    EXPECT_EQ(a >= b, !c.less);
  }
}

TEST_F(MStr, ConcatenationAndRepetition) {
  EXPECT_EQ((str("ab ") + "cd").chars(), "ab cd");
  EXPECT_EQ(m_str::concat_char_str("x  ", str("y")).chars(), "x  y");
  EXPECT_EQ(m_str::concat_str_char(str(""), "").chars(), "");
  vz::ftext<5> t = "ab";
  EXPECT_EQ((str("<") + t + ">").chars(), "<ab   >");
  struct Case {
    std::string s;
    std::int32_t n;
    std::string want;
  };
  const std::vector<Case> cases = {{"ab", 3, "ababab"}, {"ab", 0, ""}, {"ab", -2, ""}, {"", 4, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ((str(c.s) * c.n).chars(), c.want);
    EXPECT_EQ(m_str::repeat_int_str(c.n, str(c.s)).chars(), c.want);
  }
}

TEST_F(MStr, TextAndVectorAssignments) {
  vz::ftext<3> t;
  m_str::str_to_char(t, str("abcdef"));
  EXPECT_EQ(t.view(), "abc");
  m_str::str_to_char(t, str("a"));
  EXPECT_EQ(t.view(), "a  ");

  str target("old");
  std::vector<vz::ftext<3>> texts = {"ab", "c", ""};
  m_str::char_vec_to_str(target, texts);
  EXPECT_EQ(target.chars(), "ab c     ");
  m_str::char_vec_to_str(target, std::vector<std::string>{});
  EXPECT_TRUE(target.initialised());
  EXPECT_EQ(target.chars(), "");

  const std::vector<str> parts = {str("x"), str("yz")};
  m_str::str_vec_to_str(target, parts);
  EXPECT_EQ(target.chars(), "xyz");
  EXPECT_EQ(m_str::ilen_str_vec(parts), 3);

  std::vector<vz::ftext<2>> chars(4, vz::ftext<2>("zz"));
  m_str::str_to_char_vec(std::span<vz::ftext<2>>(chars), str("abc"));
  EXPECT_EQ(chars[0].view(), "a ");
  EXPECT_EQ(chars[2].view(), "c ");
  EXPECT_EQ(chars[3].view(), "  ");

  std::vector<str> one(1);
  m_str::char_to_str_vec(one, "text ");
  EXPECT_EQ(one[0].chars(), "text ");
  std::vector<str> none;
  m_str::str_to_str_vec(none, str("x"));
  EXPECT_TRUE(none.empty());
}

TEST_F(MStr, QueriesAndDerivedStrings) {
  const str s("Ab c  ");
  EXPECT_EQ(m_str::ilen(s), 6);
  EXPECT_EQ(m_str::ilen_trim(s), 4);
  EXPECT_EQ(m_str::ilen_trim(str("   ")), 0);
  EXPECT_EQ(m_str::str_trim(str("   ")).chars(), "");
  EXPECT_TRUE(m_str::str_trim(str("   ")).initialised());
  EXPECT_EQ(m_str::str_trim(s).chars(), "Ab c");
  EXPECT_EQ(m_str::s2c(str("")).size(), 0u);
  EXPECT_EQ(m_str::s2c(s), "Ab c  ");
  EXPECT_EQ(m_str::lower(str("AbZ-\xC4")).chars(), "abz-\xC4");
  EXPECT_EQ(m_str::upper(str("aBz_\xE4")).chars(), "ABZ_\xE4");
}

TEST_F(MStr, Slices) {
  struct Case {
    std::string s;
    std::int32_t from;
    std::optional<std::int32_t> to;
    std::int32_t stride;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"abc", 2, 5, 1, "bc  "}, {"abcdef", 2, std::nullopt, 1, "bcdef"}, {"abcdef", 1, 6, 2, "ace"},
      {"abcdef", 6, 1, -2, "fdb"}, {"abc", 3, 2, 1, ""}, {"abc", 0, 2, 1, " ab"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(m_str::slice(str(c.s), c.from, c.to, c.stride).chars(), c.want) << c.s << c.from;
}

TEST_F(MStr, Unquote) {
  struct Case {
    std::string in;
    bool initialised;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"\"abc\"", true, "abc"}, {"'x y'", true, "x y"}, {"plain", true, "plain"},
      {"'", true, ""},          {"''", true, ""},       {"'abc\"", false, ""},
      {"\"abc", false, ""},
  };
  for (const auto& c : cases) {
    str out("previous");
    m_str::unquote_string(str(c.in), out);
    EXPECT_EQ(out.initialised(), c.initialised) << c.in;
    EXPECT_EQ(out.chars(), c.out) << c.in;
  }
}

TEST_F(MStr, Searching) {
  struct Case {
    std::string s, p;
    std::optional<std::int32_t> start;
    std::int32_t left, right;  // lindex (start or 1), rindex (start or length)
  };
  const std::vector<Case> cases = {
      {"abcb", "b", std::nullopt, 2, 4},
      {"abcb", "b", 3, 4, 2},
      {"abcb", "abcbx", std::nullopt, -1, -1},
      {"abcabcab", "cab", std::nullopt, 3, 6},
      {"abcabcab", "cab", 4, 6, 3},
      {"aaaa", "aa", std::nullopt, 1, 3},
      {"xyz", "Y", std::nullopt, -1, -1},  // searching is exact even for letters
      {"hello world", "o w", std::nullopt, 5, 5},
      {"abc", "", 2, 2, 2},
      {"", "a", std::nullopt, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.s + " / " + c.p);
    EXPECT_EQ(m_str::lindex_char(str(c.s), c.p, c.start.value_or(1), true), c.left);
    EXPECT_EQ(m_str::rindex_char(str(c.s), c.p, c.start, true), c.right);
    EXPECT_EQ(m_str::lindex_str(str(c.s), str(c.p), c.start.value_or(1)), c.left);
  }
}

TEST_F(MStr, ShiftTables) {
  m_str::bmh_table t;
  m_str::init_bmh_table_forward(t, "abca");
  EXPECT_EQ(t['a'], 3);  // the last occurrence before the final character wins
  EXPECT_EQ(t['b'], 2);
  EXPECT_EQ(t['c'], 1);
  EXPECT_EQ(t['z'], 4);
  m_str::init_bmh_table_backward(t, "abca");
  EXPECT_EQ(t['a'], 3);  // position 1 does not count
  EXPECT_EQ(t['b'], 1);
  EXPECT_EQ(t['c'], 2);
  EXPECT_EQ(t['z'], 4);
}

TEST_F(MStr, HashIsOneAtATimeOverFoldedCase) {
  EXPECT_EQ(m_str::joaat_hash_str(str("")), 0);
  EXPECT_EQ(m_str::joaat_hash_str(str("ABC")), m_str::joaat_hash_str(str("abc")));
  // "a": h = 97; h += h<<10 -> 99425; h ^= h>>6 -> 99425 ^ 1553 = 98928; then the final mix.
  std::uint32_t h = 98928;
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  EXPECT_EQ(m_str::joaat_hash_str(str("a")), static_cast<std::int64_t>(h));
  EXPECT_EQ(m_str::joaat_hash_str(str("A")), static_cast<std::int64_t>(h));
  EXPECT_NE(m_str::joaat_hash_str(str("ab")), m_str::joaat_hash_str(str("ba")));
  const std::int64_t big = m_str::joaat_hash_str(str("a fairly long key for the upper bits"));
  EXPECT_GE(big, 0);
  EXPECT_LE(big, 4294967295LL);
}

TEST_F(MStr, DestroyRetainRelease) {
  str s("abc");
  m_str::str_destroy(s);
  EXPECT_FALSE(s.initialised());
  EXPECT_EQ(s.length(), 0);

  str* obj = new str("shared");
  str* r1 = nullptr;
  m_str::str_retain(r1, obj);  // obj now has two holders: obj and r1
  EXPECT_EQ(r1, obj);
  EXPECT_EQ(obj->ref_count(), 2);
  m_str::str_retain(r1, r1);  // retaining what r1 already holds keeps the object alive
  EXPECT_EQ(r1, obj);
  EXPECT_EQ(obj->ref_count(), 2);
  m_str::str_release(r1);
  EXPECT_EQ(obj->ref_count(), 1);
  EXPECT_EQ(r1, obj);  // only the last release clears the reference
  m_str::str_release(obj);
  EXPECT_EQ(obj, nullptr);
  m_str::str_release(obj);  // nothing for an empty reference
}

}  // namespace VZ_TEST_FILE
}  // namespace
