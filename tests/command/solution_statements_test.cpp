// The solution-method statements of a simulation on the tiny model: a table of Command files
// (and command-line words) with the method, step counts and subintervals they give, or the stop
// they end with.
#include <gtest/gtest.h>

#include <functional>

#include "command/stmt_access.hpp"
#include "run_files_support.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::RunFilesTest;

struct statements_case {
  const char* what;
  const char* text;                                 // the solution statements of the Command file
  std::function<void(kvondf_settings&)> command_line;  // words of the command line
  int code;                                         // 0: accepted
  const char* message;                              // the stop's message, or a line printed
  std::function<void(const kvondf_settings&)> check;
};

std::vector<std::int32_t> counts() {
  std::vector<std::int32_t> v;
  for (std::int32_t k = 1; k <= dxinc5::nmstsl; ++k) v.push_back(dxinc5::mstsl[static_cast<std::size_t>(k)]);
  return v;
}

using V = std::vector<std::int32_t>;
auto none = [](kvondf_settings&) {};
auto nothing = [](const kvondf_settings&) {};

std::vector<statements_case> cases() {
  return {
      {"no statements", "", none, 1, "E-Number of steps not specified", nothing},
      {"automatic accuracy alone", "automatic accuracy = yes ;\n", none, 0,
       "(Setting 2 subintervals initially, by default.)",
       [](const kvondf_settings&) {
         EXPECT_EQ(counts(), (V{2, 4, 6}));
         EXPECT_EQ(kvrun1::nsint, 2);
         EXPECT_EQ(dxinc1::method, "gragg");
       }},
      {"gragg with odd counts", "method = gragg ;\nsteps = 3 5 ;\n", none, 0,
       " (Extrapolating from 3 and 5-step solutions.)",
       [](const kvondf_settings& s) {
         EXPECT_EQ(counts(), (V{3, 5}));
         EXPECT_TRUE(s.extrap);
       }},
      {"gragg with counts of both parities", "steps = 2 3 ;\n", none, 1, "E-Step numbers inconsistent", nothing},
      {"counts that decrease", "steps = 4 2 ;\n", none, 1, "E-Step numbers not in increasing order", nothing},
      {"four counts", "steps = 2 4 6 8 ;\n", none, 1, "E-Too many solutions requested", nothing},
      {"a count of 0", "method = euler ;\nsteps = 0 ;\n", none, 1, "E-number of steps at least 1", nothing},
      {"two steps statements", "method = euler ;\nsteps = 2 ;\nsteps = 4 ;\n", none, 1, "E-Two 'STEPS =' statements",
       nothing},
      // Johansen's method checks the steps and subintervals statements but does not use them.
      {"johansen checks steps and subintervals but does not use them",
       "method = johansen ;\nsteps = 4 ;\nsubintervals = 3 ;\n", none, 0, "(Using Johansen's method.)",
       [](const kvondf_settings& s) {
         EXPECT_EQ(counts(), (V{1}));
         EXPECT_EQ(dxinc1::method, "euler");
         EXPECT_FALSE(s.extrap);
         EXPECT_EQ(kvrun1::nsint, 1);
         vz::errmes_t e;
         std::int32_t n = 0;
         cmgnck("subintervals =", n, e);
         EXPECT_EQ(n, 0);
       }},
      {"johansen with steps that can never be right", "method = johansen ;\nsteps = 0 ;\n", none, 1,
       "E-number of steps at least 1", nothing},
      {"johansen with a steps word that is no number", "method = johansen ;\nsteps = x ;\n", none, 1,
       "E-Integer steps >= 1 expected", nothing},
      {"johansen with two steps statements", "method = johansen ;\nsteps = 1 ;\nsteps = 1 ;\n", none, 1,
       "E-Two 'STEPS =' statements", nothing},
      {"johansen with no subinterval", "method = johansen ;\nsubintervals = 0 ;\n", none, 1,
       "E-Subinterval number problem", nothing},
      {"johansen with automatic accuracy", "method = johansen ;\nautomatic accuracy = yes ;\n", none, 1,
       "E-Johansen and auto accuracy inconsistent", nothing},
      {"newton with two counts", "method = newton ;\nsteps = 2 4 ;\n", none, 1, "E-Newton's method and nmstsl > 1",
       nothing},
      {"newton settings", "method = newton ;\nnewton steps-per-euler = 3 ;\nsteps = 5 ;\n", none, 0,
       " (Each euler step followed by 3 newton corrections,",
       [](const kvondf_settings& s) {
         EXPECT_TRUE(s.usenwt);
         EXPECT_TRUE(newtl::nwmeth);
         EXPECT_EQ(newti::nwtcad, 3);
         EXPECT_EQ(dxinc1::method, "euler");
       }},
      {"a newton statement with another method", "method = euler ;\nnewton shock = yes ;\nsteps = 2 ;\n", none, 1,
       "E - wrong method for newton shock command", nothing},
      {"several subintervals of one calculation", "method = euler ;\nsteps = 2 ;\nsubintervals = 4 ;\n", none, 1,
       "E-Subinterval/steps problem", nothing},
      {"one subinterval of one calculation", "method = euler ;\nsteps = 2 ;\nsubintervals = 1 ;\n", none, 0, "",
       [](const kvondf_settings&) { EXPECT_EQ(kvrun1::nsint, 1); }},
      {"range test of updated values yes", "method = euler ;\nsteps = 2 ;\nrange test updated values = yes ;\n", none,
       1, "E-Unexpected range test upd values", nothing},
      {"accuracy criterion Both", "automatic accuracy = yes ;\naccuracy criterion = Both ;\n", none, 0,
       "(Accuracy criterion is both DATA and the SOLUTION.)",
       [](const kvondf_settings& s) { EXPECT_EQ(s.acctst, 'b'); }},
      {"accuracy figures 7", "automatic accuracy = yes ;\naccuracy figures = 7 ;\n", none, 1,
       "E-Unexpected Accuracy figures", nothing},
      {"accuracy percent 101", "automatic accuracy = yes ;\naccuracy percent = 101 ;\n", none, 1,
       "E-Unexpected Accuracy percent", nothing},
      {"accuracy percent not a number", "automatic accuracy = yes ;\naccuracy percent = nan ;\n", none, 1,
       "E-Expected real number in Command file statement", nothing},
      // A percentage of the results: none at all would test nothing.
      {"accuracy percent 0", "automatic accuracy = yes ;\naccuracy percent = 0 ;\n", none, 1,
       "E-Unexpected Accuracy percent", nothing},
      {"accuracy percent 2.5", "automatic accuracy = yes ;\naccuracy percent = 2.5 ;\n", none, 0,
       "(Accuracy percent set at 2.500000.)", [](const kvondf_settings& s) { EXPECT_EQ(s.accpc, 2.5F); }},
      // Accuracy values that can never be right are refused also without automatic accuracy; good
      // ones are not used there.
      {"accuracy percent 101 without automatic accuracy", "method = euler ;\nsteps = 2 ;\naccuracy percent = 101 ;\n",
       none, 1, "E-Unexpected Accuracy percent", nothing},
      {"accuracy figures 0 without automatic accuracy", "method = euler ;\nsteps = 2 ;\naccuracy figures = 0 ;\n", none,
       1, "E-Unexpected Accuracy figures", nothing},
      {"accuracy criterion without automatic accuracy", "method = euler ;\nsteps = 2 ;\naccuracy criterion = zz ;\n",
       none, 1, "E-Unexpected accuracy criterion", nothing},
      {"minimum subinterval fails without automatic accuracy",
       "method = euler ;\nsteps = 2 ;\nminimum subinterval fails = zz ;\n", none, 1, "E-Unexpected min subint fails value",
       nothing},
      {"good accuracy values without automatic accuracy",
       "method = euler ;\nsteps = 2 ;\naccuracy percent = 50 ;\naccuracy figures = 2 ;\naccuracy criterion = both ;\n",
       none, 0, "", [](const kvondf_settings& s) {
         EXPECT_EQ(s.accpc, 80.0F);
         EXPECT_EQ(s.accfig, 4);
         EXPECT_EQ(s.acctst, 'd');
       }},
      {"accuracy percent below 0", "automatic accuracy = yes ;\naccuracy percent = -0.5 ;\n", none, 1,
       "E-Unexpected Accuracy percent", nothing},
      {"accuracy percent 100", "automatic accuracy = yes ;\naccuracy percent = 100 ;\n", none, 0,
       "(Accuracy percent set at", [](const kvondf_settings& s) { EXPECT_EQ(s.accpc, 100.0F); }},
      {"equal step counts", "method = euler ;\nsteps = 4 4 ;\n", none, 1, "E-Step numbers not in increasing order",
       nothing},
      {"two subintervals of one calculation", "method = euler ;\nsteps = 2 ;\nsubintervals = 2 ;\n", none, 1,
       "E-Subinterval/steps problem", nothing},
      {"minimum subinterval length 0", "automatic accuracy = yes ;\nminimum subinterval length = 0 ;\n", none, 0,
       "(Minimum subinterval length set at", [](const kvondf_settings& s) { EXPECT_EQ(s.minsil, 0.0F); }},
      {"minimum subinterval fails continue", "automatic accuracy = yes ;\nminimum subinterval fails = continue ;\n",
       none, 0, "(Will CONTINUE if minimum subinterval length fails.)",
       [](const kvondf_settings& s) { EXPECT_EQ(s.minsfl, 'c'); }},
      {"steps from the command line", "method = euler ;\nsteps = 2 ;\n",
       [](kvondf_settings& s) {
         s.words.stepssetcommandline = true;
         s.words.stepscommandline = "1,3";
       },
       0, " [Steps set as 1,3 (from command line).]",
       [](const kvondf_settings&) {
         EXPECT_EQ(counts(), (V{1, 3}));
       }},
      {"msc=23 keeps the second and third counts", "steps = 2 4 6 ;\n",
       [](kvondf_settings& s) {
         s.words.multistepcalcssetcommandline = true;
         s.words.multistepcalcscommandline = "23";
       },
       0, " [Doing 4 and 6-step solutions (from command line).]",
       [](const kvondf_settings&) {
         EXPECT_EQ(counts(), (V{4, 6}));
       }},
      {"msc with another text", "steps = 2 4 6 ;\n",
       [](kvondf_settings& s) {
         s.words.multistepcalcssetcommandline = true;
         s.words.multistepcalcscommandline = "4";
       },
       1, "E-Unexpected value after \"msc=\" on command line: 4", nothing},
      {"the method from the command line", "method = gragg ;\nsteps = 2 ;\n",
       [](kvondf_settings& s) {
         s.words.solutionmethodsetcommandline = true;
         s.words.solutionmethodcommandline = "euler";
       },
       0, "[Method is \"euler\" (command line)]", [](const kvondf_settings&) { EXPECT_EQ(dxinc1::method, "euler"); }},
      {"a BCV file statement", "method = euler ;\nsteps = 2 ;\nBCV file = old ;\n", none, 1,
       "E-BCV files no longer produced", nothing},
      {"an AVC file without a UDC file", "method = euler ;\nsteps = 2 ;\navc file = yes ;\n", none, 1,
       "E-AVC/SLC/UDC problem", nothing},
  };
}

