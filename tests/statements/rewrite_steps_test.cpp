// The steps of the expression rewrite, each on hand-made stacks: binary and unary operators,
// bracketed constructs, function calls, and the scans of conditional values.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/kxdxsim.hpp"
#include "model/kxstack.hpp"
#include "statements/condition_scans.hpp"
#include "statements/operator_precedence.hpp"
#include "statements/rewrite_binary.hpp"
#include "statements/rewrite_constructs.hpp"
#include "statements/rewrite_functions.hpp"
#include "statements/rewrite_unary.hpp"
#include "statements/statements_test.hpp"

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

using kxstack::tpoesk;
using kxstack::tpopsk;
using kxstack::tpvesk;
using kxstack::tpvtsk;

class RewriteSteps : public StatementsTest {
 public:  // the cases of the tables build their stacks through these
  void SetUp() override {
    StatementsTest::SetUp();
    stacks();
  }
  void stacks() {
    allocate_rewrite_stacks();
    kxstack::kxavek("p", 4, 4, e);
    kxdxsim::kxafskkxrwof("p", 1, 1, e);
  }
  // The start state again, between the cases of a table.
  void fresh() {
    restart();
    stacks();
  }
  // A value of type vt and mark ec whose records are those of t.
  void value(char vt, char ec, const token_list& t = token_list()) {
    ++tpvtsk;
    kxstack::vtsk(tpvtsk) = std::string(1, vt);
    kxstack::ecsk(tpvtsk) = std::string(1, ec);
    kxstack::velsk(tpvtsk) = t.size();
    if (tpvesk + t.size() > kxstack::mmvesk) kxstack::kxavek("d", 2 * (tpvesk + t.size()), tpvesk + t.size(), e);
    for (const auto& r : t.recs) kxstack::vesk(++tpvesk) = r;
  }
  void value(char vt, char ec, std::int32_t coefficient) {
    token_list t;
    t.rv(coefficient);
    value(vt, ec, t);
  }
  // An operator with its token's records (or those given).
  void oper(std::string_view op, const token_list* records = nullptr) {
    token_list own;
    own.op(op);
    const token_list& t = records != nullptr ? *records : own;
    ++tpopsk;
    kxstack::opsk(tpopsk) = op;
    kxstack::oelsk(tpopsk) = t.size();
    for (const auto& r : t.recs) kxstack::oesk(++tpoesk) = r;
  }
  // The records of the top value, joined.
  std::string top_records() const {
    std::string s;
    for (std::int32_t k = tpvesk - kxstack::velsk(tpvtsk) + 1; k <= tpvesk; ++k) s += kxstack::vesk(k).str() + "|";
    return s;
  }
  std::string top_text() {
    clear_output();
    show_vesk(tpvesk - kxstack::velsk(tpvtsk) + 1, tpvesk);
    return shown();
  }
  std::string top_type() const { return kxstack::vtsk(tpvtsk).str() + kxstack::ecsk(tpvtsk).str(); }
  void binary(std::string_view op, bool dzfat = false) {
    bool isdvbz = false;
    oper(op);
    kxrwob(op, dzfat, isdvbz, e);
    EXPECT_FALSE(isdvbz);
  }
};

