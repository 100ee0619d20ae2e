// The expression text: token lists written back as readable lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/kxunits.hpp"
#include "statements/current_action.hpp"
#include "statements/statements_test.hpp"

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

class ExpressionText : public StatementsTest {
 protected:
  std::string text_of(const token_list& t) {
    clear_output();
    show(t);
    return shown();
  }
};

TEST_F(ExpressionText, OneLineOnTheTerminal) {
  token_list t;
  t.rv(C1, {ic}).op(":=").rv(C2, {ic}).op("/").rv(C3, {ic});
  show(t);
  // The line's five blank positions after the blank that begins every terminal line and the one
  // that this text begins with; then the line holding one blank that ends the text.
  EXPECT_EQ(out(), "       C1(c) = C2(c) / C3(c)\n  \n");
}

TEST_F(ExpressionText, Table) {
  struct shown_case {
    std::string name;
    std::function<void(token_list&)> build;
    std::string text;
  };
  const std::vector<shown_case> cases = {
      {"brackets", [](token_list& t) { t.op("(").rv(A).op("R+").rv(B).op(")"); }, "{A + B}"},
      {"two levels", [](token_list& t) { t.op("(").op("(").rv(A).op(")").op(")"); }, "{[A]}"},
      {"three levels", [](token_list& t) { t.op("(").op("(").op("(").rv(A).op(")").op(")").op(")"); }, "{[(A)]}"},
      {"sum with a condition",
       [](token_list& t) {
         t.over("RSUM", ic, COM).op("BCOND").rv(X, {ic}).op("GT").rc("0").op("ECOND").rv(Y, {ic}).op("ESUM");
       },
       "SUM(c,COM: X(c) GT 0 , Y(c))"},
      {"sum without a condition", [](token_list& t) { t.over("VSUM", ic, COM).vv(V1, {ic}).op("ESUM"); },
       "SUM(c,COM,V1(c))"},
      {"product, maximum, minimum",
       [](token_list& t) {
         t.over("RPROD", ic, COM).rv(X, {ic}).op("EPROD").op("*").over("MAXS", ic, COM).rv(X, {ic}).op("EMAXS");
         t.op("R-").over("MINS", ic, COM).rv(Y, {ic}).op("EMINS");
       },
       "PROD(c,COM,X(c)) * MAXS(c,COM,X(c)) - MINS(c,COM,Y(c))"},
      {"conditional expression",
       [](token_list& t) { t.op("BCE").op("BCOND").rv(A).op("GT").rc("0").op("ECOND").rv(B).op("ECE"); },
       "IF( A GT 0 , B)"},
      {"index in a set", [](token_list& t) {
         t.op("BCE").op("BCOND").in(ic).op("IN").st(REG).op("ECOND").rv(B).op("ECE");
       },
       "IF( c IN REG  , B)"},
      {"ALL with a condition",
       [](token_list& t) {
         t.op("BFM").over("ALL", ic, COM).op("BCOND").rv(X, {ic}).op("GT").rc("0").op("ECOND");
         t.rv(C1, {ic}).op(":=").rv(X, {ic}).op("EALL").op("EFM");
       },
       "(ALL,c,COM): X(c) GT 0 ) C1(c) = X(c)"},
      {"ALL without a condition",
       [](token_list& t) { t.over("ALL", ic, COM).rv(C1, {ic}).op(":=").rc("1.0").op("EALL"); },
       "(ALL,c,COM) C1(c) = 1.0"},
      {"element and offset", [](token_list& t) { t.vv(V1).el(1, COM).op("R+").rv(C2).in(it, 1); },
       "V1(\"food\") + C2(t+1)"},
      {"negative offset and mappings",
       [](token_list& t) { t.rv(P2).mp(MAP, -1).mp(MAP).in(ic, 2).el(2, REG); }, "P2(MAP(MAP(c+2))-1,\"south\")"},
      {"index pointers", [](token_list& t) {
         t.op("RSUM").tok("i*", 3).st(COM).rv(C1).tok("i*", 3).op("ESUM").op("R+").rv(C2).tok("i*", 123);
       },
       "SUM(*03,COM,C1(*03)) + C2(***)"},
      {"position", [](token_list& t) { t.text("$p", " ").in(ic).st(COM).op("EQ").rc("1"); }, "$POS(c , COM ) EQ 1"},
      {"functions and unary signs",
       [](token_list& t) {
         t.op("RN").fn("SQRT").op("(").op("BFARG").rv(A).op("EFARG").op(",").op("BFARG").op("RP").rv(B);
         t.op("EFARG").op(")").op("^").rc("2");
       },
       "-SQRT{A ,  B}^2"},
      {"logical operators",
       [](token_list& t) {
         t.op("NOT").rv(A).op("LE").rv(B).op("AND").rv(A).op("NE").rv(C).op("OR").rv(B).op("EQ").rv(C);
       },
       "NOT A LE B AND A NE C OR  B EQ C"},
      {"separators and the zero variable", [](token_list& t) { t.vv(3).op(";").vv(W).op("!").rv(A); },
       "Zero ; W ! A"},
      {"begin and end tokens without text",
       [](token_list& t) { t.op("BEQ").op("BUD").op("BFARG").rv(A).op("EFARG").op("EUD").op("EEQ"); }, "A"},
  };
  for (const shown_case& c : cases) {
    SCOPED_TRACE(c.name);
    token_list t;
    c.build(t);
    EXPECT_EQ(text_of(t), c.text);
  }
}

