// Set expressions: sets A = (a, b, c), B = (C, d), C = (d, e) and an empty set E read from a file
// of the tiny model, combined by union, intersection, disjoint union, complement and relative
// complement with brackets and single elements; the failures with their explanations; sizes
// alone; and the expression of the parser's extra SET statements, which works on the set-element
// work file.
#include <gtest/gtest.h>

#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "model/token_records.hpp"
#include "sets/set_expressions.hpp"
#include "sets_support.hpp"

namespace {
namespace VZ_TEST_FILE {

using V = std::vector<std::string>;
using namespace kxkvcom1;

constexpr std::int32_t U = -3, I = -4, PLUS = -5, MINUS = -6, REL = -7, OPEN = -1, CLOSE = -2;

class Expressions : public vz::test::SetsTest {
 protected:
  std::int32_t A = 0, B = 0, C = 0, E = 0;
  void SetUp() override {
    SetsTest::SetUp();
    form_tiny_sets();
    names_file({{"SETA", {"a", "b", "c"}}, {"SETB", {"C", "d"}}, {"SETC", {"d", "e"}}, {"SETE", {}}});
    A = read_set("A", "SETA");
    B = read_set("B", "SETB");
    C = read_set("C", "SETC");
    E = read_set("E", "SETE");
  }
  std::int32_t read_set(const std::string& name, const std::string& header) {
    const std::int32_t g = add_set(name, 'n', 'e', 10, 'r');
    read_from(g, header);
    form(g);
    return igtbn(g);
  }
  // The set of the expression, formed.
  V evaluate(const std::vector<std::int32_t>& codes, const std::vector<std::string>& singletons = {}) {
    const std::int32_t g = add_set("X" + std::to_string(numst + 1), 'n', 'e', 20, 'E', -150, -150);
    set_expression(igtbn(g), codes, singletons);
    form(g);
    return names(igtbn(g));
  }
};

TEST_F(Expressions, OneSetOrOneElement) {
  EXPECT_EQ(evaluate({A}), (V{"a", "b", "c"}));
  EXPECT_EQ(evaluate({-21}, {"x"}), (V{"x"}));
  EXPECT_EQ(long_names(numst), (V{"x"}));
}

TEST_F(Expressions, UnionDropsAnElementDifferingOnlyInCase) {
  EXPECT_EQ(evaluate({A, U, B}), (V{"a", "b", "c", "d"}));
}

TEST_F(Expressions, RelativeComplementAndIntersection) {
  EXPECT_EQ(evaluate({A, REL, B}), (V{"a", "b"}));
  EXPECT_EQ(evaluate({B, I, C}), (V{"d"}));
  EXPECT_EQ(evaluate({B, I, A}), (V{"C"}));
}

TEST_F(Expressions, AnEmptySecondSet) {
  for (const std::int32_t op : {U, PLUS, MINUS, REL}) EXPECT_EQ(evaluate({A, op, E}), (V{"a", "b", "c"})) << op;
  EXPECT_EQ(evaluate({A, I, E}), V{});
}

TEST_F(Expressions, LeftToRightAndBrackets) {
  EXPECT_EQ(evaluate({A, U, B, I, C}), (V{"d"}));
  EXPECT_EQ(evaluate({A, U, OPEN, B, I, C, CLOSE}), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(evaluate({OPEN, A, PLUS, -21, CLOSE, REL, A}, {"z"}), (V{"z"}));
}

TEST_F(Expressions, DisjointUnionOfSetsWithACommonElement) {
  EXPECT_EQ(exit_code_of([&] { evaluate({A, PLUS, B}); }), 1);
  // (Each line the terminal shows begins with one blank.)
  EXPECT_NE(out().find("  %% Sorry, there was an error while working out the\n      expression for set \"X"),
            std::string::npos)
      << out();
  EXPECT_NE(out().find("  Problem forming disjoint union of sets \"A\" and \"B\"\n   since element \"C\" is in both sets."),
            std::string::npos)
      << out();
  EXPECT_NE(out().find(" Maybe use operator \"UNION\" here instead of \"+\"?"), std::string::npos);
  EXPECT_NE(out().find("(E-Sets not disjoint)"), std::string::npos);
}

TEST_F(Expressions, DisjointUnionOfExpressionsNamesTheirText) {
  EXPECT_EQ(exit_code_of([&] { evaluate({A, PLUS, OPEN, B, I, A, CLOSE}); }), 1);
  EXPECT_NE(out().find(" Problem forming disjoint union of expressions"), std::string::npos) << out();
  EXPECT_NE(out().find("<A> and"), std::string::npos) << out();
  EXPECT_NE(out().find("<(BiA)>"), std::string::npos) << out();
}

TEST_F(Expressions, ComplementOfASetNotInTheFirst) {
  EXPECT_EQ(exit_code_of([&] { evaluate({A, MINUS, B}); }), 1);
  EXPECT_NE(out().find("  Problem forming complement of set \"B\" in \"A\"\n   since element \"d\" is in first set above "
                       "but not in second."),
            std::string::npos)
      << out();
  EXPECT_NE(out().find(" Maybe use relative complement operator \"\\\" here instead of \"-\"?"), std::string::npos)
      << out();
  EXPECT_NE(out().find("(E-Error forming set complement)"), std::string::npos);
}

TEST_F(Expressions, SizesAlone) {
  const std::int32_t g = add_set("S", 'n', 'e', 20, 'E', -150, -150);
  const std::int32_t s = igtbn(g);
  bool doneok = false;
  vz::ftext<20> type;
  std::int32_t size = 0, start = 0;
  set_expression(s, {A, PLUS, B});
  kvstexp("kv", s, 0, false, true, 0, false, 0, 0, 0, doneok, type, size, start, e);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(size, 5);
  set_expression(s, {A, MINUS, B});
  kvstexp("kv", s, 0, false, true, 0, false, 0, 0, 0, doneok, type, size, start, e);
  EXPECT_EQ(size, 1);
  set_expression(s, {A, U, B});
  EXPECT_EQ(exit_code_of([&] { kvstexp("kv", s, 0, false, true, 0, false, 0, 0, 0, doneok, type, size, start, e); }), 4);
  EXPECT_NE(out().find("(E-When JustDoSize is true, do not expect u)"), std::string::npos);
}

TEST_F(Expressions, AnEmptyExpression) {
  EXPECT_EQ(exit_code_of([&] { evaluate({}); }), 4);
  EXPECT_NE(out().find("(E-Expect STATE=2 at end of expression)"), std::string::npos);
}

TEST_F(Expressions, LinearCrossCheckAgrees) {
  kvdebg::debg(258) = 1;
  EXPECT_EQ(evaluate({A, U, B}), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(evaluate({A, REL, B}), (V{"a", "b"}));
  EXPECT_EQ(evaluate({B, I, C}), (V{"d"}));
  EXPECT_EQ(evaluate({A, PLUS, C}), (V{"a", "b", "c", "d", "e"}));
}

TEST_F(Expressions, ExtraStatementsWorkOnTheElementWorkFile) {
 try {
  // The work file holds A's names at positions 1-3 and B's at 4-5; the parser counts A as its
  // upper bound of 2 elements.
  std::int32_t u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opdpfn(u, "work.el2", "new", "unformatted", 52, 0, 0, ok, e);
  ASSERT_TRUE(ok);
  const V all{"a", "b", "c", "C", "d"};
  for (std::size_t k = 0; k < all.size(); ++k) {
    std::string rec = all[k];
    rec.resize(52, ' ');
    kxptrc(u, static_cast<std::int64_t>(k + 1), rec, e);
  }
  stadd(A) = 1;
  stszub(A) = 2;
  stadd(B) = 4;
  const std::int32_t g = add_set("KX", 'n', 'e', 20, 'E', -150, -150);
  const std::int32_t s = igtbn(g);
  stadd(s) = 10;
  set_expression(s, {A, U, B});
  bool doneok = false;
  vz::ftext<20> type;
  std::int32_t size = 0, start = 0;
  kvstexp("kx", s, u, true, false, 0, false, 0, 0, 0, doneok, type, size, start, e);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(size, 4);  // a, b, C, d
  vz::ftext<52> rec;
  kxgtrc(u, 12, rec, e);
  EXPECT_EQ(rec.sub(1, 12), std::string_view("C           "));
  // A failed disjoint union comes back to the parser with its kind, the explanation also on the
  // parser's information file.
  std::int32_t infun = 0;
  vzunit("new", infun, e);
  opflpn(infun, "info.txt", "new", "formatted", ok, e);
  set_expression(s, {A, PLUS, A});
  kvstexp("kx", s, u, true, false, infun, false, 0, 0, 0, doneok, type, size, start, e);
  EXPECT_FALSE(doneok);
  EXPECT_EQ(type, "disj union");
  vz::io::flush_all();
  EXPECT_NE(read_file(vz::io::disk_path("info.txt")).find("Problem forming disjoint union of sets \"A\" and \"A\""),
            std::string::npos);
 } catch (const vz::ProcessExit& x) { FAIL() << x.code << err() << out(); }
}

}  // namespace VZ_TEST_FILE
}  // namespace
