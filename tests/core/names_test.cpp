// Name services: case-insensitive search and comparison, case translation, name validity rules,
// and duplicate detection by hashing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/kvdebg.hpp"
#include "core/names.hpp"
#include "core/vzdup1.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class Names : public vz::test::VzTest {
 protected:
  vz::errmes_t errmes;
};

template <std::size_t N>
std::vector<vz::ftext<N>> texts(std::initializer_list<const char*> items) {
  std::vector<vz::ftext<N>> v;
  for (const char* s : items) v.emplace_back(s);
  return v;
}

TEST_F(Names, FindNameIgnoringCase) {
  const auto arr = texts<8>({"REGION", "Reg", "", "com", "COM"});
  struct c {
    const char* name;
    std::int32_t stpos, number;
    bool found;
    std::int32_t pos;
  };
  const std::vector<c> cases = {
      {"reg", 1, 5, true, 2},        // REGION has more non-blank characters
      {"region", 1, 5, true, 1},    {"COM", 1, 5, true, 4},  {"COM", 5, 1, true, 5},
      {"", 1, 5, true, 3},           // blank name finds the first blank entry
      {"longername", 1, 5, false, -9},  // longer than the entries
      {"xyz", 1, 5, false, -9},     {"reg", 3, 3, false, -9}, {"reg", 1, 0, false, -9},
  };
  for (const c& k : cases) {
    bool found = !k.found;
    std::int32_t pos = -9;
    gicfd(k.name, 5, arr, k.stpos, k.number, found, pos, errmes);
    EXPECT_EQ(found, k.found) << k.name;
    EXPECT_EQ(pos, k.pos) << k.name;
  }
  bool found = true;
  std::int64_t pos = -9;
  gicfdi8("", 5, arr, 1, 5, found, pos, errmes);
  EXPECT_FALSE(found);  // a blank name never matches here
  EXPECT_EQ(pos, 0);
  gicfdi8("reg", 5, arr, 1, 5, found, pos, errmes);
  EXPECT_TRUE(found);
  EXPECT_EQ(pos, 2);
  EXPECT_FALSE(vz::is_error(errmes));
}

TEST_F(Names, FindNameRangeErrors) {
  const auto arr = texts<4>({"a", "b"});
  bool found = false;
  std::int32_t pos = 0;
  EXPECT_EQ(exit_code_of([&] { gicfd("a", 2, arr, 0, 1, found, pos, errmes); }), 1);
  EXPECT_NE(out().find("STPOS < 1"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { gicfd("a", 2, arr, 2, 2, found, pos, errmes); }), 1);
  EXPECT_NE(out().find("ARRDIM < STPOS+NUMBER-1"), std::string::npos);
  std::int64_t p8 = 0;
  EXPECT_EQ(exit_code_of([&] { gicfdi8("a", 2, arr, 0, 1, found, p8, errmes); }), 4);
  EXPECT_EQ(exit_code_of([&] { gicfdi8("a", 2, arr, 2, 2, found, p8, errmes); }), 4);
  EXPECT_NE(out().find("E-Unexpected STPOS/ARRDIM"), std::string::npos);
}

TEST_F(Names, FindNameBeyondTheLocalLimitStops) {
  std::vector<vz::ftext<300>> arr(1);
  const std::string name(250, 'a');
  bool found = true;
  std::int32_t pos = 0;
  EXPECT_EQ(exit_code_of([&] { gicfd(name, 1, arr, 1, 1, found, pos, errmes); }), 4);
  EXPECT_NE(out().find("Must increase parameter MMLEN declared locally in subroutine 'GICFD'."), std::string::npos);
  EXPECT_NE(out().find("(Current value is 200 but should be at least 250.)"), std::string::npos);
}

TEST_F(Names, FindInteger) {
  const std::vector<std::int32_t> a = {10, 20, 30, 40, 50};
  bool found = false;
  std::int32_t pos = -1;
  iarfd(30, 5, a, 1, 5, found, pos, errmes);
  EXPECT_TRUE(found);
  EXPECT_EQ(pos, 3);
  iarfd(30, 5, a, 4, 2, found, pos, errmes);
  EXPECT_FALSE(found);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(exit_code_of([&] { iarfd(30, 5, a, 4, 3, found, pos, errmes); }), 4);
  EXPECT_NE(out().find("E-END too large"), std::string::npos);
}

TEST_F(Names, CaseInsensitiveEquality) {
  struct c {
    std::string_view a, b;
    bool strict, trimmed;
  };
  const std::vector<c> cases = {
      {"a-B", "A-b", true, true},  {"ab", "ab ", false, true}, {"abc", "abd", false, false},
      {"a1_", "A1_", true, true},  {"", "", true, true},       {"ab ", " ab", false, false},
      {"[", "{", false, false},  // only letters have a case
  };
  for (const c& k : cases) {
    bool ans = !k.strict;
    iccheq(k.a, k.b, ans, errmes);
    EXPECT_EQ(ans, k.strict) << k.a << "|" << k.b;
    ans = !k.trimmed;
    icceq2(k.a, k.b, ans, errmes);
    EXPECT_EQ(ans, k.trimmed) << k.a << "|" << k.b;
  }
}

