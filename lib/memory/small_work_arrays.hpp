// Small modules of one work array or one table each, with their allocators: the text lines of the
// text-file copier, the integer and real work arrays, the work array of Gragg's and the midpoint
// method, the complementarity table, the row buffer of the generated submatrices, the simulation
// results, and the lines of the accuracy summaries. The allocators follow the simulation arrays'
// contract (24200, status 5014 when still allocated unless they free first; 24300, status 1, for a
// member to free that is not allocated).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"

namespace vzcwk {
inline vz::farray<vz::ftext<1024>> cwork;  // text lines of the text-file copier
inline std::int32_t dcwork = 0;
void vzacw(std::int32_t n, vz::errmes_t& errmes);
void vzdcw(vz::errmes_t& errmes);
}  // namespace vzcwk

namespace vziwk {
inline vz::farray<std::int32_t> iwork;  // integer work array of the mapping and display writers
inline std::int32_t diwork = 0;
void vzaiw(std::int32_t n, vz::errmes_t& errmes);
void vzdiw(vz::errmes_t& errmes);
}  // namespace vziwk

namespace vzrwk {
inline vz::farray<float> rwork;  // real work array of the data actions, the display writer and the shocks
inline std::int64_t drwork = 0;
void vzarw(std::int32_t n, vz::errmes_t& errmes);
void vzarwi8(std::int64_t n, vz::errmes_t& errmes);
void vzdrw(vz::errmes_t& errmes);
}  // namespace vzrwk

namespace dxinc8 {
inline vz::farray<float> rcow;  // work array sized for Gragg's and the midpoint method
inline std::int32_t drcow = 0;
// action "p": allocate; "d": free (not allocated: 24300), then allocate.
void allcow(std::string_view action, std::int32_t n, vz::errmes_t& errmes);
}  // namespace dxinc8

// The complementarity table: per complementarity its integer data (11), real data (2), its
// description (63 characters) and its two tolerances; capacity mmncp, numcp in use.
namespace dxcomp {
inline constexpr std::int32_t d1cpin = 11;
inline vz::farray<std::int32_t> cpint;  // d1cpin x mmncp
inline vz::farray<float> cpreal;        // 2 x mmncp
inline vz::farray<vz::ftext<63>> cpchar;
inline vz::farray<float> cpeactol, cpbactol;
inline std::int32_t mmncp = 0, numcp = 0;
// One state character per component of every complementarity ('1', '2', '3'), written when the
// accurate run is set up and read at the end of its subinterval; allocated on the first
// complementarity check of the run.
inline std::vector<char> cpcst;
inline bool cpcst_allocated = false;
// action "p": allocate the five arrays with n; "d": free them (a missing one: 24300), then allocate.
void kvalcp(std::string_view action, std::int32_t n, vz::errmes_t& errmes);
}  // namespace dxcomp

// The row buffer that the main program hands to the equation sequencers: one row of a submatrix.
namespace dxinc5b {
inline vz::farray<std::int32_t> lrw, adr, icn;
inline vz::farray<float> ent;
inline std::int32_t mco = 0;
// Replaces the four arrays by arrays of n entries (freeing them first when allocated).
void allmco1(std::int32_t n, vz::errmes_t& errmes);
}  // namespace dxinc5b

namespace simres0 {
inline vz::farray<float> simres;  // simulation results of the main program
inline std::int32_t dsmres = 0;
void allsmr(std::int32_t n, vz::errmes_t& errmes);
}  // namespace simres0

// The lines of the accuracy summaries of the variables ("v") and of the updated data ("d").
namespace vzaccsum {
inline vz::farray<vz::ftext<132>> varaccsumstrings, dataaccsumstrings;
inline std::int32_t numvarsumstrings = 0, numdatasumstrings = 0;
inline char varaccsumtype = ' ', dataaccsumtype = ' ';
// sumtype "v" or "d": the summary's lines allocated afresh (numstrings, blank), its kind blank and
// its count 0.
void kvacsall(std::string_view sumtype, std::int32_t numstrings, vz::errmes_t& errmes);
}  // namespace vzaccsum

namespace small_work_arrays {
void reset();
}
