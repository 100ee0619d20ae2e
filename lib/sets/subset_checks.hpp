// Subset checks: a SUBSET statement declares that a small set is a subset of a big set; its map
// (dxinc6::ssmp, from kxkvcom1::ssmpst of the subset relation) gives, for each element of the
// small set, its position in the big set. The map is made by finding the small set's element names
// among the big set's (kvssel), read as element numbers from a data file (kvssen), or worked out
// for a set that is the complement of another within the big set (kvssc).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/dicts.hpp"
#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"

// The instruction groups whose subset or mapping has been checked in this run, by group number
// in decimal; created on first use.
namespace mapping_methods {
inline vz_dict_str_int::dict_str_int mapping_checked;
void reset();
}  // namespace mapping_methods

// Set setno1 within set setno2 by element names (letter case ignored): the map written to
// ssmp(ssmpskippos + 1 ...); an element not found stops the run.
void kvssel(std::int32_t setno1, std::int32_t setno2, std::int64_t ssmpskippos, vz::errmes_t& errmes);

// The map read from integer header `header` of logical file rdfno (slot rdfsno, opened on unit
// when it is not the file open there): a vector of litsz distinct numbers from 1 to bigsz.
void kvssen(std::int32_t rdfno, std::int32_t& lfnord, std::int32_t rdfsno, std::int32_t mmnfl,
            const vz::farray<vz::ftext<512>>& afn, vz::farray<vz::ftext<1>>& afs, std::int32_t unit,
            std::string_view header, std::int32_t litsz, std::int32_t bigsz, std::int64_t ssmpskippos,
            vz::errmes_t& errmes);

// The map of the SUBSET statement of instruction group igno whose small set is the complement of
// another set within the big set; once per run.
void kvssc(std::int32_t igno, vz::errmes_t& errmes);
