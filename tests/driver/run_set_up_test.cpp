// The shared main program run in this process as agrolat (its path the built program's, so that
// it finds the program's auxiliary files), on the program's kit example: what the set-up leaves in
// the run modules after the run has stopped before the simulation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "core/text_array.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "run/open_files.hpp"
#include "core/os_seam.hpp"
#include "driver/model_program.hpp"
#include "memory/dxinc5.hpp"
#include "model/kvbas1.hpp"
#include "models/agrolat/program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

class RunSetUp : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    const fs::path program = fs::path(VZ_MODELS_BINARY_DIR) / "agrolat" / "agrolat";
    vz::os::current().running_program = [program] { return program.string(); };
    for (const auto& e : fs::directory_iterator(fs::path(VZ_SOURCE_DIR) / "models" / "agrolat" / "examples"))
      fs::copy_file(e.path(), dir() / e.path().filename(), fs::copy_options::overwrite_existing);
  }

  // The example Command file with more statements after its shocks; the exit code of the run.
  int run(const std::string& more) {
    std::ifstream in(dir() / "johansen.cmf");
    std::ostringstream s;
    s << in.rdbuf() << more;
    write_file("case.cmf", s.str());
    return exit_code_of([] { vz::run_model_program(agrolat_program::description, {"-cmf", "case.cmf"}); });
  }
};

TEST_F(RunSetUp, TheRangeCheckCountersAndTheSubtotalCountAreSetUp) {
  struct Case {
    const char* what;
    std::string statements;
    std::int32_t nsubto;
  };
  const Case cases[] = {
      {"no subtotal", "", 0},
      {"one subtotal", "subtotal p_POP = population ;\n", 1},
      {"two subtotals", "subtotal p_POP = population ;\nSubtotal p_INC_PC = income ;\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vz::state::reset_all();
    EXPECT_EQ(kvbas1::mxaswn, 0);
    EXPECT_EQ(run(c.statements), 0) << out();
    EXPECT_NE(out().find("(The program has completed without error.)"), std::string::npos) << out();
    // The assertion-warning limits of the range checks.
    EXPECT_EQ(kvbas1::mxaswn, 5);
    EXPECT_EQ(kvbas1::mxassfailpos, 20);
    EXPECT_EQ(kvbas1::naswn, 0);
    // The subtotal statements, counted before the subtotals are set up.
    EXPECT_EQ(dxinc5::nsubto, c.nsubto);
    clear_output();
  }
}

// An existing Equations file (and its SLC file in place of a BCV file) that the run starts from.
void equations_files() {
  for (const char* name : {"old.eq4", "old.slc"}) {
    std::int32_t u = 0;
    vz::errmes_t e;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, name, "new", "header", ok, e);
    ASSERT_TRUE(ok);
    std::string m = "AGROLAT";
    m.resize(60, ' ');
    std::string v = "1";
    v.resize(60, ' ');
    std::string id = "agrolat example";
    id.resize(60, ' ');
    const std::string all = m + v + id;
    putcv(u, "MODL", vz::text_array(all.data(), 60, 3), 3, 1, 3, 60, "Model identity", e);
    clnwhf(u, "keep", e);
    vzunit("end", u, e);
  }
}

// The set-up's refusals and notes on what the Command file asks of a simulation.
TEST_F(RunSetUp, WhatASimulationCannotDoIsRefusedOrNoted) {
  struct Case {
    const char* what;
    std::string statements;
    std::vector<std::string> words;
    bool equations;
    std::string message;  // said by the run ("" when none)
    std::string absent;   // not said
    int exit_code = 1;
  };
  const std::string levels = "Levels results will not be available since are";
  const Case cases[] = {
      {"post-simulation statements without updated data",
       "NUD = yes ;\nxpostsim (begin) ;\nxset p (p1 - p2) ;\nxpostsim (end) ;\n",
       {},
       false,
       "E-Must do updated data for postsim statements",
       ""},
      {"post-simulation statements with updated data",
       "xpostsim (begin) ;\nxset p (p1 - p2) ;\nxpostsim (end) ;\n",
       {},
       false,
       "[Finished the Post-sim Job.]",
       "E-Must do updated data",
       0},
      {"extra statements with an existing Equations file",
       "use equations file old ;\nxset p (p1 - p2) ;\n",
       {},
       true,
       "E-BCV and extra statements not compatible",
       ""},
      // The stand-in old files are no BCV file: these runs stop when they read it.
      {"a simulation from an existing Equations file has no levels results",
       "use equations file old ;\n",
       {},
       true,
       levels,
       ""},
      {"a run without a simulation says nothing of levels results",
       "use equations file old ;\n",
       {"-nosim"},
       true,
       "(E-Incompatible BCV file)",
       levels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vz::state::reset_all();
    vz::throw_on_exit(true);
    clear_output();
    if (c.equations) equations_files();
    std::ifstream in(dir() / "johansen.cmf");
    std::ostringstream text;
    text << in.rdbuf() << c.statements;
    write_file("case.cmf", text.str());
    std::vector<std::string> args{"-cmf", "case.cmf"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(exit_code_of([&] { vz::run_model_program(agrolat_program::description, args); }), c.exit_code) << out();
    EXPECT_NE(out().find(c.message), std::string::npos) << out();
    if (!c.absent.empty()) { EXPECT_EQ(out().find(c.absent), std::string::npos) << out(); }
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
