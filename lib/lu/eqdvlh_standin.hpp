// STAND-IN for the equation system's column description eqdvlh (subsystem 17, the equation system
// and Equations file), until it exists: the left-hand-side column named from the run's own
// condensed-variable and set tables, as eqdvlh names it when all of them are known.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// Column colno of the left-hand side: the variable and component it stands for, and the length.
void lhs_column_eqdvlh(std::int32_t colno, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes);
