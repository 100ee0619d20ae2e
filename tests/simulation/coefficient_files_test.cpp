// The SLC, UDC, temporary UDC, CVL and AVC files: their heads, value headers and long names, which
// coefficients each pass writes, when each file is closed; read back through the project's readers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "record_fixture.hpp"
#include "simulation/coefficient_files.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;
using vz::records_test::RecordTest;

class CoefficientFiles : public RecordTest {
 protected:
  // The SLC file as the run-file set-up leaves it: open, new.
  void open_slc(const std::string& name = "run.slc") {
    kvslc1::slcun = open_har(name, "new");
    kvslc1::slcop = true;
    kvrun1::slcfil = name;
  }
  void first_pass_slc(std::int32_t numucs = 6) {
    kvrun1::fstpas = true;
    kvwacv("all", "slc", 0, "", 0, 1, numucs, true, true, 0, false, true, e);
  }
  // Closes the SLC file and opens it for reading.
  std::int32_t reread(const std::string& name, std::int32_t unit) {
    clnwhf(unit, "keep", e);
    return open_har(name, "old");
  }
  static std::string label70(const std::string& head, const std::string& label) {
    std::string s = head + " " + label + std::string(80 - label.size(), ' ');
    s.resize(70);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

TEST_F(CoefficientFiles, HeaderNamesOfUpdatedValuesAndTemporaryUdcNames) {
  const std::vector<std::pair<std::int32_t, const char*>> names{
      {7, "U007"}, {283, "U283"}, {1283, "V283"}, {6000, "[000"}, {7000, "A000"}, {23999, "Q999"}, {24999, "T999"}};
  for (const auto& [n, h] : names) EXPECT_EQ(slc_updated_header(n).value_or("none"), h) << n;
  EXPECT_FALSE(slc_updated_header(25000).has_value());
  EXPECT_EQ(temporary_udc_name("sim.UDC", 2), "sim.uc6");
  EXPECT_EQ(temporary_udc_name("dir/sim.udc", 1), "dir/sim.uc5");
  EXPECT_EQ(temporary_udc_name("sim", 3), "sim.uc7");
}

// The first pass writes the whole head and every calculated coefficient's values; the file stays
// open (no post-simulation job) to be closed with the run's other files.
TEST_F(CoefficientFiles, SlcFileHeadAndPreSimulationValues) {
  open_slc();
  vzseha("on", e);
  first_pass_slc();
  EXPECT_EQ(echo_now(), "on");
  EXPECT_TRUE(kvslc1::slcop);
  EXPECT_TRUE(kvslc1::kpslc);
  EXPECT_NE(out().find(" (Writing the Solution Coefficients (SLC) file.)"), std::string::npos);
  const std::int32_t u = reread("run.slc", kvslc1::slcun);
  std::string ln;
  EXPECT_EQ(ints(u, "VRNO", &ln), std::vector<std::int32_t>{6});
  EXPECT_EQ(ln, "SLC version number");
  EXPECT_EQ(ints(u, "SZUB"), (std::vector<std::int32_t>{4, 5, 3, 4, 3}));
  EXPECT_EQ(ints(u, "SSZ ", &ln), (std::vector<std::int32_t>{3, 4, 2, 3, 2}));
  EXPECT_EQ(ln, "SSZ - set sizes");
  EXPECT_EQ(texts(u, "STNM"), (std::vector<std::string>{"REG         ", "COM         ", "SUB         ", "COM3        ", "SEC         "}));
  EXPECT_EQ(texts(u, "ELST"), (std::vector<std::string>{"k", "k", "k", "k", "u"}));
  EXPECT_EQ(ints(u, "ELAD"), (std::vector<std::int32_t>{1, 4, 8, 10, 13}));
  const auto stel = texts(u, "STEL");
  ASSERT_EQ(stel.size(), 12U);  // up to the last known element: 10 + 3 - 1
  EXPECT_EQ(stel[6], "food        ");
  EXPECT_EQ(texts(u, "LSTL")[4].substr(0, 13), "Manufacturing");
  EXPECT_EQ(ints(u, "SSMP"), (std::vector<std::int32_t>{2, 3, 1, 2, 3}));
  EXPECT_EQ(ints(u, "SSMS"), (std::vector<std::int32_t>{1, 3, 6}));
  EXPECT_EQ(ints(u, "SSLS"), (std::vector<std::int32_t>{3, 4}));
  EXPECT_EQ(ints(u, "SSBS"), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(texts(u, "RDTX"), (std::vector<std::string>{"s", "n"}));
  EXPECT_EQ(texts(u, "RDLN")[1].substr(0, 11), "Second read");
  EXPECT_EQ(ints(u, "LCNH"), std::vector<std::int32_t>{6});
  EXPECT_EQ(ints(u, "CSNI"), (std::vector<std::int32_t>{2, 1, 1, 0, 1, 1}));
  EXPECT_EQ(ints(u, "CSSN"), (std::vector<std::int32_t>{1, 2, 1, 1, 1, 1}));
  EXPECT_EQ(ints(u, "CSMD"), (std::vector<std::int32_t>{0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(texts(u, "CSTP"), (std::vector<std::string>{"r", "i", "s", "r", "i", "r"}));
  EXPECT_EQ(texts(u, "IGPS"), (std::vector<std::string>{"n", "n", "y"}));
  EXPECT_EQ(texts(u, "CSCL").size(), 6U);
  EXPECT_EQ(reals(u, "0001", {3, 4}, &ln), c1);
  EXPECT_EQ(ln, label70("C1", "Label of C1"));
  EXPECT_EQ(ints(u, "0002"), ci);  // an integer coefficient of at most two arguments stays integer
  EXPECT_EQ(reals(u, "0004", {1}), csc);
  EXPECT_EQ(reals(u, "0006", {3}), cu);
  EXPECT_TRUE(has(u, "0003"));
}

// With system coefficients left out the UDC file covers the model's own coefficients, and says so;
// CSCL still covers all. In post-simulation pass 1 of a job without pass 3 the file is closed.
TEST_F(CoefficientFiles, UdcFileOfTheModelsOwnCoefficients) {
  const std::int32_t udc = open_har("run.udc", "new");
  kvrun1::fstpas = false;
  psimmod1::postsimpass1 = psimmod1::dopostsimpass1 = true;
  cscalc(2) = "n";  // not calculated: no value header
  kvwacv("all", "udc", udc, "run.udc", 0, 1, 4, true, false, 0, false, false, e);
  EXPECT_NE(out().find(" (Writing post-simulation values of all Coefficients to UDC file.)"), std::string::npos);
  EXPECT_FALSE(vz::io::is_open(udc));
  const std::int32_t u = open_har("run.udc", "old");
  EXPECT_EQ(ints(u, "LCNH"), std::vector<std::int32_t>{4});
  EXPECT_EQ(texts(u, "CSNM").size(), 4U);
  EXPECT_EQ(texts(u, "CSCL").size(), 6U);
  EXPECT_TRUE(has(u, "0001"));
  EXPECT_FALSE(has(u, "0002"));
  EXPECT_TRUE(has(u, "0004"));
  EXPECT_FALSE(has(u, "0005"));
  EXPECT_FALSE(has(u, "0006"));
}

// A model with post-simulation statements: pass 1 adds the updated values under U001 ..., pass 3
// the set tables and the post-simulation coefficients, and closes the file.
TEST_F(CoefficientFiles, SlcFileCompletedByThePostSimulationJob) {
  open_slc();
  cspostsim(6) = "y";
  psimmod1::dopostsimpass1 = psimmod1::dopostsimpass2 = psimmod1::dopostsimpass3 = true;
  kvrun1::fstpas = true;
  kvwacv("notstss", "slc", 0, "", 0, 1, 6, false, true, 0, false, true, e);
  EXPECT_TRUE(kvslc1::slcop);
  EXPECT_FALSE(kvslc1::kpslc);
  kvrun1::fstpas = false;
  psimmod1::postsimpass1 = true;
  c1[0] = 99.0F;  // the updated value
  to_storage();
  kvwacv("none", "slc", 0, "", 0, 1, 6, false, false, 0, false, true, e);
  EXPECT_TRUE(kvslc1::slcop);
  psimmod1::postsimpass1 = false;
  psimmod1::postsimpass3 = true;
  kvwacv("juststss", "slc", 0, "", 0, 1, 6, true, false, 0, false, true, e);
  EXPECT_NE(out().find(" (Completing the Solution Coefficients (SLC) file.)"), std::string::npos);
  EXPECT_FALSE(kvslc1::slcop);
  EXPECT_TRUE(kvslc1::kpslc);
  EXPECT_FALSE(vz::io::is_open(kvslc1::slcun));
  const std::int32_t u = open_har("run.slc", "old");
  std::string ln;
  EXPECT_EQ(reals(u, "0001", {3, 4})[0], 11.0F);
  const auto updated = reals(u, "U001", {3, 4}, &ln);
  EXPECT_EQ(updated[0], 99.0F);
  EXPECT_EQ(ln, label70("[Updated] C1", "Label of C1"));
  EXPECT_FALSE(has(u, "U006"));
  EXPECT_EQ(reals(u, "0006", {3}, &ln), cu);
  EXPECT_EQ(ln, label70("CU [Postsim]", "Label of CU"));
  EXPECT_TRUE(has(u, "STNM"));
  EXPECT_TRUE(has(u, "VRNO"));
}

TEST_F(CoefficientFiles, NewSlcFileDeletedWhenTheUserSaidNo) {
  open_slc();
  kvslc2::delnewslc = true;
  kvrun1::fstpas = false;
  psimmod1::postsimpass3 = psimmod1::dopostsimpass3 = true;
  kvwacv("juststss", "slc", 0, "", 0, 1, 6, false, false, 0, false, true, e);
  EXPECT_NE(out().find("Closing and deleting new SLC file"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir() / "run.slc"));
  EXPECT_FALSE(kvslc1::slcop);
}

// With complementarities the SLC file stays open for their information.
TEST_F(CoefficientFiles, ComplementaritiesKeepTheSlcFileOpen) {
  open_slc();
  kvrun1::fstpas = false;
  psimmod1::postsimpass3 = psimmod1::dopostsimpass3 = true;
  kvwacv("juststss", "slc", 0, "", 0, 1, 6, false, false, 2, false, true, e);
  EXPECT_TRUE(kvslc1::slcop);
  EXPECT_TRUE(vz::io::is_open(kvslc1::slcun));
}

TEST_F(CoefficientFiles, TemporaryUdcFileHoldsValuesOnly) {
  cspostsim(4) = "y";
  kvwacv("all", "udctmp", 0, "sim.UDC", 0, 2, 6, false, false, 0, false, true, e);
  EXPECT_NE(out().find(" (Writing Coefficient values to temporary UDC file.)"), std::string::npos);
  const std::int32_t u = open_har("sim.uc6", "old");
  EXPECT_FALSE(has(u, "VRNO"));
  EXPECT_FALSE(has(u, "SSZ "));
  EXPECT_EQ(reals(u, "0001", {3, 4}), c1);
  EXPECT_FALSE(has(u, "0004"));
  EXPECT_TRUE(has(u, "0006"));
}

TEST_F(CoefficientFiles, CvlFileOfARunWithoutSimulation) {
  kvslc1::slcun = open_har("run.cvl", "new");
  kvslc1::slcop = false;
  kvwacv("all", "slc", 0, "", 0, 1, 6, true, true, 0, true, true, e);
  EXPECT_NE(out().find("CVL (Coefficient Values) file [for Dissectra] is"), std::string::npos);
  EXPECT_NE(out().find(" (Writing the Coefficient Values (CVL) file.)"), std::string::npos);
  EXPECT_FALSE(vz::io::is_open(kvslc1::slcun));
  const std::int32_t u = open_har("run.cvl", "old");
  EXPECT_EQ(ints(u, "VRNO"), std::vector<std::int32_t>{6});
  EXPECT_EQ(reals(u, "0006", {3}), cu);
}

// Nothing is written: no SLC file and no CVL file asked for; the accurate run of a complementarity
// simulation; "top" writes only the head; "avc" in pass 1 only the head; not allocated: skipped.
TEST_F(CoefficientFiles, CallsThatWriteLittleOrNothing) {
  kvwacv("all", "slc", 0, "", 0, 1, 6, true, true, 0, false, true, e);
  EXPECT_FALSE(vz::is_error(e));

  open_slc("acc.slc");
  cplog1::cpdoac = true;
  vzseha("local", e);
  first_pass_slc();
  EXPECT_EQ(echo_now(), "local");
  cplog1::cpdoac = false;
  std::int32_t u = reread("acc.slc", kvslc1::slcun);
  EXPECT_FALSE(has(u, "VRNO"));

  open_slc("top.slc");
  kvwacv("all", "top", 0, "", 0, 1, 6, false, true, 0, false, true, e);
  EXPECT_EQ(echo_now(), "local");
  u = reread("top.slc", kvslc1::slcun);
  EXPECT_TRUE(has(u, "VRNO"));
  EXPECT_FALSE(has(u, "0001"));

  const std::int32_t avc = open_har("run.avc", "new");
  kvrun1::fstpas = false;
  psimmod1::postsimpass1 = true;
  kvwacv("notstss", "avc", 0, "", avc, 1, 6, false, false, 0, false, true, e);
  EXPECT_EQ(echo_now(), "local");
  u = reread("run.avc", avc);
  EXPECT_TRUE(has(u, "CSNM"));
  EXPECT_FALSE(has(u, "SSZ "));
  EXPECT_FALSE(has(u, "0001"));

  psimmod1::postsimpass1 = false;
  open_slc("gap.slc");
  storage->coefficients().array(1).release();
  csisallocated(1) = false;
  first_pass_slc();
  u = reread("gap.slc", kvslc1::slcun);
  EXPECT_FALSE(has(u, "0001"));
  EXPECT_TRUE(has(u, "0002"));
}

TEST_F(CoefficientFiles, Refusals) {
  struct Case {
    const char* what;
    const char* stssact;
    const char* acttp;
    bool csow3;
    const char* message;
  };
  const Case cases[] = {
      {"tables", "some", "slc", false, "E-Unexpected STSSACT:some"},
      {"action", "all", "slcx", false, "E-Unexpected ACTTP: slcx"},
      {"work-file flag of a calculated coefficient", "all", "slc", true, "E-CSCALC,CSOW mismatch"},
  };
  for (const Case& c : cases) {
    open_slc();
    csow(3) = c.csow3;
    EXPECT_EQ(model_stop_code([&] { kvwacv(c.stssact, c.acttp, 0, "", 0, 1, 6, false, true, 0, false, true, e); }), 4)
        << c.what;
    EXPECT_NE(out().find(c.message), std::string::npos) << c.what << out();
    clear_output();
  }
  // The temporary UDC file cannot be made.
  EXPECT_EQ(model_stop_code([&] { kvwacv("all", "udctmp", 0, "no/such/dir/sim.udc", 0, 1, 6, false, false, 0, false,
                                         true, e); }),
            1);
  EXPECT_NE(out().find("E-Could not open temporary UDC file"), std::string::npos);
}

// ---- The AVC file ----

class AvcFile : public CoefficientFiles {
 protected:
  // SLC file with the values before, UDC file with the values after, both closed; the AVC file open.
  std::int32_t prepare(const std::vector<float>& c1_after) {
    csow(3) = true;  // the coefficient of strings is not handled
    cscalc(3) = "n";
    open_slc();
    first_pass_slc();
    clnwhf(kvslc1::slcun, "keep", e);
    kvslc1::slcop = false;
    const std::int32_t udc = open_har("run.udc", "new");
    c1 = c1_after;
    ci = {1, 2, 3};
    csc = {44.0F};
    to_storage();
    kvrun1::fstpas = false;
    psimmod1::postsimpass1 = true;
    kvwacv("all", "udc", udc, "run.udc", 0, 1, 6, false, false, 0, false, true, e);  // closes the UDC file
    return open_har("run.avc", "new");
  }
};

TEST_F(AvcFile, AveragesOfTheModelsOwnCoefficients) {
  const std::vector<float> before = c1;
  std::vector<float> after(12);
  for (std::size_t k = 0; k < 12; ++k) after[k] = before[k] * 3.0F + 0.1F;
  cspostsim(5) = "y";  // MAP: of the post-simulation part, not averaged
  const std::int32_t avc = prepare(after);
  kvwavc("run.udc", avc, "run.slc", 5, e);  // CU (6) counts as a system coefficient
  EXPECT_NE(out().find(" (Writing Average values of all Coefficients to AVC file.)"), std::string::npos);
  EXPECT_FALSE(vz::io::is_open(avc));
  const std::int32_t u = open_har("run.avc", "old");
  std::string ln;
  const auto avg = reals(u, "0001", {3, 4}, &ln);
  for (std::size_t k = 0; k < 12; ++k)
    EXPECT_EQ(avg[k], static_cast<float>((static_cast<double>(before[k]) + static_cast<double>(after[k])) * 0.5)) << k;
  EXPECT_EQ(ln, "C1            (Average values)");
  EXPECT_EQ(ints(u, "0002"), (std::vector<std::int32_t>{7, -8, 9}));  // integers keep their values before
  EXPECT_EQ(reals(u, "0004", {1}), std::vector<float>{43.0F});
  std::int32_t n = 0;
  hahmd1(u, "0004", n, e);
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(has(u, "0005"));
  EXPECT_FALSE(has(u, "0006"));
  EXPECT_FALSE(vz::is_error(e));
}

// An overflow in one average does not stop the others; the run stops once the file is complete.
TEST_F(AvcFile, ArithmeticProblemStopsOnlyAfterTheFileIsComplete) {
  c1[0] = -std::numeric_limits<float>::infinity();
  to_storage();
  std::vector<float> after = c1;
  after[0] = std::numeric_limits<float>::infinity();
  const std::int32_t avc = prepare(after);
  EXPECT_EQ(model_stop_code([&] { kvwavc("run.udc", avc, "run.slc", 6, e); }), 1);
  EXPECT_NE(out().find("E-Arithmetic problem encountered during routine KVWAVC"), std::string::npos) << out();
  EXPECT_NE(out().find("  to find updated values of coefficient \"C1\"."), std::string::npos);
  const std::int32_t u = open_har("run.avc", "old");
  EXPECT_TRUE(std::isnan(reals(u, "0001", {3, 4})[0]));
  EXPECT_TRUE(has(u, "0006"));
}

TEST_F(AvcFile, Refusals) {
  const std::int32_t avc = prepare(c1);
  EXPECT_EQ(model_stop_code([&] { kvwavc("run.udc", avc, "none.slc", 6, e); }), 1);
  EXPECT_NE(out().find("E-Unable to reopen SLC file"), std::string::npos);
  const std::int32_t avc2 = open_har("two.avc", "new");
  EXPECT_EQ(model_stop_code([&] { kvwavc("none.udc", avc2, "run.slc", 6, e); }), 1);
  EXPECT_NE(out().find("E-Unable to reopen UDC file"), std::string::npos);
  const std::int32_t avc3 = open_har("three.avc", "new");
  EXPECT_EQ(model_stop_code([&] { kvwavc("run.udc", avc3, "run.slc", 6, e); }), 4);  // CS holds strings
  EXPECT_NE(out().find("E-Unexpected CSTP: s"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
