// Solve with the threshold-pivoting sparse LU factors of one block (sparse packed columns
// followed by a dense LU factor of the trailing rectangle).
#pragma once

#include <cstdint>

#include "core/farray.hpp"

// Traced block column of the debug trace of the not-transposed solve (set per block by the
// block triangular solve).
namespace x0impdr {
inline std::int32_t x0impdrelcolno = 0;
void reset();
}  // namespace x0impdr

// A.x = b (trans false) or A'.x = b with the factors in fact/irnf (lfact entries) and the
// per-column pointers iptrl/iptru. iq(1) <= 0: no column permutation. info = -1 when m or n
// is below 1, else unchanged.
void ma50c(std::int32_t m, std::int32_t n, vz::fview<std::int32_t> icntl, vz::fview<std::int32_t> iq,
           std::int32_t np, bool trans, std::int32_t lfact, vz::fview<float> fact,
           vz::fview<std::int32_t> irnf, vz::fview<std::int32_t> iptrl,
           vz::fview<std::int32_t> iptru, vz::fview<float> b, vz::fview<float> x,
           vz::fview<float> w, std::int32_t& info);

// The column order that says "no column permutation" for the block solves of every size: one
// entry, 0 (ma50c reads no further entry of it), never written.
vz::fview<std::int32_t> ma50c_no_column_order();
