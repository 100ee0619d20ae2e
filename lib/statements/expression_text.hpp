// A stretch of a stored token list written back as readable text: names with their arguments,
// operators, sums, products, extrema, ALL quantifiers, conditional expressions and conditions, in
// lines of at most 75 positions (text from position 6 on), to the terminal, the INF file, both,
// or a unit. The arithmetic-error report shows the failing statement, or the operands of the
// failing operation, this way.
//
// Brackets alternate by depth: ( opens "{", then "[", then "(". SUM(i,S: condition , body) shows
// a sum with a condition; IF( condition , expression) a conditional expression; (ALL,i,S): a
// quantifier with a condition. Elements are shown in double quotes, index offsets as i+1,
// index pointers as *01. Tokens that have no text form are reported as warnings and skipped.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/text_array.hpp"
#include "statements/token_args.hpp"

namespace vz::statements {

// The names that a token list is written back with, beside the tables the token reader consults:
// of the coefficients, variables and indices (room mmnin), and the elements of the sets (stel,
// room mmel, each set's from position stadd).
struct token_names {
  const vz::farray<vz::ftext<12>>& csnam;
  const vz::farray<vz::ftext<15>>& vcnam;
  const vz::farray<std::int32_t>& stadd;
  std::int32_t mmel;
  const vz::farray<vz::ftext<12>>& stel;
  std::int32_t mmnin;
  const vz::farray<vz::ftext<12>>& innam;
};

}  // namespace vz::statements

// caller "kvdx" (a model program) or "kavro" (the model compiler). The tokens of records stpos
// .. endpos of the list (unit, maxsiz, array as for the token readers). mode "TER" the terminal,
// "INF" the INF file (kxunits::infun), "BOT" both, "FIL" unit outun (for the model compiler only).
// The model tables (tables, names) name the coefficients, variables, sets, elements and indices.
void kxcndm2(std::string_view caller, std::int32_t unit, std::int32_t maxsiz, const vz::text_array& array,
             std::int32_t stpos, std::int32_t endpos, std::string_view mode, std::int32_t outun,
             const vz::statements::token_tables& tables, const vz::statements::token_names& names,
             vz::errmes_t& errmes);
