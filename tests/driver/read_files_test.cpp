// Files a run reads are never written, named however: both programs on copies of their Johansen
// example, as separate processes. An Environment or LU file saved over the file the closure is
// taken from (used, taken or modified), and a Solution file over the Solution file the closure is
// taken from, are refused before the first pass by the file they name, plainly, as "./" and through
// "lnk/../..", with every input byte for byte as it was; another name beside it (another case of a
// letter on a case-sensitive disk) is another file and is written. Two updated files in one folder
// seen through a bind mount are one file. A LOG whose folder refuses new files, whichever way it is
// named, is refused before the first pass, naming the folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "driver/model_program.hpp"
#include "models/agrolat/program.hpp"
#include "models/agrolat_noAdapt_ghg/program.hpp"
#include "support/run_program.hpp"
#include "support/scratch_mount.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::test::slurp_file;

std::string replaced(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// The text without its closure (the "exogenous" list and "rest endogenous"), which the cases take
// from a file instead.
std::string without_closure(const std::string& cmf) {
  const std::size_t from = cmf.find("\nexogenous ");
  const std::string rest = "rest endogenous ;";
  const std::size_t to = cmf.find(rest);
  if (from == std::string::npos || to == std::string::npos) return cmf;
  return cmf.substr(0, from + 1) + cmf.substr(to + rest.size());
}

class ReadFiles : public vz::test::VzTest, public ::testing::WithParamInterface<const vz::model_program*> {
 protected:
  std::string name() const { return std::string(GetParam()->name); }
  std::string binary() const { return (fs::path(VZ_MODELS_BINARY_DIR) / name() / name()).string(); }
  fs::path examples() const { return fs::path(VZ_SOURCE_DIR) / "models" / name() / "examples"; }
  fs::path folder() const { return dir() / "run"; }

  void SetUp() override {
    VzTest::SetUp();
    fs::create_directories(folder() / "deep" / "sub");
    fs::create_directory_symlink("deep/sub", folder() / "lnk");  // lnk/../.. is the run's folder
    for (const auto& e : fs::directory_iterator(examples()))
      if (e.path().extension() == ".har") fs::copy_file(e.path(), folder() / e.path().filename());
    johansen = replaced(slurp_file(examples() / "johansen.cmf"), "<cmf>", "case");
    const std::string swap_cmf = slurp_file(examples() / "swap.cmf");
    const std::size_t at = swap_cmf.find("\nswap ");
    ASSERT_NE(at, std::string::npos);
    swap = swap_cmf.substr(at + 1, swap_cmf.find(';', at) - at);
    // The closure files of an earlier run.
    write("mk.cmf", johansen + "\nsolution file = base ;\nsave environment file base ;\nsave LU file base ;\n");
    const auto r = run({"-cmf", "mk.cmf", "-los", "mk.log"});
    ASSERT_EQ(r.exit_code, 0) << slurp_file(folder() / "mk.log");
    for (const auto& e : fs::directory_iterator(folder())) {
      const std::string f = e.path().filename().string();
      if (e.is_regular_file() && f != "base.en4" && f != "base.lu4" && f != "base.sl4" && e.path().extension() != ".har")
        fs::remove(e.path());
    }
  }
  void write(const std::string& file, const std::string& text) const {
    std::ofstream(folder() / file, std::ios::binary) << text;
  }
  vz::test::program_run run(const std::vector<std::string>& args) const {
    const auto r = vz::test::run_program(binary(), args, {folder(), 120.0});
    EXPECT_FALSE(r.timed_out);
    return r;
  }
  // The case's Command file: the example without its closure and with the statements given.
  vz::test::program_run run_case(const std::string& statements) const {
    const bool solution = statements.find("solution file =") != std::string::npos;
    write("case.cmf", without_closure(johansen) + (solution ? "\n" : "\nsolution file = case ;\n") + statements + "\n");
    return run({"-cmf", "case.cmf", "-los", "case.log"});
  }
  // Every regular file of the run's folder but the Command file and the LOG of the case.
  std::map<std::string, std::string> inputs() const {
    auto f = vz::test::folder_snapshot(folder());
    f.erase("case.cmf");
    f.erase("case.log");
    return f;
  }
  std::string johansen, swap;
};

TEST_P(ReadFiles, AClosureSavedOverTheFileItIsReadFromIsRefused) {
  struct Case {
    std::string read, write;  // the statements that read and write it; "{}" for the spelling
  };
  const std::vector<Case> cases = {
      {"use environment file base.en4 ;", "save environment file {}base.en4 ;"},
      {"use environment file base ;", "save environment file {}base ;"},
      {"take closure from environment file base.en4 ;", "save environment file {}base.en4 ;"},
      {"modify closure from environment file base.en4 ;\n" + swap, "save environment file {}base.en4 ;"},
      {"modify closure from environment file base ;", "save environment file {}base.EN4 ;"},
      {"take closure from LU file base.lu4 ;", "save LU file {}base.lu4 ;"},
      {"modify closure from LU file base ;\n" + swap, "save LU file {}base ;"},
      {"take closure from solution file base ;", "solution file = {}base ;"},
      {"modify closure from solution file base.sl4 ;\n" + swap, "solution file = {}base.sl4 ;"},
  };
  const auto before = inputs();
  for (const Case& c : cases) {
    for (const std::string spelling : {"", "./", "lnk/../../"}) {
      const std::string statements = c.read + "\n" + replaced(c.write, "{}", spelling);
      SCOPED_TRACE(statements);
      const auto r = run_case(statements);
      const std::string log = slurp_file(folder() / "case.log");
      const std::string tail = log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
      EXPECT_EQ(r.exit_code, 1) << tail;
      EXPECT_NE(log.find("%% A file that this run writes would replace a file that it reads:"), std::string::npos)
          << tail;
      EXPECT_NE(log.find("(E-New file would replace an input file)"), std::string::npos) << tail;
      EXPECT_EQ(log.find("already connected to unit"), std::string::npos) << tail;
      EXPECT_EQ(log.find("Beginning pass number"), std::string::npos) << "refused only after a pass";
      EXPECT_NE(r.err.find("E-New file would replace an input file"), std::string::npos) << r.err;
      EXPECT_TRUE(inputs() == before) << "an input changed, or a file was left";
    }
  }
}

// On a case-sensitive disk "BASE.en4" is not "base.en4": saved beside it, which stays as it was.
TEST_P(ReadFiles, AnotherNameBesideTheFileReadIsAnotherFile) {
  std::ofstream(folder() / "probe") << "x";
  if (fs::exists(folder() / "PROBE")) GTEST_SKIP() << "file names are not case-sensitive here";
  fs::remove(folder() / "probe");
  const std::string en4 = slurp_file(folder() / "base.en4"), lu4 = slurp_file(folder() / "base.lu4");
  for (const std::string statements :
       {"modify closure from environment file base.en4 ;\nsave environment file BASE.en4 ;",
        "use environment file base.en4 ;\nsave environment file Base ;",
        "take closure from LU file base.lu4 ;\nsave LU file BASE.lu4 ;"}) {
    SCOPED_TRACE(statements);
    const auto r = run_case(statements);
    EXPECT_EQ(r.exit_code, 0) << slurp_file(folder() / "case.log");
    EXPECT_EQ(slurp_file(folder() / "base.en4"), en4);
    EXPECT_EQ(slurp_file(folder() / "base.lu4"), lu4);
  }
  EXPECT_TRUE(fs::is_regular_file(folder() / "BASE.en4"));
  EXPECT_TRUE(fs::is_regular_file(folder() / "Base.en4"));
  EXPECT_TRUE(fs::is_regular_file(folder() / "BASE.lu4"));
  // A data file of the saved file's name, named by its stem.
  fs::copy_file(folder() / "sets.har", folder() / "s.en4");
  const std::string sets = slurp_file(folder() / "s.en4");
  write("case.cmf", replaced(without_closure(johansen), "file SETS = sets.har ;", "file SETS = s.en4 ;") +
                        "\nsolution file = case ;\ntake closure from environment file base.en4 ;\nsave environment file s ;\n");
  const auto r = run({"-cmf", "case.cmf", "-los", "case.log"});
  EXPECT_EQ(r.exit_code, 1) << slurp_file(folder() / "case.log");
  EXPECT_NE(r.err.find("E-New file would replace an input file"), std::string::npos) << r.err;
  EXPECT_EQ(slurp_file(folder() / "s.en4"), sets);
}

// Two updated files in one folder seen at two places (view bound to real) are one file: refused
// before the first pass, so that neither's data are lost; another name there is another file.
TEST_P(ReadFiles, TwoFilesInOneFolderSeenThroughABindMountAreOneFile) {
  fs::create_directories(folder() / "real");
  const vz::test::bind_mount m(folder() / "real", folder() / "view");
  if (!m.mounted()) GTEST_SKIP() << "needs the right to mount (bind)";
  const std::string abs = fs::canonical(folder()).string();
  const std::string land = "updated file LANDDATA = case-landdata.upd ;";
  const std::string markets = "updated file MARKETS = case-markets.upd ;";
  ASSERT_NE(johansen.find(land), std::string::npos);
  ASSERT_NE(johansen.find(markets), std::string::npos);
  auto with = [&](const std::string& other) {
    std::string cmf = replaced(johansen, land, "updated file LANDDATA = " + abs + "/view/x.upd ;");
    cmf = replaced(cmf, markets, "updated file MARKETS = " + abs + "/real/" + other + " ;");
    write("case.cmf", cmf + "\nsolution file = case ;\n");
    return run({"-cmf", "case.cmf", "-los", "case.log"});
  };
  const auto r = with("x.upd");
  const std::string log = slurp_file(folder() / "case.log");
  EXPECT_EQ(r.exit_code, 1) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
  EXPECT_NE(log.find("%% Two files of this run would be one file:"), std::string::npos);
  EXPECT_NE(log.find(abs + "/view/x.upd"), std::string::npos);
  EXPECT_NE(log.find(abs + "/real/x.upd"), std::string::npos);
  EXPECT_EQ(log.find("Beginning pass number"), std::string::npos) << "refused only after a pass";
  EXPECT_TRUE(vz::test::names_in(folder() / "real").empty());
  const auto near = with("y.upd");
  EXPECT_EQ(near.exit_code, 0) << slurp_file(folder() / "case.log");
  EXPECT_EQ(vz::test::names_in(folder() / "real"), (std::vector<std::string>{"x.upd", "y.upd"}));
}

// A LOG whose folder refuses new files (a read-only file system of the test's own), named on the
// command line, in the Command file or in the Stored-input file's answers, is refused before the
// first pass, and the line on the standard error stream names the folder; nothing is left there.
TEST_P(ReadFiles, ALogWhoseFolderRefusesNewFilesIsRefusedBeforeTheFirstPass) {
  const fs::path ro = folder() / "ro";
  vz::test::scratch_mount mnt(ro, "64k");
  if (!mnt.mounted() || !mnt.make_read_only()) GTEST_SKIP() << "needs the right to mount a tmpfs";
  write("case.cmf", johansen + "\nsolution file = case ;\n");
  write("log.cmf", johansen + "\nsolution file = case ;\nlog file = ro/x.log ;\n");
  write("only.cmf", johansen + "\nsolution file = case ;\nlog only = ro/x.log ;\n");
  write("answers.sti", "bpr\nlog\nl\nro/x.log\ncmf\ncase.cmf\n\n");
  const std::vector<std::vector<std::string>> runs = {
      {"-cmf", "case.cmf", "-los", "ro/x.log"}, {"-cmf", "case.cmf", "-lon", "ro/x.log"},
      {"-cmf", "case.cmf", "-log", "ro/x.log"}, {"-cmf", "log.cmf"},
      {"-cmf", "only.cmf"},                     {"-sti", "answers.sti"},
  };
  const auto before = vz::test::folder_snapshot(folder());
  for (const auto& args : runs) {
    SCOPED_TRACE(args[0] + " " + args[1] + (args.size() > 2 ? " " + args[2] + " " + args[3] : ""));
    const auto r = run(args);
    EXPECT_EQ(r.exit_code, 1) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0) << r.err;
    const std::string said = "The LOG file 'ro/x.log' cannot be written: its folder '" + fs::canonical(ro).string() +
                             "' refuses new files";
    EXPECT_EQ(r.err.rfind("The run failed: " + said, 0), 0U) << r.err;
    EXPECT_NE(r.err.find("(E-The folder of a new file cannot be written) (no LOG file was written)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("Beginning pass number"), std::string::npos) << "refused only after a pass";
    EXPECT_TRUE(vz::test::names_in(ro).empty());
    EXPECT_TRUE(vz::test::folder_snapshot(folder()) == before) << "an input changed, or a file was left";
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ReadFiles,
                         ::testing::Values(&agrolat_program::description, &agrolat_noadapt_ghg_program::description),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace VZ_TEST_FILE
}  // namespace
