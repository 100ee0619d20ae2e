// The shock set-up on a small hand-made condensed model (a: 3 components, $del_Newton: 1, b: 2,
// every component exogenous): shocks from the Command file or the terminal, zero shocks dropped,
// the Newton shock, the check of variables of no change type, the work file, the complementarity
// flags; and the shock values asked for at the terminal.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "memory/dxinc5.hpp"
#include "command/run_areas.hpp"
#include "closure/shock_setup.hpp"
#include "closure/shock_work_file.hpp"
#include "closure/terminal_shocks.hpp"
#include "closure_support.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "memory/condensation_lists.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "run/open_files.hpp"

namespace {
namespace VZ_TEST_FILE {

using floats = std::vector<float>;
using ints = std::vector<std::int32_t>;

class ShockSetup : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    vz::errmes_t e;
    vzscmp(e);
    // No sets or subsets, but their tables exist.
    kxkvcom1::allst("p", 1, e);
    kxkvcom1::allss("p", 1, e);
    dxinc6::allssm("p", 1, e);
    dxinc1::allcvc(3, e);
    dxinc1::numcvc = 3;
    const std::vector<std::string> names{"a", "$del_Newton", "b"};
    const ints sizes{3, 1, 2};
    for (std::int32_t v = 1; v <= 3; ++v) {
      dxinc1::cvcnam(v) = names[static_cast<std::size_t>(v - 1)];
      dxinc1::cvcncp(v) = sizes[static_cast<std::size_t>(v - 1)];
      dxinc1::excmp(v) = sizes[static_cast<std::size_t>(v - 1)];
      dxinc1::cvctp(v) = v == 1 ? "p" : "c";
    }
    dxinc5::mmcomp = 3;
    dxinc5::allmli(8, e);
    dxinc5::allmnc(7, e);
    dxinc5::mmshk = 7;
    dxinc5::shock.allocate({7});
    vzunit("new", swkun, e);
    bool ok = false;
    opflpn(swkun, "run.swk", "new", "unformatted", ok, e);
    vzunit("new", shun, e);
  }
  int setup(const std::string& cmf, bool usenwt = false, bool wrshk = true, bool pgdocp = false,
            std::int32_t nsint = 1) {
    if (!cmf.empty()) {
      vz::test::load_command_file(*this, cmf);
    } else {
      vz::errmes_t e;
      vzscmf(false, e);
    }
    clear_output();
    try {
      vz::errmes_t e;
      kvshk("kv", swkun, true, 0, 1, shun, pgdocp, nsint, false, true, lfnowr, lffowr, wrun, 2, wrshk, false, usenwt,
            e);
    } catch (const vz::ProcessExit& x) {
      return x.code;
    }
    return 0;
  }
  floats shocks() const { return floats(dxinc5::shock.data(), dxinc5::shock.data() + dxinc5::tshock); }
  ints counts() const { return ints(dxinc1::shcomp.data(), dxinc1::shcomp.data() + 3); }
  ints list() const { return ints(dxinc5::shlst.data(), dxinc5::shlst.data() + dxinc5::tshlst); }
  bool has(const std::string& s) const { return out().find(s) != std::string::npos; }
  std::int32_t swkun = 0, shun = 0, lfnowr = 0, wrun = 0;
  char lffowr = ' ';
};

TEST_F(ShockSetup, CommandFileShocksAreWrittenToTheWorkFile) {
  ASSERT_EQ(setup("shock a = 1 2 3 ;\nshock b = 4 5 ;\n"), 0) << out();
  EXPECT_TRUE(has("\n  SHOCKS\n  ------\n")) << out();
  EXPECT_EQ(shocks(), (floats{1, 2, 3, 4, 5}));
  EXPECT_TRUE(has("(Total number of nonzero shocks is 5.)"));
  floats back(7);
  vz::errmes_t e;
  EXPECT_EQ(vz::read_shock_values(swkun, "SHOC", 7, back, e), 5);
  EXPECT_EQ(floats(back.begin(), back.begin() + 5), shocks());
}