TEST_F(Names, CaseTranslation) {
  std::string s = "Abc-xYz 9";
  kxtrcs(s, "UPPER", errmes);
  EXPECT_EQ(s, "ABC-XYZ 9");
  kxtrcs(s, "lower  ", errmes);
  EXPECT_EQ(s, "abc-xyz 9");
  vz::ftext<4> t = "aBcD";
  kxtrcs(t, "upper", errmes);
  EXPECT_EQ(t.view(), "ABCD");
  std::string empty;
  kxtrcs(empty, "Upper", errmes);  // nothing to translate: the type is not looked at
  EXPECT_FALSE(vz::is_error(errmes));
  EXPECT_EQ(exit_code_of([&] { kxtrcs(s, "Upper", errmes); }), 1);
  EXPECT_NE(out().find("E - Invalid TYPE of case translation"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { kxtrcs(s, "", errmes); }), 1);
  EXPECT_NE(out().find("E - Empty TYPE"), std::string::npos);
  EXPECT_EQ(nlfnam("abc   ", 0), 3);
  EXPECT_EQ(nlfnam("   ", 0), 1);
}

TEST_F(Names, NameValidityRules) {
  struct c {
    const char* kind;
    const char* name;
    bool check_all;
    bool ok;
    const char* message;
  };
  const std::vector<c> cases = {
      {"coefficient", "2ndCost", true, false, "Coefficient names must begin with a letter."},
      {"set", "COMMODITIES_X", true, false, "Set names are restricted to 12 characters."},
      {"variable", "p-com", true, false, "Variable names can contain only letters, digits, \"_\" or \"@\"."},
      {"variable", "p-com", false, true, ""},
      {"Variable", "p_com@2", true, true, ""},
      {"Set element", "1990", true, false, "Set element names must begin with a letter."},
      {"set element", "abcdefghijklmnopqrstuvwxyz1234", true, true, ""},
      {"Set element", "abcdefghijklmnopqrstuvwxyz1234", true, false,
       "Set element names are restricted to 12 characters."},
      {"set element", "a b-c", false, true, ""},
      {"set element", "a!b", false, false,
       "Set element names must contain only printable characters and must not contain quote \" or "
       "exclamation mark ! or square brackets [ or ]."},
      {"logical file", "f-1", false, true, ""},
      {"levels variable", "abcdefghijklm", true, false, "Levels variable names are restricted to 12 characters."},
      {"equation", "", true, false, "Equation names must begin with a letter."},
  };
  for (const c& k : cases) {
    bool ok = !k.ok;
    std::string msg(200, ' ');
    vzchname(k.kind, k.name, k.check_all, ok, msg, errmes);
    EXPECT_EQ(ok, k.ok) << k.kind << " " << k.name;
    EXPECT_EQ(vz::trim_right(msg), k.message) << k.kind << " " << k.name;
  }
  // The caller's own maximum length applies to every kind but "set element".
  bool ok = true;
  std::string msg(80, ' ');
  vzchname2("coefficient", "abcdef", true, 4, ok, msg, errmes);
  EXPECT_FALSE(ok);
  EXPECT_EQ(vz::trim_right(msg), "Coefficient names are restricted to 4 characters.");
  vzchname2("set element", "abcdef", true, 4, ok, msg, errmes);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(vz::is_error(errmes));
}

TEST_F(Names, NameKindErrors) {
  bool ok = false;
  std::string msg(80, ' ');
  EXPECT_EQ(exit_code_of([&] { vzchname("SET ELEMENT", "a", true, ok, msg, errmes); }), 4);
  EXPECT_NE(out().find("E-Unexpected TypeString: SET ELEMENT"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { vzchname("a kind with far too many words", "a", true, ok, msg, errmes); }), 4);
  EXPECT_NE(out().find("E-MaxLenTypeString is too small"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { vzchname2("widget", "a", true, 5, ok, msg, errmes); }), 4);
}

TEST_F(Names, DuplicateFirst) {
  const auto list = texts<4>({"A", "b", "a"});
  bool dup = false;
  std::int32_t p1 = -1, p2 = -1;
  vzcda("first", 3, list, 4, true, dup, p1, p2, errmes);
  EXPECT_TRUE(dup);
  EXPECT_EQ(p1, 1);
  EXPECT_EQ(p2, 3);
  EXPECT_FALSE(vzdup1::hashtable.allocated());  // "first" frees its table
  vzcda("first", 3, list, 4, false, dup, p1, p2, errmes);
  EXPECT_FALSE(dup);
  EXPECT_EQ(p1, 0);
  EXPECT_EQ(p2, 0);
  vzcda("first", 0, list, 4, false, dup, p1, p2, errmes);
  EXPECT_FALSE(dup);
  EXPECT_FALSE(vzdup1::hashtable.allocated());
}

