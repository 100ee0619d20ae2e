// The results part of the Solution file, written once after the last subinterval: every subtotal
// (from the ENS and subtotal work files) and every individual solution that SSL asks for (the
// multi-step calculations' own results), each with its description and shocked components, then
// the final cumulative solution (endsol); only the cumulatively-retained endogenous components
// (the "CMND" list of the CND Work file) are written.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

// slnun: the Solution file, in the run's write type of the Solution file ("ha": headers NS1A,
// STLS, gggC, gggL, gggS, CUMS, STDS, STNL; "4b": records). ssl: 'n' none, 'a' all, 'l' the last
// calculation. totcumendogretained: in dxinc1::tcndr, out the number of flagged components.
// Reads dxinc5 (nsubto, nmstsl, mstsl, mstsol, endsol, the shocked list), the subtotal and ENS work
// files (kvlg1, kvun1) and the CND Work file; releases dxinc5::sblist.
void kvcmst(std::int32_t slnun, char ssl, std::int32_t& totcumendogretained, vz::errmes_t& errmes);
