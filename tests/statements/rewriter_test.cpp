// The expression rewriter: whole statements rewritten to one value and shown as text, the
// located failing operation, and the driver's refusals.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/termination_types.hpp"
#include "model/kxdxsim.hpp"
#include "statements/statements_test.hpp"

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

using kxstack::tpvesk;

class Rewriter : public StatementsTest {
 public:  // the cases of the tables build their statements through these
  // The whole rewritten value (above record 1 of vesk) as text.
  std::string rewritten_text() {
    clear_output();
    show_vesk(2, tpvesk);
    return shown();
  }
  std::string vesk_text(std::int32_t first, std::int32_t last) {
    clear_output();
    show_vesk(first, last);
    return shown();
  }
  static token_list formula(const std::function<void(token_list&)>& body) {
    token_list t;
    t.op("BFM");
    body(t);
    t.op("EFM");
    return t;
  }
};

TEST_F(Rewriter, FormulasRewriteToOneValue) {
  struct formula_case {
    std::string name;
    std::function<void(token_list&)> body;
    std::string text;
  };
  const std::vector<formula_case> cases = {
      {"quantified division",
       [](token_list& t) { t.over("ALL", ic, COM).rv(C1, {ic}).op(":=").rv(C2, {ic}).op("/").rv(C3, {ic}).op("EALL"); },
       "(ALL,c,COM) C1(c) = C2(c) / C3(c)"},
      {"sum with a condition",
       [](token_list& t) {
         t.rv(A).op(":=").over("RSUM", ic, COM).op("BCOND").rv(X, {ic}).op("GT").rc("0").op("ECOND");
         t.rv(Y, {ic}).op("ESUM");
       },
       "A = SUM(c,COM: X(c) GT 0 , Y(c))"},
      {"quantifier with a condition",
       [](token_list& t) {
         t.over("ALL", ic, COM).op("BCOND").rv(X, {ic}).op("NE").rc("0").op("AND").rv(A).op("GT").rc("1");
         t.op("ECOND").rv(C1, {ic}).op(":=").rv(Y, {ic}).op("/").rv(X, {ic}).op("EALL");
       },
       "(ALL,c,COM): X(c) NE 0 AND A GT 1 ) C1(c) = Y(c) / X(c)"},
      {"function calls",
       [](token_list& t) {
         t.rv(A).op(":=").fn("SQRT").op("(").op("BFARG").rv(B).op("R+").rv(C).op("EFARG").op(")");
         t.op("R+").fn("MAX").op("(").op("BFARG").rv(B).op("EFARG").op(",").op("BFARG").fn("LOG10").op("(");
         t.op("BFARG").rv(C).op("EFARG").op(")").op("EFARG").op(")");
       },
       "A = SQRT{B + C} + MAX{B , LOG10[C]}"},
      {"unary minus", [](token_list& t) { t.rv(A).op(":=").op("RN").rv(B).op("*").rv(C); }, "A = -B * C"},
      {"minus of a bracketed sum",
       [](token_list& t) { t.rv(A).op(":=").op("RN").op("(").rv(B).op("R+").rv(C).op(")"); }, "A = -{B + C}"},
      {"minus a product", [](token_list& t) { t.rv(A).op(":=").rv(B).op("R-").rv(C).op("*").rv(A); },
       "A = B - C * A"},
      {"minus grouped from the left", [](token_list& t) { t.rv(A).op(":=").rv(B).op("R-").rv(C).op("R-").rv(A); },
       "A = B - C - A"},
      {"minus a bracketed difference",
       [](token_list& t) { t.rv(A).op(":=").rv(B).op("R-").op("(").rv(C).op("R-").rv(A).op(")"); },
       "A = B - {C - A}"},
      {"sum times a value",
       [](token_list& t) { t.rv(A).op(":=").op("(").rv(B).op("R+").rv(C).op(")").op("*").rv(A); },
       "A = {B + C} * A"},
      {"powers", [](token_list& t) { t.rv(A).op(":=").rv(B).op("^").rv(C).op("^").rv(A); }, "A = {[B]^[C]}^{A}"},
      {"divisor of product level",
       [](token_list& t) { t.rv(A).op(":=").rv(B).op("/").op("(").rv(C).op("*").rv(A).op(")"); }, "A = B / {C * A}"},
      {"conditional expression over a set",
       [](token_list& t) {
         t.over("ALL", ic, COM).rv(C1, {ic}).op(":=").op("BCE").op("BCOND").in(ic).op("IN").st(REG).op("ECOND");
         t.rv(X, {ic}).op("ECE").op("EALL");
       },
       "(ALL,c,COM) C1(c) =  IF( c IN REG  , X(c))"},
      {"products and extrema",
       [](token_list& t) {
         t.rv(A).op(":=").over("RPROD", ic, COM).rv(X, {ic}).op("EPROD").op("R+").over("MAXS", ic, COM);
         t.rv(X, {ic}).op("EMAXS").op("R-").over("MINS", ic, COM).rv(Y, {ic}).op("EMINS");
       },
       "A = PROD(c,COM,X(c)) + MAXS(c,COM,X(c)) - MINS(c,COM,Y(c))"},
      {"real constant as left-hand side", [](token_list& t) { t.rc("1").op(":=").rv(A); }, "1 = A"},
  };
  for (const formula_case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    const token_list t = formula(c.body);
    const rewritten r = rewrite(t);
    EXPECT_EQ(kxstack::tpvtsk, 1);
    EXPECT_EQ(kxstack::tpopsk, 0);
    EXPECT_FALSE(r.isdvbz);
    EXPECT_EQ(rewritten_text(), c.text);
  }
}

