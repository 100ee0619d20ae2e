// What the main program refuses before the simulation starts, one row each: the tiny model's
// program run as a separate process on its kit instance with a Command file (and start-up words,
// and old Equations and SLC files) that it must not simulate. Every row ends with exit code 1, the
// refusal's own message, and no Solution file: the options that save results of single
// subintervals with more than one subinterval, an old Equations or SLC file that does not fit the
// model (each of its counts apart), what a run from old files cannot serve, and the method and
// steps that cannot be carried out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/text_array.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/har_files.hpp"
#include "instance_files.hpp"
#include "modelkit/kit_test_util.hpp"
#include "run/open_files.hpp"
#include "support/har_copy.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"
#include "tiny/model_description.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::test::slurp_file;

// The Command file of a run of the tiny model: its data, closure and shocks around `solution`
// (the statements of the solution method and any others).
std::string command_file(const std::string& solution) {
  return "verbal description = a refused run ;\nfile DATA = data.har ;\nupdated file DATA = <cmf>-data.upd ;\n"
         "exogenous p_VALUE ;\nrest endogenous ;\n" +
         solution + "\nshock p_VALUE = 10 20 30 40 50 60 ;\n";
}

struct refusal {
  const char* what;
  std::string statements;
  std::vector<std::string> words = {};
  const char* message = "";  // the refusal as the LOG gives it
};

class DriverRefusals : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    vz::errmes_t e;
    vzscmp(e);  // the compiler code, as the start-up records it: the writer of a new file needs it
    ASSERT_EQ(modelkit::write_instance(tiny_model::description, tiny_model::example, dir().string(), 1), "");
  }
  fs::path binary() const { return fs::path(VZ_TINY_BINARY_DIR) / "tiny"; }
  vz::test::program_run run(const std::string& stem, const std::string& cmf, const std::vector<std::string>& words = {}) {
    std::ofstream(dir() / (stem + ".cmf"), std::ios::binary) << cmf;
    std::vector<std::string> args{"-cmf", stem + ".cmf", "-los", stem + ".log"};
    args.insert(args.end(), words.begin(), words.end());
    vz::test::run_options o;
    o.workdir = dir();
    o.time_limit = 60.0;
    return vz::test::run_program(binary().string(), args, o);
  }
  void expect_refused(const std::vector<refusal>& rows) {
    for (const refusal& r : rows) {
      SCOPED_TRACE(r.what);
      fs::remove(dir() / "case.sl4");
      const auto p = run("case", command_file(r.statements), r.words);
      const std::string log = slurp_file(dir() / "case.log");
      EXPECT_EQ(p.exit_code, 1) << log;
      EXPECT_NE(log.find(r.message), std::string::npos) << r.message << "\n" << log;
      EXPECT_FALSE(fs::exists(dir() / "case.sl4"));
    }
  }
};

// More than one subinterval with the options that save the solutions of single subintervals (or
// under automatic accuracy, which takes its own subintervals): the Solution file would hold the
// last subinterval's alone. And what needs the updated data when the run is told not to write them.
TEST_F(DriverRefusals, SubintervalsWithSavedSubintervalSolutions) {
  expect_refused({
      {"SSL with two subintervals", "method = euler ;\nsteps = 2 4 ;\nsubintervals = 2 ;\nSSL = all ;", {},
       "(E-SSL/SUP incompatible with more than one subinterval)"},
      {"SSL last with two subintervals", "method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\nSSL = last ;", {},
       "(E-SSL/SUP incompatible with more than one subinterval)"},
      {"SUP with three subintervals", "method = euler ;\nsteps = 2 4 ;\nsubintervals = 3 ;\nSUP = all ;", {},
       "(E-SSL/SUP incompatible with more than one subinterval)"},
      {"SSL under automatic accuracy", "method = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\nSSL = all ;", {},
       "(E-Aut acc and SUP,SSL incompatible)"},
      {"SUP under automatic accuracy", "method = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\nSUP = last ;", {},
       "(E-Aut acc and SUP,SSL incompatible)"},
      {"post-simulation statements without updated data",
       "method = johansen ;\nNUD = yes ;\nxpostsim (begin) ;\nxset p (p1 - p2) ;\nxpostsim (end) ;", {},
       "(E-Must do updated data for postsim statements)"},
      {"automatic accuracy without updated data", "method = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\nNUD = yes ;",
       {}, "(E-Aut acc and NUD incompatible)"},
  });
  // The same options with one subinterval are served.
  const auto p = run("one", command_file("method = euler ;\nsteps = 2 4 ;\nSSL = all ;"));
  EXPECT_EQ(p.exit_code, 0) << slurp_file(dir() / "one.log");
  EXPECT_TRUE(fs::exists(dir() / "one.sl4"));
}

