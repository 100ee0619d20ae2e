// Accuracy "face" numbers (0 to 10, from a histogram of figures of agreement) with the warning or
// stop when accuracy is too low, and the overall accuracy summaries of the results and of the
// updated data at the end of a run. Only runs with three multi-step calculations have them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/state.hpp"

// The accuracy was too low where the run goes on to complete its files; the main program ends
// the run with "E-Accuracy too low" at the very end (kvface "veryend").
namespace kvlowacc {
inline bool programaccuracytoolow = false;
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace kvlowacc

// The face number of a histogram count(0..machf) of figures: -1 when it is empty, otherwise the
// score round(10 x mean figures) mapped to 0 .. 10.
std::int32_t accuracy_face(std::span<const std::int32_t> count, std::int32_t machf, vz::errmes_t& errmes);

// whencalled "endint" (end of a subinterval, case "b"), "end" (the overall summaries) or
// "veryend" (stop: the accuracy was too low); accuracy_case "b" both faces, "v" the variables'
// (vnpfig), "d" the data's (dnpfig). ksint and nsint matter only with "endint".
void kvface(std::string_view whencalled, std::string_view accuracy_case, std::int32_t nmstsl, bool autacc,
            std::int32_t ksint, std::int32_t nsint, std::int32_t mmfig, std::span<const std::int32_t> dnpfig,
            std::span<const std::int32_t> vnpfig, vz::errmes_t& errmes);

// The overall summaries after the last subinterval, from the accuracy codes of every XAC-retained
// component (dxinc5::vnfga, the "SLXR" list of the CND Work file) and of every updated data value
// (dxinc5::datnfga); to the terminal and LOG, and to the XAC file (slxun) when it is open.
void kvwoas(std::int32_t slxun, bool slxop, std::int32_t nmstsl, bool autacc, std::int32_t nsint, vz::errmes_t& errmes);