TEST_F(Rewriter, StatementBoundsAndQuantifiers) {
  // Without quantifiers: anxst .. anxend are the records the expression had at its end token.
  token_list plain = formula([](token_list& t) { t.rv(A).op(":=").rv(B).op("*").rv(C); });
  rewritten r = rewrite(plain);
  EXPECT_EQ(r.anxst, 2);
  EXPECT_EQ(r.anxend, 6);  // A := B * C
  EXPECT_EQ(r.nquant, 0);
  EXPECT_EQ(tpvesk, 8);  // with BFM and EFM
  // Two quantifiers: the expression is measured at the first EALL; anxst moves past both ALLs.
  restart();
  token_list two;
  two.op("BUD").over("ALL", ic, COM).over("ALL", ir, REG).rv(P2).in(ic).in(ir).op(":=").rv(A);
  two.op("EALL").op("EALL").op("EUD");
  r = rewrite(two, "ud");
  EXPECT_EQ(r.nquant, 2);
  EXPECT_EQ(r.anxst, 2 + 1 + 3 + 3);
  EXPECT_EQ(r.anxend, r.anxst + 5 - 1);  // P2 c r := A
  EXPECT_EQ(rewritten_text(), "(ALL,c,COM) (ALL,r,REG) P2(c,r) = A");
  EXPECT_EQ(vesk_text(r.anxst, r.anxend), "P2(c,r) = A");
  // Each quantifier's index and set in its own slot of the index stacks, above the slots skipped.
  EXPECT_EQ(kxstack::innisk(2), ic);
  EXPECT_EQ(kxstack::stnisk(2), COM);
  EXPECT_EQ(kxstack::innisk(3), ir);
  EXPECT_EQ(kxstack::stnisk(3), REG);
}

TEST_F(Rewriter, BackOfStatementsAndUpdates) {
  token_list backsolve;
  // In a backsolve the variables' values are real values.
  backsolve.op("BEQ").over("ALL", ic, COM).vv(V1, {ic}).op(":=").rv(A).op("*").vv(W).op("EALL").op("EEQ");
  rewrite(backsolve, "bs");
  EXPECT_EQ(rewritten_text(), "(ALL,c,COM) V1(c) = A * W");
  // An omitted variable in an update is a zero without records.
  restart();
  token_list update;
  update.op("BUD").rv(A).op(":=").rv(B).op("R+").vv(W).op("EUD");
  rewrite(update, "ud", "", 0, "ko");
  EXPECT_EQ(rewritten_text(), "A = B");
  // In a submatrix a kept variable involves variables; an omitted one is a known zero.
  restart();
  token_list sub;
  sub.op("BEQ").over("VSUM", ic, COM).vv(V1, {ic}).op("ESUM").op("V+").vv(W).op("EEQ");
  rewrite(sub, "sm", "", 0, "ko");
  EXPECT_EQ(rewritten_text(), "SUM(c,COM,V1(c))");
  EXPECT_EQ(kxstack::vtsk(1).str(), "v");
}

