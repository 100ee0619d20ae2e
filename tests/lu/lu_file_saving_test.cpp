// The pivot threshold U of the sparse LU (from an old LU file of either write type, the Command
// file or the terminal, moved into its range), and the choice of what the closure step saves: an
// Environment file, an LU file opened for its factors, both or neither.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "closure/closure_support.hpp"
#include "closure/environment_saving.hpp"
#include "closure/pivot_threshold.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/io_runtime.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_4b.hpp"
#include "lu/lu_file.hpp"
#include "run/open_files.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;

class LuFileSaving : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    vzscmp(e);
  }
  bool has(const std::string& t) const { return out().find(t) != std::string::npos; }
  // The start state again, for the next case.
  void fresh() {
    vz::state::reset_all();
    e = vz::errmes_t{};
    clear_output();
    vzscmp(e);
  }

  // The closure of a model of two variables of sizes 2 and 3 (the second partly exogenous).
  void save(bool useolu, bool dosim, bool transpose) {
    const std::string names = "x              y              ";
    const std::vector<i32> ncomp{2, 3}, excmp{2, 1}, endcmp{0, 2}, exlst{2}, endlst{1, 3};
    vzunit("new", savun, e);
    pzesvvz(useolu, dosim, savun, transpose, "test program", "tiny", 1, "tiny model", 2,
            vz::text_array(names.data(), 15, 2), ncomp, excmp, endcmp, 4, 1, exlst, 2, endlst, savelu, e);
  }
  // U from pzusp, with an old LU file open on a unit when luname is given.
  float threshold(const std::string& luname = "") {
    float u = -1.0F;
    i32 lu = 0;
    if (!luname.empty()) {
      vzunit("new", lu, e);
      bool ok = false;
      opflpn(lu, luname, "old", "unformatted", ok, e);
      EXPECT_TRUE(ok);
    }
    pzusp(!luname.empty(), lu, u, e);
    if (lu != 0) {
      clseq(lu, "keep", e);
      vzunit("end", lu, e);
    }
    return u;
  }

  vz::errmes_t e;
  i32 savun = 0;
  bool savelu = false;
};

// From the Command file: the default when there is no statement, the range's ends, and values
// outside it moved to the nearer end with a warning.
TEST_F(LuFileSaving, ThresholdFromTheCommandFileOrTheTerminal) {
  struct one {
    const char* statement;
    float u;
    bool warned;
    const char* shown;
  };
  const std::vector<one> cases = {
      {"", 0.1F, false, "0.1000000"},
      {"Harwell parameter = 0.01 ;\n", 0.01F, false, "9.9999998E-03"},
      {"Harwell parameter = 1 ;\n", 1.0F, false, "1.000000"},
      {"Harwell parameter = 0 ;\n", 0.01F, true, "9.9999998E-03"},
      {"Harwell parameter = 5 ;\n", 1.0F, true, "1.000000"},
  };
  for (const one& c : cases) {
    SCOPED_TRACE(c.statement);
    fresh();
    vz::test::load_command_file(*this, std::string("! a run\n") + c.statement);
    EXPECT_EQ(threshold(), c.u);
    EXPECT_EQ(has(" %%WARNING:  value of U must be between 0.01 and one."), c.warned) << out();
    EXPECT_EQ(e.trimmed() == "W-U must be between 0.01 and one", c.warned);
    EXPECT_TRUE(has("(Value of Harwell parameter U to be used is  " + std::string(c.shown) + ".)")) << out();
  }
  // Typed at the terminal.
  fresh();
  feed_terminal({"0"});
  EXPECT_EQ(threshold(), 0.01F);
  EXPECT_TRUE(has("  Type in the value of the Harwell parameter for the sparse matrix routines."));
  EXPECT_TRUE(has(" %%WARNING:  value of U must be between 0.01 and one."));
}

