// Argument lists and component-number lists of variables, against a small model in the model
// tables: COM = (c1, c2, c3), REG = (r1, r2), SCOM = (c1, c3) a subset of COM;
// x(COM,REG), y (no arguments), z(REG) with the levels name "lz" (the name of its levels
// coefficient), seen through the view of the model tables.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "command/component_numbers.hpp"
#include "command/run_areas.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "command/stmt_access.hpp"
#include "command_support.hpp"
#include "core/state.hpp"
#include "core/vzrun.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::CommandTest;

struct small_model {
  std::vector<vz::ftext<12>> sets{"COM", "REG", "SCOM"};
  std::vector<std::int32_t> ssz{3, 2, 2};
  std::vector<std::int32_t> elad{1, 4, 6};
  std::vector<vz::ftext<12>> stel{"c1", "c2", "c3", "r1", "r2", "c1", "c3"};
  std::vector<vz::ftext<15>> vars{"x", "y", "z"};
  std::vector<vz::ftext<12>> levels{"lx", "ly", "lz"};
  std::vector<std::int32_t> nind{2, 0, 1};
  std::vector<std::int32_t> argsets{1, 2, 2};
  std::vector<std::int32_t> vsize{6, 1, 2};
  std::vector<std::int32_t> small{3}, big{1}, mapstart{1}, map{1, 3};
  // The same sets, elements, variables and subset into the model tables.
  void install() const {
    vz::errmes_t e;
    kxkvcom1::allst("p", 3, e);
    kxkvcom1::allvc(3, e);
    kxkvcom1::allss("p", 1, e);
    kxkvcom1::numst = 3;
    kxkvcom1::numvc = 3;
    kxkvcom1::numss = 1;
    for (std::int32_t i = 1; i <= 3; ++i) {
      kxkvcom1::stnam(i) = sets[static_cast<std::size_t>(i - 1)];
      kxkvcom1::ssz(i) = ssz[static_cast<std::size_t>(i - 1)];
      kxkvcom1::stadd(i) = elad[static_cast<std::size_t>(i - 1)];
      kxkvcom1::vcnam(i) = vars[static_cast<std::size_t>(i - 1)];
      kxkvcom1::vcnind(i) = nind[static_cast<std::size_t>(i - 1)];
    }
    dxinc3::allel("p", static_cast<std::int32_t>(stel.size()), e);
    for (std::size_t k = 0; k < stel.size(); ++k) dxinc3::stel(static_cast<std::int64_t>(k + 1)) = stel[k];
    kxkvcom1::vcstn.allocate({vz::fdim(static_cast<std::int64_t>(argsets.size()))});
    kxkvcom1::nvcstn = static_cast<std::int32_t>(argsets.size());
    for (std::size_t k = 0; k < argsets.size(); ++k) kxkvcom1::vcstn(static_cast<std::int64_t>(k + 1)) = argsets[k];
    // The levels coefficients, named as the levels variables.
    kxkvcom1::allcs(3, e);
    kxkvcom1::numcs = 3;
    for (std::int32_t i = 1; i <= 3; ++i) {
      kxkvcom1::csnam(i) = levels[static_cast<std::size_t>(i - 1)];
      kxkvcom1::vclev(i) = i;
    }
    kxkvcom1::ssltsn(1) = small[0];
    kxkvcom1::ssbgsn(1) = big[0];
    kxkvcom1::ssmpst(1) = mapstart[0];
    kxkvcom1::sspostsim(1) = "n";
    dxinc6::allssm("p", static_cast<std::int64_t>(map.size()), e);
    for (std::size_t k = 0; k < map.size(); ++k) dxinc6::ssmp(static_cast<std::int64_t>(k + 1)) = map[k];
    dxinc6::nssmp = static_cast<std::int64_t>(map.size());
    dxinc6::setupssi4(e);
  }
};

struct parsed {
  std::int32_t narg = 0;
  std::array<std::int32_t, 7> arg{};
  std::array<vz::ftext<12>, 7> arge;
  bool syntok = false, argok = false, fndend = false;
  std::int32_t endpos = 0;
};

