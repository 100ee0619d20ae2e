// Argument-set texts, tuple positions, integer lists, and quotes and suffixes of file names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/argument_text.hpp"
#include "core/ftext.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class ArgLists : public vz::test::VzTest {
 protected:
  vz::errmes_t errmes;
};

TEST_F(ArgLists, ArgumentSetText) {
  const std::vector<vz::ftext<12>> stnam{"REG", "COM", "IND"};
  const std::vector<std::int32_t> agsetn{3, 1, 2};
  std::string text(12, '?');
  std::int32_t l = -1;
  vzagst(2, 3, agsetn, 2, 3, stnam, ",", text, l, errmes);
  EXPECT_EQ(text.substr(0, 9), "(REG,COM)");
  EXPECT_EQ(l, 9);
  vzagst(1, 3, agsetn, 1, 3, stnam, ",", text, l, errmes);
  EXPECT_EQ(text.substr(0, 5), "(IND)");
  EXPECT_EQ(l, 5);
  vzagst(2, 3, agsetn, 2, 3, stnam, "", text, l, errmes);
  EXPECT_EQ(text.substr(0, 9), "(REG COM)");
  std::string untouched(6, '?');
  vzagst(0, 3, agsetn, 1, 3, stnam, ",", untouched, l, errmes);
  EXPECT_EQ(untouched, "??????");
  EXPECT_EQ(l, 0);
  EXPECT_FALSE(vz::is_error(errmes));
  std::string small(8, ' ');
  EXPECT_EQ(exit_code_of([&] { vzagst(2, 3, agsetn, 2, 3, stnam, ",", small, l, errmes); }), 4);
}

TEST_F(ArgLists, TuplePositions) {
  const std::vector<std::int32_t> sz = {2, 3};
  struct c {
    const char* fastin;
    std::vector<std::int32_t> args;
    std::int32_t pos;
  };
  for (const c& k : std::vector<c>{{"f", {2, 3}, 6},
                                   {"l", {2, 3}, 6},
                                   {"f", {1, 2}, 3},
                                   {"l", {1, 2}, 2},
                                   {"f", {2, 1}, 2},
                                   {"l", {2, 1}, 4}}) {
    EXPECT_EQ(vzparg(k.fastin, 7, 2, sz, k.args, errmes), k.pos) << k.fastin;
  }
  const std::vector<std::int32_t> none;
  EXPECT_EQ(vzparg("f", 7, 0, none, none, errmes), 1);
  EXPECT_EQ(vzparg("l", 7, 0, none, none, errmes), 1);
  const std::vector<std::int32_t> one = {4};
  EXPECT_EQ(vzparg("l", 7, 1, sz, one, errmes), 4);
  const std::vector<std::int32_t> sz8(8, 2), args8 = {1, 1, 1, 1, 1, 1, 1, 2};
  EXPECT_EQ(vzparg("f", 10, 8, sz8, args8, errmes), 129);
  EXPECT_FALSE(vz::is_error(errmes));
  EXPECT_EQ(exit_code_of([&] { vzparg("l", 10, 8, sz8, args8, errmes); }), 4);
  EXPECT_NE(out().find("E-Not implemented"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { vzparg("x", 7, 2, sz, one, errmes); }), 4);
  EXPECT_NE(out().find("E-Unexpected FASTIN"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { vzparg("f", 1, 2, sz, sz, errmes); }), 4);
  EXPECT_NE(out().find("E-MMARG is not large enough"), std::string::npos);
}

TEST_F(ArgLists, IntegerLists) {
  struct c {
    const char* text;
    std::int32_t num;
    bool ok;
    std::vector<std::int32_t> values;
  };
  const std::vector<c> cases = {
      {"2,4,8", 3, true, {2, 4, 8}}, {"17", 1, true, {17}},       {"", 1, false, {-1}},
      {"   ", 1, false, {-1}},       {"3,", 2, false, {3, -1}},   {",3", 0, false, {}},
      {"1,,2", 1, false, {1}},       {"1, 2", 2, false, {1, -1}},  // no blanks around the commas
      {"5,-1", 2, false, {5, -1}},
  };
  for (const c& k : cases) {
    std::vector<std::int32_t> v(5, 99);
    std::int32_t n = -1;
    bool ok = !k.ok;
    vzpli(k.text, 5, n, v, ok, errmes);
    EXPECT_EQ(n, k.num) << k.text;
    EXPECT_EQ(ok, k.ok) << k.text;
    for (std::size_t i = 0; i < k.values.size(); ++i) EXPECT_EQ(v[i], k.values[i]) << k.text;
  }
  std::vector<std::int32_t> v(2, 0);
  std::int32_t n = 0;
  bool ok = false;
  EXPECT_EQ(exit_code_of([&] { vzpli("1,2,3", 2, n, v, ok, errmes); }), 4);
  EXPECT_NE(out().find("E-MaxNumValues is not large enough"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { vzpli(std::string(129, '1'), 2, n, v, ok, errmes); }), 4);
}

TEST_F(ArgLists, RemovingQuotes) {
  struct c {
    const char* text;
    const char* result;
  };
  const std::vector<c> cases = {
      {"\"a\"", "a"},       {"\"my file.har\"   ", "my file.har"},
      {"\"\"", "\"\""},                            // empty pair left alone
      {"\"\"    ", "\"\""}, {"\"a\"b", "\"a\"b"},  // text after the closing quote
      {"\"abc", "\"abc"},                          // no closing quote
      {"plain", "plain"},
  };
  for (const c& k : cases) {
    std::string s = k.text;
    vzomq(s, errmes);
    EXPECT_EQ(vz::trim_right(s), k.result) << k.text;
    EXPECT_EQ(s.size(), std::string_view(k.text).size());
  }
}

TEST_F(ArgLists, AddingQuotes) {
  std::string text(12, '?');
  vzadqn("abc  ", text, errmes);
  EXPECT_EQ(vz::trim_right(text), "\"abc\"");
  vzadqn("\"abc\"", text, errmes);
  EXPECT_EQ(vz::trim_right(text), "\"abc\"");
  vzadqn("\"", text, errmes);
  EXPECT_EQ(vz::trim_right(text), "\"");
  std::string eleven(11, ' ');
  EXPECT_EQ(exit_code_of([&] { vzadqn("abcdefghij", eleven, errmes); }), 4);
  EXPECT_EQ(eleven, "\"abcdefghij");
  EXPECT_NE(out().find("E-OutputString too short"), std::string::npos);
}

TEST_F(ArgLists, RemovingSuffixes) {
  struct c {
    const char* name;
    const char* suffix;
    const char* result;
  };
  const std::vector<c> cases = {
      {"\"model.HAR\"", ".har", "model"},
      {"run.sl4", ".SL4", "run"},
      {".har", ".har", ".har"},  // a name equal to the suffix stays
      {"model.hax", ".har", "model.hax"},
      {"\"x y.har\"  ", ".har  ", "x y"},
      {"a", ".har", "a"},
  };
  for (const c& k : cases) {
    std::string s = k.name;
    vzomsf(s, k.suffix, errmes);
    EXPECT_EQ(vz::trim_right(s), k.result) << k.name;
  }
  vz::ftext<16> t = "base.prn";
  vzomsf(t, ".PRN", errmes);
  EXPECT_EQ(vz::trim_right(t.view()), "base");
  EXPECT_FALSE(vz::is_error(errmes));
}

}  // namespace VZ_TEST_FILE
}  // namespace
