// The older sparse LU family: analysis and factorisation of a square matrix in coordinate form
// (sort by rows, duplicates summed, block triangular form, elimination of the diagonal
// blocks), refactorisation with the same pivots, the solve, and the defaults of the shared
// control records.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "lu/ma30.hpp"

namespace ma28e {
inline std::int32_t lp = 6, mp = 6;
inline bool lblock = true, grow = true;
}  // namespace ma28e
namespace ma28f {
inline float eps = 1.0e-4f, rmin = 0.0f, resid = 0.0f;
inline std::int32_t irncp = 0, icncp = 0, minirn = 0, minicn = 0, irank = 0;
inline bool abort1 = true, abort2 = true;
}  // namespace ma28f
namespace ma28g {
inline std::int32_t idisp[2] = {0, 0};
}  // namespace ma28g
namespace ma28h {
inline float tol = 0.0f, themax = 0.0f, big = 0.0f, dxmax = 0.0f, errmax = 0.0f, dres = 0.0f,
             cgce = 0.5f;
inline std::int32_t ndrop = 0, maxit = 16, noiter = 0, nsrch = 32768, istart = 0;
inline bool lbig = true;
}  // namespace ma28h

// Defaults of the records, run before every use of the family.
void bdma28();
void bdma30();
void bdmc19();
void bdmc23();

// ikeep is N-by-5 (length 5N) by columns, iw N-by-8 (length 8N), w N reals.
void ma28ax(std::int32_t n, std::int32_t nz, vz::fview<float> a, std::int32_t licn,
            vz::fview<std::int32_t> irn, std::int32_t lirn, vz::fview<std::int32_t> icn, float u,
            vz::fview<std::int32_t> ikeep, vz::fview<std::int32_t> iw, vz::fview<float> w,
            std::int32_t& iflag, vz::errmes_t& errmes);

// iw N-by-5 (length 5N).
void ma28bx(std::int32_t n, std::int32_t nz, vz::fview<float> a, std::int32_t licn,
            vz::fview<std::int32_t> ivect, vz::fview<std::int32_t> jvect,
            vz::fview<std::int32_t> icn, vz::fview<std::int32_t> ikeep,
            vz::fview<std::int32_t> iw, vz::fview<float> w, std::int32_t& iflag,
            vz::errmes_t& errmes);

// iw1 N-by-3, iw N-by-2.
void ma28dx(std::int32_t n, vz::fview<float> a, std::int32_t licn,
            vz::fview<std::int32_t> ivect, vz::fview<std::int32_t> jvect, std::int32_t nz,
            vz::fview<std::int32_t> icn, vz::fview<std::int32_t> lenr,
            vz::fview<std::int32_t> lenrl, vz::fview<std::int32_t> lenoff,
            vz::fview<std::int32_t> ip, vz::fview<std::int32_t> iq, vz::fview<std::int32_t> iw1,
            vz::fview<std::int32_t> iw, float& w1, std::int32_t& iflag, vz::errmes_t& errmes);

// Solve with the factors of ma28ax/ma28bx: mtype 1 A.x = b, otherwise A'.x = b.
void ma28c(std::int32_t n, vz::fview<float> a, std::int32_t licn, vz::fview<std::int32_t> icn,
           vz::fview<std::int32_t> ikeep, vz::fview<float> rhs, vz::fview<float> w,
           std::int32_t mtype);
