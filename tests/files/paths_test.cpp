// File names and paths: full path names under both operating-system rules, short names,
// suffixes, file-kind suffixes, environment variables and the start-up directory record.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/file_names.hpp"
#include "files/file_suffix.hpp"
#include "core/ftext.hpp"
#include "core/os_seam.hpp"
#include "core/vzbas1_variables.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::test::VzTest;

class Paths : public VzTest {
 protected:
  void use_system(std::string name) {
    vz::os::current().system_name = [name] { return name; };
  }
  std::string full(std::string_view dir, std::string_view rel) {
    vz::ftext<512> out("garbage");
    vz::errmes_t e;
    vzflpn(dir, rel, out, e);
    EXPECT_TRUE(e.blank()) << e.view();
    return std::string(out.trimmed());
  }
};

struct path_case {
  const char* dir;
  const char* rel;
  const char* full;
};

TEST_F(Paths, FullNameOnWindows) {
  use_system("windows");
  const std::vector<path_case> cases = {
      {"C:\\a\\", "x.dat", "C:\\a\\x.dat"},
      {"C:\\a", ".\\x.dat", "C:\\a\\x.dat"},
      {"C:\\a\\b", "..\\x.dat", "C:\\a\\x.dat"},
      {"C:\\a\\b", "..\\..\\x.dat", "C:\\x.dat"},
      {"C:\\a", "sub\\x.dat", "C:\\a\\sub\\x.dat"},
      {"C:\\a", "\\x.dat", "C:\\x.dat"},
      {"C:\\a", "D:\\x.dat", "D:\\x.dat"},
      {"C:\\a", "./x.dat", "C:\\a\\x.dat"},
      {"C:\\a", "../x.dat", "C:\\x.dat"},
      {"C:\\a   ", "x.dat   ", "C:\\a\\x.dat"},
      {"C:\\", "x.dat", "C:\\x.dat"},
  };
  for (const path_case& c : cases) {
    SCOPED_TRACE(std::string(c.dir) + " + " + c.rel);
    EXPECT_EQ(full(c.dir, c.rel), c.full);
  }
}

TEST_F(Paths, FullNameOnUnix) {
  use_system("unix");
  const std::vector<path_case> cases = {
      {"/a/", "x.dat", "/a/x.dat"},
      {"/a", "./x.dat", "/a/x.dat"},
      {"/a/b", "../x.dat", "/a/x.dat"},
      {"/a/b", "sub/deeper/x.dat", "/a/b/sub/deeper/x.dat"},
      {"/a", "/etc/x.dat", "/etc/x.dat"},
      {"/a/b", "./../c/./x", "/a/c/x"},
      {"", "x.dat", "x.dat"},
      // The root directory is kept: stepping out of /a or joining to / stays absolute.
      {"/a/b", "../../x.dat", "/x.dat"},
      {"/", "x.dat", "/x.dat"},
      {"/", "../x.dat", "/x.dat"},
  };
  for (const path_case& c : cases) {
    SCOPED_TRACE(std::string(c.dir) + " + " + c.rel);
    EXPECT_EQ(full(c.dir, c.rel), c.full);
  }
}

TEST_F(Paths, FullNameIllegalCombinationsStop) {
  struct bad {
    const char* os;
    const char* dir;
    const char* rel;
    const char* message;
  };
  const std::vector<bad> cases = {
      {"windows", "a", "..\\x", "E-Expect \\ in DirectoryName here"},
      {"windows", "C:\\a", ".x", "E-Unexpected RelativeName starting with ."},
      {"unix", "a", "../x", "E-Expect / in DirectoryName here"},
      {"unix", "/a", ".x", "E-Unexpected RelativeName starting with ."},
      {"unix", "/a", "..\\x", "E-Unexpected RelativeName starting with ."},
  };
  for (const bad& c : cases) {
    SCOPED_TRACE(std::string(c.os) + " " + c.dir + " + " + c.rel);
    use_system(c.os);
    clear_output();
    vz::ftext<100> result;
    vz::errmes_t e;
    EXPECT_EQ(exit_code_of([&] { vzflpn(c.dir, c.rel, result, e); }), 4);
    EXPECT_EQ(e.trimmed(), c.message);
    EXPECT_NE(out().find("Making full path name. Illegal combination:"), std::string::npos);
    EXPECT_NE(out().find(std::string("RelativeName=\"") + c.rel + "\""), std::string::npos);
  }
}

