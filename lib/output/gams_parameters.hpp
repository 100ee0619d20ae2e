// A coefficient written to a GAMS file: a PARAMETER block (a SCALAR block without arguments) of
// one element-label tuple and value per line, the SET blocks of its sets first when asked. GAMS
// knows names of at most 10 characters: two coefficients whose cut names are equal (letter case
// ignored) cannot both go to one file, and the second is refused. Values that are not numbers are
// written as NA, infinities as +INF and -INF, which GAMS reads.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "output/set_writers.hpp"

// dattp "r" (arr) or "i" (iarr), each declared with 7 dimensions d, id; stn: the argument sets.
// setdn (one marker per set, "n" SET block not written yet, "w" written) is kept by the caller
// for the file. gmshsa: show the argument sets in the header line; gmdesc: the description.
void kvwrig(std::int32_t actun, char dattp, std::int32_t csdim, const std::array<std::int32_t, 7>& d,
            const float* arr, const std::array<std::int32_t, 7>& id, const std::int32_t* iarr,
            std::string_view csname, const std::array<std::int32_t, 7>& stn, const set_tables& t, bool report,
            bool wrsets, std::int32_t mmnst2, std::span<char> setdn, bool gmshsa, std::string_view gmdesc,
            vz::errmes_t& errmes);
