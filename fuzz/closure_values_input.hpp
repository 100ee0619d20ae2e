// The closure statements of the closure-values targets, chosen by one leading byte of the input:
// whether the values are for the exogenous or the endogenous list, which variable, which kind of
// values, and the header they are read from. Both targets read a seed alike.
#pragma once

#include <cstdint>
#include <string>

namespace vz::fuzz {

inline std::string closure_values_statements(std::uint8_t how) {
  static const char* const variables[] = {"p_VALUE", "p_PRICE", "p_TOTAL", "p_VALUE"};
  static const char* const which[] = {"zero", "nonzero", "positive", "negative"};
  const bool exogenous = (how & 1) == 0;
  const std::string variable = variables[(how >> 1) & 3];
  std::string clause = variable + " = " + which[(how >> 3) & 3] + " value on file vals.dat";
  if ((how & 0x20) != 0) clause += (how & 0x40) != 0 ? " header \"VALS\"" : " header \"VAL\"";
  return exogenous ? "exogenous " + clause + " ;\nrest endogenous ;\n"
                   : "exogenous p_VALUE ;\nendogenous " + clause + " ;\nrest endogenous ;\n";
}

}  // namespace vz::fuzz