class SolutionStatements : public RunFilesTest, public ::testing::WithParamInterface<statements_case> {};

TEST_P(SolutionStatements, GiveTheirSettingsOrStop) {
  const statements_case& c = GetParam();
  use_program("tiny");
  read_command_file("t.cmf", std::string("file DATA = data.har ;\n") + c.text);
  start_up();
  solution = solution_settings();
  c.command_line(solution);
  if (c.code == 0) {
    try {
      kvondf(solution, e);
    } catch (const vz::ProcessExit& x) {
      FAIL() << "stopped with " << x.code << out();
    }
    if (*c.message) { EXPECT_NE(out().find(c.message), std::string::npos) << out(); }
    c.check(solution);
  } else {
    EXPECT_EQ(exit_code_of([&] { kvondf(solution, e); }), c.code);
    EXPECT_NE(out().find(std::string("(") + c.message + ")"), std::string::npos) << out();
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SolutionStatements, ::testing::ValuesIn(cases()), [](const auto& info) {
  std::string n;
  for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
});

// A run that does not simulate reads only the range test of initial values and the BCV statement.
TEST_F(RunFilesTest, RunWithoutSimulationReadsOnlyTheRangeTest) {
  use_program("tiny");
  read_command_file("t.cmf", "method = euler ;\nsteps = 2 ;\nrange test initial values = no ;\n");
  start_up();
  dxinc1::pgdsim = false;
  solution = solution_settings();
  kvondf(solution, e);
  EXPECT_EQ(kvrcw2::inrtst, 'n');
  EXPECT_TRUE(dxinc1::method.blank());
  std::int32_t n = 0;
  cmgnck("method =", n, e);
  EXPECT_NE(n, 0);
  EXPECT_FALSE(kvlg1::slnop);
}

}  // namespace VZ_TEST_FILE
}  // namespace