TEST_F(RewriteSteps, BinaryOperators) {
  struct binary_case {
    std::string name;
    std::function<void(RewriteSteps&)> operands;  // left and right
    std::string op, text, type;
  };
  token_list power;
  power.op("(").rv(A).op(")").op("^").op("(").rv(B).op(")");
  token_list product;
  product.rv(A).op("*").rv(B);
  token_list sum;
  sum.rv(A).op("R+").rv(B);
  token_list variable;
  variable.vv(V1).in(ic);
  token_list one;
  one.rc("1.0");
  const std::vector<binary_case> cases = {
      {"sum", [](RewriteSteps& s) { s.value('r', 't', A), s.value('r', 't', B); }, "R+", "A + B", "rw"},
      {"bracketed left", [&](RewriteSteps& s) { s.value('r', 'w', power), s.value('r', 't', C); }, "*",
       "{[A]^[B]} * C", "rs"},
      {"bracketed right", [&](RewriteSteps& s) { s.value('r', 't', C), s.value('r', 'w', sum); }, "*", "C * {A + B}",
       "rs"},
      {"divisor of product level", [&](RewriteSteps& s) { s.value('r', 't', C), s.value('r', 's', product); }, "/",
       "C / {A * B}", "rs"},
      {"divisor needing nothing", [&](RewriteSteps& s) { s.value('r', 't', C), s.value('r', 't', A); }, "/", "C / A",
       "rs"},
      {"power", [](RewriteSteps& s) { s.value('r', 't', A), s.value('r', 't', B); }, "^", "{A}^{B}", "rw"},
      {"zero to a power", [](RewriteSteps& s) { s.value('0', 't'), s.value('r', 't', B); }, "^", "{0}^{B}", "rw"},
      {"times zero", [](RewriteSteps& s) { s.value('r', 't', A), s.value('0', 't'); }, "*", "", "0t"},
      {"zero times", [](RewriteSteps& s) { s.value('0', 't'), s.value('r', 't', A); }, "*", "", "0t"},
      {"zero divided", [](RewriteSteps& s) { s.value('0', 't'), s.value('r', 't', A); }, "/", "", "0t"},
      {"to the power zero", [](RewriteSteps& s) { s.value('r', 'w', A), s.value('0', 't'); }, "^", "1.0", "1t"},
      {"to the power one", [&](RewriteSteps& s) { s.value('r', 's', A), s.value('1', 't', one); }, "^", "A", "rs"},
      {"one to a power", [&](RewriteSteps& s) { s.value('1', 't', one), s.value('r', 't', A); }, "^", "1.0", "1t"},
      {"times one", [&](RewriteSteps& s) { s.value('r', 'w', sum), s.value('1', 't', one); }, "*", "A + B", "rw"},
      {"one times", [&](RewriteSteps& s) { s.value('1', 't', one), s.value('r', 'w', sum); }, "*", "A + B", "rw"},
      {"plus zero", [](RewriteSteps& s) { s.value('r', 't', A), s.value('0', 't'); }, "R+", "A", "rt"},
      {"zero plus", [](RewriteSteps& s) { s.value('0', 't'), s.value('r', 's', A); }, "R+", "A", "rs"},
      {"zero minus", [](RewriteSteps& s) { s.value('0', 't'), s.value('r', 't', A); }, "R-", "-A", "rt"},
      {"zero minus a product", [&](RewriteSteps& s) { s.value('0', 't'), s.value('r', 's', product); }, "R-",
       "-A * B", "rs"},
      {"minus a sum", [&](RewriteSteps& s) { s.value('r', 't', C), s.value('r', 'w', sum); }, "R-", "C - {A + B}",
       "rw"},
      {"known zero minus a variable", [&](RewriteSteps& s) { s.value('z', 't'), s.value('v', 't', variable); }, "V-",
       "-V1(c)", "vt"},
      {"known zero minus a product", [&](RewriteSteps& s) { s.value('z', 't'), s.value('v', 's', variable); }, "V-",
       "-V1(c)", "vs"},
      {"variable minus known zero", [&](RewriteSteps& s) { s.value('v', 't', variable), s.value('z', 't'); }, "V-",
       "V1(c)", "vt"},
      {"known zero plus a variable", [&](RewriteSteps& s) { s.value('z', 't'), s.value('v', 'w', variable); }, "V+",
       "V1(c)", "vw"},
      {"scalar times a variable", [&](RewriteSteps& s) { s.value('r', 't', A), s.value('v', 't', variable); }, "SM",
       "A * V1(c)", "vs"},
      {"scalar times a known zero", [](RewriteSteps& s) { s.value('r', 't', A), s.value('z', 't'); }, "SM", "", "zt"},
      {"assignment of zero", [](RewriteSteps& s) { s.value('r', 't', C), s.value('0', 't'); }, ":=", "C = 0.0",
       "rt"},
      {"assignment", [&](RewriteSteps& s) { s.value('r', 't', C), s.value('r', 'w', sum); }, ":=", "C = A + B",
       "rw"},
      {"comparison with zero", [](RewriteSteps& s) { s.value('r', 't', A), s.value('0', 't'); }, "GT", "A GT 0",
       "lt"},
      {"and", [](RewriteSteps& s) { s.value('l', 't', A), s.value('l', 's', B); }, "AND", "A AND B", "ls"},
      {"or", [](RewriteSteps& s) { s.value('l', 's', A), s.value('l', 'w', B); }, "OR", "A OR  B", "lw"},
  };
  for (const binary_case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    c.operands(*this);
    binary(c.op);
    EXPECT_EQ(tpvtsk, 1);
    EXPECT_EQ(tpopsk, 0);
    EXPECT_EQ(tpoesk, 0);
    EXPECT_EQ(tpvesk, kxstack::velsk(1));
    EXPECT_EQ(top_type(), c.type);
    if (c.text.empty()) {
      EXPECT_EQ(kxstack::velsk(1), 0);
    } else {
      EXPECT_EQ(top_text(), c.text);
    }
  }
}

