// The argument list of a coefficient or variable in an extra WRITE or DISPLAY statement: nothing
// (the whole array), or "(" argument {"," argument} ")" where an argument is an index of one of the
// statement's ALL quantifiers or a quoted element name. Each argument is checked against the set
// declared for its position; the result says whether the list covers the whole array.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "statements/quantifiers.hpp"
#include "statements/statement_parts.hpp"
#include "statements/statement_state.hpp"

namespace vz::statements {

// What kxsga found: narg arguments; per position k = 1..7 "i" (an index, ieint its number in the
// index table, or 9999 for a set argument of a found list) or "e" (an element, ieint its position
// in the set that holds it, kxsrwd1::seteltisin(k) that set); astp "a" when the list covers the
// whole array, else "s".
struct argument_list {
  std::int32_t narg = 0;
  std::array<char, 8> isinel{};
  std::array<std::int32_t, 8> ieint{};
  char astp = 's';
};

}  // namespace vz::statements

// igtype "wr" or "ds"; which "c" or "v" and cvno the coefficient or variable (0: unknown). found:
// the list already read by kxsgsea (the set-and-element form), else the list is read from the
// statement; found_sttok marks errors of a found list. syer after a syntax error (the caller gives
// up the statement), eof when the statement ended inside the list.
void kxsga(std::string_view igtype, char which, std::int32_t cvno, bool ckastp, bool ckallp, bool echinf,
           const vz::statements::found_arguments* found, std::int32_t found_sttok,
           const vz::statements::index_stack& stack, const vz::statements::index_table& table,
           vz::statements::token_records& recs, vz::statements::argument_list& args, bool& syer, bool& eof,
           const vz::statements::xstatement& st, vz::errmes_t& errmes);