// A method and its steps that cannot be carried out.
TEST_F(DriverRefusals, MethodsAndSteps) {
  expect_refused({
      {"no steps", "method = euler ;", {}, "(E-Number of steps not specified)"},
      {"a count of 0", "method = euler ;\nsteps = 0 ;", {}, "(E-number of steps at least 1)"},
      {"counts that decrease", "method = euler ;\nsteps = 4 2 ;", {}, "(E-Step numbers not in increasing order)"},
      {"equal counts", "method = euler ;\nsteps = 4 4 ;", {}, "(E-Step numbers not in increasing order)"},
      {"four counts", "method = euler ;\nsteps = 2 4 6 8 ;", {}, "(E-Too many solutions requested)"},
      {"gragg with counts of both parities", "method = gragg ;\nsteps = 2 3 ;", {}, "(E-Step numbers inconsistent)"},
      // Gragg's passes, one more than its steps, would pass the 4-byte range.
      {"gragg with the largest 4-byte count", "method = gragg ;\nsteps = 2147483647 ;", {},
       "(E-Too many steps for Gragg's method)"},
      {"gragg extrapolating to the largest 4-byte count", "method = gragg ;\nsteps = 1 2147483647 ;", {},
       "(E-Too many steps for Gragg's method)"},
      {"two steps statements", "method = euler ;\nsteps = 2 ;\nsteps = 4 ;", {}, "(E-Two 'STEPS =' statements)"},
      {"no subinterval", "method = euler ;\nsteps = 2 ;\nsubintervals = 0 ;", {}, "(E-Subinterval number problem)"},
      {"one step over two subintervals", "method = euler ;\nsteps = 1 ;\nsubintervals = 2 ;", {},
       "(E-Subinterval/steps problem)"},
      {"johansen under automatic accuracy", "method = johansen ;\nautomatic accuracy = yes ;", {},
       "(E-Johansen and auto accuracy inconsistent)"},
      {"newton with two counts", "method = newton ;\nsteps = 2 4 ;", {}, "(E-Newton's method and nmstsl > 1)"},
      {"the transpose's LU by MA28", "method = euler ;\nsteps = 2 ;", {"-m28", "-tr"},
       "(E-Cannot LU decomp tranpose if using MA28)"},
      // The same percentage shock in every step is what the shock check follows only along
      // Euler's steps over one subinterval.
      {"compounding shocks under gragg", "method = gragg ;\nsteps = 2 4 6 ;", {"-deb=43"},
       "(E-Debug switch 43 needs Euler's method over one subinterval)"},
      {"compounding shocks under midpoint", "method = midpoint ;\nsteps = 2 ;", {"-deb=43"},
       "(E-Debug switch 43 needs Euler's method over one subinterval)"},
      {"compounding shocks over two subintervals", "method = euler ;\nsteps = 2 4 ;\nsubintervals = 2 ;", {"-deb=43"},
       "(E-Debug switch 43 needs Euler's method over one subinterval)"},
  });
  // Along Euler's steps over one subinterval, extrapolated or not, they are served.
  for (const char* steps : {"2", "2 4"}) {
    const auto p = run("compounding", command_file("method = euler ;\nsteps = " + std::string(steps) + " ;"), {"-deb=43"});
    EXPECT_EQ(p.exit_code, 0) << slurp_file(dir() / "compounding.log");
  }
}

