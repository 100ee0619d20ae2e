// MA48 control arrays, their defaults, the layout of KEEP and the statistics records that the
// analyses and factorisations leave for the solve drivers.
#pragma once

#include <cstdint>

#include "core/farray.hpp"

// Statistics of the last MA48 analysis.
namespace kvma48a1 {
inline std::int32_t maxnzbeforediag = 0;
inline std::int32_t maxnzbeforediagblocknumber = -1;
inline std::int32_t maxnzbeforediagblocksize = -1;
void reset();
}  // namespace kvma48a1

namespace kvma48a2 {
inline std::int32_t totnztriangblocks = 0;
inline std::int32_t totnzoffdiagonal = 0;
void reset();
}  // namespace kvma48a2

// Statistics of the last MA48 factorisation that reached its block loop.
namespace kvma48b1 {
inline std::int32_t totnzludiag = 0;
inline std::int32_t maxnzludiag = 0;
inline std::int32_t maxnzludiagblocknumber = -1;
inline std::int32_t nzbeforelargestnzlu = 0;
void reset();
}  // namespace kvma48b1

// Fills CNTL(1..5) and ICNTL(1..9) with the MA48 defaults (CNTL(1) follows debug switch 207).
void ma48i(vz::fview<float> cntl, vz::fview<std::int32_t> icntl);

namespace vz {

// Base offsets into KEEP for a matrix with m rows and n columns (nb blocks for lblock).
struct ma48_keep_offsets {
  std::int32_t iptrl, iptru, iptrd, iptro, nblock, mblock, kblock;
  ma48_keep_offsets(std::int32_t m, std::int32_t n)
      : iptrl(m + n), iptru(m + 2 * n), iptrd(m + 3 * n), iptro(m + 4 * n + 1),
        nblock(m + 5 * n), mblock(m + 5 * n + 1), kblock(m + 5 * n + 2) {}
  std::int32_t lblock(std::int32_t nb) const { return kblock + 3 * nb; }
};

// Smallest length of KEEP for nb blocks (with the LBLOCK area when columns are kept last).
inline std::int64_t ma48_keep_length(std::int32_t m, std::int32_t n, std::int32_t nb,
                                     bool with_lblock) {
  return static_cast<std::int64_t>(m) + 5LL * n + 2 + 3LL * nb + (with_lblock ? nb : 0);
}

}  // namespace vz
