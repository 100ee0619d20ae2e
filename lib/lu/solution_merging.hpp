// What the multi-step solution needs of the LU support: the full solution of every variable
// component from the condensed system's solution and the shocks (for the cumulative column and by
// the environment codes for one subtotal), the combination of a subinterval's extrapolated
// solution with the accumulated one, and the figures in which two values agree.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/text_array.hpp"

// fulsol over the components of numcvc variables: endogenous components take the next values of
// endsol, exogenous ones 0, shocked ones the next shocks (after the zeros). A count equal to the
// variable's components means all of them; a smaller positive count lists them in endlst, exlst or
// shlst.
void fulsln(std::int32_t numcvc, std::span<const std::int32_t> ncomp, std::span<const std::int32_t> endcmp,
            std::span<const std::int32_t> excmp, std::span<const std::int32_t> shcmp, std::int32_t mmlist,
            vz::fview<const std::int32_t> endlst, vz::fview<const std::int32_t> exlst,
            vz::fview<const std::int32_t> shlst, std::int32_t mmxsh, std::int32_t nshock, vz::fview<const float> shock,
            std::int32_t mmnrow, vz::fview<const float> endsol, std::int32_t mmncol, vz::fview<float> fulsol,
            vz::errmes_t& errmes);

// fulsol(1..totcol) for column set ksubto from the environment codes (shenv, mmncol x (mmsbt+1)):
// endogenous columns take endsol in order, shocked columns of the subtotal their shock, the rest 0.
void kvfssb(std::int32_t mmshk, std::int32_t tshock, vz::fview<const float> shock, std::int32_t mmnrow,
            std::int32_t totrow, vz::fview<const float> endsol, std::int32_t mmncol, std::int32_t totcol,
            vz::fview<float> fulsol, std::int32_t mmsbt, std::int32_t nsubto, std::int32_t ksubto,
            vz::fview<const char> shenv, vz::errmes_t& errmes);

// endsol (the accumulated solution) combined with this subinterval's extsol over the numbvc
// results variables: percentage changes compound (pndsol, the solution before this subinterval),
// changes add, type 'n' takes the new value. scpvoc becomes true when a percentage change reaches
// -100 or less.
void kvcbs2(std::int32_t mbncol, std::int32_t kxcol, vz::fview<float> endsol, vz::fview<const float> extsol,
            std::int32_t mmnbvc, std::int32_t numbvc, const vz::text_array& bvcnam, std::span<const std::int32_t> bvcnin,
            std::span<const std::int32_t> bvcncp, const vz::text_array& bvctp, std::int32_t dbvcsn,
            std::span<const std::int32_t> bvcstn, std::int32_t mmnst, const vz::text_array& stelst,
            std::span<const std::int32_t> ssz, std::span<const std::int32_t> elad, std::int32_t mmel,
            const vz::text_array& stel, std::int32_t ksint, bool& scpvoc, vz::fview<const float> pndsol,
            vz::errmes_t& errmes);

// The number of significant figures (0 .. machf) in which val1 and val2 agree.
void kvnfa(float val1, float val2, std::int32_t machf, std::int32_t& nfig, vz::errmes_t& errmes);

namespace vz {
// 10^k in single precision exactly as std::pow(10.0f, k) gives it, taken from a table for |k| <= 24
// (the powers the figures of agreement use per value; those never leave the range of a normal
// real, so the table raises no floating-point flag that the call would not).
float ten_to(std::int32_t k);
}  // namespace vz
