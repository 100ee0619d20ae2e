// One coefficient (or a block of it) in the column-order form of a text file: one line stating
// the sizes, the type and the name, then one line per element, first argument fastest, each with
// the value and, after "!", the element's label.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"

// thiswrarg(k): a set (>= 1) that argument k ranges over, or minus the position of a fixed element
// in set thiswrseteltisin(k). outunit 0 writes to the terminal.
void kvwctxa(std::int32_t csno, std::int32_t dimargarrays, std::span<const std::int32_t> thiswrarg,
             std::span<const std::int32_t> thiswrseteltisin, std::int32_t outunit, std::int32_t numsstouse,
             vz::errmes_t& errmes);