TEST_F(Rewriter, StatementReadFromItsOwnCopy) {
  // The powers grow the value stack past the records still to be read.
  const token_list t = formula([](token_list& s) {
    s.rv(A).op(":=").rv(B).op("^").rv(C).op("*").rv(B).op("^").rv(C).op("*").rv(B).op("^").rv(C);
  });
  rewrite(t);
  EXPECT_EQ(rewritten_text(), "A = {[B]^[C]} * {[B]^[C]} * {[B]^[C]}");
  // The same statement read from a direct-access file.
  restart();
  ASSERT_EQ(vz::io::open(51, {.file = "stmt.dat", .status = vz::io::status_t::replace,
                              .access = vz::io::access_t::direct, .form = vz::io::form_t::unformatted, .recl = 4}),
            0);
  for (std::int32_t k = 1; k <= t.size(); ++k) vz::io::write_direct(51, k, t.recs[k - 1].data(), 4);
  allocate_rewrite_stacks();
  kxstack::kxavek("p", 5, 5, e);
  rewritten r;
  using namespace kxkvcom1;
  kxrwov2("kvdx", 1, "fm", 51, false, "check", 1, t.size(), numvc, "kk", false, r.isdvbz, 1, r.anxst, r.anxend, 1,
          r.nquant, {mmncs, csnind, mmnvc, vcnind, mmnst, numst, stelst, stszub, stnam}, false,
          {false, " ", 0, 0, 0, 0, 0, 0, 0, r.errorfound, r.errorexpend, r.len1, r.len2}, e);
  EXPECT_EQ(rewritten_text(), "A = {[B]^[C]} * {[B]^[C]} * {[B]^[C]}");
}

TEST_F(Rewriter, RasMatrixIsCopiedAsItStands) {
  const token_list t = formula([](token_list& s) {
    s.rv(A).op(":=").fn("RAS_MATRIX").op("(").op("BFARG").rv(B).op("EFARG").op(")");
  });
  const rewritten r = rewrite(t);
  EXPECT_EQ(r.anxend - r.anxst + 1, t.size());
  for (std::int32_t k = 1; k <= t.size(); ++k) EXPECT_EQ(kxstack::vesk(k + 1), t.recs[k - 1]);
}

// The failing operation: where its operands lie on vesk, shown as text.
class FailingOperation : public Rewriter {
 public:
  struct located {
    bool found;
    std::string first, second;
  };
  located locate(const token_list& t, std::string_view kind, std::int32_t ordinal, std::string_view igtype = "fm",
                 std::string_view vkeep = "kk") {
    const rewritten r = rewrite(t, igtype, kind, ordinal, vkeep);
    located l{r.errorfound, "", ""};
    if (!r.errorfound) {
      EXPECT_EQ(r.errorexpend, 0);
      EXPECT_EQ(r.len1 + r.len2, 0);
      return l;
    }
    if (r.len1 > 0) l.first = vesk_text(r.errorexpend - r.len2 - r.len1 + 1, r.errorexpend - r.len2);
    if (r.len2 > 0) l.second = vesk_text(r.errorexpend - r.len2 + 1, r.errorexpend);
    return l;
  }
};

TEST_F(FailingOperation, Table) {
  struct failing {
    std::string name;
    std::function<void(token_list&)> body;
    std::string kind;
    std::int32_t ordinal;
    bool found;
    std::string first, second;
  };
  const auto divisions = [](token_list& t) { t.rv(A).op(":=").rv(B).op("/").rv(C).op("/").rv(A); };
  const auto sqrt_of_log = [](token_list& t) {
    t.rv(A).op(":=").fn("SQRT").op("(").op("BFARG").fn("LOG10").op("(").op("BFARG").rv(B).op("EFARG").op(")");
    t.op("EFARG").op(")");
  };
  const std::vector<failing> cases = {
      {"a/b/c, first division", divisions, "divz", 1, true, "B", "C"},
      {"a/b/c, second division", divisions, "divz", 2, true, "B / C", "A"},
      {"a/(b/c)",
       [](token_list& t) { t.rv(A).op(":=").rv(B).op("/").op("(").rv(C).op("/").rv(A).op(")"); }, "divz", 1, true,
       "C", "A"},
      {"a/(b/c), outer division",
       [](token_list& t) { t.rv(A).op(":=").rv(B).op("/").op("(").rv(C).op("/").rv(A).op(")"); }, "divz", 2, true,
       "B", "C / A"},
      {"SQRT(LOG10(x)), the logarithm", sqrt_of_log, "log10", 1, true, "", "B"},
      {"SQRT(LOG10(x)), the root", sqrt_of_log, "sqrt", 1, true, "", "LOG10{B}"},
      {"two roots, the third asked for",
       [](token_list& t) {
         t.rv(A).op(":=").fn("SQRT").op("(").op("BFARG").rv(B).op("EFARG").op(")").op("*").fn("SQRT").op("(");
         t.op("BFARG").rv(C).op("EFARG").op(")");
       },
       "sqrt", 3, false, "", ""},
      {"power after a function",
       [](token_list& t) {
         t.rv(A).op(":=").fn("ABS").op("(").op("BFARG").rv(B).op("EFARG").op(")").op("^").rv(C);
       },
       "power", 1, true, "ABS{B}", "C"},
      {"logarithms", [](token_list& t) {
         t.rv(A).op(":=").fn("LOGE").op("(").op("BFARG").rv(B).op("EFARG").op(")").op("R+").fn("LOGNORMAL");
         t.op("(").op("BFARG").rv(C).op("EFARG").op(")").op("R+").fn("CUMLOGNORMAL").op("(").op("BFARG").rv(A);
         t.op("EFARG").op(")");
       },
       "clogn", 1, true, "", "A"},
  };
  for (const failing& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    const located l = locate(formula(c.body), c.kind, c.ordinal);
    EXPECT_EQ(l.found, c.found);
    EXPECT_EQ(l.first, c.first);
    EXPECT_EQ(l.second, c.second);
  }
}

