// A set mapping written to a text file: a one-dimensional array of the codomain elements (their
// positions, "i", or their names, "c") after a how-much-data line whose long name describes the
// mapping, each line with a comment that says which element maps to which.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// Domain element i maps to codomain element mapint[mapisk + i - 1]. elad[s - 1]: the position of
// set s's first element name in stel, below 1 when the set has no names. dmapi is not used.
void wrmptx(char wrtp, std::int32_t outun, std::string_view mapnam, std::int32_t dmapi,
            std::span<const std::int32_t> mapint, std::int32_t mapisk, std::int32_t domstn, std::int32_t codstn,
            std::int32_t mmnst, std::span<const std::int32_t> ssz, const vz::text_array& stnam,
            std::span<const std::int32_t> elad, std::int32_t mmel, const vz::text_array& stel, vz::errmes_t& errmes);
