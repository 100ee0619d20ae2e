// Closure statements that choose their components by the values of a user's file ("exogenous
// p_VALUE = nonzero value on file vals.dat header "VAL" ;"), carried out by a whole Johansen run of
// the kit's tiny model. The leading choice byte gives the statement: its keyword (exogenous, or
// endogenous after an exogenous p_VALUE), the variable (p_VALUE, p_PRICE or p_TOTAL), the values
// chosen (zero, nonzero, positive, negative), the file's form (a header of a Header Array file, or a
// text file) and the header's name; the rest is the file.
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "whole_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_run_input();
  vz::fuzz::choices ch{data, size};
  const std::uint8_t how = ch.take();
  vz::fuzz::write_input("vals.dat", ch.data, ch.size);
  static const char* const variables[] = {"p_VALUE", "p_PRICE", "p_TOTAL", "p_VALUE"};
  static const char* const which[] = {"zero", "nonzero", "positive", "negative"};
  const bool exogenous = (how & 1) == 0;
  const std::string variable = variables[(how >> 1) & 3];
  std::string clause = variable + " = " + which[(how >> 3) & 3] + " value on file vals.dat";
  if ((how & 0x20) != 0) clause += (how & 0x40) != 0 ? " header \"VALS\"" : " header \"VAL\"";
  const std::string closure = exogenous ? "exogenous " + clause + " ;\nrest endogenous ;\n"
                                        : "exogenous p_VALUE ;\nendogenous " + clause + " ;\nrest endogenous ;\n";
  vz::fuzz::write_text("in.cmf", vz::fuzz::tiny_command_file(closure + "shock p_VALUE = uniform 10 ;\n"));
  vz::fuzz::run_tiny({"-cmf", "in.cmf", "-log", "in.log"});
  return 0;
}
