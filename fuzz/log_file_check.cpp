// The check of an existing file named as the LOG on the command line ("-lon in.log"): a file that is
// not a LOG of these programs (whose first lines are not those of a LOG) must not be replaced by
// the LOG. The input is that file; the tiny program runs its start and its Command file's options
// with it (the Command file or the Stored-input file may be named as the LOG too: the leading
// choice byte picks the words).
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "whole_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_run_input();
  vz::fuzz::choices ch{data, size};
  const std::uint8_t which = ch.take();
  vz::fuzz::write_input("in.log", ch.data, ch.size);
  vz::fuzz::write_text("in.cmf", vz::fuzz::tiny_command_file("exogenous p_VALUE ;\nrest endogenous ;\n"
                                                             "shock p_VALUE = uniform 10 ;\n"));
  std::vector<std::string> args;
  switch (which & 3) {
    case 0: args = {"-cmf", "in.cmf", "-lon", "in.log"}; break;
    case 1: args = {"-cmf", "in.cmf", "-los", "in.log"}; break;
    case 2: args = {"-cmf", "in.cmf", "-log", "in.log"}; break;
    default: args = {"-cmf", "in.log", "-lon", "in.log"}; break;
  }
  vz::fuzz::run_program([&] {
    vz::errmes_t errmes;
    kvprog::start_of_run(tiny_program::description, args, errmes);
    kvprog::command_file_and_options(tiny_program::description, errmes);
  });
  return 0;
}
