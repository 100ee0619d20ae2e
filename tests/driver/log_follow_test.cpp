// A run's LOG can be followed while the run goes (as `tail -f` does): it is at its own name from the
// start, over the LOG of an earlier run, and every line is there as soon as the run writes it, the
// passes of the simulation one after another.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <thread>

#include "core/os_process.hpp"
#include "instance_files.hpp"
#include "models/agrolat/model_description.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class LogFollow : public vz::test::VzTest {
 protected:
  static std::string binary() { return (fs::path(VZ_MODELS_BINARY_DIR) / "agrolat" / "agrolat").string(); }
};

// Gragg 2-4-6 over three subintervals at ten times the kit's example, its output in the LOG alone:
// read at its name while the process still runs, the LOG is this run's and shows more and more of
// its passes; the terminal shows nothing.
TEST_F(LogFollow, TheLogShowsThePassesOfARunningGraggRun) {
  ASSERT_EQ(modelkit::write_instance(agrolat_model::description, agrolat_model::example, dir().string(), 10), "");
  const std::string pass_line = "-pass calculation, subinterval ";
  // An earlier run's LOG at the name (one Johansen step: no subintervals).
  {
    vz::os::child_process first(binary(), {binary(), "-cmf", "johansen.cmf", "-los", "gragg.log"}, dir().string(),
                                (dir() / "first.out").string());
    ASSERT_TRUE(first.started());
    ASSERT_EQ(first.wait(), 0);
  }
  ASSERT_EQ(count_of(vz::test::slurp_file(dir() / "gragg.log"), pass_line), 0u);

  vz::os::child_process run(binary(), {binary(), "-cmf", "gragg.cmf", "-los", "gragg.log"}, dir().string(),
                            (dir() / "run.out").string());
  ASSERT_TRUE(run.started());
  std::set<std::size_t> seen;  // the numbers of pass lines read while the run went on
  const auto start = std::chrono::steady_clock::now();
  while (!run.ended()) {
    const std::string log = vz::test::slurp_file(dir() / "gragg.log");
    // Only a reading made before the run ended counts.
    if (run.ended()) break;
    seen.insert(count_of(log, pass_line));
    if (std::chrono::steady_clock::now() - start > std::chrono::minutes(10)) {
      run.kill_now();
      run.wait();
      FAIL() << "the run did not end";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(run.exit_code(), 0);
  const std::string log = vz::test::slurp_file(dir() / "gragg.log");
  // n + 1 passes for n Gragg steps, in each of the three subintervals.
  const std::size_t passes = 3 * ((2 + 1) + (4 + 1) + (6 + 1));
  EXPECT_EQ(count_of(log, pass_line), passes);
  seen.erase(0);
  std::cout << "[ note ] read while the run went on: " << seen.size() << " different numbers of pass lines, of "
            << passes << "\n";
  EXPECT_GE(seen.size(), 2u) << "pass lines seen while the run went on: " << seen.size();
  ASSERT_FALSE(seen.empty());
  EXPECT_LT(*seen.begin(), passes);
  EXPECT_EQ(vz::test::slurp_file(dir() / "run.out"), "");
  for (const auto& e : fs::directory_iterator(dir()))
    EXPECT_NE(e.path().filename().string().front(), '.') << e.path() << " was left";
}

}  // namespace VZ_TEST_FILE
}  // namespace
