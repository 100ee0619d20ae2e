// The data files by logical name over three logical files of a small table: BASE (read, its data
// updated), PARAM (read, nothing of it updated) and OUT (written). Their actual names from the
// Command file, the slots and states they end in, the conflicts between names (compared exactly,
// as file names are case-sensitive here, or ignoring case where they are not), the report-file
// lines, and the test creation of the updated and intermediate versions.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "command/data_files.hpp"
#include "command/file_checks.hpp"
#include "command/run_areas.hpp"
#include "command_support.hpp"
#include "core/io_runtime.hpp"
#include "core/nd_random_number.hpp"
#include "core/os_seam.hpp"
#include "core/platform_constants.hpp"
#include "run/creation_info.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/har_files.hpp"
#include "model/kxkvcom1.hpp"
#include "run/command_line.hpp"
#include "run/mslave.hpp"
#include "run/open_files.hpp"
#include "command/close_files.hpp"
#include "core/seq_files.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;
namespace fs = std::filesystem;

class DataFiles : public vz::test::CommandTest {
 protected:
  vz::errmes_t e;
  kvoadf_settings s;

  void SetUp() override {
    CommandTest::SetUp();
    ::setenv("TEMP", dir().c_str(), 1);
    nd_random_number::seed_from(12345, 678910);
    vzscmp(e);
    vz::ftext<70> releas;
    relinf(releas, e);
    allfl(5, e);
    numfl = 3;
    const char* names[] = {"BASE", "PARAM", "OUT"};
    const char* types[] = {"old", "old", "new"};
    const char* updated[] = {"y", "n", "n", "n"};
    for (std::int32_t i = 1; i <= 3; ++i) {
      fllnam(i) = names[i - 1];
      fltyp(i) = types[i - 1];
      flfm(i) = "h";
      flsm(i) = true;
    }
    for (std::int32_t i = 1; i <= 4; ++i) fludst(i) = updated[i - 1];
    s.pgdoud = s.doud = s.pgdowr = s.pgdsim = true;
    s.prognv = "<test program>";
    dxinc5::nmstsl = 2;
    dxinc5::mstsl[1] = 2;
    dxinc5::mstsl[2] = 4;
    dxinc1::method = "gragg";
    kvrun1::nsint = 2;
    header_array_file("base.har");
    header_array_file("param.har");
  }
  void TearDown() override {
    ::unsetenv("TEMP");
    CommandTest::TearDown();
  }
  void header_array_file(const std::string& name) {
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, name, "new", "header", ok, e);
    const std::int32_t v = 7;
    putiv(u, "SEVN", &v, 1, 1, 1, 1, "seven", e);
    clnwhf(u, "keep", e);
    vzunit("end", u, e);
  }
  void command(const std::string& text) {
    load(text);
    vzbas1_variables::cmdfil = "t.cmf";
    vzscmf(true, e);
    vzsrec(false, e);
  }
  std::set<std::string> files() const {
    std::set<std::string> f;
    for (const auto& x : fs::directory_iterator(dir())) f.insert(x.path().filename().string());
    return f;
  }
};

const std::string named = "file BASE = base.har ;\nfile PARAM = param.har ;\nfile OUT = out.har ;\n"
                          "updated file BASE = <cmf>-base.upd ;\n";