TEST_F(RewriteSteps, BinaryRecordsExactly) {
  value('r', 't', A);
  value('r', 't', B);
  binary("^");
  EXPECT_EQ(top_records(), "O(  |C6  |O)  |O^  |O(  |C7  |O)  |");
  EXPECT_EQ(kxstack::mmvesk, 14);  // grown once, to twice the need
  value('r', 't', C);
  binary("*");
  EXPECT_EQ(top_records(), "O(  |O(  |C6  |O)  |O^  |O(  |C7  |O)  |O)  |O*  |C8  |");
}

TEST_F(RewriteSteps, DivisionByKnownZero) {
  value('r', 't', A);
  value('0', 't');
  oper("/");
  bool isdvbz = false;
  kxrwob("/", false, isdvbz, e);
  EXPECT_TRUE(isdvbz);
  EXPECT_EQ(tpvtsk, 2);
  EXPECT_EQ(tpopsk, 1);
  EXPECT_EQ(tpvesk, 1);
  EXPECT_EQ(exit_code_of([&] { kxrwob("/", true, isdvbz, e); }), 4);
  EXPECT_TRUE(said("E-Division by zero")) << out();
}

TEST_F(RewriteSteps, BinaryRefusals) {
  struct refusal {
    std::string name;
    std::function<void(RewriteSteps&)> operands;
    std::string op;
    int code;
    std::vector<std::string> said;
  };
  const std::vector<refusal> cases = {
      {"zero to the power zero", [](RewriteSteps& s) { s.value('0', 't'), s.value('0', 't'); }, "^", 1,
       {"E-Zero raised to the power zero is undefined"}},
      {"plus without a type", [](RewriteSteps& s) { s.value('r', 't', A), s.value('r', 't', B); }, "+", 4,
       {"E-UNEXPECTED OPERATION [2]:+"}},
      {"one value", [](RewriteSteps& s) { s.value('r', 't', A); }, "R+", 4, {"E-TOO FEW VALUES ON STACK"}},
      {"real plus variable", [](RewriteSteps& s) { s.value('r', 't', A), s.value('v', 't', B); }, "R+", 4,
       {"LV1=1, LV2=1", "VESK(1)=\"C6\"", "VESK(2)=\"C7\"", " KXRWOB. OP=\"R+\"", " KXRWOB. VT1=\"r\", VT2=\"v\"",
        "E-Unexpected value types"}},
      {"and of a sum level value", [](RewriteSteps& s) { s.value('l', 't', A), s.value('l', 'w', B); }, "AND", 4,
       {"E-Unexpected EC for AND"}},
      {"unknown mark", [](RewriteSteps& s) { s.value('r', 'x', A), s.value('r', 't', B); }, "R+", 4,
       {"E-unexpected expression complexity"}},
      {"zero with records", [](RewriteSteps& s) { s.value('r', 't', A), s.value('0', 't', B); }, "R+", 4,
       {"E-length error"}},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    clear_output();
    c.operands(*this);
    oper(c.op == "+" ? "R+" : c.op);
    bool isdvbz = false;
    EXPECT_EQ(exit_code_of([&] { kxrwob(c.op, false, isdvbz, e); }), c.code);
    for (const std::string& s : c.said) EXPECT_TRUE(said(s)) << out();
  }
  fresh();
  kxstack::divisionecskchar = "x";
  value('r', 't', A);
  value('r', 't', B);
  EXPECT_EQ(exit_code_of([&] { binary("/"); }), 4);
  EXPECT_TRUE(said("E-Unexpected value for DivisionECSKChar:x")) << out();
}

