// STAND-IN for subsystem 30 (complementarity).
// Stand-in for the complementarity preparation of the closure, until complementarities are
// built: the programs' models have none, so it only clears the closure before it is chosen.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// Sets subset(sksset + 1 .. sksset + components) to 'u' and the counts excmp and endcmp to 0
// ("E-DSSET not large enough" when subset cannot hold them).
void kvcpbc(std::int32_t numvc, const vz::text_array& vcnam, const vz::text_array& vcstat, std::int32_t numcvc,
            const vz::text_array& cvcnam, std::span<const std::int32_t> cvcncp, std::span<std::int32_t> excmp,
            std::span<std::int32_t> endcmp, std::int32_t dsset, std::int32_t sksset, std::span<char> subset,
            bool iscmdf, vz::errmes_t& errmes);