TEST_F(DataFiles, NamesSlotsAndStates) {
  command(named);
  const std::string before = read_file(dir() / "base.har");
  kvoadf(s, e);
  // Originals read and closed again; the new file created, given its creation information, closed.
  EXPECT_EQ(afn(1, 1), "base.har");
  EXPECT_EQ(afs(1, 1), "k");
  EXPECT_EQ(afs(2, 1), "k");
  EXPECT_EQ(afn(3, 1), "out.har");
  EXPECT_EQ(afs(3, 1), "d");
  EXPECT_TRUE(fs::exists(dir() / "out.har"));
  EXPECT_EQ(kvrun1::lfnord, 0);
  // The updated version of BASE, test-created and settled.
  EXPECT_EQ(afn(1, 2), "t-base.upd");
  EXPECT_EQ(afs(1, 2), "n");
  EXPECT_TRUE(fs::exists(dir() / "t-base.upd"));
  // Its intermediate versions, named from the updated name; those the run needs (5, 6 for two
  // calculations, 8 for the second subinterval) settled, the others untouched.
  for (std::int32_t k = 3; k <= 9; ++k) EXPECT_EQ(afn(1, k), "t-base.ud" + std::to_string(k));
  for (std::int32_t k : {5, 6, 8}) EXPECT_EQ(afs(1, k), "n") << k;
  for (std::int32_t k : {3, 4, 7, 9}) EXPECT_NE(afs(1, k), "n") << k;
  // PARAM's original stands for its versions of later subintervals; OUT has no versions.
  EXPECT_EQ(afn(2, 8), "param.har");
  EXPECT_EQ(afn(2, 9), "param.har");
  EXPECT_TRUE(afn(2, 2).blank());
  for (std::int32_t k = 2; k <= 9; ++k) EXPECT_TRUE(afn(3, k).blank());
  // No test file of an intermediate version is left; the original is as it was.
  for (const auto& f : files()) EXPECT_EQ(f.find(".ud"), std::string::npos) << f;
  EXPECT_EQ(read_file(dir() / "base.har"), before);
}

TEST_F(DataFiles, IntermediateStemFromTheCommandFile) {
  command(named + "intermediate file BASE = mid ;\n");
  kvoadf(s, e);
  for (std::int32_t k = 3; k <= 9; ++k) EXPECT_EQ(afn(1, k), "mid.ud" + std::to_string(k));
}

TEST_F(DataFiles, ReportFileLines) {
  command(named);
  std::int32_t rptun = 0;
  vzunit("new", rptun, e);
  bool ok = false;
  opflpn(rptun, "report.txt", "new", "formatted", ok, e);
  vzsrpt(true, rptun, e);
  niouf::nioufl = 5;  // five files listed already
  kvoadf(s, e);
  vz::io::flush_all();
  const std::string r = read_file(vz::io::disk_path("report.txt"));
  auto line = [](std::int32_t n, const char* form, const char* use, const char* name) -> std::string {
    std::string l(45, ' ');
    const std::string num = "Lfile " + std::to_string(n) + " =";
    l.replace(0, num.size(), num);
    l.replace(14, 4, form);
    l.replace(19, 7, use);
    l.replace(27, std::string(name).size(), name);
    return std::string(vz::trim_right(l));
  };
  EXPECT_NE(r.find(std::string(line(6, "HA  ", "input  ", "BASE")) + "\nFile 6 = base.har"), std::string::npos) << r;
  EXPECT_NE(r.find(std::string(line(8, "HA  ", "output ", "OUT"))), std::string::npos) << r;
  EXPECT_NE(r.find(std::string(line(9, "HA  ", "updated", "BASE"))), std::string::npos) << r;
  EXPECT_NE(r.find("Number of IOU files = 9"), std::string::npos) << r;
}

struct refusal {
  const char* what;
  std::string text;
  std::function<void()> tables;  // changes to the table before the run
  bool case_insensitive;
  const char* message;
};

class DataFileRefusals : public DataFiles, public ::testing::WithParamInterface<refusal> {};

