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
#include "core/os_seam.hpp"
#include "driver/model_program.hpp"
#include "model/dxinc5.hpp"
#include "model/kvbas1.hpp"
#include "models/agrolat/program.hpp"
#include "support/vz_test.hpp"

namespace {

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
    EXPECT_EQ(run(c.statements), 1) << out();
    EXPECT_NE(out().find("The simulation itself is not yet available"), std::string::npos) << out();
    // The assertion-warning limits of the range checks.
    EXPECT_EQ(kvbas1::mxaswn, 5);
    EXPECT_EQ(kvbas1::mxassfailpos, 20);
    EXPECT_EQ(kvbas1::naswn, 0);
    // The subtotal statements, counted before the subtotals are set up.
    EXPECT_EQ(dxinc5::nsubto, c.nsubto);
    clear_output();
  }
}

}  // namespace
