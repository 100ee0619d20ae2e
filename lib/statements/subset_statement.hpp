// The SUBSET statement of the extra statements ("xsubset"): one set of the model declared a
// subset of another, by elements (each element of the small set must be in the big set) or by
// element numbers read from a Header Array file.
//
//   xsubset [ (BY_ELEMENTS | BY_NUMBERS) ] small IS SUBSET OF big
//           [ READ ELEMENT NUMBERS FROM FILE f HEADER "h" ] ;
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "statements/statement_state.hpp"

// Parses one SUBSET statement after its keyword and, when it is sound, adds the entry numss + 1
// of the subset table (kxn its number, else 0). stp "e" or "n"; enfn and enhd the file and header
// of the element numbers.
void kxsss(bool& eof, std::int32_t& kxn, char& stp, std::int32_t& enfn, vz::ftext<4>& enhd,
           const vz::statements::xstatement& st, vz::errmes_t& errmes);