TEST_F(FailingOperation, DenominatorThatIsAnOmittedVariable) {
  token_list t;
  t.op("BUD").rv(A).op(":=").rv(B).op("/").vv(W).op("EUD");
  const rewritten r = rewrite(t, "ud", "divz", 1, "ko");
  EXPECT_TRUE(r.errorfound);
  EXPECT_EQ(r.len1, 1);
  EXPECT_EQ(r.len2, 0);
  // Not searched for: the division by the known zero ends the rewrite.
  restart();
  const rewritten d = rewrite(t, "ud", "", 0, "ko");
  EXPECT_TRUE(d.isdvbz);
  EXPECT_FALSE(d.errorfound);
}

TEST_F(FailingOperation, AsTheArithmeticErrorReportCallsIt) {
  // The report shows the statement first (which creates the marks stack), then rewrites it, and a
  // later report does the same again: the stacks that exist are kept.
  const token_list t = formula([](token_list& s) { s.rv(A).op(":=").rv(B).op("/").rv(C); });
  show(t);
  EXPECT_EQ(shown(), "A = B / C");
  EXPECT_EQ(kxstack::mmmosk, 50);
  for (int report = 0; report < 2; ++report) {
    const located l = locate(t, "divz", 1);
    EXPECT_TRUE(l.found);
    EXPECT_EQ(l.second, "C");
  }
  EXPECT_EQ(kxstack::mmopsk, 10000);
  EXPECT_EQ(kxstack::mmmosk, 50);
}

