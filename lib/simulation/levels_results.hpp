// The levels results at the end of the Solution file: which reported variables have levels values
// and their values before and after the simulation. In the older "4b" form also the linear
// solution and, for the cumulatively-retained components (read back from the CND Work file), the
// levels before, after and their changes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// The position of each listed variable's first levels value in the levels lists (from 1), 0 for
// one without levels; false when the walk does not end at tlval (skip receives where it ended).
bool levels_pointers(std::int32_t numbvc, const vz::text_array& vclvc1, std::span<const std::int32_t> bvcncp,
                     std::int32_t tlval, std::span<std::int32_t> plev, std::int32_t& skip);

// whichtowrite: "A" all, "v" which variables have levels, "L" the linear solution (4b form only),
// "b" the levels before, "a" after. writetype "ha" or "4b".
void wrlsl4(std::int32_t slnun, std::string_view writetype, std::string_view whichtowrite, std::int32_t numbvc,
            const vz::text_array& vclvc1, std::int32_t mbncol, std::int32_t ncol, std::span<const float> endsol,
            std::int32_t mmlval, std::int32_t tlval, std::span<const float> prelev, std::span<const float> pstlev,
            std::span<const std::int32_t> bvcncp, std::int32_t tcnlst, std::int32_t mmcomp, vz::errmes_t& errmes);