// An old Equations file or SLC file that does not fit the model, each count apart, and what a run
// from old files cannot serve.
TEST_F(DriverRefusals, OldEquationsAndSlcFiles) {
  const auto old = run("old", command_file("method = johansen ;\nequations file = old ;"));
  ASSERT_EQ(old.exit_code, 0) << slurp_file(dir() / "old.log");
  // The counts of the old Equations file: rows (NROW), columns (one column pointer per column:
  // CPTR), variables (VARS, with their components VNCP).
  std::int32_t rows = 0;
  std::vector<std::int32_t> cptr, vncp, ssz;
  std::vector<std::string> vars;
  {
    kit_test::ha_file eq(71, (dir() / "old.eq4").string());
    ASSERT_TRUE(eq.ok());
    rows = eq.ints("NROW").at(0);
    cptr = eq.ints("CPTR");
    vncp = eq.ints("VNCP");
    vars = eq.texts("VARS");
    kit_test::ha_file slc(72, (dir() / "old.slc").string());
    ASSERT_TRUE(slc.ok());
    ssz = slc.ints("SSZ");
  }
  ASSERT_EQ(vars.size(), vncp.size());
  ASSERT_FALSE(cptr.empty());
  vz::errmes_t e;
  vz::test::copy_replacing(dir() / "old.eq4", dir() / "rows.eq4", "NROW", [&](std::int32_t, std::int32_t u) {
    const std::int32_t more = rows + 1;
    putim(u, "NROW", &more, 1, 1, 1, 1, "Number of rows in the condensed system of equations", e);
  });
  vz::test::copy_replacing(dir() / "old.eq4", dir() / "cols.eq4", "CPTR", [&](std::int32_t, std::int32_t u) {
    std::vector<std::int32_t> more = cptr;
    more.push_back(cptr.back());
    const auto n = static_cast<std::int32_t>(more.size());
    putim(u, "CPTR", more.data(), n, 1, n, 1, "Column pointers", e);
  });
  vz::test::copy_replacing(dir() / "old.eq4", dir() / "vars1.eq4", "VARS", [&](std::int32_t, std::int32_t u) {
    std::string names;
    for (const std::string& v : vars) names += (v + std::string(15, ' ')).substr(0, 15);
    names += "p_EXTRA        ";
    const auto n = static_cast<std::int32_t>(vars.size() + 1);
    putcv(u, "VARS", vz::text_array(names.data(), 15, n), n, 1, n, 15, "Names of the variables (condensed only)", e);
  });
  vz::test::copy_replacing(dir() / "vars1.eq4", dir() / "vars.eq4", "VNCP", [&](std::int32_t, std::int32_t u) {
    std::vector<std::int32_t> more = vncp;
    more.push_back(1);
    const auto n = static_cast<std::int32_t>(more.size());
    putim(u, "VNCP", more.data(), n, 1, n, 1, "Number of components of variables at header VARS", e);
  });
  // The SLC file: one with the sizes of fewer sets than the model has, one that is no Header Array
  // file.
  ASSERT_GT(ssz.size(), 1U);
  vz::test::copy_replacing(dir() / "old.slc", dir() / "fewer.slc", "SSZ", [&](std::int32_t, std::int32_t u) {
    const auto n = static_cast<std::int32_t>(ssz.size() - 1);
    putim(u, "SSZ", ssz.data(), n, 1, n, 1, "SSZ(NUMST) - sizes of the sets", e);
  });
  std::ofstream(dir() / "text.slc") << "not a Header Array file\n";
  const std::string reuse = "use equations file old ;\nuse slc file old ;\n";
  auto from = [](const char* eq, const char* slc) {
    return std::string("use equations file ") + eq + " ;\nuse slc file " + slc + " ;\nmethod = johansen ;";
  };
  expect_refused({
      {"an Equations file with one row more", from("rows", "old"), {}, "(E-Eq file not compatible with Auxiliary files)"},
      {"an Equations file with one column more", from("cols", "old"), {},
       "(E-Eq file not compatible with Auxiliary files)"},
      {"an Equations file with one variable more", from("vars", "old"), {},
       "(E-Eq file not compatible with Auxiliary files)"},
      {"an SLC file with one set less", from("old", "fewer"), {}, "(E-Incompatible BCV file)"},
      {"an SLC file that is no Header Array file", from("old", "text"), {}, "(E-Incompatible BCV file)"},
      {"no such Equations file", from("none", "old"), {}, "UNABLE TO OPEN FILE 'none.eq4'"},
      {"no such SLC file", from("old", "none"), {}, "UNABLE TO OPEN FILE 'none.slc'"},
      {"a BCV file", "use equations file old ;\nuse bcv file old ;\nmethod = johansen ;", {},
       "(E-Use BCV file no longer supported)"},
      {"subtotals from old files", reuse + "method = gragg ;\nsteps = 2 4 6 ;\nsubtotal p_VALUE = all ;", {},
       "(E-Subtotals and reusing old Eq file not compatible)"},
      {"servants from old files", reuse + "method = gragg ;\nsteps = 2 4 6 ;\nservants = 2 ;", {},
       "(E-Cannot be a master since are using existing EQ/BCV files)"},
      {"extra statements from old files", reuse + "method = johansen ;\nxwrite TOTAL to terminal ;", {},
       "(E-BCV and extra statements not compatible)"},
      {"post-simulation sets from old files",
       reuse + "method = johansen ;\nxpostsim (begin) ;\nxset p (p1 - p2) ;\nxpostsim (end) ;", {},
       "(E-Using Eq,SLC not allowed with postsim sets)"},
  });
  // The old files themselves are served.
  const auto p = run("new", command_file(reuse + "method = johansen ;"));
  EXPECT_EQ(p.exit_code, 0) << slurp_file(dir() / "new.log");
  EXPECT_TRUE(fs::exists(dir() / "new.sl4"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
