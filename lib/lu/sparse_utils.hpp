// Array utilities for sparse matrices: grouping by column, in-place permutation, scaling by
// least squares on the logarithms of the entries, and the growth estimate of LU factors.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "core/farray.hpp"

// Message unit and failure code of mc19ax.
namespace mc19b {
inline std::int32_t lp = 6;
inline std::int32_t ifail = 0;
void reset();
}  // namespace mc19b

// Sorts maxa entries in place into groups by jnum(K)+jdisp; jptr(J) = start of group J.
void mc20a(std::int32_t nc, std::int32_t maxa, vz::fview<float> a, vz::fview<std::int32_t> inum,
           vz::fview<std::int32_t> jptr, vz::fview<std::int32_t> jnum, std::int32_t jdisp);

// mc20a's order without moving any entry: order(K) (K = 1 .. maxa) is the place before the sort of
// the entry mc20a puts at K for the groups jnum(1 .. maxa) (with jdisp 0); jptr and jnum are left
// as mc20a leaves them.
void mc20a_order(std::int32_t nc, std::int32_t maxa, std::span<std::int32_t> jnum, std::span<std::int32_t> jptr,
                 std::span<std::int32_t> order);

// Permutes a row-stored matrix in place (new row K = old row |ip(K)|, new column K = old
// column |iq(K)|). iw is N-by-2 (length 2N), iw1 has nz entries.
void mc22a(std::int32_t n, vz::fview<std::int32_t> icn, vz::fview<float> a, std::int32_t nz,
           vz::fview<std::int32_t> lenrow, vz::fview<std::int32_t> ip,
           vz::fview<std::int32_t> iq, vz::fview<std::int32_t> iw, vz::fview<std::int32_t> iw1);

// Logarithms of row and column scaling factors. w has 2M+3N entries.
void mc29a(std::int32_t m, std::int32_t n, std::int32_t ne, vz::fview<float> a,
           vz::fview<std::int32_t> irn, vz::fview<std::int32_t> icn, vz::fview<float> r,
           vz::fview<float> c, vz::fview<float> w, std::int32_t lp, std::int32_t& ifail);
// The square form; w is N-by-5 (length 5N); failure code in mc19b::ifail.
void mc19ax(std::int32_t n, std::int32_t na, vz::fview<float> a, vz::fview<std::int32_t> irn,
            vz::fview<std::int32_t> icn, vz::fview<float> r, vz::fview<float> c,
            vz::fview<float> w, vz::errmes_t& errmes);

// Growth estimate of LU factors stored by rows; w(1) gets the estimate, w(2..n) is work.
void mc24a(std::int32_t n, vz::fview<std::int32_t> icn, vz::fview<float> a, std::int32_t licn,
           vz::fview<std::int32_t> lenr, vz::fview<std::int32_t> lenrl, vz::fview<float> w);
