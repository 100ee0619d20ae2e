// The READs of coefficients and the element names of sets from a user's Header Array data file, with
// their checks of sets, sizes and elements: the input is the data file of the kit's tiny model
// (headers "REG" and "COM" with the element names, "VAL" the values over COM x REG, "ELAS" one
// value), read by a whole Johansen run of the tiny program.
#include <cstdint>

#include "fuzz_support.hpp"
#include "whole_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_run_input();
  vz::fuzz::write_input("data.har", data, size);
  vz::fuzz::write_text("in.cmf", vz::fuzz::tiny_command_file("exogenous p_VALUE ;\nrest endogenous ;\n"
                                                             "shock p_VALUE = uniform 10 ;\n"));
  vz::fuzz::run_tiny({"-cmf", "in.cmf", "-log", "in.log"});
  return 0;
}