TEST_F(Rewriter, DriverRefusals) {
  struct refusal {
    std::string name;
    token_list t;
    std::string igtype;
    int code;
    std::vector<std::string> said;
  };
  token_list sum_index_twice;
  sum_index_twice.op("BEQ").over("VSUM", ic, COM).over("VSUM", ic, COM).vv(V1, {ic}).op("ESUM").op("ESUM");
  sum_index_twice.op("EEQ");
  // A sum over the index of the outer of two quantifiers.
  token_list sum_over_outer;
  sum_over_outer.op("BEQ").over("ALL", ic, COM).over("ALL", ir, REG).over("VSUM", ic, COM).vv(V1, {ic}).op("ESUM");
  sum_over_outer.op("EALL").op("EALL").op("EEQ");
  const std::vector<refusal> cases = {
      {"equation in a model program", formula([](token_list& t) { t.rv(A).op(":=").rv(B); }), "eq", 4,
       {"E-Begin operator expected. TKOP=BFM"}},
      {"quantifier before the begin operator",
       [] {
         token_list t;
         t.over("ALL", ic, COM).op("BFM").rv(C1, {ic}).op(":=").rv(A).op("EFM").op("EALL");
         return t;
       }(),
       "fm", 4, {"E-Begin operator expected. TKOP=ALL"}},
      {"value first",
       [] {
         token_list t;
         t.rv(A);
         return t;
       }(),
       "fm", 1, {"E-BEQ operator expected"}},
      {"condition of a backsolve's quantifier",
       [] {
         token_list t;
         t.op("BEQ").over("ALL", ic, COM).op("BCOND");
         return t;
       }(),
       "bs", 4, {"E-ALL condition not allowed in eq/bs"}},
      {"update of a variable",
       [] {
         token_list t;
         t.op("BUD").vv(W).op(":=").rv(A).op("EUD");
         return t;
       }(),
       "ud", 4, {"E-Expected LHS of update/formula"}},
      {"backsolve of a coefficient",
       [] {
         token_list t;
         t.op("BEQ").rv(A).op(":=").rv(B).op("EEQ");
         return t;
       }(),
       "bs", 4, {"E-Expected LHS of backsolve"}},
      {"no assignment", formula([](token_list& t) { t.rv(A).op("R+").rv(B); }), "fm", 4, {"E-Expected :="}},
      {"operator as an operand", formula([](token_list& t) { t.rv(A).op(":=").op("*").rv(B); }), "fm", 1,
       {"E-Invalid operator for state 1: *"}},
      {"set as an operand", formula([](token_list& t) { t.rv(A).op(":=").st(COM); }), "fm", 1,
       {"E-Invalid token type"}},
      {"two operands", formula([](token_list& t) { t.rv(A).op(":=").rv(B).rv(C); }), "fm", 4,
       {"E-Expected OP in state 2"}},
      {"records behind the end",
       [] {
         token_list t = formula([](token_list& s) { s.rv(A).op(":=").rv(B); });
         t.rv(C);
         return t;
       }(),
       "fm", 4, {"TPOPSK=0, TPVTSK=1", "NEALL=0, NQUANT=0", "NXTPOS=6, RDEND=6", "E-problem at EEQ"}},
      {"index of a sum inside a sum of the same index", sum_index_twice, "sm", 4,
       {" INSKIP=1, TKINDN=1", "TKSETN=1, NVSUM=2", "NQUANT=0, POS=2", "INPOS=3", "INNISK(2)=1",
        "STNISK(2)=1 \"COM\"", "E-VSUM Index TKINDN is already on index stack"}},
      {"index of a sum that an outer quantifier has", sum_over_outer, "sm", 4,
       {"NQUANT=2, POS=2", "INNISK(2)=1", "E-VSUM Index TKINDN is already on index stack"}},
      {"index element after the condition of a sum",
       formula([](token_list& t) { t.rv(A).op(":=").over("RSUM", ic, COM).op("BCOND").in(ic); }), "fm", 4,
       {"E-IE not allowed here"}},
      {"bracket open at the end of a condition",
       formula([](token_list& t) {
         t.rv(A).op(":=").over("RSUM", ic, COM).op("BCOND").op("(").rv(X, {ic}).op("ECOND");
       }),
       "fm", 1, {" [TOPOP=\"(\"]", "E-Invalid use of an operation"}},
      {"set condition not ended",
       formula([](token_list& t) {
         t.rv(A).op(":=").op("BCE").op("BCOND").in(ic).op("IN").st(COM).op("R+");
       }),
       "fm", 4, {"E-Expect ECOND"}},
      {"no IN after the index", formula([](token_list& t) {
         t.rv(A).op(":=").op("BCE").op("BCOND").in(ic).op("GT");
       }),
       "fm", 4, {"E-Expected IN"}},
      {"no set after IN", formula([](token_list& t) {
         t.rv(A).op(":=").op("BCE").op("BCOND").in(ic).op("IN").rv(B);
       }),
       "fm", 4, {"E-Expected set"}},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    clear_output();
    EXPECT_EQ(exit_code_of([&] { rewrite(c.t, c.igtype); }), c.code);
    for (const std::string& s : c.said) EXPECT_TRUE(said(s)) << out();
    EXPECT_TRUE(said("KXRWOV2")) << out();
  }
}

TEST_F(Rewriter, SiblingSumsOfOneIndex) {
  token_list t;
  t.op("BEQ").over("VSUM", ic, COM).vv(V1, {ic}).op("ESUM").op("V+").over("VSUM", ic, COM).vv(V1, {ic});
  t.op("ESUM").op("EEQ");
  rewrite(t, "sm");
  EXPECT_EQ(rewritten_text(), "SUM(c,COM,V1(c)) + SUM(c,COM,V1(c))");
}

