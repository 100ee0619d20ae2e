// The shock of the Newton-correction variable "$del_Newton" among the shocks of a pass.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// action "add": the Newton variable's shock becomes 1; "only": every shock 0 except the Newton
// variable's, which becomes 1. shock(1..tshock) in the order of the shocked components, shcmp the
// shocked components of each of the numcvc variables cvcnam.
void kvnwsh(std::string_view action, std::int32_t numcvc, const vz::text_array& cvcnam,
            std::span<const std::int32_t> shcmp, std::int32_t mmshk, std::int32_t tshock, std::span<float> shock,
            vz::errmes_t& errmes);
