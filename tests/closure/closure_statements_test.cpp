// Closure statements of the Command file on the tiny model (3 regions r001 r002 r003, 2
// commodities food fibre; p_VALUE and p_PRICE over COM x REG, p_TOTAL over REG; 9 equations, 15
// components): items, arguments, swaps, rest, value-on-file clauses, and the errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/closure_statements.hpp"
#include "closure/closure_step.hpp"
#include "closure/closure_tables.hpp"
#include "memory/dxinc5.hpp"
#include "closure/named_components.hpp"
#include "closure_support.hpp"
#include "command/vzcm.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_calls.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc6.hpp"
#include "run/open_files.hpp"
#include "tiny/model_description.hpp"

namespace {
namespace VZ_TEST_FILE {

using ints = std::vector<std::int32_t>;

class Statements : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
  }
  // Runs enincf from nothing (as the closure step does it) on the Command file text.
  void closure(const std::string& text, bool hvclos = false) {
    vz::test::load_command_file(*this, text);
    vz::errmes_t e;
    dxinc6::setupssi4(e);
    // The argument sets of the condensed variables (the closure step derives them).
    std::int32_t p = 0;
    for (std::int32_t v = 1; v <= 3; ++v) {
      dxinc1::cvcnin(v) = kxkvcom1::vcnind(v);
      for (std::int32_t a = 1; a <= kxkvcom1::vcnind(v); ++a, ++p) dxinc1::cvcstn(p + 1) = kxkvcom1::vcstn(p + 1);
    }
    const vz::closure_tables t = vz::condensed_tables();
    std::fill_n(dxinc5::sbset1.data(), 15, 'u');
    ints colbf{0, 6, 9};
    comps.assign(6, 0);
    comp2.assign(6, 0);
    try {
      const vz::text_array names(dxinc1::cvcnam);
      enincf({3, 15, ncomp, names, colbf}, {dxinc5::mmncol, 0, std::span<char>(dxinc5::sbset1.data(), 16)},
             {6, "MMCOMP", 0, comps, comp2},
             {exog, endog, 16, "MMLIST", texlst, std::span<std::int32_t>(dxinc5::exlst.data(), 16), tndlst,
              std::span<std::int32_t>(dxinc5::endlst.data(), 16)},
             78, hvclos, t, e);
    } catch (const vz::ProcessExit& x) {
      ADD_FAILURE() << "the run stopped with " << x.code << "\n" << out();
    }
  }
  std::string status() const { return std::string(dxinc5::sbset1.data(), 15); }
  ints exlist() const { return ints(dxinc5::exlst.data(), dxinc5::exlst.data() + texlst); }
  bool has(const std::string& s) const { return out().find(s) != std::string::npos; }
  ints ncomp{6, 3, 6}, exog = ints(3), endog = ints(3), comps, comp2;
  std::int32_t texlst = 0, tndlst = 0;
};

TEST_F(Statements, ItemsInStatementOrder) {
  // Components of p_PRICE by number, by arguments (a subset and an element), p_TOTAL by levels
  // name? (it has none), the rest endogenous.
  closure("exogenous p_PRICE 1 2 ;\nexogenous p_PRICE(S@food,\"r003\") ;\n"
          "endogenous p_PRICE 2 ;\nexogenous p_VALUE(\"fibre\",REG) p_TOTAL(\"r002\") ;\nrest endogenous ;\n");
  //           p_VALUE: food fibre x r001 r002 r003; p_TOTAL r001..r003; p_PRICE
  EXPECT_EQ(status(), "nxnxnx" "nxn" "xnnnxn");
  EXPECT_EQ(exog, (ints{3, 1, 2}));
  EXPECT_EQ(endog, (ints{3, 2, 4}));
  EXPECT_EQ(exlist(), (ints{2, 4, 6, 2, 1, 5}));
  EXPECT_EQ(tndlst, 9);
  EXPECT_TRUE(has("(Finished specifying closure.)"));
  EXPECT_TRUE(has(" (The following components of 'p_VALUE' have been chosen to be exogenous :"));
}

TEST_F(Statements, RestFirstThenOtherStatus) {
  // rest before the exogenous statements: they change what rest set, without complaint.
  closure("rest endogenous ;\nexogenous p_VALUE ;\n");
  EXPECT_EQ(status(), std::string(6, 'x') + std::string(9, 'n'));
  EXPECT_EQ(exog, (ints{6, 0, 0}));
  EXPECT_EQ(endog, (ints{0, 3, 6}));
  EXPECT_EQ(texlst, 0);
}

