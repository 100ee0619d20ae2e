// Block pivot analysis of one square diagonal block: a threshold-pivoting Markowitz search on
// sparse maps with lazy deletion, dense-column screening, reuse of the previous step's pivots,
// and, for a singular block, a search for one set of linearly dependent columns.
#pragma once

#include <cstdint>
#include <vector>

#include "command/ma50flo_settings.hpp"
#include "core/farray.hpp"
#include "lu/ma50flo_methods.hpp"

namespace m_ma50flo {

// The saved pivot sequence of one block: row and column of the pivot at each position.
struct pivot_save {
  std::int32_t nselect = 0;
  vz::farray<std::int32_t> ipiv;
  vz::farray<std::int32_t> jpiv;
};

inline bool attempt_reuse = false;
inline vz::farray<pivot_save> pivs;          // one record per diagonal block
inline std::int32_t singular_j = 0;
inline std::int32_t nto_sing = 0;
// On (the default): a block analysed with reuse on is first replayed; off: every block goes
// through the full analysis. Both give the same results; the switch exists for comparisons.
inline bool replay_saved_pivots_first = true;

// Pivot order of one block held by columns (a, irn: ne entries; iq: column starts on entry,
// column order on return; ip: row order on return; np: sparse pivots chosen). info has 7
// entries. lindepj receives one set of dependent block columns when the block is singular and
// lindepj is not yet allocated.
void ma48interface(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t la,
                   vz::fview<float> a, vz::fview<std::int32_t> irn, vz::fview<std::int32_t> iq,
                   vz::fview<float> cntl, vz::fview<std::int32_t> icntl,
                   vz::fview<std::int32_t> ip, std::int32_t& np, vz::fview<std::int32_t> info,
                   float& rinfo, std::int32_t iblock, vz::farray<std::int32_t>& lindepj);

// Releases every saved pivot sequence.
void release_pivs();

void reset();

}  // namespace m_ma50flo
