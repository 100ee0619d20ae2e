// STAND-IN for the text-array writer of the value writers, which the option help texts call.
// It keeps the final name and signature; delete it here once the owner's routine is on main.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// Writes number elements of array from element start on, one per line (output routing).
void vztoac(char act, std::int32_t unit, std::int32_t dim, const vz::text_array& array,
            std::int32_t start, std::int32_t number, vz::errmes_t& errmes);
