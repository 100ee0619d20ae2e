#include <sstream>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/io_errors.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/program_messages.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class ProgramMessagesTest : public vz::test::VzTest {
 protected:
  static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
};

TEST_F(ProgramMessagesTest, BannerGoesToTheTerminalOrToAUnit) {
  vz::errmes_t e;
  vzpger(0, e);
  const auto term = lines_of(out());
  ASSERT_EQ(term.size(), 14u);
  const std::string percent = "   " + std::string(56, '%');
  EXPECT_EQ(term[0], " ");
  EXPECT_EQ(term[1], percent);
  EXPECT_EQ(term[2], "   A fatal error has occurred while running this program.");
  EXPECT_EQ(term[5], "  so that the error can be found and corrected.");
  EXPECT_EQ(term[10], "   (Ideally ZIP them into a single ZIP file now");
  EXPECT_EQ(term[12], percent);
  EXPECT_EQ(term[13], " ");
  EXPECT_TRUE(vzbas1_variables::vzinternalerroroccurred);

  clear_output();
  vz::io::open_spec how;
  how.file = "info.txt";
  how.status = vz::io::status_t::replace;
  ASSERT_EQ(vz::io::open(70, how), 0);
  vzpger(70, e);
  vz::io::close(70);
  EXPECT_EQ(out(), "");
  const auto file = lines_of(read_file(dir() / "info.txt"));
  ASSERT_EQ(file.size(), 14u);
  EXPECT_EQ(file[0], "");
  EXPECT_EQ(file[1], "  " + std::string(56, '%'));
}

TEST_F(ProgramMessagesTest, InternalWriteErrorShowsTheStatus) {
  vz::errmes_t e;
  vziwer(5001, e);
  const auto l = lines_of(out());
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[0], " ");
  EXPECT_EQ(l[1], "   ** ERROR during internal write.");
  EXPECT_EQ(l[2], "      (IOSTAT value is 5001.)");
  EXPECT_EQ(e, "E-Internal write error");
}

TEST_F(ProgramMessagesTest, DiskFullHint) {
  vz::errmes_t e;
  vzrpwe(e);
  EXPECT_EQ(out(), " \n  ** There has been a write error. Is the disk full?? **\n \n");
}

TEST_F(ProgramMessagesTest, WrongRoutineNamesItWithoutTrailingBlanks) {
  vz::errmes_t e;
  vzncal("KXSTUB   ", e);
  const auto l = lines_of(out());
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[0], " ");
  EXPECT_EQ(l[1], "  Subroutine 'KXSTUB' should not be called in this setting.");
  EXPECT_EQ(e, "E-Routine should not be called");
}

TEST_F(ProgramMessagesTest, ProgramKindLetter) {
  vzsapn("Q");
  vz::ftext<3> three;
  vzapn(three);
  EXPECT_EQ(three.view(), "Q  ");
  std::string none;
  vzapn(none);
  EXPECT_TRUE(none.empty());
}

}  // namespace VZ_TEST_FILE
}  // namespace