TEST_F(Paths, FullNameTooLongOrUnknownSystem) {
  use_system("unix");
  const std::string dir = "/" + std::string(505, 'd');
  vz::ftext<600> out("x");
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { vzflpn(dir, "abcdefgh", out, e); }), 1);
  EXPECT_EQ(e.trimmed(), "E-Output name too long");
  EXPECT_TRUE(out.blank());
  EXPECT_NE(this->out().find("Length 515 of output name is larger than the allowed maximum of 512."),
            std::string::npos);
  // Exactly 512 characters still fit.
  EXPECT_EQ(full(dir, "abcde").size(), 512u);

  use_system("vms");
  vz::errmes_t e2;
  EXPECT_EQ(exit_code_of([&] { vzflpn("/a", "x", out, e2); }), 4);
  EXPECT_EQ(e2.trimmed(), "E-Unexpected operating system: vms");
}

TEST_F(Paths, FullNameFitsTheCallersField) {
  use_system("unix");
  vz::ftext<6> small;
  vz::errmes_t e;
  vzflfn("/abc", "defgh", small, e);
  EXPECT_EQ(small.view(), "/abc/d");
}

TEST_F(Paths, ShortNameAndSuffix) {
  use_system("windows");
  vz::errmes_t e;
  vz::ftext<10> shortname;
  vzshfn("C:\\a\\b.txt", shortname, e);
  EXPECT_EQ(shortname.view(), "b.txt     ");
  vzshfn("b.txt", shortname, e);
  EXPECT_EQ(shortname.trimmed(), "b.txt");

  struct sfx {
    const char* name;
    const char* suffix;
    std::int32_t length;
  };
  for (const sfx& c : std::vector<sfx>{{"run.v2\\model", ".v2\\model", 9},
                                       {"model", "", 1},
                                       {"model.sl4   ", ".sl4", 4}}) {
    SCOPED_TRACE(c.name);
    vz::ftext<12> suffix("zzz");
    std::int32_t len = 0;
    vzflsf(c.name, suffix, len, e);
    EXPECT_EQ(suffix.trimmed(), c.suffix);
    EXPECT_EQ(len, c.length);
  }
  EXPECT_TRUE(e.blank());
}

TEST_F(Paths, FileExistsIgnoresDirectories) {
  write_file("here.dat", "x");
  fs::create_directory("adir");
  vz::errmes_t e;
  bool exists = false;
  vzflexst("here.dat      ", exists, e);
  EXPECT_TRUE(exists);
  vzflexst("adir", exists, e);
  EXPECT_FALSE(exists);
  vzflexst("gone.dat", exists, e);
  EXPECT_FALSE(exists);
}