// A closure being modified (one taken from a file) keeps every status it does not change: a "rest"
// statement is not taken then, and stays for the check of statements left unused.
TEST_F(Statements, RestIsNotTakenWhenAClosureIsModified) {
  // The closure taken: p_VALUE exogenous, the rest endogenous.
  exog = ints{6, 0, 0};
  endog = ints{0, 3, 6};
  texlst = 0;
  closure("endogenous p_VALUE 1 ;\nexogenous p_PRICE 1 ;\nrest exogenous ;\n", true);
  EXPECT_EQ(status(), "n" + std::string(5, 'x') + "nnn" + "x" + std::string(5, 'n'));
  EXPECT_EQ(exog, (ints{5, 0, 1}));
  EXPECT_GT(vzcm::cmst(3), 0);  // the rest statement is left unused
  EXPECT_LT(vzcm::cmst(1), 0);
  EXPECT_LT(vzcm::cmst(2), 0);
}

TEST_F(Statements, SwapsWholeAndPartly) {
  closure("exogenous p_VALUE ;\nrest endogenous ;\nswap p_VALUE = p_PRICE ;\n"
          "swap p_TOTAL(\"r002\") = p_PRICE(\"fibre\",\"r001\") ;\nswap p_PRICE 2 = p_PRICE 3 ;\n");
  EXPECT_EQ(status(), std::string(6, 'n') + "nxn" + "xxnxxx");
  EXPECT_EQ(exog, (ints{0, 1, 5}));
  EXPECT_TRUE(has(" (Swapped 6 component(s) of 'p_VALUE' and 'p_PRICE'.)"));
  EXPECT_TRUE(has(" (Swapped 1 component(s) of 'p_TOTAL' and 'p_PRICE'.)"));
}

TEST_F(Statements, ValueOnFileClauses) {
  // A text array of 2 commodities x 3 regions in row order, and a header over the regions.
  write_file("vals.txt", "2 3 real row_order ;\n 1 0 -2 ! food\n 0 3 4 ! fibre\n");
  vz::errmes_t e;
  {
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, "vals.har", "new", "header", ok, e);
    const float v[3] = {0, 5, -1};
    putrv(u, "TT", v, 3, 1, 3, 1, "values", e);
    clseq(u, "keep", e);
    vzunit("end", u, e);
  }
  closure("exogenous p_VALUE = positive value on file vals.txt ;\n"
          "exogenous p_TOTAL = nonzero value on file vals.har header \"TT\" ;\n"
          "endogenous p_PRICE = negative value on file vals.txt ;\nrest exogenous ;\n");
  EXPECT_EQ(status(), "xxxxxx" "xxx" "xxxxnx");
  EXPECT_TRUE(has(vz::test::screen({" (The following components of 'p_VALUE' have been chosen to be exogenous :",
                                    " 1, 4, 6"})));
  EXPECT_TRUE(has(vz::test::screen({" (The following components of 'p_TOTAL' have been chosen to be exogenous :",
                                    " 2-3"})));
  EXPECT_TRUE(has(vz::test::screen({" (The following components of 'p_PRICE' have been chosen to be endogenous :",
                                    " 5"})));
  // The header name "TT" is blank-padded; the files are closed and their units given back.
  EXPECT_EQ(exog, (ints{6, 3, 5}));
}

TEST_F(Statements, ValueOnFileChoosesNothing) {
  write_file("zero.txt", "6 ;\n1 1 1 1 1 1\n");
  closure("exogenous p_VALUE = zero value on file zero.txt ;\nrest endogenous ;\n");
  EXPECT_TRUE(has(" (No components of 'p_VALUE' set exogenous.)"));
  EXPECT_EQ(exog, (ints{0, 0, 0}));
}

struct failure {
  const char* name;
  std::string cmf;
  std::vector<std::string> said;
  int code;
};

