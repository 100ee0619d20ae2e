// The files of the start-up options: the report file (rpt), the file the answers are stored on
// (sif) and the files named for deletion at the end (dro, dre) take their names before the run
// knows the files it reads. Each is put to the run's file gate with the option that names it and
// its line, and is made under a temporary name (or, for deletion, only named) until the run knows
// every file it reads: named as a file the run reads (a data file, spelt three ways, the shock file,
// the Command file, the Stored-input file, the program and its .axs), as its LOG or as one of its
// outputs (the Solution file, an updated file, both there from an earlier run), or with two options
// at one name, the run ends with exit 1 before its first pass, one line on the standard error
// stream naming the option and its line, every file as it was and nothing new but the LOG. A
// deselected option lets go of its name: a run that names each input so and deselects it goes on.
// Real kit files, each program's Johansen example, each case a process of its own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/written_files.hpp"
#include "driver/model_program.hpp"
#include "models/agrolat/program.hpp"
#include "models/agrolat_noAdapt_ghg/program.hpp"
#include "support/run_program.hpp"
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

void link_or_copy(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_hard_link(from, to, ec);
  if (ec) fs::copy_file(from, to);
}

// The names of the files that are not as they were: changed, gone or new ("" when none).
std::string changes(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
  std::string d;
  for (const auto& [n, bytes] : before) {
    const auto at = after.find(n);
    if (at == after.end()) d += " gone: " + n;
    else if (at->second != bytes) d += " changed: " + n;
  }
  for (const auto& [n, bytes] : after)
    if (before.count(n) == 0) d += " new: " + n;
  return d;
}

// The lines of a text that are not empty.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) v.push_back(l);
  return v;
}

class OptionFiles : public vz::test::VzTest, public ::testing::WithParamInterface<const vz::model_program*> {
 protected:
  std::string name() const { return std::string(GetParam()->name); }
  fs::path built(const std::string& file) const { return fs::path(VZ_MODELS_BINARY_DIR) / name() / file; }
  fs::path base() const { return dir() / "base"; }
  std::string program() const { return "prog/" + name(); }

  // The program, with its auxiliary files beside it, under prog/ of a folder.
  void place_program(const fs::path& folder) const {
    fs::create_directories(folder / "prog");
    for (const std::string ext : {"", ".axs", ".axt"})
      link_or_copy(built(name() + ext), folder / "prog" / (name() + ext));
  }

  void SetUp() override {
    VzTest::SetUp();
    fs::create_directories(base());
    for (const auto& e : fs::directory_iterator(fs::path(VZ_SOURCE_DIR) / "models" / name() / "examples"))
      if (e.path().extension() == ".har") fs::copy_file(e.path(), base() / e.path().filename());
    // The Johansen example with its shock from the shock file: case.sl4, case-markets.upd ...
    const std::string johansen =
        slurp_file(fs::path(VZ_SOURCE_DIR) / "models" / name() / "examples" / "johansen.cmf");
    std::string cmf = replaced(johansen, "shock p_POP = uniform 10 ;", "shock p_POP = file shocks.har header \"SHK1\" ;");
    ASSERT_NE(cmf, johansen);
    vz::test::put_file(base() / "case.cmf", cmf);
  }

  // Answers of a Stored-input file: the options given, then the Command file.
  static std::string answers(const std::vector<std::string>& options) {
    std::string s = "bpr\n";
    for (const auto& o : options) s += o + "\n";
    return s + "cmf\ncase.cmf\n\n";
  }
};

