// STAND-INS, see lu_support_standins.hpp.
#include "simulation/lu_support_standins.hpp"

#include <string>

#include "core/termination.hpp"
#include "core/vz_output.hpp"

void kvtzz1(std::string_view caller, std::int32_t mmnz1, std::int32_t mmnz, bool, vz::errmes_t& errmes) {
  if (mmnz1 >= mmnz) return;
  vz_output::vz_to_out_1('t', 0, " %% MMNZ1 (" + std::to_string(mmnz1) + ") is less than MMNZ (" +
                                     std::to_string(mmnz) + "), caller " + std::string(caller) + ".");
  errmes = "E-MMNZ1 less than MMNZ";
  termination::error_stop("KVTZZ1", errmes.view(), termination::prog_err_id);
}

void kvtearcve(vz::errmes_t& errmes) {
  errmes = "E-The tearing of the condensed system is not part of this build";
  termination::error_stop("KVTEARCVE", errmes.view(), termination::prog_err_id);
}