TEST_F(Rewriter, CallRefusals) {
  using namespace kxkvcom1;
  allocate_rewrite_stacks();
  kxstack::kxavek("p", 10, 10, e);
  const token_list t = formula([](token_list& s) { s.rv(A).op(":=").rv(B); });
  for (std::int32_t k = 1; k <= t.size(); ++k) kxstack::vesk(k) = t.recs[k - 1];
  struct refusal {
    std::string caller, action, kind;
    bool checks, integers;
    std::string message;
  };
  for (const refusal& c : std::vector<refusal>{
           {"kv", "check", " ", false, false, "E-unexpected caller: kv"},
           {"kvdx", "check", " ", true, false, "E-Expect IsKAVRO true when CheckForNewMFActions is true"},
           {"kavro", "check", " ", true, false, "E-Checks of arguments against their sets not provided"},
           {"kvdx", "fix", " ", false, false, "E-CheckFixACTION fix not provided"},
           {"kvdx", "mend", " ", false, false, "E-Unexpected CheckFixACTION:mend"},
           {"kvdx", "check", " ", false, true, "E-Integer value types not provided"},
           {"kvdx", "check", "divide", false, false, "E-Unexpected ArithErrorType: divide"},
           {"kavro", "check", " ", false, false, "E-Unexpected type:fm"}}) {
    SCOPED_TRACE(c.message);
    clear_output();
    rewritten r;
    const std::string igtype = c.caller == "kavro" && c.message.find("type") != std::string::npos ? "bs" : "fm";
    EXPECT_EQ(exit_code_of([&] {
                kxrwov2(c.caller, 1, igtype, 0, c.checks, c.action, 1, t.size(), 2, "kk", false, r.isdvbz, 1, r.anxst,
                        r.anxend, 1, r.nquant, {mmncs, csnind, mmnvc, vcnind, mmnst, numst, stelst, stszub, stnam},
                        c.integers,
                        {c.kind != " ", c.kind, 1, 1, 1, 1, 1, 1, 1, r.errorfound, r.errorexpend, r.len1, r.len2}, e);
              }),
              4);
    EXPECT_TRUE(said(c.message.substr(0, c.message.find(':') == std::string::npos ? c.message.size()
                                                                                    : c.message.find(':'))))
        << out();
  }
  // Trailing blanks of the caller are allowed.
  rewritten r;
  kxrwov2("kvdx  ", 1, "fm", 0, false, "check", 1, t.size(), 2, "kk", false, r.isdvbz, 1, r.anxst, r.anxend, 1,
          r.nquant, {mmncs, csnind, mmnvc, vcnind, mmnst, numst, stelst, stszub, stnam}, false,
          {false, " ", 0, 0, 0, 0, 0, 0, 0, r.errorfound, r.errorexpend, r.len1, r.len2}, e);
  EXPECT_EQ(rewritten_text(), "A = B");
}

TEST_F(Rewriter, StacksMustExistWithoutTheSearch) {
  const token_list t = formula([](token_list& s) { s.rv(A).op(":=").rv(B); });
  kxstack::kxavek("p", 10, 10, e);
  for (std::int32_t k = 1; k <= t.size(); ++k) kxstack::vesk(k) = t.recs[k - 1];
  rewritten r;
  using namespace kxkvcom1;
  EXPECT_NE(exit_code_of([&] {
              kxrwov2("kvdx", 1, "fm", 0, false, "check", 1, t.size(), 2, "kk", false, r.isdvbz, 1, r.anxst, r.anxend,
                      1, r.nquant, {mmncs, csnind, mmnvc, vcnind, mmnst, numst, stelst, stszub, stnam}, false,
                      {false, " ", 0, 0, 0, 0, 0, 0, 0, r.errorfound, r.errorexpend, r.len1, r.len2}, e);
            }),
            0);
  EXPECT_TRUE(said("Trying to deallocate something not allocated")) << out();
}

TEST_F(Rewriter, AnErrorContextThatReturnsAbandonsTheRewrite) {
  termination_types::activate_error_handling("kvdxen1clos");
  const token_list t = formula([](token_list& s) { s.rv(A).op(":=").rv(B).rv(C).op("/").rv(A); });
  const rewritten r = rewrite(t, "fm", "divz", 1);
  EXPECT_FALSE(r.errorfound);
  EXPECT_TRUE(said("will ignore the above errors")) << out();
  // A malformed token as well: the reader's stop returns, and nothing after it is read.
  token_list bad = formula([](token_list& s) { s.rv(A).op(":=").rv(B); });
  bad.recs[3] = vz::ftext<4>("#XYZ");
  clear_output();
  const rewritten b = rewrite(bad, "fm", "divz", 1);
  EXPECT_FALSE(b.errorfound);
  EXPECT_TRUE(said("will ignore the above errors")) << out();
  EXPECT_EQ(e.trimmed(), "E-Unexpected next token: \"#XYZ\"");
  termination_types::deactivate_error_handling("kvdxen1clos");
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test