TEST_F(RewriteSteps, UnaryOperators) {
  struct unary_case {
    std::string name;
    char vt, ec;
    std::string op, text, type;
  };
  token_list power;
  power.op("(").rv(A).op(")").op("^").op("(").rv(B).op(")");
  const std::vector<unary_case> cases = {
      {"negation", 'r', 't', "RN", "-A", "rt"},         {"negation of a sum level value", 'r', 'w', "RN", "-{A}", "rt"},
      {"negation of a product", 'r', 's', "RN", "-A", "rs"}, {"negation of a variable", 'v', 's', "VN", "-A", "vs"},
      {"negation of a variable value", 'v', 't', "VN", "-A", "vt"}, {"plus", 'r', 'w', "RP", "A", "rw"},
      {"plus of a variable", 'v', 't', "VP", "A", "vt"},  {"not", 'l', 't', "NOT", "NOT A", "lt"},
  };
  for (const unary_case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    value(c.vt, c.ec, A);
    oper(c.op);
    kxrwou(c.op, e);
    EXPECT_EQ(tpopsk, 0);
    EXPECT_EQ(tpoesk, 0);
    EXPECT_EQ(tpvtsk, 1);
    EXPECT_EQ(top_type(), c.type);
    EXPECT_EQ(top_text(), c.text);
  }
  // The negation of a variable value of product level is written with RN.
  fresh();
  value('v', 's', A);
  oper("VN");
  kxrwou("VN", e);
  EXPECT_EQ(top_records(), "ORN |C6  |");
  // Known zeros stay as they are.
  for (const auto& [vt, op] : {std::pair{'0', "RN"}, std::pair{'z', "VN"}}) {
    fresh();
    value(vt, 't');
    oper(op);
    kxrwou(op, e);
    EXPECT_EQ(kxstack::velsk(1), 0);
    EXPECT_EQ(tpvesk, 0);
    EXPECT_EQ(tpopsk, 0);
  }
}

TEST_F(RewriteSteps, UnaryRefusals) {
  struct refusal {
    std::string name;
    char vt, ec;
    std::string op;
    std::vector<std::string> said;
  };
  const std::vector<refusal> cases = {
      {"plus of a variable value", 'v', 't', "RP",
       {"AreFixing is False", "VT=\"v\", OP=\"RP\"", "E-UNEXPECTED VALUE TYPE FOR REAL OPERATION [2]:v"}},
      {"vector negation of a real", 'r', 't', "VN", {"E-UNEXPECTED VALUE TYPE FOR VECTOR OPERATION:r"}},
      {"not of a real", 'r', 't', "NOT", {"E-UNEXPECTED VALUE TYPE FOR LOGICAL OPERATION:r"}},
      {"not of a product level value", 'l', 's', "NOT", {"E-NOT only applies to t"}},
      {"unknown operator", 'r', 't', "R-", {"E-UNEXPECTED OPERATION [2]:R-"}},
      {"unknown mark", 'r', 'q', "RN", {"E-Unexpected expression complexity"}},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    clear_output();
    value(c.vt, c.ec, A);
    oper(c.op);
    EXPECT_EQ(exit_code_of([&] { kxrwou(c.op, e); }), 4);
    for (const std::string& s : c.said) EXPECT_TRUE(said(s)) << out();
    EXPECT_TRUE(said("KXRWOU")) << out();
  }
  fresh();
  clear_output();
  EXPECT_EQ(exit_code_of([&] { kxrwou("RN", e); }), 4);
  EXPECT_TRUE(said("E-TOO FEW VALUES ON STACK")) << out();
}