TEST_F(Names, DuplicateComparesOnlyTheGivenLength) {
  const auto list = texts<6>({"abcX", "abcY"});
  bool dup = false;
  std::int32_t p1 = 0, p2 = 0;
  vzcda("first", 2, list, 3, false, dup, p1, p2, errmes);
  EXPECT_TRUE(dup);
  vzcda("first", 2, list, 4, false, dup, p1, p2, errmes);
  EXPECT_FALSE(dup);
}

TEST_F(Names, EveryDuplicateInTurn) {
  const auto list = texts<2>({"x", "y", "x", "y", "x"});
  bool dup = false;
  std::int32_t p1 = 0, p2 = 0;
  vzcda("allfirst", 5, list, 2, false, dup, p1, p2, errmes);
  EXPECT_TRUE(dup);
  EXPECT_EQ(std::pair(p1, p2), std::pair(1, 3));
  vzcda("allcontinue", 5, list, 2, false, dup, p1, p2, errmes);
  EXPECT_EQ(std::pair(p1, p2), std::pair(2, 4));
  vzcda("allcontinue", 5, list, 2, false, dup, p1, p2, errmes);
  EXPECT_EQ(std::pair(p1, p2), std::pair(1, 5));
  vzcda("allcontinue", 5, list, 2, false, dup, p1, p2, errmes);
  EXPECT_FALSE(dup);
  EXPECT_TRUE(vzdup1::hashtable.allocated());  // the caller frees it
  vzdup1::dallhst(errmes);
  EXPECT_EQ(vzdup1::lenhashtable, 0);
  EXPECT_FALSE(vz::is_error(errmes));
}

TEST_F(Names, DuplicateActionErrors) {
  const auto list = texts<2>({"x", "y"});
  bool dup = false;
  std::int32_t p1 = 0, p2 = 0;
  EXPECT_EQ(exit_code_of([&] { vzcda("allcontinue", 2, list, 2, false, dup, p1, p2, errmes); }), 4);
  EXPECT_NE(out().find("E-PreviousAction problem"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { vzcda("First", 2, list, 2, false, dup, p1, p2, errmes); }), 4);
  EXPECT_NE(out().find("E-Unexpected Action: First"), std::string::npos);
  // A table left allocated by "allfirst" must be freed before the next "allfirst".
  vzcda("allfirst", 2, list, 2, false, dup, p1, p2, errmes);
  EXPECT_NE(exit_code_of([&] { vzcda("allfirst", 2, list, 2, false, dup, p1, p2, errmes); }), 0);
  EXPECT_NE(out().find("ALLHST"), std::string::npos);
}

TEST_F(Names, DuplicateSkipReport) {
  kvdebg::debg(185) = 1;
  const auto list = texts<2>({"x", "y"});
  bool dup = true;
  std::int32_t p1 = 0, p2 = 0;
  vzcda("first", 2, list, 2, false, dup, p1, p2, errmes);
  EXPECT_NE(out().find(" [VZCDA. SKIPS="), std::string::npos);
}

TEST_F(Names, HashProbingAndTableErrors) {
  EXPECT_EQ(vzdup1::elf_hash_reversed(""), 0u);
  EXPECT_EQ(vzdup1::elf_hash_reversed("A"), 65u);
  EXPECT_EQ(vzdup1::elf_hash_reversed("AB"), 66u * 16 + 65);  // last character first
  // Every key lands in a one-slot table: the second distinct key finds it full.
  const auto list = texts<2>({"p", "q"});
  vzdup1::allhst("p", 1, errmes);
  std::int32_t pos = 0, stat = -1, skips = 0;
  vzdup1::vzhashpr("p", list, 2, 2, 2, false, vzdup1::hashtable, 1, pos, stat, skips, errmes);
  EXPECT_EQ(stat, 0);
  EXPECT_EQ(pos, 1);
  vzdup1::hashtable(1) = 1;
  vzdup1::vzhashpr("P", list, 2, 2, 2, true, vzdup1::hashtable, 1, pos, stat, skips, errmes);
  EXPECT_EQ(stat, 1);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(exit_code_of([&] {
              vzdup1::vzhashpr("q", list, 2, 2, 2, false, vzdup1::hashtable, 1, pos, stat, skips, errmes);
            }),
            4);
  EXPECT_NE(out().find("E-Hash table full"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { vzdup1::allhst("x", 1, errmes); }), 4);
}

}  // namespace VZ_TEST_FILE
}  // namespace
