// The token reader with arguments: one object of a stored expression with everything that
// belongs to it. A coefficient, variable, $POS object or bare index expression comes with its
// arguments (each an index, an index pointer or an element of a set, preceded by the set mappings
// applied to it); a sum, product, maximum, minimum or ALL quantifier with its index and set; a
// sum-like operator or conditional expression with whether a condition follows.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

namespace vz::statements {

// What one read of the token records gives back about the token: its kind (tktp), integer
// (tkint), operator (tkop), index and set (tkindn, tksetn), whether a condition follows (tkcond),
// the number of its index expressions (tkvnie) with the kind, integer, position and set of each
// (isinel, ieint, ieos, elstn), and its characters (chr, lchar).
struct token_out {
  vz::text_field tktp;
  std::int32_t& tkint;
  vz::text_field tkop;
  std::int32_t& tkindn;
  std::int32_t& tksetn;
  bool& tkcond;
  std::int32_t& tkvnie;
  vz::farray<vz::ftext<1>>& isinel;
  vz::farray<std::int32_t>& ieint;
  vz::farray<std::int32_t>& ieos;
  vz::farray<std::int32_t>& elstn;
  vz::text_field chr;
  std::int32_t& lchar;
};

// The set-map work buffers of the reader: tstmap entries used of the dstmap of stmap and mapos
// (named dname in messages), nstmap per argument.
struct set_map_work {
  std::int32_t& tstmap;
  vz::farray<std::int32_t>& nstmap;
  std::int32_t dstmap;
  std::string_view dname;
  vz::farray<std::int32_t>& stmap;
  vz::farray<std::int32_t>& mapos;
};

// The model tables that the reader consults: argument counts of the coefficients and variables,
// and the sets.
struct token_tables {
  std::int32_t mmncs;
  const vz::farray<std::int32_t>& csnind;
  std::int32_t mmnvc;
  const vz::farray<std::int32_t>& vcnind;
  std::int32_t mmnst, numst;
  const vz::farray<vz::ftext<1>>& stelst;
  const vz::farray<std::int32_t>& stszub;
  const vz::farray<vz::ftext<12>>& stnam;
};

}  // namespace vz::statements

// Reads the object at record stpos (the token list as for kxnxpt2). caller "kvdx" (a model
// program) or "kavro" (the model compiler): an element argument needs a set with known elements
// ("k") for the first and fixed ones ("f") for the second.
// Outputs besides the head token's: tkindn, tksetn (index, negated for an index pointer, and set
// of a sum-like operator; the set after a $POS argument), tkcond, tkvnie (number of arguments),
// per argument j: isinel(j) "e" element, "i" index, "*" index pointer, ieint(j) its number, ieos(j)
// its offset, elstn(j) the set of an element; the set mappings: tstmap of them in all, nstmap(j)
// applied to argument j, stmap and mapos their numbers and offsets in the order read (capacity
// dstmap, reported as dname). The argument arrays hold 7 entries. Outputs that do not apply are
// left as they were; tstmap is 0 for every object with arguments.
void kxnxt4(std::string_view caller, std::int32_t unit, std::int32_t dim, const vz::text_array& array,
            std::int32_t stpos, std::int32_t maxpos, std::int32_t& nxtpos, vz::statements::token_out tk,
            vz::statements::set_map_work maps, const vz::statements::token_tables& tables, vz::errmes_t& errmes);
// kxnxt4, with the integer-valued operators under their real-valued names (ISUM as RSUM ...).
void kxnxt3(std::string_view caller, std::int32_t unit, std::int32_t dim, const vz::text_array& array,
            std::int32_t stpos, std::int32_t maxpos, std::int32_t& nxtpos, vz::statements::token_out tk,
            vz::statements::set_map_work maps, const vz::statements::token_tables& tables, vz::errmes_t& errmes);

namespace vz::statements {
// The largest number of arguments of a coefficient or variable.
inline constexpr std::int32_t max_arguments = 7;
}  // namespace vz::statements