TEST_F(ShockSetup, ZeroShocksDropped) {
  ASSERT_EQ(setup("shock a = 0 2.5 0 ;\nshock b = 1 0 ;\n"), 0) << out();
  EXPECT_EQ(shocks(), (floats{2.5F, 1.0F}));
  EXPECT_EQ(counts(), (ints{1, 0, 1}));
  EXPECT_EQ(list(), (ints{2, 1}));
  EXPECT_TRUE(has("(Total number of nonzero shocks is 2.)"));
  // Debug switch 97 keeps them.
  vz::state::reset_all();
  SetUp();
  kvdebg::debg(97) = 1;
  ASSERT_EQ(setup("shock a = 0 2.5 0 ;\nshock b = 1 0 ;\n"), 0) << out();
  EXPECT_EQ(shocks(), (floats{0.0F, 2.5F, 0.0F, 1.0F, 0.0F}));
  EXPECT_EQ(counts(), (ints{3, 0, 2}));
}

TEST_F(ShockSetup, AllZeroShocksAreKept) {
  ASSERT_EQ(setup("shock a = uniform 0 ;\n"), 0) << out();
  EXPECT_EQ(shocks(), (floats{0, 0, 0}));
  EXPECT_EQ(counts(), (ints{3, 0, 0}));
  EXPECT_FALSE(has("nonzero shocks"));
}

TEST_F(ShockSetup, NewtonShockTakesItsPlace) {
  ASSERT_EQ(setup("shock a = 1 2 3 ;\nshock b = 4 5 ;\n", true), 0) << out();
  EXPECT_EQ(shocks(), (floats{1, 2, 3, 0, 4, 5}));
  EXPECT_EQ(counts(), (ints{3, 1, 2}));
  // No room for it.
  vz::state::reset_all();
  SetUp();
  dxinc5::mmshk = 5;
  EXPECT_EQ(setup("shock a = 1 2 3 ;\nshock b = 4 5 ;\n", true), 4);
  EXPECT_TRUE(has("(Parameter problem with 'MMSHK'.)")) << out();
}

TEST_F(ShockSetup, NewtonVariableMustNotBeShockedOrMissing) {
  EXPECT_EQ(setup("shock $del_Newton = 1 ;\n", true), 4);
  EXPECT_TRUE(has("E-Newton variable should not be shocked")) << out();
  vz::state::reset_all();
  SetUp();
  dxinc1::cvcnam(2) = "c";
  EXPECT_EQ(setup("shock a = 1 2 3 ;\n", true), 1);
  EXPECT_TRUE(has(" %% The Newton variable \"$del_Newton\" is not in the model.")) << out();
  EXPECT_TRUE(has("E-Newton variable not found"));
}

TEST_F(ShockSetup, VariableOfNoChangeTypeInAMultiStepSimulation) {
  dxinc1::cvctp(3) = "x";
  ASSERT_EQ(setup("shock b = 1 2 ;\n"), 0) << out();  // one step, one pass
  vz::state::reset_all();
  SetUp();
  dxinc1::cvctp(3) = "x";
  dxinc5::nmstsl = 2;
  EXPECT_EQ(setup("shock b = 1 2 ;\n"), 1);
  EXPECT_TRUE(has(" Variable 'b' is of unspecified type, and so\n   cannot be shocked in a multi-step simulation."))
      << out();
}

TEST_F(ShockSetup, NothingWrittenWithoutASimulation) {
  ASSERT_EQ(setup("shock a = 1 2 3 ;\n", false, false), 0) << out();
  EXPECT_EQ(shocks(), (floats{1, 2, 3}));
  vz::io::flush(swkun);
  EXPECT_EQ(read_file("run.swk"), "");
}

TEST_F(ShockSetup, ComplementarityFlagsOverSubintervals) {
  ASSERT_EQ(setup("shock a 2 = 1 ;\n", false, true, true, 1), 0) << out();
  EXPECT_EQ(dxinc5::cpxnap(1), ' ');
  vz::state::reset_all();
  SetUp();
  ASSERT_EQ(setup("shock a 2 = 1 ;\n", false, true, true, 2), 0) << out();
  EXPECT_EQ(std::string(dxinc5::cpxnap.data(), 6), "xxxxxx");
  EXPECT_EQ(std::string(dxinc5::cpshap.data(), 6), "nynnnn");
}

TEST_F(ShockSetup, TheDataActionsFileIsClosedFirst) {
  vz::errmes_t e;
  vzunit("new", wrun, e);
  bool ok = false;
  opflpn(wrun, "data.txt", "new", "formatted", ok, e);
  ASSERT_TRUE(ok);
  lfnowr = 1;
  lffowr = 't';
  ASSERT_EQ(setup("shock a = 1 2 3 ;\n"), 0) << out();
  EXPECT_EQ(lfnowr, 0);
  EXPECT_EQ(lffowr, ' ');
  EXPECT_FALSE(vz::io::is_open(wrun));
}

