// Closure statements that choose their components by the values of a user's file ("exogenous
// p_VALUE = nonzero value on file vals.dat header "VAL" ;"), carried out by a whole Johansen run of
// the kit's tiny model. The leading choice byte gives the statement: its keyword (exogenous, or
// endogenous after an exogenous p_VALUE), the variable (p_VALUE, p_PRICE or p_TOTAL), the values
// chosen (zero, nonzero, positive, negative), the file's form (a header of a Header Array file, or a
// text file) and the header's name; the rest is the file.
#include <cstdint>
#include <string>

#include "closure_values_input.hpp"
#include "fuzz_support.hpp"
#include "whole_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_run_input();
  vz::fuzz::choices ch{data, size};
  const std::uint8_t how = ch.take();
  vz::fuzz::write_input("vals.dat", ch.data, ch.size);
  const std::string closure = vz::fuzz::closure_values_statements(how);
  vz::fuzz::write_text("in.cmf", vz::fuzz::tiny_command_file(closure + "shock p_VALUE = uniform 10 ;\n"));
  vz::fuzz::run_tiny({"-cmf", "in.cmf", "-log", "in.log"});
  return 0;
}
