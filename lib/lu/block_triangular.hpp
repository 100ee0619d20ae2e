// Pattern-only structure routines for square sparse matrices held by rows: maximum
// transversal (zero-free diagonal), strongly connected components (block triangular form),
// and their combination for the MA28 path.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"

// Controls and results of mc23ax.
namespace mc23b {
inline std::int32_t lp = 6;
inline std::int32_t numnz = 0;
inline std::int32_t num = 0;
inline std::int32_t large = 0;
inline bool abort = false;
void reset();
}  // namespace mc23b

// Maximum transversal. iperm(I) is the row matched to column I; numnz the structural rank.
// iw is N-by-4 (length 4N).
void mc21a(std::int32_t n, vz::fview<std::int32_t> icn, std::int32_t licn,
           vz::fview<std::int32_t> ip, vz::fview<std::int32_t> lenr,
           vz::fview<std::int32_t> iperm, std::int32_t& numnz, vz::fview<std::int32_t> iw);
void mc21b(std::int32_t n, vz::fview<std::int32_t> icn, std::int32_t licn,
           vz::fview<std::int32_t> ip, vz::fview<std::int32_t> lenr,
           vz::fview<std::int32_t> iperm, std::int32_t& numnz, vz::fview<std::int32_t> pr,
           vz::fview<std::int32_t> arp, vz::fview<std::int32_t> cv, vz::fview<std::int32_t> out);

// Strong components. ior(K) = node at new position K; ib(B) = first position of block B;
// iw is N-by-3 (length 3N); afterwards iw(N+J) is the new position of node J.
void mc13d(std::int32_t n, vz::fview<std::int32_t> icn, std::int32_t licn,
           vz::fview<std::int32_t> ip, vz::fview<std::int32_t> lenr, vz::fview<std::int32_t> ior,
           vz::fview<std::int32_t> ib, std::int32_t& num, vz::fview<std::int32_t> iw);
void mc13e(std::int32_t n, vz::fview<std::int32_t> icn, std::int32_t licn,
           vz::fview<std::int32_t> ip, vz::fview<std::int32_t> lenr, vz::fview<std::int32_t> arp,
           vz::fview<std::int32_t> ib, std::int32_t& num, vz::fview<std::int32_t> lowl,
           vz::fview<std::int32_t> numb, vz::fview<std::int32_t> prev);

namespace vz {
// The orders of mc13d (the same search, components, ior and ib) for a caller that needs nothing
// else of its work array. The search runs over one 8-byte record per node that holds its first
// two successors other than itself while it is unvisited, and its state in their place once it
// is reached, so that the look at a successor that turns out unvisited has brought what the next
// step reads (a node with more reads its list in place). Its own work is some 2N integers and
// the path of the search, given back at its end. Stops as mc13d does on a pattern that does
// not fit its lengths.
void strong_component_orders(std::int32_t n, vz::fview<std::int32_t> icn, vz::fview<std::int32_t> ip,
                             vz::fview<std::int32_t> lenr, vz::fview<std::int32_t> ior,
                             vz::fview<std::int32_t> ib, std::int32_t& num);
// The same for node j's list at the place of list perm(j) of lists stored one after another:
// icn(ip(perm(j))) .. icn(ip(perm(j)+1)-1), ip of length N+1.
void strong_component_orders_permuted(std::int32_t n, vz::fview<std::int32_t> icn, vz::fview<std::int32_t> ip,
                                      vz::fview<std::int32_t> perm, vz::fview<std::int32_t> ior,
                                      vz::fview<std::int32_t> ib, std::int32_t& num);
}  // namespace vz

// Block lower triangular form of an MA28 matrix held by rows from position 1.
// iw is N-by-5 (length 5N), iw1 N-by-2 (length 2N); idisp has 2 entries.
void mc23ax(std::int32_t n, vz::fview<std::int32_t> icn, vz::fview<float> a, std::int32_t licn,
            vz::fview<std::int32_t> lenr, vz::fview<std::int32_t> idisp,
            vz::fview<std::int32_t> ip, vz::fview<std::int32_t> iq,
            vz::fview<std::int32_t> lenoff, vz::fview<std::int32_t> iw,
            vz::fview<std::int32_t> iw1, vz::errmes_t& errmes);
