// The duplicate-header policy of new Header Array files, whether a duplicate header has
// occurred (and on which file first), and the warning at the end of the run.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

// Duplicate-header policy: action 's' sets it, 'o' records an occurrence on unit dupun, '?'
// asks, 'm' prints the closing warning.
void vzdphs(char action, char& dupfat, char& dupocc, std::int32_t& dupun, vz::errmes_t& errmes);
namespace vz::dup_headers {
void reset();
}  // namespace vz::dup_headers