TEST_F(Statements, ErrorTable) {
  const failure cases[] = {
      {"unknown variable", "exogenous p_NONE ;\nrest endogenous ;\n",
       {"'p_NONE' is not one of the variables (linear or levels).", "E-Unknown variable"}, 1},
      {"missing rest", "exogenous p_VALUE ;\n",
       {"Some components of the following variables have", "Variable              Exog        Endog",
        "    p_TOTAL                0           0           3           3", "Maybe put \"rest endogenous ;\"",
        "E-not all variables specified exogenous or endogenous"},
       1},
      {"specified twice", "exogenous p_VALUE ;\nexogenous p_VALUE 2 ;\nrest endogenous ;\n",
       {"Some components of 'p_VALUE' have been specified more than once.", "E-NOTNEW > 0 after CHAI1V called."}, 1},
      {"swap sizes", "exogenous p_VALUE ;\nrest endogenous ;\nswap p_VALUE = p_TOTAL ;\n",
       {"Number of components to be swapped between 'p_VALUE'", "is not equal to the number (3) on the right hand side.",
        "E-Swap failed"},
       1},
      {"swap same type", "exogenous p_VALUE ;\nrest endogenous ;\nswap p_TOTAL 1 = p_PRICE 1 ;\n",
       {"is of the SAME exogenous/endogenous type as all", "namely endogenous.", "E-Swap failed"}, 1},
      {"swap before rest", "exogenous p_VALUE ;\nswap p_VALUE 1 = p_TOTAL 1 ;\nrest endogenous ;\n",
       {"has not been specified as exogenous or endogenous.", "Remember that the order of exog/endog/swap"}, 1},
      {"swap range", "exogenous p_VALUE ;\nrest endogenous ;\nswap p_VALUE 1 = p_TOTAL 7 ;\n",
       {"Component 7 is not in range of valid components for p_TOTAL."}, 1},
      {"bracket first", "exogenous (COM,REG) ;\nrest endogenous ;\n",
       {"Variable name expected immediately before '('.", "E-No variable name before '('"}, 1},
      {"wrong size file", "exogenous p_TOTAL = positive value on file five.txt ;\nrest endogenous ;\n",
       {"Expected 3 values but found 5.", "E-Unexpected amount of data on closure values file"}, 1},
      {"long header", "exogenous p_TOTAL = positive value on file five.txt header \"ABCDE\" ;\nrest endogenous ;\n",
       {"Headers are restricted to 4 characters but found header 'ABCDE'.", "E-Header is too long"}, 1},
      {"missing file", "exogenous p_TOTAL = positive value on file none.txt ;\nrest endogenous ;\n",
       {"E-Closure values file not opened"}, 1},
      {"bad test", "exogenous p_TOTAL = big value on file five.txt ;\nrest endogenous ;\n",
       {"Expected 'zero', 'nonzero', 'positive' or", "E-Expected zero/nonzero etc"}, 1},
      {"unknown before =", "exogenous p_XX = zero value on file five.txt ;\nrest endogenous ;\n",
       {"%% Unknown variable 'p_XX'.", "E-Unknown variable"}, 1},
      {"bad element", "exogenous p_VALUE(COM,\"r009\") ;\nrest endogenous ;\n",
       {"This is not an element of the required set 'REG'."}, 1},
      {"not valid", "exogenous p_VALUE p_TOTAL ;\nrest endogenous ;\n",
       {"Current Closure on Command file:", "End of Closure on Command file.", "%% E-Environment not ok for using.",
        "(You require 3 more endogenous.)"},
       1},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
    clear_output();
    write_file("five.txt", "5 ;\n1 2 3 4 5\n");
    vz::test::load_command_file(*this, c.cmf);
    std::int32_t envun = 0, saveun = 0;
    float u = 0;
    bool luop = false, savelu = false, abtsim = false;
    vz::errmes_t e;
    vzunit("new", envun, e);
    const int code = exit_code_of([&] {
      kven("kv", false, "test", 8000, 8000, 30000, envun, false, u, luop, savelu, saveun,
           std::span<char>(dxinc5::bgset1.data(), 16), std::span<char>(dxinc5::sbset1.data(), 16), abtsim, true, e);
    });
    EXPECT_EQ(code, c.code) << c.name;
    for (const auto& s : c.said) EXPECT_TRUE(has(s)) << c.name << ": " << s << "\n" << out();
  }
}

TEST_F(Statements, ClosureStatementsBesideAFileAreRefused) {
  vz::test::load_command_file(*this, "use environment file old ;\nexogenous p_VALUE ;\n");
  bool found = false;
  vz::errmes_t e;
  cmusck(found, "use environment file", e);
  EXPECT_TRUE(found);
  EXPECT_TRUE(has(" 'use environment file' cannot be used with statements: "));
  EXPECT_TRUE(has("'modify closure from .....'"));
  vz::state::reset_all();
  vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
  vz::test::load_command_file(*this, "use environment file old ;\nrest endogenous ;\n");
  cmusck(found, "use environment file", e);
  EXPECT_FALSE(found);
}