class ListTest : public CommandTest {
 protected:
  small_model m;
  void SetUp() override {
    CommandTest::SetUp();
    m.install();
  }
  parsed parse(std::string_view text, bool argeok = true, char action = 'w') {
    parsed p;
    vz::errmes_t e;
    clas(action, text, 3, m.sets, argeok, 7, false, p.narg, p.arg, p.arge, p.syntok, p.argok, p.fndend, p.endpos, e);
    return p;
  }
  std::vector<std::int32_t> components(std::string_view var, const parsed& p, bool& argok, bool& isinc) {
    std::vector<std::int32_t> comps(10, 0);
    std::int32_t n = 0;
    vz::errmes_t e;
    clcmpa(var, 7, p.narg, p.arg, p.arge, model_view(), 10, "MMCOMP", 0, true, comps, n, argok, isinc, e);
    comps.resize(static_cast<std::size_t>(argok ? n : 0));
    return comps;
  }
};

TEST_F(ListTest, ArgumentListSyntax) {
  parsed p = parse("(COM,REG)");
  EXPECT_TRUE(p.syntok && p.argok && p.fndend);
  EXPECT_EQ(p.narg, 2);
  EXPECT_EQ(p.arg[0], 1);
  EXPECT_EQ(p.arg[1], 2);
  p = parse("(com,\"usa\")");
  EXPECT_EQ(p.arg[1], 0);
  EXPECT_EQ(p.arge[1].trimmed(), "usa");
  EXPECT_TRUE(parse("(COM,\"abcdefghijkl\")").argok);

  struct {
    const char* text;
    bool argeok;
    const char* message;
  } errors[] = {
      {"()", true, "Expecting a set name"},
      {"(COM REG)", true, "Expected ',' or ')'."},
      {"(COM,\"us a\")", true, "Element name must begin and end with \" and contain no spaces."},
      {"(COM,\"abcdefghijklm\")", true, "Element names are restricted to 12 characters."},
      {"(NOPE)", true, "Unknown set name 'NOPE'."},
      {"(\"usa\")", false, "Element names not allowed here"},
      {"COM", true, "Expecting '('."},
      {"(COM,", true, "Expecting set/element followed by ')' to end arguments"},
  };
  for (const auto& c : errors) {
    clear_output();
    const parsed q = parse(c.text, c.argeok);
    EXPECT_FALSE(q.syntok && q.argok) << c.text;
    EXPECT_NE(out().find(c.message), std::string::npos) << c.text << "\n" << out();
  }
  // After the refused element the ")" is still read in the argument state.
  clear_output();
  parse("(\"usa\")", false);
  EXPECT_NE(out().find("Element names not allowed here"), std::string::npos);
  EXPECT_NE(out().find("Expecting a set name"), std::string::npos);
}

TEST_F(ListTest, ArgumentsInSeveralStoredWords) {
  load("exogenous x( COM , REG ) ;\n");
  parsed p;
  std::int32_t next = 0;
  vz::errmes_t e;
  cmgas(1, 10, 3, m.sets, true, 7, next, p.narg, p.arg, p.arge, e);
  EXPECT_EQ(p.narg, 2);
  EXPECT_EQ(p.arg[0], 1);
  EXPECT_EQ(p.arg[1], 2);
  vz::state::reset_all();
  load("exogenous x(COM REG) ;\n");
  EXPECT_EQ(exit_code_of([&] { cmgas(1, 10, 3, m.sets, true, 7, next, p.narg, p.arg, p.arge, e); }), 1);
  EXPECT_NE(out().find("E-Error reading set arguments"), std::string::npos);
  // A word whose "(" lies past the characters read is the user's error, shown in the statement.
  vz::state::reset_all();
  clear_output();
  e.clear();
  load("exogenous " + std::string(85, 'x') + "(COM,REG) ;\n");
  EXPECT_EQ(exit_code_of([&] { cmgas(1, 10, 3, m.sets, true, 7, next, p.narg, p.arg, p.arge, e); }), 1);
  EXPECT_NE(out().find("This word is too long: at most 80 characters are read"), std::string::npos) << out();
  EXPECT_NE(out().find("E-Error reading set arguments"), std::string::npos);
}

