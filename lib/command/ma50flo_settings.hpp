// Settings of the block pivot search that the Command file's LU statements choose: the named part
// settings of the pivot search's table m_ma50flo (whose other fields are the search's own). The
// pivot search reads them and its reset() returns them to these start values.
#pragma once

#include <cstdint>

namespace m_ma50flo {
inline namespace settings {
inline std::int32_t lu_max_search = 256;     // "VZLUSearchDepth ="
inline constexpr float lu_eps_col_start = 0.05f;
inline float lu_eps_col = lu_eps_col_start;  // "VZLUEpsColFilter ="
inline std::int32_t lu_max_col_dense = 45000;  // "VZLUMaxColDense ="
inline float lu_reuse_u = -1.0f;             // "VZLUHarwellReuseU ="; negative: not yet set
inline bool vzluoptimize = false;            // "VZLUOptimize ="
}  // namespace settings
}  // namespace m_ma50flo
