// Sparse Gaussian elimination of the diagonal blocks of a block lower triangular matrix held
// by rows (threshold Markowitz pivoting), refactorisation with the same pivots, and the solve
// with the factors.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"

namespace ma30e {
inline std::int32_t lp = 6;
inline bool abort1 = true, abort2 = true, abort3 = true;
}  // namespace ma30e
namespace ma30f {
inline std::int32_t irncp = 0, icncp = 0, irank = 0, minirn = 0, minicn = 0;
}  // namespace ma30f
namespace ma30g {
inline float eps = 1.0e-4f, rmin = 0.0f;
}  // namespace ma30g
namespace ma30h {
inline float resid = 0.0f;
}  // namespace ma30h
namespace ma30i {
inline float tol = 0.0f, big = 0.0f;
inline std::int32_t ndrop = 0, nsrch = 32768;
inline bool lbig = true;
}  // namespace ma30i
// Statistics of the diagonal blocks of the last elimination.
namespace kvma28a {
inline std::int32_t maxdiagnumrows = 0, maxdiagnumnz = -1, totdiagnumnz = 0,
                    maxdiagblocknumber = -1;
}  // namespace kvma28a

void ma30_reset();

void ma30ax(std::int32_t nn, vz::fview<std::int32_t> icn, vz::fview<float> a, std::int32_t licn,
            vz::fview<std::int32_t> lenr, vz::fview<std::int32_t> lenrl,
            vz::fview<std::int32_t> idisp, vz::fview<std::int32_t> ip,
            vz::fview<std::int32_t> iq, vz::fview<std::int32_t> irn, std::int32_t lirn,
            vz::fview<std::int32_t> lenc, vz::fview<std::int32_t> ifirst,
            vz::fview<std::int32_t> lastr, vz::fview<std::int32_t> nextr,
            vz::fview<std::int32_t> lastc, vz::fview<std::int32_t> nextc,
            vz::fview<std::int32_t> iptr, vz::fview<std::int32_t> ipc, float& u,
            std::int32_t& iflag, vz::errmes_t& errmes);

void ma30bx(std::int32_t n, vz::fview<std::int32_t> icn, vz::fview<float> a, std::int32_t licn,
            vz::fview<std::int32_t> lenr, vz::fview<std::int32_t> lenrl,
            vz::fview<std::int32_t> idisp, vz::fview<std::int32_t> ip,
            vz::fview<std::int32_t> iq, vz::fview<float> w, vz::fview<std::int32_t> iw,
            std::int32_t& iflag, vz::errmes_t& errmes);

void ma30c(std::int32_t n, vz::fview<std::int32_t> icn, vz::fview<float> a, std::int32_t licn,
           vz::fview<std::int32_t> lenr, vz::fview<std::int32_t> lenrl,
           vz::fview<std::int32_t> lenoff, vz::fview<std::int32_t> idisp,
           vz::fview<std::int32_t> ip, vz::fview<std::int32_t> iq, vz::fview<float> x,
           vz::fview<float> w, std::int32_t mtype);

// Compresses positions iactiv..itop of icn (and a when reals) towards itop, dropping positions
// whose icn is 0; iptr(J) follows the start of list J.
void ma30d(vz::fview<float> a, vz::fview<std::int32_t> icn, vz::fview<std::int32_t> iptr,
           std::int32_t n, std::int32_t& iactiv, std::int32_t itop, bool reals);
