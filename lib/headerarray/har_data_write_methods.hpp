// Helpers of the data-block writers and copies: cutting an array into record-sized slices, the
// leading dimensions that are contiguous in memory, and the checks of a slice copy.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace har_data_write_methods {

// Cuts an array of acdim dimensions (sizes numtousearray, at least one entry) into slices of at
// most maxwrt values for version-1 records: nrec slices, nwrites values in each, and for slice s
// the start and end index of dimensions 1 to 7 at st_end_pos[14 * s + 2 * (k - 1)] and the entry
// after it (dimensions beyond acdim at 1 and 1).
void compute_appropriate_slice(std::int32_t acdim, std::span<const std::int64_t> numtousearray,
                               std::int64_t maxwrt, std::vector<std::int32_t>& st_end_pos,
                               std::vector<std::int32_t>& nwrites, std::int32_t& nrec);

// Number of leading dimensions that are used whole, unmapped and from index 1.
std::int32_t determine_mem_cont_dim(std::int32_t acdim, std::span<const std::int64_t> numtousearray,
                                    std::span<const std::int64_t> dimarray,
                                    std::span<const std::int32_t> nssmap,
                                    std::span<const std::int64_t> stposarray);

// Checks of a slice copy; every failure stops under "copy_Header_r_r" with code 15300.
// Returns true when every check passed.
bool test_copy_input(std::int32_t acdim, bool copywithgaps, std::span<const std::int32_t> nssmap,
                     std::span<const std::int64_t> stposarray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimoutarray, std::int64_t stposoutarray,
                     std::int64_t sizeoutarray);

// The first two checks of test_copy_input, for a slice that is written.
bool test_write_input(std::span<const std::int64_t> stposarray,
                      std::span<const std::int64_t> numtousearray,
                      std::span<const std::int64_t> dimarray, std::span<const std::int32_t> nssmap,
                      std::int32_t acdim);

}  // namespace har_data_write_methods
