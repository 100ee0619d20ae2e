// Diagnostic listing of the MA48 solve on the unit ICNTL(2): the controls, the permuted matrix
// and its factors by blocks, KEEP and the right-hand side on entry; INFO(1), the error
// estimates and the solution on exit. Level ICNTL(3) = 3 abbreviates, 4 lists everything.
#pragma once

#include <cstdint>

#include "core/farray.hpp"

namespace ma48c_print {

void entry(std::int32_t unit, std::int32_t level, std::int32_t m, std::int32_t n, bool trans,
           std::int32_t job, std::int32_t la, vz::fview<float> a, vz::fview<std::int32_t> irn,
           vz::fview<std::int32_t> keep, vz::fview<float> cntl, vz::fview<std::int32_t> icntl,
           vz::fview<float> rhs);

void exit(std::int32_t unit, std::int32_t level, std::int32_t job, std::int32_t info1,
          vz::fview<float> error, vz::fview<float> x, std::int32_t nvar);

}  // namespace ma48c_print