// Closing tokens are read from a statement of their own.
class Constructs : public RewriteSteps {
 public:  // the cases of the tables build their stacks through these
  token_list statement;
  std::int32_t anxst = 1;
  void close(std::string_view topop, std::string_view closing) {
    statement = token_list();
    statement.op(closing);
    kxrwoe(topop, closing, 0, statement.view(), 1, 2, anxst, e);
  }
  void sum_operator(std::string_view op = "RSUM") {
    token_list t;
    t.over(op, ic, COM);
    oper(op, &t);
  }
};

TEST_F(Constructs, SumFolds) {
  sum_operator();
  value('r', 't', A);
  close("RSUM", "ESUM");
  EXPECT_EQ(top_text(), "SUM(c,COM,A)");
  EXPECT_EQ(top_records(), "XRSU|I1  |S1  |C6  |XESU|");
  EXPECT_EQ(top_type(), "rt");
  EXPECT_EQ(tpopsk, 0);
  EXPECT_EQ(tpoesk, 0);
  // A body of the constant zero leaves a zero without records.
  sum_operator();
  value('0', 's');
  close("RSUM", "ESUM");
  EXPECT_EQ(top_type(), "0t");
  EXPECT_EQ(kxstack::velsk(tpvtsk), 0);
  EXPECT_EQ(tpoesk, 0);
  // A body of the constant one without records gets the constant's token.
  sum_operator();
  value('1', 't');
  close("RSUM", "ESUM");
  EXPECT_EQ(top_text(), "SUM(c,COM,1)");
  EXPECT_EQ(top_type(), "rt");
}

TEST_F(Constructs, ConditionsMoveIntoTheirOwner) {
  sum_operator();
  oper("BCOND");
  token_list condition;
  condition.rv(A).op("GT").rc("0");
  value('l', 't', condition);
  close("BCOND", "ECOND");
  EXPECT_EQ(tpopsk, 1);
  EXPECT_EQ(tpvtsk, 0);
  EXPECT_EQ(tpvesk, 0);
  EXPECT_EQ(kxstack::oelsk(1), 8);
  value('r', 't', B);
  close("RSUM", "ESUM");
  EXPECT_EQ(top_text(), "SUM(c,COM: A GT 0 , B)");
}

TEST_F(Constructs, BracketsAndStatements) {
  oper("(");
  value('r', 'w', A);
  close("(", ")");
  EXPECT_EQ(top_records(), "C6  |");
  EXPECT_EQ(top_type(), "rw");  // unchanged: the brackets vanish
  oper("(");
  value('l', 's', B);
  close("(", ")");
  EXPECT_EQ(top_records(), "O(  |C7  |O)  |");
  EXPECT_EQ(top_type(), "lt");

  fresh();
  oper("BEQ");
  value('z', 't');
  close("BEQ", "EEQ");
  EXPECT_EQ(top_type(), "vt");
  EXPECT_EQ(top_records(), "OBEQ|OEEQ|");
  EXPECT_EQ(anxst, 2);
  for (const auto& [opening, closing] : {std::pair{"BFM", "EFM"}, std::pair{"BUD", "EUD"}, std::pair{"ALL", "EALL"}}) {
    anxst = 1;
    oper(opening);
    value('r', 't', A);
    close(opening, closing);
    EXPECT_EQ(anxst, std::string(closing) == "EFM" ? 1 : 2) << closing;
  }
  // The conditional expression closed by the end of a sum.
  oper("BCE");
  value('r', 't', A);
  close("BCE", "ESUM");
  EXPECT_EQ(top_records(), "OBCE|C6  |OECE|");
}

