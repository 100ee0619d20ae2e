// The memory report of the run: the megabytes all arrays take (or are estimated to take), the
// nonzero-array sizes that includes, the total without memory sharing, the coefficients' memory,
// and on request (or with an error pending) the breakdown behind the total.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"

// autacc, nsint: automatic accuracy and the subintervals; pgdsim: the run simulates; svef: a run
// whose totals count the nonzero arrays and the formulas like a simulation; mmnz .. mmnz2 the
// present capacities and mmnzbig .. mmnz2big the largest (used when the nonzero arrays share
// memory); lhsnzbig the largest left-hand side. An error in errmes on entry is kept and makes the
// breakdown appear.
void kvtmem(bool autacc, std::int32_t nsint, bool pgdsim, bool svef, std::int32_t mmnz, std::int32_t mmnz1,
            std::int32_t mmnz2, std::int32_t mmnzbig, std::int32_t mmnz1big, std::int32_t mmnz2big, bool use48,
            std::int32_t lhsnzbig, std::int32_t mmdebg, vz::fview<std::int32_t> debg, vz::errmes_t& errmes);
