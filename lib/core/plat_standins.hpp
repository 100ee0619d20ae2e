// STAND-INS for run-control and run-library routines that are being written elsewhere, with
// their final names and signatures. Delete this file and its .cpp once the real ones are on
// main, and include their headers instead.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"
#include "core/io_errors.hpp"
#include "core/ftext.hpp"

// The run-control flags are real now.
#include "core/vzrun.hpp"

// Decodes a check code into the error message of the internal tests.
void dcdev(std::string_view errval, vz::errmes_t& errmes);

namespace kxkvcom1 {
// The seed the run's random numbers started from (empty until allocated).
inline std::vector<std::int32_t> origseedvalues;
}  // namespace kxkvcom1
