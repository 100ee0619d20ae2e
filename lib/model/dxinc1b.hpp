// The simulator's formula code (operation codes, integers, reals, a second integer array) and
// the formula work arrays of reals, integers and logicals (dmmtog rows), with a few scalars of the
// statement being carried out. A model program creates the arrays only when the Auxiliary Table
// file's "SVFM" holds "y".
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "model/logical.hpp"

namespace dxinc1b {

inline vz::farray<vz::ftext<2>> dxop;
inline vz::farray<std::int32_t> dxint;
inline vz::farray<float> dxrc;
inline vz::farray<std::int32_t> dxic;
inline std::int32_t mmdxop = 0, mmdxin = 0, mmdxrc = 0, mmdxic = 0;
inline std::int32_t dxnop = 0, dxnint = 0;
// Work arrays: dmmtog rows, mmdxrs / mmdxis / mmdxlg columns.
inline vz::farray<double> rs;
inline vz::farray<std::int32_t> is;
inline vz::farray<vz::logical> lg;
inline std::int32_t dmmtog = 50;
inline std::int32_t mmdxrs = 0, mmdxis = 0, mmdxlg = 0;
// The statement being carried out.
inline vz::ftext<2> actp;
inline bool updmod = false;
inline std::int32_t vcno = 0;
inline std::int32_t neqall = 0;
inline vz::farray<std::int32_t> allmax{vz::fdim(7)};
inline vz::farray<std::int32_t> vcssz{vz::fdim(7)};

// The four code arrays with these sizes, in this order (called once).
void alloir(std::int32_t nop, std::int32_t nin, std::int32_t nrc, std::int32_t nic, vz::errmes_t& errmes);
// The three work arrays, dmmtog rows and these numbers of columns.
void allril(std::int32_t nrs, std::int32_t nis, std::int32_t nlg, vz::errmes_t& errmes);
void deallril(vz::errmes_t& errmes);

void reset();

}  // namespace dxinc1b
