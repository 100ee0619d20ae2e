// Coefficient values to and from the Update Work file, the Interval Work file, SLC files and the
// UC5/6/7 files; one coefficient to and from its scratch file; step results into the variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "core/kvdebg.hpp"
#include "run/command_line.hpp"
#include "headerarray/ha_4b.hpp"
#include "model/kvbas1.hpp"
#include "record_fixture.hpp"
#include "simulation/coefficient_files.hpp"
#include "simulation/coefficient_work_files.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;

class WorkFiles : public vz::records_test::RecordTest {
 protected:
  bool uwkop = false;
  std::vector<float> values(std::int32_t csno) const {
    const vz::fview<float> v = storage->coefficients().array(csno).view<float>();
    return {v.data(), v.data() + v.size()};
  }
  std::vector<std::int32_t> int_values(std::int32_t csno) const {
    const vz::fview<std::int32_t> v = storage->coefficients().array(csno).view<std::int32_t>();
    return {v.data(), v.data() + v.size()};
  }
  // Every numeric coefficient's values wiped in memory.
  void wipe() {
    std::fill(c1.begin(), c1.end(), 0.0F);
    std::fill(ci.begin(), ci.end(), 0);
    csc = {0.0F};
    std::fill(cu.begin(), cu.end(), 0.0F);
    to_storage();
  }
  void write_slc(const std::string& name) {
    kvslc1::slcun = open_har(name, "new");
    vz::ftext<2> style("ha");
    vzflwt("wr", kvslc1::slcun, style, e);
    kvslc1::slcop = true;
    kvrun1::slcfil = name;
    kvrun1::fstpas = true;
    kvwacv("all", "slc", 0, "", 0, 1, 6, false, true, 0, false, true, e);
  }
};

// Written while memory is shared, read back once, then gone; a coefficient that is not calculated
// in this run goes there too.
TEST_F(WorkFiles, UpdateWorkFileRoundTrip) {
  const std::vector<float> c1_before = c1, cu_before = cu;
  const std::vector<std::int32_t> ci_before = ci;
  cscalc(2) = "n";
  std::int32_t uw = 0;
  vzuni2("new", uw, "UWUN  ", e);
  kvrwcv('w', 'u', uw, "run.uwk", 1, 1, uwkop, e);
  EXPECT_TRUE(uwkop);
  wipe();
  kvrwcv('r', 'u', uw, "run.uwk", 1, 1, uwkop, e);
  EXPECT_FALSE(uwkop);
  EXPECT_EQ(values(1), c1_before);
  EXPECT_EQ(int_values(2), ci_before);
  EXPECT_EQ(values(6), cu_before);
  EXPECT_FALSE(std::filesystem::exists(dir() / "run.uwk"));
  EXPECT_NE(out().find(" (Writing the Update Work file.)"), std::string::npos);
  EXPECT_NE(out().find(" (Reading the Update Work file.)"), std::string::npos);
  // Debug switch 124 keeps the file.
  kvdebg::debg(124) = 1;
  kvrwcv('w', 'u', uw, "run.uwk", 1, 1, uwkop, e);
  kvrwcv('r', 'u', uw, "run.uwk", 1, 1, uwkop, e);
  EXPECT_TRUE(std::filesystem::exists(dir() / "run.uwk"));
}

// Rewritten at the end of each subinterval, read at the start of the next.
TEST_F(WorkFiles, IntervalWorkFileRoundTrip) {
  std::int32_t iw = open_har("run.iwk", "new");
  const std::vector<float> first = c1;
  kvrwcv('w', 'b', iw, "run.iwk", 2, 1, uwkop, e);
  c1[0] = 500.0F;
  to_storage();
  kvrwcv('w', 'b', iw, "run.iwk", 3, 1, uwkop, e);  // the file made afresh
  wipe();
  kvrwcv('r', 'b', iw, "run.iwk", 3, 1, uwkop, e);
  std::vector<float> expected = first;
  expected[0] = 500.0F;
  EXPECT_EQ(values(1), expected);
  EXPECT_NE(out().find(" (Reading the Interval Work file.)"), std::string::npos);
}

