// STAND-IN for subsystem 23 (step solve drivers and LU files).
// Stand-in for the setting of the pivot threshold U of the sparse LU (it belongs to the step
// solve drivers, which are not built yet): from an old LU file ("UVAL"), the Command-file
// statement "Harwell parameter = ... ;" (0.1 without one), or the terminal, moved into 0.01 .. 1.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

void pzusp(bool useolu, std::int32_t luunit, float& u, vz::errmes_t& errmes);
