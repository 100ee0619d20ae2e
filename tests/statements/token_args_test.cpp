// The token reader with arguments: objects with their arguments and set mappings, sum-like
// operators with their index, set and condition, and the refusals.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "statements/statements_test.hpp"
#include "statements/token_args.hpp"

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

class TokenArgs : public StatementsTest {
 protected:
  std::int32_t nxtpos = 0, tkint = 0, tkindn = -99, tksetn = -99, tkvnie = -99, lchar = 0, tstmap = -99;
  bool tkcond = false;
  vz::ftext<2> tktp;
  vz::ftext<6> tkop;
  vz::ftext<24> chr;
  vz::farray<vz::ftext<1>> isinel{vz::fdim(7)};
  vz::farray<std::int32_t> ieint{vz::fdim(7)}, ieos{vz::fdim(7)}, elstn{vz::fdim(7)}, nstmap{vz::fdim(7)};
  vz::farray<std::int32_t> stmap{vz::fdim(3)}, mapos{vz::fdim(3)};

  void read(const token_list& t, std::int32_t at = 1, std::string_view caller = "kvdx", bool renamed = false) {
    using namespace kxkvcom1;
    auto reader = renamed ? &kxnxt3 : &kxnxt4;
    reader(caller, 0, t.size(), t.view(), at, t.size(), nxtpos,
           {tktp, tkint, tkop, tkindn, tksetn, tkcond, tkvnie, isinel, ieint, ieos, elstn, chr, lchar},
           {tstmap, nstmap, 3, "DSTMAP of the test", stmap, mapos},
           {mmncs, csnind, mmnvc, vcnind, mmnst, numst, stelst, stszub, stnam}, e);
  }
};

TEST_F(TokenArgs, CoefficientWithIndexAndElement) {
  token_list t;
  t.rv(P2).in(ic).el(2, REG).op("+");
  read(t);
  EXPECT_EQ(tktp.str(), "rv");
  EXPECT_EQ(tkint, P2);
  EXPECT_EQ(tkvnie, 2);
  EXPECT_EQ(isinel(1).str() + isinel(2).str(), "ie");
  EXPECT_EQ(ieint(1), ic);
  EXPECT_EQ(ieint(2), 2);
  EXPECT_EQ(elstn(1), 0);
  EXPECT_EQ(elstn(2), REG);
  EXPECT_EQ(tstmap, 0);
  EXPECT_EQ(nxtpos, 5);
}

TEST_F(TokenArgs, ObjectsWithoutAndWithManyArguments) {
  token_list scalar;
  scalar.rv(A).rv(B);
  read(scalar);
  EXPECT_EQ(tkvnie, 0);
  EXPECT_EQ(tstmap, 0);
  EXPECT_EQ(nxtpos, 2);
  token_list assertion;
  assertion.tok("rv", -3).in(1).in(2).in(3).op(")");
  read(assertion);
  EXPECT_EQ(tkvnie, 3);
  EXPECT_EQ(nxtpos, 5);
  token_list variable;
  variable.vv(V1).in(it, -1);
  read(variable);
  EXPECT_EQ(tkvnie, 1);
  EXPECT_EQ(ieos(1), -1);
  EXPECT_EQ(nxtpos, 4);
}

TEST_F(TokenArgs, SetMappingsStandBeforeTheirArgument) {
  token_list t;
  t.rv(C1).mp(2, 1).mp(5).in(4);
  read(t);
  EXPECT_EQ(nstmap(1), 2);
  EXPECT_EQ(tstmap, 2);
  EXPECT_EQ(stmap(1), 2);
  EXPECT_EQ(stmap(2), 5);
  EXPECT_EQ(mapos(1), 1);
  EXPECT_EQ(mapos(2), 0);
  EXPECT_EQ(ieint(1), 4);
  EXPECT_EQ(isinel(1).str(), "i");
  EXPECT_EQ(nxtpos, 6);
}

TEST_F(TokenArgs, BareIndexExpressionsAndPositions) {
  token_list t;
  t.in(7).op("IN");
  read(t);
  EXPECT_EQ(tktp.str(), "ie");
  EXPECT_EQ(tkvnie, 1);
  EXPECT_EQ(ieint(1), 7);
  EXPECT_EQ(nxtpos, 2);
  token_list m;
  m.mp(MAP).in(ic).op("EQ");
  read(m);
  EXPECT_EQ(tktp.str(), "ie");
  EXPECT_EQ(nstmap(1), 1);
  EXPECT_EQ(nxtpos, 3);
  token_list pos;
  pos.text("$p", " ").in(ic).st(COM);
  read(pos);
  EXPECT_EQ(tktp.str(), "$p");
  EXPECT_EQ(tksetn, COM);
  EXPECT_EQ(nxtpos, 4);
}

