// The work buffer of the BLAS library, made sure of before the first routine that needs it.
//
// The BLAS library takes its work buffer (128 MB of address space) the first time one of its
// routines needs it, and keeps it for every later call. Where the address space has no room for
// it then, it does not fail: it retries for ever. Under a limit on the address space (ulimit -v)
// a run would hang in the first triangular solve of a dense block once its own arrays had filled
// the space. Before the library's first such call the run therefore checks that the space has
// room for the buffer and makes the library take it; where there is no room, the run stops with
// "E-Insufficient memory" instead of hanging. A run that never calls such a routine never needs
// the room.
#pragma once

#include <cstddef>

namespace vz::blas_buffer {

// The address space the linked OpenBLAS asks for its buffer (its 128 MB and the pages it
// aligns it with), with room to spare.
inline constexpr std::size_t address_space_bytes = (std::size_t{128} << 20) + (std::size_t{256} << 10);

namespace detail {
// Once taken, the buffer stays the library's until the process ends (so no state reset).
inline bool taken = false;
void take();
}  // namespace detail

// Called before a BLAS routine that needs the library's work buffer (every Level 2 and 3 routine):
// returns once the library has it; the run's insufficient-memory stop when there is no room.
inline void ensure() {
  if (!detail::taken) [[unlikely]]
    detail::take();
}

}  // namespace vz::blas_buffer
