// Settings of the block pivot search that the Command file's LU statements choose: the named part
// settings of the pivot search's table m_ma50flo (whose other fields are the search's own). The
// pivot search reads them and its reset() returns them to these start values.
#pragma once

#include <cstdint>

namespace m_ma50flo {
inline namespace settings {
inline constexpr std::int32_t lu_max_search_start = 256;
inline constexpr float lu_eps_col_start = 0.05f;
inline constexpr std::int32_t lu_max_col_dense_start = 45000;
inline constexpr float lu_reuse_u_start = -1.0f;
inline std::int32_t lu_max_search = lu_max_search_start;        // "VZLUSearchDepth ="
inline float lu_eps_col = lu_eps_col_start;                     // "VZLUEpsColFilter ="
inline std::int32_t lu_max_col_dense = lu_max_col_dense_start;  // "VZLUMaxColDense ="
inline float lu_reuse_u = lu_reuse_u_start;  // "VZLUHarwellReuseU ="; negative: not yet set (the first
                                             // block analysis takes the pivot threshold U)
inline bool vzluoptimize = false;            // "VZLUOptimize ="
}  // namespace settings
}  // namespace m_ma50flo