// cai1v2 as the shock and subtotal statements use it: only exogenous components ('y' in bigset)
// may be chosen; additional shocks mark 'N' (new) and 'A'/'T' (already shocked).
class Components : public vz::test::VzTest {
 protected:
  bool has(const std::string& s) const { return out().find(s) != std::string::npos; }
  void choose(const std::string& vname, char which, ints list, const char* desc, char newval, char tmpval,
              const char* bsdesc = "exogenous") {
    ok = false;
    cai1v2({2, ncomp, names, colbf, bsdesc, desc, 5, 0, bigset, 5, 0, subset}, vname, which, newval, tmpval, vnum, 4, 0,
           static_cast<std::int32_t>(list.size()), list, true, 'y', bgcomp, sscomp, 78, nadd, notnew, false, names,
           nullptr, false, 0, 0, ok, e);
  }
  const std::vector<vz::ftext<15>> names{"a", "b"};
  ints ncomp{3, 2}, colbf{0, 3}, bgcomp{2, 0}, sscomp{0, 0};
  std::string bigset = "yny" "nn", subset = "nnn" "nn";
  std::int32_t vnum = 0, nadd = 0, notnew = 0;
  bool ok = false;
  vz::errmes_t e;
};

TEST_F(Components, OnlyBaseComponentsAreChosen) {
  vzsrec(true, e);
  choose("A", 'a', {}, "shocked", 'y', '?');
  EXPECT_TRUE(ok);
  EXPECT_EQ(subset, "ynynn");
  EXPECT_EQ(sscomp[0], 2);
  EXPECT_TRUE(has(" (The following components of 'a' have been chosen to be shocked :"));
  clear_output();
  choose("a", 's', {2}, "shocked", 'y', '?');
  EXPECT_FALSE(ok);
  EXPECT_TRUE(has("Component number 2 of variable 'a' is not exogenous"));
  EXPECT_TRUE(has("and so it cannot be chosen to be shocked."));
  EXPECT_TRUE(has(" (No change made to components of 'a'.)"));
  EXPECT_EQ(subset, "ynynn");
}

TEST_F(Components, AdditionalShocksMarkNewAndAlreadyShocked) {
  subset = "ynnnn";
  choose("a", 'a', {}, "shocked", 't', '?');
  EXPECT_TRUE(ok);
  // Component 1 had a shock ('y' becomes 'T'), component 3 had none ('N').
  EXPECT_EQ(subset.substr(0, 3), "TnN");
  EXPECT_EQ(sscomp[0], 1);
  EXPECT_TRUE(has("\"tshocked\""));
  subset = "anann";
  choose("a", 'a', {}, "shocked", 't', '?');
  EXPECT_EQ(notnew, 2);
  EXPECT_EQ(subset.substr(0, 3), "TnT");
}

TEST_F(Components, VariableWithoutBaseComponents) {
  // Outside recovery mode a shock of b (no exogenous component) stops.
  vzsrec(false, e);
  EXPECT_EQ(exit_code_of([&] { choose("b", 'a', {}, "shocked", 'y', '?'); }), 1);
  EXPECT_TRUE(has("\n  No components of 'b' are exogenous."));
  EXPECT_TRUE(has(" Hence none can be chosen to be shocked."));
  vz::state::reset_all();
  clear_output();
  // With the statement that allows it, a whole-variable shock gives nothing and says nothing.
  sh0x::sh0xok = true;
  choose("b", 'a', {}, "shocked", 'y', '?');
  EXPECT_TRUE(ok);
  EXPECT_EQ(nadd, 0);
  EXPECT_EQ(out(), "");
  // A subtotal never complains.
  sh0x::sh0xok = false;
  choose("b", 'a', {}, "summed over", 'y', '?', "shocked exogenous");
  EXPECT_TRUE(ok);
  EXPECT_TRUE(has(" (Zero components of 'b' have been chosen to be summed over.)"));
}

TEST_F(Components, RangeAndUnknownNamesInRecoveryMode) {
  vzsrec(true, e);
  choose("a", 's', {1, 4}, "shocked", 'y', '?');
  EXPECT_FALSE(ok);
  EXPECT_TRUE(has("Component number 4 chosen is out of range."));
  EXPECT_TRUE(has(" Variable 'a' only has 3 components."));
  clear_output();
  choose("a", 's', {1, 2, 3, 1}, "shocked", 'y', '?');
  EXPECT_TRUE(has("The number of components nominated (4) is out of range."));
  clear_output();
  choose("zz", 'a', {}, "shocked", 'y', '?');
  EXPECT_FALSE(ok);
  EXPECT_TRUE(has(" 'zz' is not one of the variables."));
  EXPECT_EQ(subset, "nnnnn");
}

