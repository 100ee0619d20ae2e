// The SET statement of the extra statements ("xset"): a new set for one run, with its name, an
// optional qualifier (INTERTEMPORAL, NON_INTERTEMPORAL) and label, its size (a number, an integer
// coefficient, or a bound and a coefficient), and its elements (listed, with element ranges such
// as y1990 - y2000, or read from a file). The set is built in the free slot numst + 1 of the set
// tables and counted only when the statement is free of errors.
//
//   xset [ (qualifier) ] name [ #label# ] [ MAXIMUM SIZE n ] [ SIZE n | SIZE coef ]
//        [ ( element {, element | - element} ) | READ ELEMENTS FROM FILE f HEADER "h" ] ;
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "statements/statement_state.hpp"

namespace vz::statements {

// What a parsed SET statement gives beyond the set tables.
struct set_result {
  std::int32_t kxn = 0;    // the new set once counted, else 0
  char szst = 'u';         // how the size is known: "u", "f" fixed, "c" coefficient, "e" from elements read
  std::int32_t elfn = 0;   // READ ELEMENTS: logical file and header
  vz::ftext<4> elhd;
  std::int32_t szcn = 0;   // size coefficient, 0 none
  std::int32_t iscn = -1, iecn = -1, isin = 0, iein = 0;
  vz::ftext<6> istm;
  char stp = 'e';          // kind of the implied subsets
  vz::ftext<4> enhd;
  std::int32_t enfn = 0;
};

// Ranges of listed elements: at most this many elements from one range (a harness that runs with
// little memory may lower it).
inline std::int64_t max_range_elements = 10'000'000;

}  // namespace vz::statements

// Parses one SET statement after its keyword; tpstel: records of the element file in use (grows
// by the size of a committed set with listed elements). eof: the text ended early.
void kxsst(bool& eof, std::int32_t& tpstel, vz::statements::set_result& r, const vz::statements::xstatement& st,
           vz::errmes_t& errmes);
