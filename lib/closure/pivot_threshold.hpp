// The pivot threshold U of the sparse LU: from an old LU file ("UVAL", in either write type), the
// Command-file statement "Harwell parameter = ... ;" (0.1 without one), or the terminal; a value
// outside 0.01 .. 1 (except the default) is moved into that range with a warning.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

void pzusp(bool useolu, std::int32_t luunit, float& u, vz::errmes_t& errmes);