TEST_F(Constructs, Refusals) {
  struct refusal {
    std::string name;
    std::function<void(Constructs&)> stacks;
    std::string topop, closing;
    std::vector<std::string> said;
  };
  const std::vector<refusal> cases = {
      {"mismatch", [](Constructs& s) { s.oper("RSUM"), s.value('r', 't', A); }, "RSUM", "EPROD",
       {"E-UNEXPECTED OPERATIONS"}},
      {"no value", [](Constructs& s) { s.oper("("); }, "(", ")", {"E-TOO FEW VALUES"}},
      {"real sum of a variable", [](Constructs& s) { s.oper("RSUM"), s.value('v', 't', A); }, "RSUM", "ESUM",
       {"KXRWOE. VT=\"v\"", "KXRWOE. TOPOP=\"RSUM\", TKOP=\"ESUM\"", "E-UNEXPECTED VALUE TYPE: v"}},
      {"update of a known zero", [](Constructs& s) { s.oper("BUD"), s.value('z', 't'); }, "BUD", "EUD",
       {"E-UNEXPECTED VALUE TYPE: z"}},
      {"condition alone", [](Constructs& s) { s.oper("BCOND"), s.value('l', 't', A); }, "BCOND", "ECOND",
       {"E-Unexp OPSK at ECOND"}},
      {"condition of a formula", [](Constructs& s) { s.oper("BFM"), s.oper("BCOND"), s.value('l', 't', A); }, "BCOND",
       "ECOND", {"E-Unexp OPSK at ECOND"}},
      {"unknown mark", [](Constructs& s) { s.oper("("), s.value('r', 'k', A); }, "(", ")",
       {"E-Unexpected expression complexity"}},
      {"zero with records", [](Constructs& s) { s.oper("("), s.value('0', 't', A); }, "(", ")",
       {"E-length mismatch"}},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    clear_output();
    c.stacks(*this);
    EXPECT_EQ(exit_code_of([&] { close(c.topop, c.closing); }), 4);
    for (const std::string& s : c.said) EXPECT_TRUE(said(s)) << out();
  }
}

class FunctionCalls : public Constructs {
 public:  // the cases of the tables build their stacks through these
  std::int32_t state = 1;
  void call(std::string_view name) { kxrwof(state, "fn", " ", name, static_cast<std::int32_t>(name.size()), e); }
  void op(std::string_view o) { kxrwof(state, "op", o, " ", 0, e); }
  void kxrwof_token(std::string_view kind, std::string_view text) { kxrwof(state, kind, " ", text, 1, e); }
  // One argument: BFARG, the value a, EFARG.
  void argument(std::int32_t coefficient) {
    op("BFARG");
    EXPECT_EQ(state, 1);
    value('r', 't', coefficient);
    close("BFARG", "EFARG");
    state = 8;
  }
};

TEST_F(FunctionCalls, OneArgument) {
  call("SQRT");
  EXPECT_EQ(state, 6);
  op("(");
  EXPECT_EQ(state, 7);
  argument(A);
  op(")");
  EXPECT_EQ(state, 2);
  EXPECT_EQ(top_records(), "fSQR|*T  |O(  |XBFA|C6  |XEFA|O)  |");
  EXPECT_EQ(top_type(), "rt");
  EXPECT_EQ(tpopsk, 0);
  EXPECT_EQ(tpoesk, 0);
  EXPECT_EQ(kxdxsim::tpfskkxrwof, 0);
}

TEST_F(FunctionCalls, ThreeArgumentsAndNestedCalls) {
  call("A_FUNCTION_NAME");
  op("(");
  argument(A);
  op(",");
  EXPECT_EQ(state, 7);
  argument(B);
  op(",");
  op("BFARG");
  call("LOG10");
  EXPECT_EQ(kxdxsim::tpfskkxrwof, 2);
  EXPECT_EQ(kxdxsim::fnskkxrwof(1).str(), "A_FUNCTION_N");
  EXPECT_GE(kxdxsim::mmfskkxrwof, 2);
  op("(");
  argument(C);
  op(")");
  EXPECT_EQ(kxdxsim::tpfskkxrwof, 1);
  close("BFARG", "EFARG");
  state = 8;
  op(")");
  EXPECT_EQ(kxdxsim::tpfskkxrwof, 0);
  EXPECT_EQ(tpvtsk, 1);
  EXPECT_EQ(top_text(), "A_FUNCTION_NAME{A , B , LOG10[C]}");
}

