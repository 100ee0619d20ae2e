// The FILE statement of the extra statements ("xfile"): one more logical file for the run, with
// its origin (OLD, NEW), form (HEADER, TEXT, GAMS), output order of a new text file (COL_ORDER,
// ROW_ORDER, SPREADSHEET, SSE), spreadsheet separator and actual name, in the next entry of the
// file tables of kxkvcom1.
//
//   xfile [ ( qualifier {, qualifier} ) ] logical-name [ "actual name" ] [ #information# ] ;
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "statements/statement_state.hpp"

// Parses the statement after its keyword; the file is counted (numfl, kxn) only when the
// statement is free of errors. eof: the text ended before the ";". fllab: the information text.
void kxsfl(bool& eof, std::int32_t& kxn, vz::ftext<80>& fllab, const vz::statements::xstatement& st,
           vz::errmes_t& errmes);

// The processor of an "xfile" statement: kxsfl, then flsm 1 and fludst "n" for the new file.
void kvpefl(const vz::statements::xstatement& st, vz::errmes_t& errmes);
