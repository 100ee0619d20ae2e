// The answers of a user's Stored-input file to the options screens ("-sti in.sti"): the main options
// screen and its codes (with their help, the display, terminal and text-file screen, the choice of
// a Command file, Stored-input and LOG files), then the Command file's own options. The input is the
// Stored-input file; the tiny program runs its start and set-up with it (a Command file in.cmf of
// the kit's tiny model is there for the answers to name).
#include <cstdint>

#include "fuzz_support.hpp"
#include "whole_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_run_input();
  vz::fuzz::write_input("in.sti", data, size);
  vz::fuzz::write_text("in.cmf", vz::fuzz::tiny_command_file("exogenous p_VALUE ;\nrest endogenous ;\n"
                                                             "shock p_VALUE = uniform 10 ;\n"));
  vz::fuzz::set_up_tiny({"-sti", "in.sti"});
  return 0;
}