TEST_F(ExpressionText, AssertionsAndDataDependentSets) {
  token_list t;
  t.tok("rv", -2).in(ic).in(ii);
  aritherror::currentigtp = "as";
  EXPECT_EQ(text_of(t), "Assertion(c,i)");
  aritherror::currentigtp = "st";
  EXPECT_EQ(text_of(t), "Data dependent set(c,i)");
  aritherror::currentigtp = "fm";
  EXPECT_EQ(exit_code_of([&] { show(t); }), 4);
  EXPECT_TRUE(said("E-unexpected currentIGTP with tkint<0")) << out();
  clear_output();
  EXPECT_EQ(exit_code_of([&] { show(0, t.size(), t.view(), 1, t.size(), "TER", "kavro"); }), 4);
  EXPECT_TRUE(said("E-Expecting tkint greater than 0")) << out();
}

TEST_F(ExpressionText, LinesOfAtMost75Positions) {
  // Twelve mappings round an index of 6 characters: a piece of 70 characters, which fills a
  // fresh line (positions 6 to 75); with an index of 7 characters it is wrapped.
  table::innam(ir) = "rrrrrr";
  table::innam(it) = "ttttttt";
  token_list t;
  t.rv(A).op("R+").rv(C1);
  for (int k = 0; k < 12; ++k) t.mp(MAP);
  t.in(ir).op("R+").rv(B);
  show(t);
  std::string maps;
  for (int k = 0; k < 12; ++k) maps += "MAP(";
  const std::string long_piece = "C1(" + maps + "rrrrrr" + std::string(12, ')') + ")";
  ASSERT_EQ(long_piece.size(), 70u);
  EXPECT_EQ(out(), "       A +\n  \n       " + long_piece + "\n  \n        + B\n  \n");

  // A longer piece goes on over a further line.
  token_list too_long;
  too_long.rv(C1);
  for (int k = 0; k < 12; ++k) too_long.mp(MAP);
  too_long.in(it);
  clear_output();
  show(too_long);
  const std::string longer = "C1(" + maps + "ttttttt" + std::string(12, ')') + ")";
  ASSERT_EQ(longer.size(), 71u);
  EXPECT_EQ(out(), "  \n  \n       " + longer.substr(0, 70) + "\n  \n       )\n  \n");
  EXPECT_EQ(e.trimmed(), "");

  // A piece over 37 characters starts a new line even on an empty one.
  token_list first;
  first.rv(C1);
  for (int k = 0; k < 8; ++k) first.mp(MAP);
  first.in(ir);
  clear_output();
  show(first);
  EXPECT_EQ(out().substr(0, 6), "  \n  \n");

  // A long statement wraps; no line holds text beyond position 75.
  token_list wide;
  for (int k = 0; k < 20; ++k) wide.rv(X, {ic}).op("R+");
  wide.rv(Y, {ic});
  clear_output();
  show(wide);
  std::size_t start = 0;
  int lines = 0;
  while (start < out().size()) {
    const std::size_t end = out().find('\n', start);
    EXPECT_LE(end - start, 76u);  // the terminal's own leading blank, then 75 positions
    start = end + 1;
    ++lines;
  }
  EXPECT_EQ(lines, 6);
  // Ten terms fill positions 6 to 72; the next " + " would reach position 76.
  EXPECT_EQ(shown(), "X(c) + X(c) + X(c) + X(c) + X(c) + X(c) + X(c) + X(c) + X(c) + X(c)|"
                     "+ X(c) + X(c) + X(c) + X(c) + X(c) + X(c) + X(c) + X(c) + X(c) +|X(c) + Y(c)");
}

