// How the routines of the expression processor stop.
//
// A fault is reported through the error stop under the routine's upper-case name. The stop ends
// the run, except under an error context that hands the error back. Then the whole operation that
// the outermost routine of this folder was asked to do is abandoned: that routine returns at once
// and leaves its results as they stand, so that nothing half-read or half-built is used further
// (a malformed token list never leads to a read outside an array or an endless loop).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

namespace vz::statements {

// Thrown when an error stop returned; caught by the outermost routine of this folder.
struct abandoned {};

// Reports message under routine with the error code, leaving the message in the caller's error
// buffer as well (the routines a caller tests the buffer after).
[[noreturn]] void stop_and_abandon(std::string_view routine, std::string_view message, std::int32_t code,
                                   vz::errmes_t& errmes);
// Reports message under routine without touching the caller's error buffer.
[[noreturn]] void stop_and_abandon(std::string_view routine, std::string_view message, std::int32_t code);
// Abandons after a report that was made elsewhere and returned (a grower, a record transfer).
[[noreturn]] void abandon();

namespace detail {
inline int entry_depth = 0;
struct entry_level {
  entry_level() { ++entry_depth; }
  ~entry_level() { --entry_depth; }
  entry_level(const entry_level&) = delete;
  entry_level& operator=(const entry_level&) = delete;
};
}  // namespace detail

// Runs the body of a routine that callers outside this folder may call. When it is the outermost
// such routine, an abandoned operation ends here.
template <class F>
void guarded(F&& body) {
  const detail::entry_level level;
  if (detail::entry_depth > 1) {
    body();
    return;
  }
  try {
    body();
  } catch (const abandoned&) {
  }
}

}  // namespace vz::statements
