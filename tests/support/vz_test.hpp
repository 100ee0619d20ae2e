// Base fixture of every test: its own empty working directory, the whole process reset to its
// start state, exits that throw vz::ProcessExit, and the terminal captured as text.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "core/os_seam.hpp"
#include "core/process_exit.hpp"

namespace vz::test {

class VzTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Everything written to the terminal (standard output) since the start of the test.
  const std::string& out() const { return out_; }
  // Everything written to standard error.
  const std::string& err() const { return err_; }
  void clear_output() { out_.clear(); err_.clear(); }

  // Lines the terminal will answer with, in order; after them the terminal reports end of input.
  void feed_terminal(const std::vector<std::string>& lines);

  // Fake clocks: advance them by hand. sleep_seconds() advances the wall clock only.
  double fake_cpu = 0.0;
  double fake_wall = 0.0;
  vz::os::date_time fake_now{2026, 12, 16, 12, 0, 0, 0};
  int sleeps = 0;

  const std::filesystem::path& dir() const { return dir_; }
  // Writes a text file in the test's directory and returns its name.
  std::string write_file(const std::string& name, const std::string& text);
  // Reads a whole file as bytes.
  static std::string read_file(const std::filesystem::path& p);

  // Runs f and returns the exit code it ended with (fails the test if it did not end).
  template <class F>
  int exit_code_of(F&& f) {
    try {
      f();
    } catch (const vz::ProcessExit& e) {
      return e.code;
    }
    ADD_FAILURE() << "expected the call to end the process";
    return -1;
  }

 private:
  std::filesystem::path dir_;
  std::vector<std::filesystem::path> made_;  // every folder SetUp() made, removed by TearDown()
  std::filesystem::path old_cwd_;
  std::string out_;
  std::string err_;
  std::deque<std::string> input_;
};

}  // namespace vz::test
