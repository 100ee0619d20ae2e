// The check that every exogenous component of an accumulated solution came out as it was shocked
// (its shock, or zero when it was not shocked), after each multi-step calculation, at the end of a
// subinterval and at the end of the run. The first failure is recorded for the end of the run.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

// The record of the check's failures in this run (cleared by the main program at start-up).
namespace shsolcheck1 {
inline bool shsolcheckfatalerror = false;     // a failure has been found
inline float shsolcheckerrorreal = 0.0F;      // the size of the error of the recorded failure
inline std::int32_t numshsolfatalerrors = 0;  // failures found
void reset();
}  // namespace shsolcheck1
namespace shsolcheck2 {
inline std::array<vz::ftext<80>, 5> shsolcheckmess{};  // the text of the recorded failure
}

// whencalled "endmstsl" (after multi-step calculation kmstsl: compares mstsol), "endint" (end of
// a subinterval) or "end" (end of the run: compares endsol and then gives every shocked component
// its shock in endsol). The shocks compared with come from the closure and shock work file on
// swkun, partitioned for the span sidone, silen of subinterval ksint where the moment asks.
void kvcshs(std::string_view whencalled, std::int32_t swkun, std::int32_t kmstsl, std::int32_t ksint, double sidone,
            double silen, vz::errmes_t& errmes);
