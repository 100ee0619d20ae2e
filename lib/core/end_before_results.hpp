// The end of a run that stops as a success before it has any result: a tuning or test run of the
// LU that does no simulation.
#pragma once

#include <string_view>

#include "core/errmes.hpp"

namespace termination {

// What the run made is closed as a failed run's is: its work files removed and none of the files
// waiting for the end of the run put in place, so that every file of their names from before stays
// as it was. The LOG says so, beginning with `what` (a sentence), and lists the files not written;
// the run ends with exit 0. errmes holding an error ends the run as vzstop does.
[[noreturn]] void end_before_results(std::string_view what, vz::errmes_t& errmes);

}  // namespace termination