TEST_P(OptionFiles, EachOptionsFileNamedAsAFileOfTheRunIsRefusedAtItsOption) {
  // A first run: each option names an input of the run and is deselected at once, so the run goes
  // on, reads them all and leaves them as they were, with its Solution and updated files and its
  // LOG as the earlier results of the cases.
  place_program(base());
  vz::test::put_file(base() / "s.sti", answers({"rpt", "markets.har", "-rpt", "sif", "sets.har", "-sif", "dro",
                                                "landdata.har", "-dro", "dre", "shocks.har", "-dre"}));
  const auto inputs = vz::test::folder_snapshot(base());
  const auto first = vz::test::run_program((base() / program()).string(), {"-sti", "s.sti", "-los", "case.log"},
                                           {base(), 60.0});
  ASSERT_EQ(first.exit_code, 0) << first.err << slurp_file(base() / "case.log");
  EXPECT_NE(slurp_file(base() / "case.log").find("Not writing a Report file"), std::string::npos);
  EXPECT_NE(slurp_file(base() / "case.log").find("Not deleting a file if run with errors"), std::string::npos);
  for (const auto& [file, bytes] : inputs) EXPECT_EQ(slurp_file(base() / file), bytes) << file;
  for (const char* made : {"case.sl4", "case-markets.upd", "case.log"})
    ASSERT_TRUE(fs::is_regular_file(base() / made)) << made;

  struct target {
    std::string name;
    std::string what;
  };
  const std::vector<target> targets = {
      {"sets.har", "a data file"},
      {"./sets.har", "a data file (./)"},
      {"lnk/../../sets.har", "a data file (through a link and ..)"},
      {"shocks.har", "the shock file"},
      {"case.cmf", "the Command file"},
      {"s.sti", "the Stored-input file"},
      {program(), "the program"},
      {program() + ".axs", "its Auxiliary Statement file"},
      {"case.log", "the LOG"},
      {"case.sl4", "the Solution file"},
      {"case-markets.upd", "an updated file"},
  };
  struct one_case {
    std::vector<std::string> options;
    std::string label;
    std::string named;  // the option and its line the stderr line names
  };
  std::vector<one_case> cases;
  // Each option of the list of the files a run writes that a Stored-input file can choose (adding to
  // an incomplete one is chosen at the terminal only).
  std::vector<std::string> options;
  for (const auto& r : written_files::all())
    if (r.by == written_files::writer::option && r.source != "asi") options.emplace_back(r.source);
  EXPECT_EQ(options, (std::vector<std::string>{"rpt", "sif", "dro", "dre"}));
  for (const std::string& opt : options)
    for (const target& t : targets)
      cases.push_back({{opt, t.name}, opt + " as " + t.what + " " + t.name, "option " + opt + " at line 2"});
  // Two options at one name: refused at the second.
  cases.push_back({{"rpt", "both.txt", "sif", "both.txt"}, "rpt and sif at one name", "option sif at line 4"});
  cases.push_back({{"sif", "both.txt", "rpt", "both.txt"}, "sif and rpt at one name", "option rpt at line 4"});

  int number = 0;
  for (const one_case& k : cases) {
    SCOPED_TRACE(k.label);
    const fs::path c = dir() / ("case" + std::to_string(++number));
    fs::create_directories(c / "deep" / "sub");
    fs::create_directory_symlink("deep/sub", c / "lnk");
    for (const auto& e : fs::directory_iterator(base()))
      if (e.is_regular_file()) fs::copy_file(e.path(), c / e.path().filename());
    place_program(c);
    vz::test::put_file(c / "s.sti", answers(k.options));
    const auto before = vz::test::folder_snapshot(c);
    std::map<std::string, ino_t> programs;
    for (const auto& e : fs::directory_iterator(c / "prog")) {
      struct stat s{};
      ::stat(e.path().c_str(), &s);
      programs[e.path().filename().string()] = s.st_ino;
    }
    const auto prog_before = vz::test::folder_snapshot(c / "prog");

    const auto r = vz::test::run_program((c / program()).string(), {"-sti", "s.sti", "-los", "case.log"}, {c, 60.0});
    EXPECT_FALSE(r.timed_out);
    const std::string log = slurp_file(c / "case.log");
    EXPECT_EQ(r.exit_code, 1) << r.err << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_EQ(log.find("Beginning pass number"), std::string::npos) << "refused only after a pass";
    EXPECT_EQ(log.find("preliminary pass"), std::string::npos) << "refused only after a pass";
    EXPECT_EQ(log.find("fatal error"), std::string::npos) << "an internal error";
    // One line, naming the option and its line of the Stored-input file.
    const auto err = lines_of(r.err);
    ASSERT_EQ(err.size(), 1U) << r.err;
    EXPECT_EQ(err[0].rfind("The run failed: ", 0), 0U) << err[0];
    EXPECT_NE(err[0].find(k.named + " of the Stored-input file 's.sti'"), std::string::npos) << err[0];
    // Every file as it was, and nothing new but the LOG (no temporary left either).
    auto after = vz::test::folder_snapshot(c);
    after.erase("case.log");
    auto expected = before;
    expected.erase("case.log");
    EXPECT_EQ(changes(expected, after), "");
    for (const std::string& n : vz::test::names_in(c))
      EXPECT_TRUE(before.count(n) == 1 || n == "prog" || n == "deep" || n == "lnk") << "new: " << n;
    EXPECT_EQ(changes(prog_before, vz::test::folder_snapshot(c / "prog")), "");
    EXPECT_EQ(vz::test::names_in(c / "prog").size(), programs.size());
    for (const auto& [file, ino] : programs) {
      struct stat s{};
      EXPECT_EQ(::stat((c / "prog" / file).c_str(), &s), 0) << file;
      EXPECT_EQ(s.st_ino, ino) << file << " replaced";
    }
    EXPECT_TRUE(vz::test::names_in(c / "deep" / "sub").empty());
    fs::remove_all(c);
  }
  // The program the cases ran is still the one built.
  for (const std::string ext : {"", ".axs", ".axt"})
    EXPECT_TRUE(slurp_file(base() / "prog" / (name() + ext)) == slurp_file(built(name() + ext))) << ext;
}

// An option that cannot be deselected (a file to delete that was not chosen cannot be), given so in
// a Stored-input file: the run ends at once, its line on the standard error stream naming the
// option and the line.
TEST_P(OptionFiles, AnOptionThatCannotBeDeselectedIsNamedWithItsLine) {
  fs::create_directories(base() / "prog");
  place_program(base());
  for (const std::string opt : {"-dro", "-dre", "-sh2", "-rh2", "-sh3", "-rh3", "-xyz"}) {
    SCOPED_TRACE(opt);
    vz::test::put_file(base() / "s.sti", "bpr\n! a comment line\n" + opt + "\ncmf\ncase.cmf\n\n");
    const auto before = vz::test::folder_snapshot(base());
    const auto r = vz::test::run_program((base() / program()).string(), {"-sti", "s.sti"}, {base(), 60.0});
    EXPECT_EQ(r.exit_code, 1) << r.out;
    const auto err = lines_of(r.err);
    ASSERT_EQ(err.size(), 1U) << r.err;
    EXPECT_NE(err[0].find("option " + opt + " at line 3 of the Stored-input file 's.sti'"), std::string::npos)
        << err[0];
    EXPECT_NE(err[0].find("E-Unexpected input in non-recovery mode"), std::string::npos) << err[0];
    EXPECT_EQ(changes(before, vz::test::folder_snapshot(base())), "");
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, OptionFiles,
                         ::testing::Values(&agrolat_program::description, &agrolat_noadapt_ghg_program::description),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace VZ_TEST_FILE
}  // namespace