TEST_F(ListTest, ComponentsOfArguments) {
  struct {
    const char* var;
    const char* args;
    std::vector<std::int32_t> comps;
    bool isinc;
  } cases[] = {
      {"x", "(COM,REG)", {1, 2, 3, 4, 5, 6}, true},
      {"X", "(COM,\"r2\")", {4, 5, 6}, true},
      {"x", "(\"c3\",REG)", {3, 6}, true},
      {"x", "(SCOM,\"r1\")", {1, 3}, true},
      {"lz", "(REG)", {1, 2}, true},
  };
  for (const auto& c : cases) {
    bool argok = false, isinc = false;
    EXPECT_EQ(components(c.var, parse(c.args), argok, isinc), c.comps) << c.var << c.args;
    EXPECT_TRUE(argok);
    EXPECT_EQ(isinc, c.isinc);
  }
  parsed none;
  bool argok = false, isinc = false;
  EXPECT_EQ(components("y", none, argok, isinc), std::vector<std::int32_t>{1});
  // An argument over an empty subset selects no component.
  kxkvcom1::ssz(3) = 0;
  const parsed over_empty = parse("(SCOM,REG)");
  ASSERT_TRUE(over_empty.argok);
  argok = false;
  EXPECT_EQ(components("x", over_empty, argok, isinc), std::vector<std::int32_t>{});
  EXPECT_TRUE(argok);
}

TEST_F(ListTest, BadArgumentsStopOrReturnInRecoveryMode) {
  vz::errmes_t rec;
  vzsrec(false, rec);
  struct {
    const char* var;
    const char* args;
    const char* message;
  } cases[] = {
      {"x", "(COM,REG,REG)", "Expected 2 arguments for variable 'x', but found 3."},
      {"w", "(COM)", "Unknown variable 'w'."},
      {"x", "(COM,\"zz\")", "This is not an element of the required set 'REG"},
      {"x", "(REG,REG)", "This is not a subset of the required set 'COM"},
  };
  for (const auto& c : cases) {
    clear_output();
    bool argok = true, isinc = false;
    const parsed p = parse(c.args);
    EXPECT_EQ(exit_code_of([&] { components(c.var, p, argok, isinc); }), 1) << c.args;
    EXPECT_NE(out().find(c.message), std::string::npos) << out();
  }
  vzsrec(true, rec);
  bool argok = true, isinc = false;
  EXPECT_TRUE(components("x", parse("(REG,REG)"), argok, isinc).empty());
  EXPECT_FALSE(argok);
}

struct list_result {
  std::vector<std::int32_t> comps;
  bool ok = false, isinc = false, fndend = false;
};

class ComponentListTest : public ListTest {
 protected:
  list_result run(const std::vector<std::string>& pieces, std::int32_t ntot, bool endni, bool endsco, bool dupok,
                  std::int32_t capacity = 20) {
    list_result r;
    std::vector<std::int32_t> comp(static_cast<std::size_t>(capacity), 0);
    std::int32_t nsofar = 0, endpos = 0;
    vz::errmes_t e;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const char action = pieces.size() == 1 ? 'w' : (i == 0 ? 's' : (i + 1 == pieces.size() ? 'e' : 'c'));
      clcmp2(action, pieces[i], true, "x", 10, capacity, "MMCOMP", comp, 0, ntot, nsofar, r.ok, r.isinc, r.fndend,
             endpos, endni, endsco, dupok, e);
      if (!r.ok || r.fndend) break;
    }
    comp.resize(static_cast<std::size_t>(std::min<std::int32_t>(nsofar, capacity)));
    r.comps = comp;
    return r;
  }
};

TEST_F(ComponentListTest, NumbersAndRanges) {
  list_result r = run({"2-5, 7 ;"}, 0, false, true, false);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.comps, (std::vector<std::int32_t>{2, 3, 4, 5, 7}));
  EXPECT_TRUE(r.isinc);
  r = run({"2 - 5 7 ;"}, 0, false, true, false);
  EXPECT_EQ(r.comps, (std::vector<std::int32_t>{2, 3, 4, 5, 7}));
  r = run({"7 3 ;"}, 0, false, true, false);
  EXPECT_EQ(r.comps, (std::vector<std::int32_t>{7, 3}));
  EXPECT_FALSE(r.isinc);
  r = run({"1 2 1"}, 0, false, true, true);
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.isinc);
}