TEST_F(ExpressionText, IgnoredTokens) {
  token_list t;
  t.rv(A).op("BBS").text("hd", "HEAD").op("R+").tok("ar", 3).rv(B);
  show(t);
  EXPECT_EQ(e.trimmed(), "W-Unexpected token encountered in KXCNDM2");
  EXPECT_TRUE(said(" %%W Record number 2 ignored. TKTP is 'op'.  [TKOP=\"BBS\"]")) << out();
  EXPECT_TRUE(said(" %%W Record number 3 ignored. TKTP is 'hd'.\n")) << out();
  EXPECT_TRUE(said(" %%W Record number 6 ignored. TKTP is 'ar'.\n")) << out();
  EXPECT_TRUE(said("       A + B\n")) << out();
  clear_output();
  show(0, t.size(), t.view(), 3, 2);
  EXPECT_EQ(out(), "");
}

TEST_F(ExpressionText, InfFileAndUnit) {
  ASSERT_EQ(vz::io::open(41, {.file = "extra.inf", .status = vz::io::status_t::replace}), 0);
  kxunits::infun = 41;
  token_list t;
  t.rv(C1, {ic}).op(":=").rv(C2, {ic}).op("/").rv(C3, {ic});
  show(0, t.size(), t.view(), 1, t.size(), "INF");
  EXPECT_EQ(out(), "");
  show(0, t.size(), t.view(), 1, t.size(), "BOT");
  EXPECT_EQ(out(), "       C1(c) = C2(c) / C3(c)\n  \n");
  token_list odd;
  odd.text("lg", "T").rv(A);
  show(0, odd.size(), odd.view(), 1, odd.size(), "INF");
  vz::io::close(41);
  EXPECT_EQ(read_file(dir() / "extra.inf"),
            "          C1(c) = C2(c) / C3(c)\n\n          C1(c) = C2(c) / C3(c)\n\n"
            "\n %%W Record number 1 ignored. TKTP is 'lg'.\n          A\n\n");

  // A unit, for the model compiler: no escape after the last line.
  ASSERT_EQ(vz::io::open(42, {.file = "text.out", .status = vz::io::status_t::replace}), 0);
  token_list wide;
  for (int k = 0; k < 12; ++k) wide.rv(X, {ic}).op("R+");
  wide.rv(Y, {ic});
  show(0, wide.size(), wide.view(), 1, wide.size(), "FIL", "kavro", 42);
  vz::io::close(42);
  EXPECT_EQ(read_file(dir() / "text.out"),
            "     X(c) + X(c) + X(c) + X(c) + X(c) + X(c) + X(c) + X(c) + X(c) + X(c)\n \n"
            "      + X(c) + X(c) + Y(c)\n");
}

TEST_F(ExpressionText, Refusals) {
  struct refusal {
    std::string name;
    std::function<void(token_list&)> build;
    std::string mode, caller, message;
  };
  const std::vector<refusal> cases = {
      {"caller", [](token_list& t) { t.rv(A); }, "TER", "kvd", "E-unexpected caller: kvd"},
      {"mode", [](token_list& t) { t.rv(A); }, "LOG", "kvdx", "E-Invalid MODE value: LOG"},
      {"unit for a model program", [](token_list& t) { t.rv(A); }, "FIL", "kvdx",
       "E-Invalid MODE value for kavro: FIL"},
      {"INF file not open", [](token_list& t) { t.rv(A); }, "INF", "kvdx", "E-No INF file for MODE INF"},
      {"condition without its construct", [](token_list& t) { t.op("BCOND").rv(A); }, "TER", "kvdx",
       "E-Expect TPMOSK > 0"},
      {"end of condition without its construct", [](token_list& t) { t.rv(A).op("ECOND"); }, "TER", "kvdx",
       "E-MOSK problem"},
      {"element outside the store", [](token_list& t) { t.rv(C1).el(3, COM); }, "TER", "kvdx",
       "E-Unexpected eltpos"},
      {"index without a name", [](token_list& t) { t.rv(C1).in(5); }, "TER", "kvdx", "E-Name number out of range"},
      {"element for the model compiler", [](token_list& t) { t.rv(C1).el(1, TIME); }, "TER", "kavro",
       "E-No element-name file of the model compiler"},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.name);
    clear_output();
    token_list t;
    c.build(t);
    if (c.name == "element outside the store") kxkvcom1::stadd(COM) = 7;
    EXPECT_EQ(exit_code_of([&] { show(0, t.size(), t.view(), 1, t.size(), c.mode, c.caller, 9); }), 4);
    EXPECT_TRUE(said("KXCNDM2")) << out();
    EXPECT_TRUE(said(c.message)) << out();
    kxkvcom1::stadd(COM) = 1;
  }
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test
