// The error exit of the LU support routines: the message into the error buffer, then the stop in
// the routine's name with the error's code. It returns only where an error context hands the
// error back to the caller.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/termination.hpp"

namespace lu_support {

inline void error_exit(std::string_view routine, std::string_view text, std::int32_t code, vz::errmes_t& errmes) {
  errmes = text;
  termination::error_stop(routine, errmes.view(), code);
}

}  // namespace lu_support
