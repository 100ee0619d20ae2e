// Single-precision arrays of up to seven dimensions moved between a text data file (or the
// terminal) and memory through a work vector: on writing the block of the array (or the vector
// itself) is packed into the vector and written after its how-much-data line; on reading the
// values land in the vector and then, for an array, in the block. Too small a vector or array is
// explained on the terminal and reported by doneok false, not by a stop.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"
#include "output/text_array_header.hpp"

// avch "a": the values belong to arr (extents d, block start s, sizes n); "v": to vect only.
// n receives the sizes found on the file after a read without knosz. stn, eln: set and element
// (0 none) of each dimension.
void rwr7tx(std::string_view acttp, std::int32_t actun, std::string_view avch, bool knosz, bool fixdim,
            std::int32_t csdim, const std::array<std::int32_t, 7>& d, float* arr, const std::array<std::int32_t, 7>& s,
            std::int32_t dvect, std::string_view dvname, float* vect, std::int32_t vectst,
            std::array<std::int32_t, 7>& n, vz::text_field dftopt, char datsep, bool solnfl, std::int32_t mcprow,
            bool neltx, bool usesei, std::string_view csname, const std::array<std::int32_t, 7>& stn,
            const std::array<std::int32_t, 7>& eln, const heading_sets& sets, bool report, bool& doneok, bool wrhdln,
            std::string_view wrhead, std::string_view wrlnm, vz::errmes_t& errmes);
