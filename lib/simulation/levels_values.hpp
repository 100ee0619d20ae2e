// Levels values of the levels variables (a model variable with a levels coefficient, or a constant
// given as text): which reported variables have them, their values before the simulation, and
// after it from the cumulative result (compounded for a percentage change, added for a change).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"

// dxinc1::vclvc1 ('y'/'n') for every reported variable (status "c" or "b"); tlval their number of
// levels values.
void kvlevc(std::int32_t& tlval, vz::errmes_t& errmes);

// The pre-simulation levels values into prelev (levels components only, packed) and, unless
// jstpre, every component's into dxinc5::levres (1.0E10 for a variable without levels values).
void kvorlv(bool jstpre, vz::fview<float> prelev, vz::errmes_t& errmes);

// The post-simulation levels values into pstlev from prelev and dxinc5::endsol. Only jstpst true
// with which "post" is a valid call.
void kvfnlv(bool jstpst, std::string_view which, vz::fview<const float> prelev, vz::fview<float> pstlev,
            vz::errmes_t& errmes);
