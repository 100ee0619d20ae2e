// The Condensation Information file: a text report of what condensation did to the model. Its
// first half lists the equation blocks and the variables, largest first, with the status each
// ended with (in the condensed system, eliminated, used for backsolving, substituted out,
// backsolved for, omitted) and the totals of the condensed system. Its second half pairs the
// variables of the condensed system with its equation blocks by name (a block named "E_" and the
// variable's name, or the name of the coefficient holding its levels), and, when every block
// pairs with a variable of its size, ends with the variables left over written as an exogenous
// statement that can serve as the model's closure.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// Writes the whole file cdifil for the numvc variables (names vcnam, components ncp, status
// vcstat) and numeq equation blocks (names eqnam, rows neq, status eqstat) of the model, closes it
// and names it on the terminal. Labels, levels coefficients, variable sizes and complementarities
// come from the model tables.
void kvcnsi(std::string_view cdifil, std::int32_t mmnvc, std::int32_t numvc, const vz::text_array& vcnam,
            std::span<const std::int32_t> ncp, const vz::text_array& vcstat, std::int32_t mmneq, std::int32_t numeq,
            const vz::text_array& eqnam, std::span<const std::int32_t> neq, const vz::text_array& eqstat,
            vz::errmes_t& errmes);

// The report's text routines; each returns true unless errmes begins with "E" after its work.
// The text without trailing blanks as one line of the file on unit.
bool canwrite(std::string_view text, std::int32_t unit, vz::errmes_t& errmes);
// A line holding one blank.
bool blankline(std::int32_t unit, vz::errmes_t& errmes);
// The input copied into the output (blank-padded or cut) and turned to upper case.
bool mkupper(std::string_view input, vz::text_field output, vz::errmes_t& errmes);
// An output format "(1x,...)" from a pattern of "A" (a text) and "I" (an integer in w positions):
// AIAAI with width 6 gives (1x,A,I6,A,A,I6). A width below 1 or another letter fails and leaves
// the format as it was.
bool mkfmt(std::string_view pattern, std::string& format, std::int32_t w, vz::errmes_t& errmes);
// An equation name without its prefix: "E_$" when more than 3 characters are significant, else
// "E_" when at least 3 are; other names unchanged.
void trunceq(vz::text_field name);