// A whole variable given a closure status ('x' or 'n' through the marker 't', as the closure
// statements do), with and without the base-status condition, on variables of up to thousands of
// components placed after another variable. The outcome is worked out here component by
// component: the chosen components take the new status, the others keep theirs, and the counts
// and the message follow from how many were chosen and how many already had the status.
TEST_F(Components, WholeVariableStatusTable) {
  struct Case {
    std::int32_t n;
    bool chkbig;
    char newval;
    const char* pattern;  // status characters, repeated over the n components
    const char* base;     // base characters ('y' may be chosen), repeated
  };
  const Case cases[] = {
      {1, false, 'x', "n", "y"},          {7, false, 'x', "nnxnx n", "y"},
      {4099, false, 'n', "xnx", "y"},     {4099, false, 'x', "xxxxx", "y"},
      {37, true, 'x', "n n", "yyn"},      {37, true, 'x', "nnxnx", "yyyyy"},
      {2053, true, 'n', "xxn", "ynnny"},  {2053, true, 'x', "nx", "y"},
  };
  vzsrec(true, e);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + c.pattern + c.base + (c.chkbig ? " base" : ""));
    const auto rep = [&](const char* p, char before) {
      std::string v(3, before);  // variable "a": 3 components before "b"
      for (std::int32_t k = 0; k < c.n; ++k) v += p[static_cast<std::size_t>(k) % std::char_traits<char>::length(p)];
      return v;
    };
    std::string status = rep(c.pattern, 'n'), base = rep(c.base, 'y');
    // Independent outcome.
    std::string want = status;
    std::int32_t chosen = 0, already = 0;
    for (std::int32_t k = 3; k < 3 + c.n; ++k) {
      if (c.chkbig && base[static_cast<std::size_t>(k)] != 'y') continue;
      ++chosen;
      if (status[static_cast<std::size_t>(k)] == c.newval) ++already;
      want[static_cast<std::size_t>(k)] = c.newval;
    }
    const std::vector<vz::ftext<15>> vn{"a", "b"};
    const ints nc{3, c.n}, before{0, 3}, big{3, chosen};
    ints counts{0, 5};
    std::int32_t vnum = 0, added = -1, had = -1;
    bool done = false;
    clear_output();
    cai1v2({2, nc, vn, before, "exogenous", c.newval == 'x' ? "exogenous" : "endogenous", 3 + c.n, 0, base,
            3 + c.n, 0, status},
           "B", 'a', c.newval, 't', vnum, 4, 0, 0, {}, c.chkbig, 'y', big, counts, 78, added, had, false, vn, nullptr,
           false, 0, 0, done, e);
    EXPECT_TRUE(done);
    EXPECT_EQ(vnum, 2);
    EXPECT_EQ(status, want);
    EXPECT_EQ(had, already);
    EXPECT_EQ(added, chosen - already);
    EXPECT_EQ(counts, (ints{0, 5 + chosen - already}));
    EXPECT_EQ(has(" (All components of 'b' chosen to be"), chosen == c.n);
    EXPECT_EQ(has(" (The following components of 'b' have been chosen to be"), chosen < c.n);
    EXPECT_EQ(has("of these components were already"), already > 0);
  }
}

TEST_F(Components, SubsetMapsOfSubsetsOfSubsets) {
  // Set 3 is a subset of set 2, itself a subset of set 1: positions go through both maps.
  const vz::text_array sttp;
  const std::vector<vz::ftext<1>> types{"n", "n", "n"};
  ints ssmpst{1, 4}, ssmp{2, 4, 5, 1, 3}, ssios{0, 0}, arg{3}, xarg{0}, smapsk{0}, ssmaps{2, 1};
  std::int32_t xelt = 0;
  clcma1(2, 1, 3, 3, ssmpst, vz::text_array(types), 2, 2, ssios, 7, 1, arg, xarg, 5, 5, ssmp, smapsk, 200, 2, ssmaps,
         xelt, e);
  // Element 2 of set 3 is element 3 of set 2 (second map), which is element 5 of set 1.
  EXPECT_EQ(xelt, 5);
  clcma1(1, 2, 3, 3, ssmpst, vz::text_array(types), 2, 2, ssios, 7, 1, arg, xarg, 5, 5, ssmp, smapsk, 200, 2, ssmaps,
         xelt, e);
  EXPECT_EQ(xelt, 1);  // no argument at that level
  ints bad{9};
  EXPECT_EQ(exit_code_of([&] {
              clcma1(1, 1, 3, 3, ssmpst, vz::text_array(types), 2, 2, ssios, 7, 1, arg, xarg, 5, 5, ssmp, smapsk, 200,
                     1, bad, xelt, e);
            }),
            4);
}

}  // namespace VZ_TEST_FILE
}  // namespace
