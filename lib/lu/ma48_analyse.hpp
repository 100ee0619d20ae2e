// Analysis of a whole sparse matrix before its factorisation: block upper triangular form of
// a square matrix, a pivot sequence for every diagonal block that is not triangular, and the
// permuted pattern, permutations and pointers in KEEP, IRN and JCN for the factorisation.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"

// The suite variant on kvmnz::eqcoef, eqrow and eqcol (A, IRN, JCN), which it may enlarge
// while a block analysis runs short. KEEP as the MA48 layout; IW needs 6M + 3N integers.
void ma48ag(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job,
            vz::fview<std::int32_t> keep, vz::fview<float> cntl, vz::fview<std::int32_t> icntl,
            vz::fview<std::int32_t> iw, vz::fview<std::int32_t> info, float& rinfo,
            std::int32_t mmdebg_loc, vz::fview<std::int32_t> debg_loc,
            std::int32_t& maxnzbeforediag, std::int32_t& maxnzbeforediagblocknumber,
            std::int32_t& maxnzbeforediagblocksize, std::int32_t& totnztriangblocks,
            std::int32_t& totnzoffdiagonal, vz::errmes_t& errmes);

// The plain variant on caller arrays of length LA; bad arguments and shortage go to INFO(1);
// the statistics go to kvma48a1 and kvma48a2.
void ma48a(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job, std::int32_t la,
           vz::fview<float> a, vz::fview<std::int32_t> irn, vz::fview<std::int32_t> jcn,
           vz::fview<std::int32_t> keep, vz::fview<float> cntl, vz::fview<std::int32_t> icntl,
           vz::fview<std::int32_t> iw, vz::fview<std::int32_t> info, float& rinfo);
