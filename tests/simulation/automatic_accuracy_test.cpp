// Automatic accuracy at the end of one attempt: acceptance, the next length, redos, the minimum
// length, the command-line test settings, the XAC and AAL files, and the PNS work file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/kvdebg.hpp"
#include "core/vz_output.hpp"
#include "multistep_fixture.hpp"
#include "simulation/automatic_accuracy.hpp"
#include "simulation/multistep_support.hpp"

namespace vz::multistep_test {
namespace VZ_TEST_FILE {
namespace {

using ints = std::vector<i32>;

class AutomaticAccuracy : public MultistepTest {
 protected:
  void SetUp() override {
    MultistepTest::SetUp();
    set_up_run("gragg", {2, 4, 6});
    acc.acctst = 's';
  }
  accuracy_settings acc;
  accuracy_test_settings tests;
  double sidone = 0.0, silen = 0.25, sitot = 0.25;
  bool accok = false, accstp = false;
  const ints none = ints(21, 0);
  // Ten solution components, `ok` of them with all figures right, the others with none.
  static ints figures(i32 ok) {
    ints v(21, 0);
    v[6] = ok;
    v[0] = 10 - ok;
    return v;
  }
  void attempt(const ints& vnpfig, bool rtsiok = true, i32 ksint = 1, i32 ksinta = 1, const char* method = "gragg") {
    kvacok(ksint, ksinta, acc, sidone, silen, sitot, none, vnpfig, rtsiok, method, accok, accstp, tests, e);
  }
};

// The next length after an accepted attempt (growth 1 + (pcok - accpc) / 100, at most 2) or after a
// failed one (max(1 / 2.5, pcok / accpc / 1.5) of it, or 0.6 of it when nothing was measured).
TEST_F(AutomaticAccuracy, NextLength) {
  struct row {
    i32 ok;
    float accpc;
    i32 debug55;
    bool rtsiok;
    bool accepted;
    double factor;
  };
  const row rows[] = {
      {10, 80.0F, 0, true, true, 1.2},                      // pcok 100
      {8, 80.0F, 0, true, true, 1.0},                       // pcok exactly accpc
      {10, 100.0F, 0, true, true, 1.0 * 1.02},              // all right with 100 % asked
      {7, 50.0F, 1, true, true, 1.0 + 2.0 * 20.0 / 50.0},   // debug switch 55
      {10, 20.0F, 1, true, true, 2.0},                      // capped
      {0, 80.0F, 0, true, false, 1.0 / 2.5},
      {6, 80.0F, 0, true, false, std::max(1.0 / 2.5, 60.0 / 80.0 / 1.5)},
      {10, 80.0F, 0, false, false, 0.6},                    // nothing measured
  };
  for (const row& r : rows) {
    clear_output();
    acc.accpc = r.accpc;
    kvdebg::debg(55) = r.debug55;
    sidone = 0.25;
    silen = 0.25;
    sitot = 0.5;
    accok = true;
    for (i32 j = 1; j <= ncomp; ++j) {
      dxinc5::endsol(j) = 5.0F;
      dxinc5::pndsol(j) = 1.0F;
    }
    attempt(figures(r.ok), r.rtsiok);
    ASSERT_FALSE(vz::is_error(e)) << e.view();
    EXPECT_EQ(accok, r.accepted) << r.ok;
    EXPECT_FALSE(accstp);
    const double want = std::max(0.25 * r.factor, 0.0);
    EXPECT_NEAR(silen, want, 1e-6) << r.ok << " " << r.accpc;
    if (r.accepted) {
      EXPECT_DOUBLE_EQ(sidone, 0.5);
      EXPECT_DOUBLE_EQ(sitot, 0.5 + silen);
      EXPECT_EQ(dxinc5::pndsol(1), 5.0F);  // kept as the base of the next subinterval
      EXPECT_TRUE(said(" Accuracy for subinterval 1 is sufficient - accuracy was "));
      EXPECT_TRUE(said("  which means about " + multistep::real_text(50.0) + " percent of the simulation is done.)"));
    } else {
      EXPECT_DOUBLE_EQ(sidone, 0.25);
      EXPECT_DOUBLE_EQ(sitot, 0.25 + silen);
      EXPECT_EQ(dxinc5::endsol(1), 1.0F);  // back to the last accepted subinterval
      EXPECT_EQ(said("not sufficient - accuracy was"), r.rtsiok);
      EXPECT_TRUE(said(" Reducing subinterval length from " + multistep::real_text(0.25) + " to "));
      EXPECT_TRUE(said(" [Have completed about " + multistep::real_text(25.0) + " percent of the simulation.]"));
    }
  }
}

// Nothing tested: accepted, with a warning that no accuracy was checked.
TEST_F(AutomaticAccuracy, NothingTestedIsSaid) {
  acc.acctst = 'd';
  attempt(figures(0));
  EXPECT_TRUE(accok);
  EXPECT_TRUE(said("%%WARNING. Nothing was tested for accuracy in subinterval 1,"));
  EXPECT_FALSE(said("is sufficient - accuracy was"));
  EXPECT_NEAR(silen, 0.25 * 1.2, 1e-7);
}

TEST_F(AutomaticAccuracy, LastSubintervalAndTheEnd) {
  sidone = 0.7;
  silen = 0.2;
  sitot = 0.9;
  attempt(figures(10));
  EXPECT_TRUE(accok);
  EXPECT_DOUBLE_EQ(sitot, 1.0);
  EXPECT_NEAR(silen, 0.1, 1e-12);
  EXPECT_TRUE(said(" Subinterval length set at " + multistep::real_text(0.1)));
  EXPECT_TRUE(said(" (hopefully the last subinterval)."));
  attempt(figures(10), true, 2, 2);
  EXPECT_DOUBLE_EQ(sidone, 1.0);
  EXPECT_TRUE(said(" (Now have completed the whole simulation.)"));
}

TEST_F(AutomaticAccuracy, MinimumLength) {
  acc.minsil = 0.01F;
  // A redo that would fall below the minimum is done at the minimum.
  silen = sitot = 0.02;
  attempt(figures(0));
  EXPECT_FALSE(accok);
  EXPECT_NEAR(silen, 0.01, 1e-9);
  // It fails again: stop.
  attempt(figures(0), true, 1, 2);
  EXPECT_TRUE(accstp);
  EXPECT_TRUE(said(" %% Stopping since this subinterval not ok yet it has"));
  // Or go on at the minimum length.
  acc.minsfl = 'c';
  accstp = false;
  attempt(figures(0), true, 1, 3);
  EXPECT_TRUE(accok);
  EXPECT_FALSE(accstp);
  EXPECT_NEAR(silen, 0.01, 1e-9);
  EXPECT_TRUE(said("  since this subinterval had minumum allowed length."));
  acc.minsfl = 'x';
  accok = false;
  EXPECT_EQ(model_stop_code([&] { attempt(figures(0), true, 2, 4); }), 4);
  EXPECT_TRUE(said("E-Unexpected MINSFL"));
}

// The command-line settings fail a passing attempt, each at most once.
TEST_F(AutomaticAccuracy, TestSettings) {
  tests.fail_si_set = true;
  tests.fail_si = 2;
  attempt(figures(10), true, 1, 1);
  EXPECT_TRUE(accok);
  attempt(figures(10), true, 2, 2);
  EXPECT_FALSE(accok);
  EXPECT_TRUE(said(" [This subinterval deemed not sufficiently accurate (command line).]"));
  attempt(figures(10), true, 2, 3);
  EXPECT_TRUE(accok);

  tests = {};
  tests.fail_sia_set = true;
  tests.fail_sia = 5;
  attempt(figures(10), true, 3, 5);
  EXPECT_FALSE(accok);

  tests = {};
  tests.fail_last_set = true;
  sidone = 0.9;
  silen = 0.1;
  sitot = 1.0;
  clear_output();
  attempt(figures(10), true, 4, 6);
  EXPECT_FALSE(accok);
  EXPECT_TRUE(said(" [This subinterval (would have been the last) deemed"));
  silen = 0.1;
  sitot = 1.0;
  attempt(figures(10), true, 4, 7);
  EXPECT_TRUE(accok);
  EXPECT_TRUE(tests.fail_last_done);
}

// A redo cuts the XAC file back to the report of the redone subinterval; an accepted subinterval
// adds a line to the AAL file.
TEST_F(AutomaticAccuracy, XacAndAalFiles) {
  vzuni2("new", kvun1::slxun, "SLXUN", e);
  open_text(kvun1::slxun, "run.xac");
  for (const char* line : {"Head", "Method. Gragg", " report for SUBINTERVAL number 1", "first",
                           " for SUBINTERVAL number 2", "second"})
    vz_output::vz_to_out('f', kvun1::slxun, line);
  kvlg1::slxop = true;
  kvaal1::aalfil = (dir() / "run.aal").string();
  kvaal2::doaal = true;
  write_file("run.aal", " Subinterval 1. Completed earlier.\n");
  silen = sitot = 0.5;
  attempt(figures(0), true, 2, 3);
  vz::io::close(kvun1::slxun);
  const std::vector<std::string> lines = vz::output_test::lines_of(read_file(dir() / "run.xac"));
  ASSERT_GE(lines.size(), 3U);
  EXPECT_EQ(lines[3], "first");
  EXPECT_EQ(lines[4], " [Next subinterval was redone. Subinterval length reduced to " + multistep::real_text(0.2) + ".]");
  EXPECT_EQ(lines.size(), 6U);  // the note and a blank line take the place of subinterval 2's report

  kvlg1::slxop = false;
  attempt(figures(10), true, 2, 4);
  attempt(figures(10), true, 3, 5);
  const std::vector<std::string> aal = vz::output_test::lines_of(read_file(dir() / "run.aal"));
  ASSERT_EQ(aal.size(), 3U);  // appended
  EXPECT_EQ(aal[0], " Subinterval 1. Completed earlier.");
  EXPECT_TRUE(aal[1].starts_with(" Subinterval 2. Completed " + multistep::real_text(20.0) + " percent. ")) << aal[1];
  EXPECT_TRUE(aal[2].starts_with(" Subinterval 3. Completed " + multistep::real_text(44.0) + " percent. ")) << aal[2];
}

// The PNS work file: zero blocks at the start, the ENS blocks after an accepted subinterval.
TEST_F(AutomaticAccuracy, PnsWorkFile) {
  open_work_files();
  dxinc5::kxcol = ncomp;
  kvceps(true, false, 1, e);
  for (i32 j = 1; j <= ncomp; ++j) dxinc5::endsol(j) = static_cast<float>(j);
  multistep::put_ints("TEST", kvun1::ensun, {0}, e);
  multistep::put_reals(kvun1::ensun, dxinc5::endsol.data(), ncomp, e);
  kvceps(true, false, 2, e);  // a redo with automatic accuracy: nothing
  vz::io::rewind(kvun1::pnsun);
  ints head(2, -1);
  std::vector<float> v(ncomp + 1);
  i32 n = 0;
  multistep::get_ints("TEST", kvun1::pnsun, head, e);
  multistep::get_reals(kvun1::pnsun, v.data(), ncomp + 1, "MBNCOL", n, e);
  EXPECT_EQ(head, (ints{0, 0}));
  EXPECT_EQ(v[0], 0.0F);
  kvceps(true, true, 2, e);
  vz::io::rewind(kvun1::pnsun);
  multistep::get_ints("TEST", kvun1::pnsun, head, e);
  multistep::get_reals(kvun1::pnsun, v.data(), ncomp + 1, "MBNCOL", n, e);
  EXPECT_EQ(head, (ints{0, 2}));
  EXPECT_EQ(n, ncomp);
  EXPECT_EQ(v[ncomp - 1], static_cast<float>(ncomp));
  EXPECT_EQ(dxinc5::pndsol(ncomp), static_cast<float>(ncomp));
  ASSERT_FALSE(vz::is_error(e)) << e.view();
  // Without automatic accuracy the block names the subinterval before.
  kvceps(false, false, 3, e);
  vz::io::rewind(kvun1::pnsun);
  multistep::get_ints("TEST", kvun1::pnsun, head, e);
  EXPECT_EQ(head, (ints{0, 2}));

  vz::io::rewind(kvun1::ensun);
  multistep::put_ints("TEST", kvun1::ensun, {4}, e);
  EXPECT_EQ(model_stop_code([&] { kvceps(true, true, 2, e); }), 4);
  EXPECT_TRUE(said("E-Unexepcted SubtNoRead (ENSUN)"));
  set_up_run("gragg", {2, 4, 6});
  EXPECT_EQ(model_stop_code([&] { kvceps(true, true, 2, e); }), 1);
  EXPECT_TRUE(said("E - ENSUN,PNSUN not open"));
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::multistep_test
