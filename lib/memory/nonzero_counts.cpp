#include "memory/nonzero_counts.hpp"

#include <string>

#include "core/vz_output.hpp"

void kxecnz(std::int32_t smnz, vz::errmes_t& errmes) {
  (void)errmes;
  vz_output::vz_to_out('t', 0, "    (Number of nonzeros is ", std::to_string(smnz), ".)");
}

void kvenz2(std::int32_t lhsnz, std::int32_t rhsnz, vz::errmes_t& errmes) {
  (void)errmes;
  std::string line;
  if (lhsnz > 0 && rhsnz == 0) {
    line = "    (Number of nonzeros is " + std::to_string(lhsnz) + ", all on the LHS.)";
  } else if (lhsnz > 0 && rhsnz > 0) {
    line = "    (There are " + std::to_string(lhsnz) + " nonzeros on the LHS and " + std::to_string(rhsnz) +
           " corresponding to shocks.)";
  } else if (lhsnz == 0 && rhsnz > 0) {
    line = "    (Number of nonzeros is " + std::to_string(rhsnz) + ", all corresponding to shocks.)";
  } else {
    line = "    (Number of nonzeros is 0.)";
  }
  vz_output::vz_to_out('t', 0, line);
}
