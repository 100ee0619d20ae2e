// The WRITE and DISPLAY statements of the extra statements ("xwrite", "xdisplay"): a coefficient
// or variable (whole, or over ALL quantifiers and quoted elements), a set or all sets, written to
// the terminal or a logical file, or displayed; each accepted statement becomes an entry of the
// WRITE or DISPLAY table.
//
//   xwrite [quantifiers] [ (qualifier {, qualifier}) ] [quantifiers] item [ (arguments) ]
//          TO TERMINAL | TO FILE f [ HEADER "h" ] [ LONGNAME "l" ] [ #label# ] ;
//   xdisplay [quantifiers] [ (POSTSIM) ] [quantifiers] item [ (arguments) ] [ #label# ] ;
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "statements/statement_parts.hpp"
#include "statements/statement_state.hpp"

namespace vz::statements {

// What kxsrwd hands back for the table entry.
struct write_result {
  std::int32_t entry = 0;  // the new numwr or numds
  std::int32_t xwrcsn = 0, xdscsn = 0, xwrfln = 0;
  bool xwrvar = false;
  vz::ftext<4> xwrhd;
  vz::ftext<70> xwrln;
  vz::ftext<80> xwrlb, xdslb;
  char xwrvltp = 'c', xwrmaptp = ' ', wrtype = 'c', xigpsim = ' ';
  std::array<std::int32_t, 8> xrdarg{};  // 1..7
};

// The index names of the extra statements (the same name always has the same number).
index_table& extra_index_table();

}  // namespace vz::statements

// Parses one WRITE ("wr") or DISPLAY ("ds") statement after its keyword; recs receives the
// statement's token records (their capacity is checked). eof: the text ended inside the statement.
void kxsrwd(std::string_view igtype, vz::statements::token_records& recs, vz::statements::write_result& r,
            bool& eof, const vz::statements::xstatement& st, vz::errmes_t& errmes);
