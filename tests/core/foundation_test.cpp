// The foundation types: fixed-length texts, Fortran-indexed arrays, process exit, state reset.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/process_exit.hpp"
#include "core/state.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::VzTest;

TEST(Ftext, AssignmentPadsAndTruncates) {
  vz::ftext<5> a = "ab";
  EXPECT_EQ(a.view(), "ab   ");
  EXPECT_EQ(a.len_trim(), 2u);
  a = "abcdefg";
  EXPECT_EQ(a.view(), "abcde");
  vz::ftext<3> b = a;  // shorter target truncates
  EXPECT_EQ(b.view(), "abc");
  vz::ftext<8> c = b;  // longer target pads
  EXPECT_EQ(c.view(), "abc     ");
}

TEST(Ftext, ComparisonIgnoresTrailingBlanks) {
  vz::ftext<4> a = "xy";
  vz::ftext<9> b = "xy";
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == "xy ");
  EXPECT_FALSE(a == "xY");
  EXPECT_FALSE(a == " xy");
  EXPECT_TRUE(vz::ftext<3>() == "");
}

TEST(Ftext, OneBasedAccessAndSubstrings) {
  vz::ftext<6> a = "hello!";
  EXPECT_EQ(a.at(1), 'h');
  EXPECT_EQ(a.at(6), '!');
  EXPECT_EQ(a.sub(2, 4), "ell");
  EXPECT_EQ(a.sub(4, 3), "");
}

TEST(Farray, FirstIndexFastestAndOneBased) {
  vz::farray<int> a({2, 3});
  int k = 0;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 2; ++i) a(i, j) = ++k;
  EXPECT_EQ(a.data()[0], 1);
  EXPECT_EQ(a.data()[1], 2);  // (2,1) follows (1,1)
  EXPECT_EQ(a.data()[2], 3);  // (1,2)
  EXPECT_EQ(a(2, 3), 6);
  EXPECT_EQ(a.at(6), 6);
  EXPECT_EQ(a.size(), 6);
}

TEST(Farray, ExplicitLowerBoundsAndViews) {
  vz::farray<double> a({vz::fdim(0, 4)}, 1.5);
  EXPECT_EQ(a.lbound(1), 0);
  EXPECT_EQ(a.ubound(1), 4);
  a(0) = 7.0;
  EXPECT_EQ(a.data()[0], 7.0);

  // A strided view: every second element of a rank-1 array seen as 1..3.
  std::vector<int> raw{10, 11, 12, 13, 14, 15};
  vz::fshape s({3});
  s.set_stride(1, 2);
  vz::fview<int> v(raw.data(), s);
  EXPECT_EQ(v(1), 10);
  EXPECT_EQ(v(3), 14);
}

TEST(Farray, ZeroExtentAndRankSeven) {
  vz::farray<float> e({0, 5});
  EXPECT_EQ(e.size(), 0);
  vz::farray<char> r7({2, 1, 1, 1, 1, 1, 2});
  r7(2, 1, 1, 1, 1, 1, 2) = 'z';
  EXPECT_EQ(r7.at(4), 'z');
}

#if defined(VZ_CHECKS) && VZ_CHECKS
TEST(FarrayDeath, OutOfBoundsIsCaughtInCheckedBuilds) {
  vz::farray<int> a({3});
  EXPECT_DEATH(a(4) = 1, "out of bounds");
  EXPECT_DEATH(a(0) = 1, "out of bounds");
}
#endif

class FoundationTest : public VzTest {};

TEST_F(FoundationTest, ProcessExitThrowsInTests) {
  EXPECT_EQ(exit_code_of([] { vz::process_exit(3); }), 3);
}

#if !defined(VZ_ADDRESS_SANITIZER)
// A program's end settles what the run leaves (here a buffered file's last bytes) and ends the
// process with the run's code without the exit handlers of the libraries: the BLAS library's waits
// for threads of its own, which under a limit on the address space may never finish. The handler
// registered here stands for such a one; were it run, the process would end with code 7.
TEST(ProcessExitDeath, TheProcessEndsWithoutTheLibrariesExitHandlers) {
  const std::string file = ::testing::TempDir() + "vz_process_exit_" + std::to_string(::getpid());
  EXPECT_EXIT(
      {
        vz::throw_on_exit(false);
        std::atexit([] { std::_Exit(7); });
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fputs("the last line", f);
        vz::process_exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  std::FILE* f = std::fopen(file.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char got[32] = {};
  EXPECT_EQ(std::fread(got, 1, sizeof got - 1, f), 13U);
  std::fclose(f);
  std::remove(file.c_str());
  EXPECT_STREQ(got, "the last line");
}
#else
// Under AddressSanitizer (g++'s or clang's) the process ends through the exit handlers, among
// which the leak check runs: the handler registered here is one of them.
TEST(ProcessExitDeath, UnderAddressSanitizerTheExitHandlersRun) {
  EXPECT_EXIT(
      {
        vz::throw_on_exit(false);
        std::atexit([] { std::_Exit(7); });
        vz::process_exit(3);
      },
      ::testing::ExitedWithCode(7), "");
}
#endif

namespace counter_module {
inline int value = 0;
void reset() { value = 0; }
const bool registered = vz::state::register_reset(&reset);
}  // namespace counter_module

TEST_F(FoundationTest, ResetAllRestoresRegisteredState) {
  counter_module::value = 42;
  vz::state::register_reset(&counter_module::reset);  // a repeat is ignored
  vz::state::reset_all();
  EXPECT_EQ(counter_module::value, 0);
}

TEST_F(FoundationTest, TerminalAndClockSeamAreFake) {
  vz::os::write_terminal("hello\n");
  EXPECT_EQ(out(), "hello\n");
  feed_terminal({"first", "second"});
  std::string line;
  ASSERT_TRUE(vz::os::read_terminal_line(line));
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(vz::os::read_terminal_line(line));
  EXPECT_EQ(line, "second");
  EXPECT_FALSE(vz::os::read_terminal_line(line));
  vz::os::sleep_seconds(1.0);
  EXPECT_EQ(sleeps, 1);
  EXPECT_DOUBLE_EQ(vz::os::wall_seconds(), 1.0);
}

}  // namespace VZ_TEST_FILE
}  // namespace
