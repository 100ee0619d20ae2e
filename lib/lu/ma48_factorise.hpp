// Numerical factorisation of a whole sparse matrix from an MA48 analysis: triangular diagonal
// blocks are taken as they stand, the others are factorised by the block factorisation into
// the space behind the matrix.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"

// The default variant: works on kvmnz::eqcoef (A) and kvmnz::eqrow (IRN), enlarging them when
// a block's factors do not fit. JOB 1, 2, 3 or 81 (81 becomes 1 in the caller's variable).
// W needs M reals; IW needs 2M + 2N integers (positions 1..M row order, then the block
// factorisation's work space).
void ma48bg(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t& job,
            vz::fview<std::int32_t> jcn, vz::fview<std::int32_t> keep, vz::fview<float> cntl,
            vz::fview<std::int32_t> icntl, vz::fview<float> w, vz::fview<std::int32_t> iw,
            vz::fview<std::int32_t> info, float& rinfo, std::int32_t mmdebg_loc,
            vz::fview<std::int32_t> debg_loc, vz::errmes_t& errmes);

// ma48bg directly after an analysis: where that analysis reused the last one's structure and
// left the values ready to be put in the stored structure's order (ma48mod::place_values), and
// the store has not grown since (`store_grown`), they are put there from the block form, and
// the factorisation neither puts them in place through JCN nor tests the triangular blocks'
// diagonals that the analysis found above its tolerance. Otherwise it is ma48bg, which puts them
// in place itself, and which does not test those diagonals either where the analysis knows them
// all above its tolerance as it puts them (ma48mod::place_values).
void ma48bg_after_analysis(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t& job,
                           vz::fview<std::int32_t> jcn, vz::fview<std::int32_t> keep, vz::fview<float> cntl,
                           vz::fview<std::int32_t> icntl, vz::fview<float> w, vz::fview<std::int32_t> iw,
                           vz::fview<std::int32_t> info, float& rinfo, std::int32_t mmdebg_loc,
                           vz::fview<std::int32_t> debg_loc, vz::errmes_t& errmes, bool store_grown);

// The plain variant on caller arrays A(LA), IRN(LA); errors and shortage go to INFO(1).
void ma48b(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job, std::int32_t la,
           vz::fview<float> a, vz::fview<std::int32_t> irn, vz::fview<std::int32_t> jcn,
           vz::fview<std::int32_t> keep, vz::fview<float> cntl, vz::fview<std::int32_t> icntl,
           vz::fview<float> w, vz::fview<std::int32_t> iw, vz::fview<std::int32_t> info,
           float& rinfo);
