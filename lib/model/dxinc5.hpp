// The simulation's arrays of the closure, the shocks and the subtotals: the four component
// lists (exogenous, endogenous, shocked, subtotal components) and the per-component arrays of
// the column-sized group (closure status characters, shock flags, saved copies). The module
// belongs to the memory planning; the run files, the closure and the shock set-up use it, with
// the index names, the multi-step calculations and the subtotal count of the run.
#pragma once

#include <array>
#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"

namespace dxinc5 {

// Index names.
inline vz::farray<vz::ftext<12>> innam;
inline std::int32_t mmnin = 0, numin = 0;
// The multi-step calculations: nmstsl of them (at most dmstsl), calculation k taking mstsl[k]
// steps. The steps are indexed from 1 like the calculations: mstsl[0] is not used, and every
// reader takes mstsl[1..nmstsl] (a routine given the array as a span gets all dmstsl + 1 entries).
inline constexpr std::int32_t dmstsl = 3;
inline std::int32_t nmstsl = 1;
inline std::array<std::int32_t, dmstsl + 1> mstsl{};
// Subtotals of the run.
inline std::int32_t nsubto = 0;

// Capacities and counts in use.
inline std::int32_t mmncol = 0;  // entries of the column-sized arrays (at least the components)
inline std::int32_t mmsbt = 0;   // largest number of subtotals
inline std::int32_t mmlist = 0;  // capacity of each component list
inline std::int32_t texlst = 0, tndlst = 0, tshlst = 0, tsubli = 0, tsxlst = 0, tcnlst = 0;
inline std::int32_t mmshk = 0, tshock = 0;
inline std::int32_t mmcomp = 0;  // largest number of components of one variable (at least 1)

// Component lists (allmli): numbers of the exogenous, endogenous, shocked and subtotal components.
inline vz::farray<std::int32_t> exlst, endlst, shlst, sblist;

// Column-sized group (allmnc): start of each column of the left-hand side (mmncol + 1), the
// shocks of the current step, the left-hand-side column of each component, the closure status
// characters, two selection work arrays, the saved closure and shock flags of a complementarity
// run (blank until saved), kept solution values, and per component and subtotal dimension the
// codes the solve reads (mmncol x (mmsbt + 1)).
inline vz::farray<std::int32_t> colptr, lhsmap;
inline vz::farray<float> xshock, xshoc2, xshoc3, cpfsol;
inline vz::farray<char> env, bgset1, sbset1, cpxnap, cpshap;
inline vz::farray<char> shenv;

// The shock values of the shocked components, in the order of the shocked-component list
// (mmshk entries).
inline vz::farray<float> shock;
// Right-hand sides of the current step (mmnrow x (mmsbt + 1): column 1 the whole shock, column
// 1 + k subtotal k), the solutions of the multi-step calculations (dim1_mstsol x (mmsbt + 1) x
// 3) and the solution at the end of a subinterval or the run (kxcol values: one per component of
// every condensed or backsolved variable, in model order).
inline std::int32_t mmnrow = 0, dim1_mstsol = 0, kxcol = 0;
inline vz::farray<float> cumcol, mstsol, endsol;

void reset();

// Allocators: store the size, allocate every array of the group; a group already allocated, or
// storage that cannot be obtained, stops with code 24200 under the allocator's name.
void allmli(std::int32_t n1, vz::errmes_t& errmes);
void allmnc(std::int32_t n1, vz::errmes_t& errmes);

// The multi-step solutions kept on their memory work file: read back (doread: the first ntoread
// rows of every column and calculation) before they are used, and written out and freed
// afterwards. Both do nothing while that work file is not in use.
void kvarmstsol(bool doread, std::int32_t ntoread, std::int32_t debg123, vz::errmes_t& errmes);
void kvwdmstsol(std::int32_t ntowrite, std::int32_t debg123, vz::errmes_t& errmes);

}  // namespace dxinc5