TEST_F(ShockSetup, ShocksAtTheTerminal) {
  // All components of all variables, then every shock 1.
  feed_terminal({"a", "y"});
  ASSERT_EQ(setup(""), 0) << out();
  EXPECT_EQ(shocks(), (floats{1, 1, 1, 1, 1, 1}));
  EXPECT_TRUE(has(" All shocks equal 1%.\n  Total number of components shocked is 6.")) << out();
}

// ---- The values at the terminal ----------------------------------------------------------------

class TerminalShocks : public vz::test::VzTest {
 protected:
  int ask(const ints& shkcmp, std::int32_t mmshk = 20) {
    values.assign(static_cast<std::size_t>(mmshk), -1.0F);
    std::vector<vz::ftext<15>> names{vz::ftext<15>("x"), vz::ftext<15>("y"), vz::ftext<15>("z")};
    const std::int32_t tshock = std::accumulate(shkcmp.begin(), shkcmp.end(), 0);
    try {
      vz::errmes_t e;
      std::int32_t unit = 0;
      vzunit("new", unit, e);
      vz::ftext<512> shfile;
      pzshk(3, names, ints{6, 6, 6}, shkcmp, mmshk, tshock, values, unit, shfile, e);
    } catch (const vz::ProcessExit& x) {
      return x.code;
    }
    return 0;
  }
  bool has(const std::string& s) const { return out().find(s) != std::string::npos; }
  floats values;
};

TEST_F(TerminalShocks, AllOne) {
  feed_terminal({"y"});
  ASSERT_EQ(ask({0, 0, 0}), 0) << out();
  EXPECT_TRUE(has(" All shocks equal 1%.\n  Total number of components shocked is 0."));
  feed_terminal({"Y"});
  ASSERT_EQ(ask({1, 0, 2}), 0);
  EXPECT_EQ(floats(values.begin(), values.begin() + 4), (floats{1, 1, 1, -1}));
}

TEST_F(TerminalShocks, OneUniformAndTyped) {
  feed_terminal({"n", "2.5", "y", "4", "n", "t", "1 2 3"});
  ASSERT_EQ(ask({1, 2, 3}), 0) << out();
  EXPECT_EQ(floats(values.begin(), values.begin() + 6), (floats{2.5F, 4, 4, 1, 2, 3}));
  EXPECT_TRUE(has(" Type in numerical shock for 'x'."));
  EXPECT_FALSE(has("uniform shocks for 'x'"));
  EXPECT_TRUE(has(" Do you want uniform shocks for 'y'  [y/n]?"));
  EXPECT_TRUE(has("  Do you want to read the shocks for 'z\n    from a file [f] or the terminal [t] ?")) << out();
  EXPECT_TRUE(has(" Type in the 3 numerical shocks for 'z'"));
}

TEST_F(TerminalShocks, FromAFile) {
  write_file("m.txt", "2 3 real ;\n1 2 3\n4 5 6\n");
  feed_terminal({"n", "n", "f", "m.txt"});
  ASSERT_EQ(ask({0, 6, 0}), 0) << out();
  EXPECT_EQ(floats(values.begin(), values.begin() + 6), (floats{1, 4, 2, 5, 3, 6}));
  EXPECT_TRUE(has("  NAME OF FILE CONTAINING THE SHOCKS\n   ----------------------------------")) << out();
  feed_terminal({"n", "n", "f", "m.txt"});
  EXPECT_EQ(ask({0, 5, 0}), 1);
  EXPECT_TRUE(has(" Expected 5 values but found 6.")) << out();
  EXPECT_TRUE(has("E-Error reading shocks"));
  feed_terminal({"n", "n", "f", "none.txt", "n"});
  EXPECT_EQ(ask({0, 5, 0}), 1);
  EXPECT_TRUE(has("E-Shock file not opened")) << out();
}

TEST_F(TerminalShocks, NotANumber) {
  write_file("nan.txt", "2 real ;\n1 nan\n");
  feed_terminal({"n", "n", "f", "nan.txt"});
  const int code = ask({0, 2, 0});
  EXPECT_EQ(code, 1) << out();
  EXPECT_TRUE(has("The shock value for component number 2 of the shocked components of variable \"y\"")) << out();
  EXPECT_TRUE(has("E-Shock value is not a finite number"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