// The value written with an old LU file's factors, read back from either write type.
TEST_F(LuFileSaving, ThresholdFromAnOldLuFile) {
  for (const char* form : {"ha", "4b"}) {
    SCOPED_TRACE(form);
    clear_output();
    vzbas1_variables::programenvfilewritetype = form;
    i32 u = 0;
    vzunit("new", u, e);
    bool ok = false;
    std::filesystem::remove("old.lu4");
    opflpn(u, "old.lu4", "new", std::string(form) == "ha" ? "header" : "unformatted", ok, e);
    vz::ftext<2> wt = form;
    vzflwt("wr", u, wt, e);
    const i32 idisp[2] = {1, 1}, keep[5] = {1, 1, 1, 1, 1};
    const float a = 2.0F;
    pzwlu(u, false, 0.25F, 1, idisp, 1, &a, 1, keep, 1, keep, 1, keep, false, 1, &a, &a, e);
    clseq(u, "keep", e);
    vzunit("end", u, e);
    EXPECT_EQ(threshold("old.lu4"), 0.25F);
    EXPECT_TRUE(has("Value of U from old LU file is 0.2500000"));
  }
}

// The choices of the Command file: both files, the "<cmf>" key replaced by the Command file's
// name whatever the case of its ".cmf", nothing without a statement, and the LU file refused where
// it cannot be saved.
TEST_F(LuFileSaving, ChoicesOfTheCommandFile) {
  vz::test::load_command_file(*this, "save Environment file keep.en4 ;\nsave LU file <cmf>-f ;\n", "Run.CMF");
  save(false, true, false);
  EXPECT_TRUE(vz::io::exists("keep.en4"));
  EXPECT_TRUE(vz::io::exists("Run-f.lu4"));
  EXPECT_TRUE(savelu);
  EXPECT_TRUE(vz::io::is_open(savun));
  EXPECT_TRUE(has(" Saved Environment file"));

  fresh();
  savelu = true;
  vz::test::load_command_file(*this, "! nothing to save\n");
  save(false, true, false);
  EXPECT_FALSE(savelu);

  struct refusal {
    bool useolu, dosim, transpose;
    const char* said;
    const char* error;
  };
  for (const refusal& r : {refusal{true, true, false, "Cannot save an LU file when are using one.",
                                   "E-Cannot save LU file if using one"},
                           refusal{false, false, false, "Cannot save an LU file when are not doing a simulation.",
                                   "E-Cannot save LU file when no sim"},
                           refusal{false, true, true,
                                   "Cannot save an LU file when are LU decomposing transpose of LHS Matrix.",
                                   "E-Cannot save LU file when LU decompose transpose"}}) {
    SCOPED_TRACE(r.error);
    fresh();
    vz::test::load_command_file(*this, "save LU file x ;\n");
    EXPECT_EQ(exit_code_of([&] { save(r.useolu, r.dosim, r.transpose); }), 1);
    EXPECT_TRUE(has(r.said));
    EXPECT_TRUE(has(r.error));
    EXPECT_FALSE(std::filesystem::exists("x.lu4"));
  }
}

// At the terminal: "b" writes and closes the Environment file, then opens the LU file; with an
// old LU file in use only the Environment file is offered.
TEST_F(LuFileSaving, ChoicesAtTheTerminal) {
  feed_terminal({"b", "env1", "lu1"});
  save(false, true, false);
  EXPECT_TRUE(has("  or both of these            [b]"));
  EXPECT_TRUE(vz::io::exists("env1.en4"));
  EXPECT_TRUE(vz::io::exists("lu1.lu4"));
  EXPECT_TRUE(savelu);

  fresh();
  feed_terminal({"l"});
  EXPECT_EQ(exit_code_of([&] { save(true, true, false); }), 1);  // "l" is not among the choices
  EXPECT_TRUE(has("  Do you wish to save an Environment file  [e] or not [N]?"));
  EXPECT_FALSE(has("LU file                     [l]"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