TEST_F(ComponentListTest, Errors) {
  struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"3 3 ;", " Number 3 is duplicated."},
      {"5-2 ;", " Input of the form M - N is only accepted if M is less than or equal to N."},
      {"1,,2 ;", " Expecting an integer."},
      {"1-3,,4 ;", " Expecting an integer."},
      {"1- ;", " Expecting an integer."},
      {"a ;", " Expecting an integer."},
  };
  for (const auto& c : cases) {
    clear_output();
    EXPECT_FALSE(run({c.text}, 0, false, true, false).ok) << c.text;
    EXPECT_NE(out().find(c.message), std::string::npos) << c.text << "\n" << out();
  }
  // The marker of a duplicate stands under the word after the second number.
  clear_output();
  run({"3 3 ;"}, 0, false, true, false);
  EXPECT_NE(out().find("3 3 ;\n     ?\n"), std::string::npos) << out();
}

TEST_F(ComponentListTest, FixedCount) {
  list_result r = run({"1", "2 3"}, 3, false, false, false);
  EXPECT_TRUE(r.ok && r.fndend);
  EXPECT_EQ(r.comps, (std::vector<std::int32_t>{1, 2, 3}));
  r = run({"1-3"}, 3, false, false, false);
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.fndend);
  clear_output();
  r = run({"1-4"}, 3, false, false, false);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(out().find("Expected 3 integers but found 4."), std::string::npos);
}

TEST_F(ComponentListTest, TooManyComponentsOfTheVariable) {
  EXPECT_EQ(exit_code_of([&] { run({"1-12 ;"}, 0, false, true, false, 10); }), 1);
  EXPECT_NE(out().find("You have specified at least 12 components of\n  variable 'x' but this only has 10 components."),
            std::string::npos)
      << out();
}

TEST_F(ComponentListTest, VariableWithComponentsInAStatement) {
  load("exogenous x 2-4, 6 z ;\nexogenous y z ;\nexogenous x 3 3 ;\nexogenous w ;\n");
  const small_model& mm = m;
  std::vector<std::int32_t> comps(10, 0);
  std::int32_t next = 0, n = 0;
  char which = '?';
  bool isinc = false;
  vz::ftext<15> name;
  vz::errmes_t e;
  cmgvcl(1, 10, mm.vars, mm.vsize, true, mm.levels, 10, "MMCOMP", next, name, which, comps, n, isinc, e);
  EXPECT_EQ(name.trimmed(), "x");
  EXPECT_EQ(which, 's');
  EXPECT_EQ(std::vector<std::int32_t>(comps.begin(), comps.begin() + n), (std::vector<std::int32_t>{2, 3, 4, 6}));
  std::string rest(20, ' ');
  std::int32_t after = 0;
  cmgnwc(1, next, 0, rest, after, e);
  EXPECT_EQ(vz::trim_right(rest), "z");  // the word that ended the list is left for the caller
  cmgvcl(2, 10, mm.vars, mm.vsize, true, mm.levels, 10, "MMCOMP", next, name, which, comps, n, isinc, e);
  EXPECT_EQ(which, 'a');
  EXPECT_EQ(n, 0);
  EXPECT_EQ(exit_code_of([&] {
              cmgvcl(3, 10, mm.vars, mm.vsize, true, mm.levels, 10, "MMCOMP", next, name, which, comps, n, isinc, e);
            }),
            1);
  EXPECT_NE(out().find("E- can not find components."), std::string::npos);
  vz::errmes_t e2;
  EXPECT_EQ(exit_code_of([&] {
              cmgvcl(4, 10, mm.vars, mm.vsize, true, mm.levels, 10, "MMCOMP", next, name, which, comps, n, isinc, e2);
            }),
            1);
  EXPECT_NE(out().find("'w' is not one of the variables (linear or levels)."), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
