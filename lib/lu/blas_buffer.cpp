#include "lu/blas_buffer.hpp"

#include <cblas.h>

#include <cstdint>
#include <new>
#include <string>

#include "core/os_memory.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"

namespace vz::blas_buffer::detail {
namespace {
// The allocation status of the run's insufficient-memory stops.
constexpr std::int32_t no_storage = 5020;
}  // namespace

void take() {
  if (!vz::os::address_space_has_room(address_space_bytes)) {
    vz_output::vz_to_out('t', 0, "\\\\n %% Cannot obtain memory for the work buffer of the BLAS library (",
                         std::to_string(address_space_bytes >> 20), " MB).");
    termination::error_stop("BLASBUF", "E-Insufficient memory", termination::alloc_err_id, no_storage);
    // Handed back by an error context: the library must still not be called.
    throw std::bad_alloc();
  }
  // The smallest call that needs the buffer: a triangular solve of order 1.
  float a = 1.0F, x = 1.0F;
  cblas_strsv(CblasColMajor, CblasLower, CblasNoTrans, CblasNonUnit, 1, &a, 1, &x, 1);
  taken = true;
}

}  // namespace vz::blas_buffer::detail