TEST_P(DataFileRefusals, StopBeforeAnyInputIsChanged) {
  const refusal& c = GetParam();
  if (c.case_insensitive) vz::os::current().system_name = [] { return std::string("windows"); };
  c.tables();
  command(c.text);
  const std::string base = read_file(dir() / "base.har"), param = read_file(dir() / "param.har");
  EXPECT_EQ(exit_code_of([&] { kvoadf(s, e); }), 1);
  EXPECT_NE(out().find(std::string("(") + c.message + ")"), std::string::npos) << out();
  EXPECT_EQ(read_file(dir() / "base.har"), base);
  EXPECT_EQ(read_file(dir() / "param.har"), param);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DataFileRefusals,
    ::testing::Values(
        refusal{"an old and a new file of one name", "file BASE = base.har ;\nfile PARAM = param.har ;\nfile OUT = base.har ;\n"
                "updated file BASE = u.upd ;\n", [] {}, false, "E-File name conflict"},
        refusal{"the same names differing in case where case does not count",
                "file BASE = base.har ;\nfile PARAM = param.har ;\nfile OUT = BASE.HAR ;\nupdated file BASE = u.upd ;\n", [] {},
                true, "E-File name conflict"},
        refusal{"a logical name given twice in different cases",
                "file base = base.har ;\nfile BASE = param.har ;\n", [] {}, false, "E-Original file name specified twice"},
        refusal{"an unknown logical name", "file BAS = base.har ;\n", [] {}, false, "E-Unknown logical file name"},
        refusal{"a data file without a name", "file BASE = base.har ;\nfile OUT = out.har ;\n", [] {}, false,
                "E-One data file not named"},
        refusal{"an updated version named like an original",
                "file BASE = base.har ;\nfile PARAM = param.har ;\nfile OUT = out.har ;\nupdated file BASE = param.har ;\n",
                [] {}, false, "E-Update file name same as orig file name"},
        refusal{"an updated version of a new file",
                "file BASE = base.har ;\nfile PARAM = param.har ;\nfile OUT = out.har ;\nupdated file OUT = o.upd ;\n", [] {},
                false, "E-Do not update NEW file"},
        refusal{"an updated version not named",
                "file BASE = base.har ;\nfile PARAM = param.har ;\nfile OUT = out.har ;\n", [] {}, false,
                "E-One updated data file not named"},
        refusal{"two updated versions of one name",
                "file BASE = base.har ;\nfile PARAM = param.har ;\nfile OUT = out.har ;\nupdated file BASE = u.upd ;\n"
                "updated file PARAM = u.upd ;\n",
                [] { fludst(2) = "y"; }, false, "E-Update file name problem"},
        refusal{"two updated versions with one stem",
                "file BASE = base.har ;\nfile PARAM = param.har ;\nfile OUT = out.har ;\nupdated file BASE = u.upd ;\n"
                "updated file PARAM = u.old ;\n",
                [] { fludst(2) = "y"; }, false, "E-Intermediate file name problem"},
        refusal{"an intermediate version named like an original",
                "file BASE = base.har ;\nfile PARAM = param.ud5 ;\nfile OUT = out.har ;\nupdated file BASE = param.upd ;\n",
                [] { std::filesystem::copy_file("param.har", "param.ud5"); }, false,
                "E-New file would replace an input file"}),
    [](const auto& info) {
      std::string n;
      for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST_F(DataFiles, NamesDifferingInCaseAreTwoFilesHere) {
  command("file BASE = base.har ;\nfile PARAM = param.har ;\nfile OUT = BASE.HAR ;\nupdated file BASE = u.upd ;\n");
  kvoadf(s, e);
  EXPECT_EQ(afs(3, 1), "d");
  EXPECT_TRUE(fs::exists(dir() / "BASE.HAR"));
}

TEST_F(DataFiles, FileCheckOfTheTable) {
  command(named);
  kvoadf(s, e);
  kvcfn(mmnfl, afn, 1, 2, e);  // a valid entry returns
  struct bad {
    std::int32_t a1, a2;
    const char* line;
    const char* message;
    int code;
  };
  for (const bad& b : {bad{0, 3, "KVFCN. ARG1=0, ARG2=3", "E-ARG1 problem", 4},
                       bad{1, 10, "KVFCN. ARG1=1, ARG2=10", "E-ARG2 problem", 4},
                       bad{1, 0, "KVFCN. ARG1=1, ARG2=0", "E-ARG2 problem", 4},
                       bad{3, 2, " [AFN(3,2) is blank.]", "E-AFN problem", 4}}) {
    clear_output();
    EXPECT_EQ(exit_code_of([&] { kvcfn(mmnfl, afn, b.a1, b.a2, e); }), b.code);
    EXPECT_NE(out().find(b.line), std::string::npos) << out();
    EXPECT_NE(out().find(b.message), std::string::npos) << out();
  }
}

TEST_F(DataFiles, DisplayFileNamedLikeADataFile) {
  command(named);
  kvoadf(s, e);
  // Closed, or named unlike every data file: nothing to say.
  kvntds(mmnfl, numfl, afn, fllnam, fltyp, false, "t-base.ud5", 10, e);
  kvntds(mmnfl, numfl, afn, fllnam, fltyp, true, "show.txt", 8, e);
  EXPECT_EQ(exit_code_of([&] { kvntds(mmnfl, numfl, afn, fllnam, fltyp, true, "t-base.ud5", 10, e); }), 1);
  EXPECT_NE(out().find(" %% The name of the intermediate file with logical name 'BASE'"), std::string::npos);
  EXPECT_NE(out().find("(E-Display file is same as for another file)"), std::string::npos);
  clear_output();
  EXPECT_EQ(exit_code_of([&] { kvntds(mmnfl, numfl, afn, fllnam, fltyp, true, "out.har", 7, e); }), 1);
  EXPECT_NE(out().find("The name of the output file with logical name 'OUT'"), std::string::npos);
}

TEST_F(DataFiles, HeaderUpdateFilesBeforeAnUpdatePhase) {
  command(named);
  kvoadf(s, e);
  // Something in the updated version from the start-up is replaced by a new empty file.
  std::filesystem::copy_file(dir() / "base.har", dir() / "t-base.upd", fs::copy_options::overwrite_existing);
  kvocuf(2, false, false, false, false, e);
  bool ok = false;
  std::int32_t u = 0;
  vzunit("new", u, e);
  opflpn(u, "t-base.upd", "old", "header", ok, e);
  ASSERT_TRUE(ok);
  EXPECT_FALSE(har_files::file_has_header(u, "SEVN"));
  // Slot 5 is only checked: every file in use needs its name there.
  kvocuf(5, false, false, false, false, e);
  afn(1, 5).clear();
  EXPECT_EQ(exit_code_of([&] { kvocuf(5, false, false, false, false, e); }), 4);
  EXPECT_NE(out().find("[AFN(1,5) is blank.]"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace

namespace {
namespace VZ_TEST_FILE {

// A Header Array file with the given headers in order (each one integer).
void headers_file(const std::string& name, const std::vector<std::string>& headers) {
  vz::errmes_t e;
  std::int32_t u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opflpn(u, name, "new", "header", ok, e);
  for (const auto& h : headers) {
    const std::int32_t v = 1;
    putiv(u, h, &v, 1, 1, 1, 1, "value", e);
  }
  clnwhf(u, "keep", e);
  vzunit("end", u, e);
}

std::vector<std::string> headers_of(const std::string& name) {
  vz::errmes_t e;
  std::int32_t u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opflpn(u, name, "old", "header", ok, e);
  std::vector<std::string> h = har_files::get_headers_on_file(u);
  clseq(u, "keep", e);
  vzunit("end", u, e);
  return h;
}

TEST_F(DataFiles, ClosingAfterEachPhase) {
  command(named);
  kvoadf(s, e);
  // A read of slot 4 of PARAM, then one of its original.
  bool ok = false;
  opflpn(kvrun1::rdun, "param.har", "old", "header", ok, e);
  kvrun1::lfnord = 2;
  kvrun1::rdfsno = 4;
  kvcdf('u', false, false, false, true, e);
  EXPECT_EQ(afs(2, 4), "d");
  EXPECT_EQ(kvrun1::lfnord, 0);
  opflpn(kvrun1::rdun, "param.har", "old", "header", ok, e);
  kvrun1::lfnord = 2;
  kvrun1::rdfsno = 1;
  kvcdf('c', false, false, false, true, e);
  EXPECT_EQ(afs(2, 1), "k");
  // A write of an intermediate version: the run wrote it ('d'); a servant keeps its own ('k').
  for (bool servant : {false, true}) {
    mslave::isslave = servant;
    opflpn(kvrun1::wrun, afn(1, 5).trimmed(), "new", "header", ok, e);
    kvrun1::lfnowr = 1;
    kvrun1::wrfsno = 5;
    kvrun1::lffowr = 'h';
    kvcdf('u', false, false, false, true, e);
    EXPECT_EQ(afs(1, 5), servant ? "k" : "d");
    EXPECT_EQ(kvrun1::lfnowr, 0);
    EXPECT_EQ(kvrun1::lffowr, ' ');
  }
  mslave::isslave = false;
  // The end of a subinterval without automatic accuracy only closes the units; an unknown phase
  // is an internal error.
  kvcdf('e', false, false, false, false, e);
  EXPECT_EQ(exit_code_of([&] { kvcdf('x', false, false, false, true, e); }), 4);
  EXPECT_NE(out().find("(E-Unexpected PHASE)"), std::string::npos);
}

TEST_F(DataFiles, FailedLastSubintervalMarksTheUpdatedFilesIncomplete) {
 try {
  command(named);
  kvoadf(s, e);
  kvrun1::ksint = kvrun1::nsint = 2;
  // The updated file as the writer leaves it: its data, then the creation information.
  headers_file("t-base.upd", {"DAT1", "DAT2", "XXCR"});
  kvcdf('e', false, false, true, true, e);  // the subinterval passed: nothing happens
  EXPECT_EQ(headers_of("t-base.upd"), (std::vector<std::string>{"DAT1", "DAT2", "XXCR"}));
  kvcdf('e', false, false, true, false, e);
  EXPECT_EQ(headers_of("t-base.upd"), (std::vector<std::string>{"DAT1", "DAT2"}));
  // Creation information in front of the data: cutting there would lose the data, so the file is
  // kept whole.
  headers_file("t-base.upd", {"XXCR", "DAT1"});
  kvcdf('e', false, false, true, false, e);
  EXPECT_EQ(headers_of("t-base.upd"), (std::vector<std::string>{"XXCR", "DAT1"}));
  EXPECT_NE(out().find("is kept whole"), std::string::npos);
  // An updated version of the extra logical file (terminal data, a text file) is deleted.
  afn(4, 2) = "t-terminal.upd";
  write_file("t-terminal.upd", "1 2 3\n");
  kvcdf('e', true, false, true, false, e);
  EXPECT_FALSE(vz::io::exists("t-terminal.upd"));  // gone from the run's view
  EXPECT_EQ(afs(4, 2), "n");
 } catch (const vz::ProcessExit& x) { FAIL() << x.code << out(); }
}

TEST_F(DataFiles, TemporaryCopiesAreDeletedAtTheEnd) {
  command(named);
  kvoadf(s, e);
  headers_file("copy.tmp", {"COPY"});  // a converted copy is a binary file
  afn(2, 1) = "copy.tmp";
  fltempcopy(2) = "y";
  e.clear();
  kvcdfe(false, false, e);
  EXPECT_FALSE(fs::exists(dir() / "copy.tmp"));
  EXPECT_EQ(fltempcopy(2), "n");
  EXPECT_TRUE(e.blank());
  EXPECT_TRUE(fs::exists(dir() / "param.har"));
}

TEST_F(DataFiles, CleanUpAfterAFatalErrorKeepsWhatItReportsAndDeletesTheRest) {
  command(named);
  kvoadf(s, e);
  // Writing the updated version when the error came: reported and kept. An intermediate version
  // the run wrote: deleted.
  bool ok = false;
  opflpn(kvrun1::wrun, "t-base.upd", "new", "header", ok, e);
  kvrun1::lfnowr = 1;
  kvrun1::wrfsno = 2;
  afs(1, 2) = "w";
  headers_file("t-base.ud5", {"DAT1"});
  afs(1, 5) = "d";
  e = "E-The run failed";
  kvcdfe(false, false, e);
  EXPECT_EQ(e, "E-The run failed");
  EXPECT_NE(out().find("%%Information. Retained (possibly incomplete) file"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir() / "t-base.upd"));
  EXPECT_FALSE(fs::exists(dir() / "t-base.ud5"));
  EXPECT_TRUE(fs::exists(dir() / "base.har"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
