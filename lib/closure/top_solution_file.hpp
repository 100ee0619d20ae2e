// The Slave Top-Solution file: the closure and the shocks that a master hands each servant, in the
// layout of the closure and shock work file (which the servant opens as its own): the exogenous,
// endogenous and shocked component lists, the shock values, when the accurate run of a
// complementarity simulation is on the same values again under "SHCI", and the pivot threshold.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/errmes.hpp"

namespace vz::servants {

struct top_solution {
  std::vector<std::int32_t> excmp, exlst, endcmp, endlst, shcomp, shlst;  // per variable, then the list
  std::vector<float> shoc, shci;  // shci: only with the accurate run of a complementarity simulation
  bool has_shci = false;
  float uma28 = 0.0F;  // the pivot threshold
  bool operator==(const top_solution&) const = default;
};

// The run's closure and shock tables as they stand, with the shocks that the closure and shock work
// file on swkun holds ("SHCI" when cpdoac, else "SHOC"); their number must be the run's count of
// shocks ("E-N1/TSHOCK problem").
top_solution run_top_solution(std::int32_t swkun, bool cpdoac, float uma28, vz::errmes_t& errmes);
// Writes t on unit (a new unformatted sequential file).
void write_top_solution(std::int32_t unit, const top_solution& t, vz::errmes_t& errmes);
// Reads the file on unit from its start: the lists are checked against the sizes of the reader's
// condensed variables; at most mmshk shocks.
top_solution read_top_solution(std::int32_t unit, std::span<const std::int32_t> sizes, std::int32_t mmshk,
                               vz::errmes_t& errmes);
// The name of the first part in which a and b differ, or "" when they agree.
std::string top_solution_difference(const top_solution& a, const top_solution& b);

}  // namespace vz::servants