TEST_F(FunctionCalls, Refusals) {
  struct refusal {
    std::string name;
    std::function<void(FunctionCalls&)> steps;
    std::vector<std::string> said;
  };
  const std::vector<refusal> cases = {
      {"no function", [](FunctionCalls& s) { s.kxrwof_token("rv", " "); }, {"E-Expected function"}},
      {"no opening bracket",
       [](FunctionCalls& s) {
         s.call("SQRT");
         s.op("BFARG");
       },
       {"STATE=6, TKOP=\"BFARG\"", "E-Unexpected operator for this state"}},
      {"value where BFARG belongs",
       [](FunctionCalls& s) {
         s.call("SQRT");
         s.op("(");
         s.kxrwof_token("rv", " ");
       },
       {"STATE=7, TKTP=\"rv\"", "E-Expected operator"}},
      {"closing bracket with one value",
       [](FunctionCalls& s) {
         s.value('r', 't', A);
         s.state = 8;
         s.op(")");
       },
       {"E-Expected TPVTSK at least 2"}},
      {"closing bracket without a function",
       [](FunctionCalls& s) {
         s.value('f', ' ', A);
         s.value('r', 't', B);
         s.state = 8;
         s.op(")");
       },
       {"  tpfskKXRWOF=0", "E-Expect tpfskKXRWOF>0 at end of a function"}},
      {"state", [](FunctionCalls& s) { s.state = 3, s.op("("); }, {"E-Unexpected state"}},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    clear_output();
    state = 1;
    EXPECT_EQ(exit_code_of([&] { c.steps(*this); }), 4);
    for (const std::string& s : c.said) EXPECT_TRUE(said(s)) << out();
    EXPECT_TRUE(said("KXRWOF")) << out();
  }
}

TEST_F(RewriteSteps, ConditionScans) {
  // Two conditional values with equal conditions (a nested condition inside) and different bodies.
  const auto conditional = [](std::int32_t body) {
    std::vector<vz::ftext<4>> v = {lengths::bcoop, vz::ftext<4>("C6  "), lengths::bcoop, vz::ftext<4>("C7  "),
                                   lengths::ecoop, lengths::ecoop,      vz::ftext<4>("C" + std::to_string(body))};
    return v;
  };
  std::vector<vz::ftext<4>> vesk = conditional(1);
  const std::vector<vz::ftext<4>> right = conditional(2);
  vesk.insert(vesk.end(), right.begin(), right.end());
  bool equal = false;
  std::int32_t lif = -1, b1 = 0, e1 = 0, b2 = 0, e2 = 0;
  kxrwsc(14, vesk, 14, 7, 7, equal, lif, b1, e1, b2, e2, e);
  EXPECT_TRUE(equal);
  EXPECT_EQ(lif, 6);
  EXPECT_EQ(b1, 1);
  EXPECT_EQ(e1, 6);
  EXPECT_EQ(b2, 8);
  EXPECT_EQ(e2, 13);
  vesk[9] = vz::ftext<4>("C8  ");  // another condition
  kxrwsc(14, vesk, 14, 7, 7, equal, lif, b1, e1, b2, e2, e);
  EXPECT_FALSE(equal);
  EXPECT_EQ(lif, 0);
  std::vector<vz::ftext<4>> shorter = conditional(1);
  shorter.push_back(lengths::bcoop);
  shorter.push_back(lengths::ecoop);
  kxrwsc(9, shorter, 9, 7, 2, equal, lif, b1, e1, b2, e2, e);
  EXPECT_FALSE(equal);
  std::vector<vz::ftext<4>> none = {vz::ftext<4>("C1  "), vz::ftext<4>("C2  ")};
  EXPECT_EQ(exit_code_of([&] { kxrwsc(2, none, 2, 1, 1, equal, lif, b1, e1, b2, e2, e); }), 4);
  EXPECT_TRUE(said("E-ECOND not found")) << out();

  token_list t;
  t.rv(A).op("GT").in(ic).op("IN").st(COM);
  bool answer = false;
  kxrwis(t.size(), t.view(), 1, t.size(), answer, e);
  EXPECT_TRUE(answer);
  kxrwis(t.size(), t.view(), 1, 3, answer, e);
  EXPECT_FALSE(answer);
  kxrwis(t.size(), t.view(), 4, 4, answer, e);
  EXPECT_TRUE(answer);
  clear_output();
  EXPECT_EQ(exit_code_of([&] { kxrwis(t.size(), t.view(), 3, 2, answer, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected BCE,ECO pos")) << out();
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test
