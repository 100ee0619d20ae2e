// Entries added to the model tables after they have been read: intersection sets (with their
// expression and two subset relations), fresh program-made set names, and set mappings that a
// statement needs. Also the index names of the model compiler, which a model program passes on
// empty, and the model name of the code generator.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/text_field.hpp"

namespace table {

inline vz::farray<vz::ftext<12>> innam;  // index names (empty in a model program)
inline std::int32_t mmnin = 0, numin = 0;

// A name "SYS" followed by the smallest number from 1 that no set 1..numst bears (letter case
// ignored), in the caller's text.
void kxfindsyssetname(std::int32_t mmnst, std::int32_t numst, const vz::farray<vz::ftext<12>>& stnam,
                      vz::text_field newsetname, vz::errmes_t& errmes);
// The lowest-numbered set whose stored expression is exactly setno1, intersect, setno2.
void kxfindsetint(std::int32_t setno1, std::int32_t setno2, bool& found, std::int32_t& setnofound,
                  vz::errmes_t& errmes);
// Adds the set setno1 intersected with setno2 as set numst (after the call), named "S<p>INTS<q>"
// (or a fresh "SYS" name), with the subset relations numss - 1 and numss making it a subset of
// each; the set, subset and mapping families grow as needed.
void kxaddsetint(std::int32_t setno1, std::int32_t setno2, vz::errmes_t& errmes);
// Makes sure a mapping from domsetno to codomsetno with the use code neededfor ("t" or "g")
// exists, adding it as mapping nummf when there is none.
void kxaddmf(std::string_view neededfor, std::int32_t domsetno, std::int32_t codomsetno, vz::errmes_t& errmes);

void reset();

}  // namespace table

namespace kxcddec {
inline vz::ftext<128> modnam;  // model name of the code generator (empty in a model program)
inline std::int32_t lmodnm = 0;
void reset();
}  // namespace kxcddec
