// Checks of LU factors that come back from a file (an LU file, the pivot work file) before the
// solve indexes with them: the pivot sequence is one of a left-hand side of order n (the row and
// column orders are permutations of 1..n, the diagonal blocks cover the order once), every
// pointer stays inside the stored factors and every stored row or column index inside the order
// (0 included for MA48, whose factor records hold it).
// The factor values themselves are not judged.
#pragma once

#include <cstdint>

namespace vz::lu_checks {

// MA48 keep array keep(1 .. 6n+2+3B) (B at 6n+5) with lunz stored factor entries whose row indices
// are irn(1 .. lunz).
bool ma48_factors_sound(std::int32_t n, std::int32_t lunz, const std::int32_t* keep, const std::int32_t* irn);

// MA28 factors: idisp(1..2), column indices icn(1 .. idisp(2)) and the keep array ikeep (n by 5).
bool ma28_factors_sound(std::int32_t n, const std::int32_t idisp[2], const std::int32_t* icn,
                        const std::int32_t* ikeep);

// Whether v(1..n) holds every number of 1..n once, with signs ignored when absolute.
bool is_permutation(std::int32_t n, const std::int32_t* v, bool absolute = false);

}  // namespace vz::lu_checks