TEST_F(Paths, EnvironmentValues) {
  std::map<std::string, std::string> env = {
      {"SET", "  value  "}, {"BLANK", "   "}, {"LONG", "abcdefghij"}};
  vz::os::current().get_env = [&](const std::string& n) -> std::optional<std::string> {
    auto it = env.find(n);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
  struct row {
    const char* name;
    std::size_t field;
    const char* value;
    std::int32_t length;
  };
  const std::vector<row> rows = {
      {"SET   ", 20, "  value", 7}, {"UNSET", 20, "", -1}, {"BLANK", 20, "", -1},
      {"LONG", 20, "abcdefghij", 10}, {"LONG", 8, "abcdef", 6},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string field(r.field, '#');
    std::int32_t len = 0;
    vz::errmes_t e;
    vzgetenv(r.name, field, len, e);
    EXPECT_EQ(vz::trim_right(field), r.value);
    EXPECT_EQ(field.size(), r.field);
    EXPECT_EQ(len, r.length);
    EXPECT_TRUE(e.blank());
  }
}

TEST_F(Paths, SuiteDirectoryIsReadOnce) {
  int reads = 0;
  std::string value = "/opt/vz";
  vz::os::current().get_env = [&](const std::string& n) -> std::optional<std::string> {
    ++reads;
    EXPECT_EQ(n, "VZDIR");
    return value;
  };
  vz::ftext<512> dir;
  std::int32_t len = 0;
  vz::errmes_t e;
  getvzdir(dir, len, e);
  EXPECT_EQ(dir.trimmed(), "/opt/vz");
  EXPECT_EQ(len, 7);
  value = "/changed";
  getvzdir(dir, len, e);
  EXPECT_EQ(dir.trimmed(), "/opt/vz");
  EXPECT_EQ(reads, 1);

  vz::ftext<100> shortfield;
  EXPECT_EQ(exit_code_of([&] { getvzdir(shortfield, len, e); }), 4);
  EXPECT_EQ(e.trimmed(), "E-ENV too short");
}

TEST_F(Paths, SuiteDirectoryDefaultsBySystem) {
  vz::os::current().get_env = [](const std::string&) { return std::optional<std::string>(); };
  struct row {
    const char* os;
    const char* dir;
    std::int32_t len;
  };
  for (const row& r : std::vector<row>{{"windows", "C:\\VZ", 5}, {"unix", "", -1}}) {
    SCOPED_TRACE(r.os);
    vzbas1_variables::reset();
    use_system(r.os);
    vz::ftext<512> dir("junk");
    std::int32_t len = 0;
    vz::errmes_t e;
    getvzdir(dir, len, e);
    EXPECT_EQ(dir.trimmed(), r.dir);
    EXPECT_EQ(len, r.len);
    EXPECT_TRUE(vzbas1_variables::envvaluevzdirknown);
  }
}

TEST_F(Paths, StartUpRecordsDirectoryAndProgram) {
  vz::errmes_t e;
  vzpncd(e);
  EXPECT_TRUE(e.blank());
  EXPECT_TRUE(vzbas1_variables::currentdirectoryknown);
  EXPECT_EQ(fs::path(std::string(vzbas1_variables::currentdirectory.trimmed())),
            fs::current_path());
  EXPECT_TRUE(vzbas1_variables::programfullpathnameknown);
  const std::string exe(vzbas1_variables::programfullpathname.trimmed());
  EXPECT_EQ(fs::path(exe).filename(), "test_files");
  EXPECT_NE(out().find("Current directory is: "), std::string::npos);
  EXPECT_NE(out().find("Full path name of running EXE is: " + exe), std::string::npos);
}

TEST_F(Paths, SuffixByCodeword) {
  struct row {
    const char* code;
    const char* suffix;
  };
  const std::vector<row> rows = {
      {"sln", ".sl4"}, {"sln   ", ".sl4"}, {"smd", ".d4t"}, {"feltro_print", ".pi5"},
      {"kav", ".kav"}, {"inr", ".kx0"},    {"ud5", ".ud5"}, {"log", ".log"},
      {"eq", ".eq4"},  {"inx", ".inx"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.code);
    vz::ftext<6> suffix("zzzzzz");
    std::int32_t lsuf = 0;
    vz::errmes_t e;
    vzsuf(r.code, suffix, lsuf, e);
    EXPECT_EQ(suffix.view(), std::string(r.suffix) + "  ");
    EXPECT_EQ(lsuf, 4);
    EXPECT_TRUE(e.blank());
  }
  vz::ftext<3> three;
  std::int32_t lsuf = 0;
  vz::errmes_t e;
  vzsuf("sln", three, lsuf, e);
  EXPECT_EQ(three.view(), ".sl");
  EXPECT_EQ(lsuf, 4);
}

TEST_F(Paths, UnknownCodewordStops) {
  vz::ftext<4> suffix;
  std::int32_t lsuf = 0;
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { vzsuf("Sln", suffix, lsuf, e); }), 1);
  EXPECT_EQ(e.trimmed(), "E-Unknown codeword: Sln");
  EXPECT_EQ(lsuf, 4);
}

