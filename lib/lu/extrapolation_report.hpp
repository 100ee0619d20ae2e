// The report of an extrapolated column set (the cumulative results or one subtotal): one line per
// retained component on the extrapolation accuracy (XAC) file, the tallies by result code and by
// figures of agreement for the convergence summary, and, for the cumulative results, each
// component's accuracy code across subintervals and the marker of badly diverging components.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"

// Result code combined over subintervals: the larger of old and new, with the exceptions of the
// accuracy codes (5 or 6 with 3 or 4 give 7 or 8; 1 .. 8 with 9, 14 or 15 give 8; 9 with 10 gives
// 9; 15 with 9 or 14 gives 14).
std::int32_t combined_result(std::int32_t old_code, std::int32_t new_code);

// mstsol: mmncol x (mmsbt+1) x dmstsl, the results of the nmstsl (2 or 3) calculations with
// mstsl(1..3) steps; extsol the extrapolated results of column set ksubto (1 cumulative, c >= 2
// subtotal c-1). slxcmp(b) retained components of results variable b (all when equal to its
// components, else listed in slxlst, tsxlst entries in all); shlst/tshlst the shocked components
// (used under debug switch 193). vsum(1..18) and vnpfig(0..mmfig) receive the tallies of the
// cumulative results; vnfga(k) and mvxtpc(k) the per-component codes.
void kvexsl(std::int32_t slxun, bool slxop, std::int32_t dmstsl, std::int32_t nmstsl, std::span<const std::int32_t> mstsl,
            std::int32_t mmncol, vz::fview<const float> mstsol, vz::fview<const float> extsol,
            std::span<const std::int32_t> slxcmp, std::int32_t dslxlst, std::int32_t tsxlst,
            vz::fview<const std::int32_t> slxlst, std::int32_t mmlist, vz::fview<const std::int32_t> shlst,
            std::int32_t tshlst, std::int32_t swkun, std::int32_t ksint, std::int32_t nsint, std::int32_t mmres,
            std::span<std::int32_t> vsum, std::int32_t mmfig, std::span<std::int32_t> vnpfig, bool autacc,
            std::int32_t dimmv, vz::fview<char> mvxtpc, std::int32_t mmsbt, std::int32_t nsubto, std::int32_t ksubto,
            std::int32_t dvnfga, vz::fview<vz::ftext<6>> vnfga, vz::errmes_t& errmes);
