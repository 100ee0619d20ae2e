// Block back-substitution for a matrix in block upper triangular form: triangular diagonal
// blocks are solved with the matrix entries, the others with their sparse LU factors.
#pragma once

#include <cstdint>

#include "core/farray.hpp"

// Traced column of the whole matrix for the debug trace of the block solves.
namespace x0impd {
inline std::int32_t x0impdwellpermcolno = 0;
void reset();
}  // namespace x0impd

// rhs and x are in permuted order; rhs is overwritten. iblock holds 3 entries per block
// (order; triangular flag or packed-column count; factor position, NB for block 1).
void ma48d(std::int32_t n, std::int32_t ne, std::int32_t la, vz::fview<float> a,
           vz::fview<float> aa, vz::fview<std::int32_t> irn, vz::fview<std::int32_t> irna,
           vz::fview<std::int32_t> iptrd, vz::fview<std::int32_t> iptro, std::int32_t nb,
           vz::fview<std::int32_t> iblock, vz::fview<std::int32_t> iptrl,
           vz::fview<std::int32_t> iptru, vz::fview<float> rhs, vz::fview<float> x, bool trans,
           vz::fview<std::int32_t> icntl5, vz::fview<float> w);