TEST_F(Paths, ChangeSuffix) {
  vz::ftext<20> name;
  vz::errmes_t e;
  vzchsf("model.sl4   ", ".sl4", ".slc", name, e);
  EXPECT_EQ(name.trimmed(), "model.slc");
  EXPECT_TRUE(e.blank());
  vzchsf("run.log", ".log", ".sl4  ", name, e);
  EXPECT_EQ(name.trimmed(), "run.sl4");

  for (const char* bad_name : {"model.SL4", "sl4"}) {
    SCOPED_TRACE(bad_name);
    vz::errmes_t e2;
    EXPECT_EQ(exit_code_of([&] { vzchsf(bad_name, ".sl4", ".slc", name, e2); }), 1);
    EXPECT_EQ(e2.trimmed(), "E-OrigFileName does not end with OrigFileSuffix");
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace

#include "core/io_runtime.hpp"
#include "core/state.hpp"
#include "core/vzrun.hpp"

namespace {
namespace VZ_TEST_FILE {

class UnitFiles : public vz::test::VzTest {
 protected:
  void open_text(std::int32_t unit, const std::string& name) {
    vz::io::open_spec how;
    how.file = name;
    how.status = vz::io::status_t::replace;
    ASSERT_EQ(vz::io::open(unit, how), vz::io::ios_ok);
  }
};

TEST_F(UnitFiles, FileOnAUnit) {
  open_text(50, "data.txt");
  vz::errmes_t e;
  bool attached = false;
  vzflatun(50, true, "fatal", attached, e);
  EXPECT_TRUE(attached);
  vzflatun(51, false, "fatal", attached, e);
  EXPECT_FALSE(attached);
  EXPECT_TRUE(e.blank());
  EXPECT_EQ(out(), "");

  struct row {
    const char* kind;
    int code;
  };
  for (const row& r : std::vector<row>{{"fatal", 1}, {"internal", 4}}) {
    SCOPED_TRACE(r.kind);
    vz::state::reset_all();  // the stop before left the run stopping
    clear_output();
    vz::errmes_t e2;
    EXPECT_EQ(exit_code_of([&] { vzflatun(51, true, r.kind, attached, e2); }), r.code);
    EXPECT_EQ(e2.trimmed(), "E-No file connected to unit");
    EXPECT_NE(out().find("[ %% There is no file connected to unit 51]"), std::string::npos);
  }

  // An error already in hand: reported, no second stop.
  clear_output();
  vz::errmes_t earlier("E-earlier");
  vzflatun(51, true, "fatal", attached, earlier);
  EXPECT_FALSE(attached);
  EXPECT_EQ(earlier.trimmed(), "E-earlier");
  EXPECT_NE(out().find("[VZFLATUN. %% There is no file connected to unit 51]"),
            std::string::npos);
}

TEST_F(UnitFiles, UnitFileNamedInTheReport) {
  open_text(50, "model.sl4");
  vz::errmes_t e;
  vzfnrp("Solution file", 50, e);  // no report file: nothing
  EXPECT_TRUE(e.blank());

  open_text(60, "report.txt");
  vzsrpt(true, 60, e);
  vzfnrp("Solution file", 50, e);
  EXPECT_TRUE(e.blank());
  vz::io::close(60);
  EXPECT_EQ(read_file(dir() / "report.txt"), "Solution file = model.sl4\n");

  // A unit without a file has a blank name.
  open_text(61, "report2.txt");
  vzsrpt(true, 61, e);
  vzfnrp("Nothing here", 52, e);
  vz::io::close(61);
  EXPECT_EQ(read_file(dir() / "report2.txt"), "Nothing here =\n");
  EXPECT_TRUE(e.blank());
}

}  // namespace VZ_TEST_FILE
}  // namespace