// The pre-simulation values from an old SLC file: its read and coefficient tables are taken, and a
// coefficient the file marks as not calculated is not read.
TEST_F(WorkFiles, PreSimulationValuesFromAnOldSlcFile) {
  const std::vector<float> c1_before = c1;
  cscalc(2) = "n";
  rdtxor(1) = "x";
  write_slc("old.slc");
  clnwhf(kvslc1::slcun, "keep", e);
  kvslc1::slcop = false;
  wipe();
  cscalc(2) = "y";
  rdtxor(1) = "?";
  rdlnm(2) = "?";
  const std::int32_t bcv = open_har("old.slc", "old");
  kvrwcv('r', 'b', bcv, "old.slc", 1, 1, uwkop, e);
  EXPECT_NE(out().find(" (Reading pre-sim values from the old SLC file.)"), std::string::npos);
  EXPECT_EQ(values(1), c1_before);
  EXPECT_EQ(int_values(2), (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(cscalc(2).view(), "n");
  EXPECT_EQ(rdtxor(1).view(), "x");
  EXPECT_EQ(rdlnm(2).trimmed(), "Second read");
}

// The current SLC file is read and left open at its end, so that what is written next follows.
TEST_F(WorkFiles, PreSimulationValuesFromTheCurrentSlcFile) {
  const std::vector<float> c1_before = c1;
  write_slc("run.slc");
  wipe();
  kvrwcv('r', 'b', kvslc1::slcun, "run.slc", 1, 1, uwkop, e);
  EXPECT_NE(out().find(" (Reading pre-sim values from the current SLC file.)"), std::string::npos);
  EXPECT_EQ(values(1), c1_before);
  const std::int32_t more = 17;
  putim(kvslc1::slcun, "MORE", &more, 1, 1, 1, 1, "Written after the read", e);
  clnwhf(kvslc1::slcun, "keep", e);
  const std::int32_t u = open_har("run.slc", "old");
  EXPECT_EQ(ints(u, "MORE"), std::vector<std::int32_t>{17});
  EXPECT_EQ(reals(u, "0001", {3, 4}), c1_before);
  EXPECT_TRUE(has(u, "VRNO"));
}

// The current SLC file not found again under its name once it is closed to be read (taken away, or
// not completed on a full disk): the run's folder is at fault, not the program.
TEST_F(WorkFiles, ACurrentSlcFileThatCannotBeOpenedAgainIsTheUsersError) {
  write_slc("run.slc");
  kvrun1::slcfil = "taken_away.slc";
  EXPECT_EQ(exit_code_of([&] { kvrwcv('r', 'b', kvslc1::slcun, "run.slc", 1, 1, uwkop, e); }), 1);
  EXPECT_NE(out().find("(E-Unable to re-open current SLC file)"), std::string::npos) << out();
}

// The updated values of the updated coefficients, in a file named after the Command file.
TEST_F(WorkFiles, UcFileOfAMultiStepCalculation) {
  vzbas1_variables::cmdfil = "sim.cmf";
  kvrwcv('w', 'U', 0, "", 12, 2, uwkop, e);
  EXPECT_NE(out().find(" (Writing the UC5/6/7 file.)"), std::string::npos);
  std::int32_t u = open_har("sim-12-2.uc6", "old");
  EXPECT_EQ(reals(u, "0006", {3}), cu_change);
  EXPECT_FALSE(has(u, "0001"));
  csiufm(6) = "n";  // no coefficient is updated: a file without headers
  kvrwcv('w', 'U', 0, "", 1, 3, uwkop, e);
  u = open_har("sim-1-3.uc7", "old");
  EXPECT_FALSE(has(u, "0006"));
}

TEST_F(WorkFiles, Refusals) {
  struct Case {
    const char* what;
    char act, cfhtp;
    std::int32_t ksint;
    const char* message;
  };
  const Case cases[] = {
      {"file type", 'w', 'x', 2, "E-Unexpected CFHTP: x"},
      {"interval file written in subinterval 1", 'w', 'b', 1, "E-Should not be called here"},
      {"UC file read", 'r', 'U', 2, "E-Expect ACT=\"w\" when CFHTP=\"U\" but ACT=r"},
      {"action", 'x', 'u', 2, "E-Unexpected ACT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(model_stop_code([&] { kvrwcv(c.act, c.cfhtp, 0, "", c.ksint, 1, uwkop, e); }), 4) << c.what;
    EXPECT_NE(out().find(c.message), std::string::npos) << c.what;
    clear_output();
  }
  EXPECT_EQ(model_stop_code([&] { kvrwcsscr('x', 1, e); }), 4);
  EXPECT_NE(out().find("E-Unexpected ACTION: x"), std::string::npos);
  EXPECT_EQ(model_stop_code([&] { kvrwcsscr('r', 1, e); }), 1);  // never written
  EXPECT_NE(out().find("E-Did not open scratch file"), std::string::npos);
}

// One coefficient to its own file in the run's scratch directory and back.
TEST_F(WorkFiles, ScratchFileOfOneCoefficient) {
  kvbas1::progscratchdir = (dir() / "sim-xxvzxxx").string();
  const std::vector<float> before = c1;
  kvrwcsscr('w', 1, e);
  EXPECT_TRUE(std::filesystem::exists(dir() / "sim-xxvzxxx" / "C1.har"));
  wipe();
  kvrwcsscr('r', 1, e);
  EXPECT_EQ(values(1), before);
  c1[0] = -1.0F;
  to_storage();
  kvrwcsscr('w', 1, e);  // written afresh
  wipe();
  kvrwcsscr('r', 1, e);
  EXPECT_EQ(values(1)[0], -1.0F);
}

// The step results: with 'c' the condensed variables take theirs one after another; with 'b' the
// backsolved ones take theirs too.
TEST_F(WorkFiles, StepResultsIntoTheVariables) {
  vcstat(2) = "b";
  auto var = [&](std::int32_t v) {
    const vz::fview<float> a = storage->variables().array(v).view<float>();
    return std::vector<float>(a.data(), a.data() + a.size());
  };
  const std::vector<float> condensed{0.5F, 1.5F, 2.5F};
  kvspdv('c', numvc, vcstat, condensed, e);
  EXPECT_EQ(var(1), condensed);
  EXPECT_EQ(var(2), v2);
  const std::vector<float> all{1, 2, 3, 4, 5, 6, 7};
  kvspdv('b', numvc, vcstat, all, e);
  EXPECT_EQ(var(1), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(var(2), (std::vector<float>{4, 5, 6, 7}));
  EXPECT_EQ(model_stop_code([&] { kvspdv('x', numvc, vcstat, all, e); }), 4);
  EXPECT_NE(out().find("E-Unexpected ACTION"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