TEST_F(TokenArgs, SumsAndConditionalExpressions) {
  token_list t;
  t.op("RSUM").tok("i*", 3).st(2).op("BCOND");
  read(t);
  EXPECT_EQ(tkop.str(), "RSUM  ");
  EXPECT_EQ(tkindn, -3);
  EXPECT_EQ(tksetn, 2);
  EXPECT_TRUE(tkcond);
  EXPECT_EQ(nxtpos, 4);
  token_list plain;
  plain.over("ALL", ic, COM).rv(C1, {ic});
  read(plain);
  EXPECT_EQ(tkindn, ic);
  EXPECT_FALSE(tkcond);
  token_list ending;  // nothing behind the set: no condition
  ending.over("MAXS", ic, COM);
  tkcond = true;
  read(ending);
  EXPECT_FALSE(tkcond);
  token_list bce;
  bce.op("BICE").op("BCOND");
  read(bce, 1, "kvdx", true);
  EXPECT_EQ(tkop.str(), "BCE   ");
  EXPECT_TRUE(tkcond);
  EXPECT_EQ(nxtpos, 2);
  token_list prod;
  prod.over("IPROD", ic, COM).rv(C1, {ic});
  read(prod, 1, "kvdx", true);
  EXPECT_EQ(tkop.str(), "RPROD ");
  read(prod, 1, "kvdx", false);
  EXPECT_EQ(tkop.str(), "IPROD ");
}

TEST_F(TokenArgs, ElementStatusByCaller) {
  token_list known;
  known.rv(C1).el(1, COM);
  read(known, 1, "kvdx");
  EXPECT_EQ(elstn(1), COM);
  clear_output();
  EXPECT_EQ(exit_code_of([&] { read(known, 1, "kavro"); }), 4);
  EXPECT_TRUE(said("tkint1=1, stelst(tkint1)=k")) << out();
  EXPECT_TRUE(said("Set 'COM' does not have fixed elements.")) << out();
  EXPECT_TRUE(said("E-STELST not fixed")) << out();
  token_list fixed;
  fixed.rv(C1).el(2, TIME);
  read(fixed, 1, "kavro");
  EXPECT_EQ(elstn(1), TIME);
  clear_output();
  EXPECT_EQ(exit_code_of([&] { read(fixed, 1, "kvdx"); }), 4);
  EXPECT_TRUE(said("Set 'TIME' does not have known elements.")) << out();
  EXPECT_TRUE(said("E-STELST not known")) << out();
}

TEST_F(TokenArgs, Refusals) {
  struct refusal {
    std::string name;
    std::function<void(token_list&)> build;
    std::string caller;
    std::vector<std::string> said;
  };
  const std::vector<refusal> cases = {
      {"caller", [](token_list& t) { t.rv(A); }, "kv", {"E-unexpected caller: kv"}},
      {"element without set", [](token_list& t) { t.rv(C1).tok("el", 1).in(1); }, "kvdx",
       {"E-Expect set following element"}},
      {"set out of range", [](token_list& t) { t.rv(C1).el(1, 4); }, "kvdx",
       {" ELSTN(1)=4 is out of range.", "E-ELSTN out of range"}},
      {"element out of range", [](token_list& t) { t.rv(C1).el(4, COM); }, "kvdx",
       {" Element number 4 is out of range for set 'COM'.", "E-IEINT(INDREC) out of range"}},
      {"argument of another kind", [](token_list& t) { t.rv(P2).in(1).op("+"); }, "kvdx",
       {" Expect at least one more argument of this coeff/var", "   so expect TKTP1=mp,in,i* or el",
        " INDREC=2, TKVNIE=2", "E-Unexpected TKTP1: op"}},
      {"index pointer", [](token_list& t) { t.tok("i*", 1); }, "kvdx", {"E-Index pointers not expected here"}},
      {"sum without index", [](token_list& t) { t.op("RSUM").st(1); }, "kvdx", {"E-Index expected"}},
      {"sum without set", [](token_list& t) { t.op("RSUM").in(1).in(2); }, "kvdx", {"E-Set expected"}},
      {"position without set", [](token_list& t) { t.text("$p", " ").in(1).in(2); }, "kvdx",
       {"E-Expect set for $POS"}},
      {"too many mappings", [](token_list& t) { t.rv(C1).mp(1).mp(2).mp(3).mp(4).in(1); }, "kvdx",
       {"(Parameter problem with 'DSTMAP of the test'.)", "E-Parameter value problem"}},
      {"coefficient out of range", [](token_list& t) { t.rv(11); }, "kvdx", {"E-TKINT out of range"}},
      {"variable out of range", [](token_list& t) { t.vv(4); }, "kvdx", {"E-TKINT out of range"}},
      {"eight arguments", [](token_list& t) { t.tok("rv", -8); }, "kvdx", {"E-Unexpected number of arguments"}},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.name);
    clear_output();
    token_list t;
    c.build(t);
    EXPECT_EQ(exit_code_of([&] { read(t, 1, c.caller); }), 4);
    for (const std::string& s : c.said) EXPECT_TRUE(said(s)) << out();
  }
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test
