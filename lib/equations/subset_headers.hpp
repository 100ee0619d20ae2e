// The set types and subset relations of the model on the Equations and Solution files: STTP (the
// type of each set), and for every subset relation its small set, big set, offset when the sets
// are intertemporal and the start of its mapping (SSLS, SSBS, SSIO, SSMS in the Header Array form;
// the four blocks of SSI1 in the "4b" form), then the mappings themselves (SSMP). Write types and
// the post-simulation filter (which applies to the sets and the relations together) are those of
// the set headers; when anything is filtered the relations are renumbered and the mappings
// compacted.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

void wrssmp(std::int32_t lunit, std::string_view writetype, std::int32_t mmnss, std::int32_t numss,
            std::span<const std::int32_t> ssltsn, std::span<const std::int32_t> ssbgsn,
            std::span<const std::int32_t> ssios, std::span<const std::int32_t> ssmpst, std::int32_t mmnst,
            std::int32_t numst, const vz::text_array& sttp, std::span<const std::int32_t> ssz, std::int32_t dssmp,
            std::int32_t nssmp, std::span<const std::int32_t> ssmp, bool knowpostsimsetssubsets,
            bool ignorepostsimsetssubsets, std::int32_t dimstpostsim, const vz::text_array& stpostsim,
            std::int32_t dimsspostsim, const vz::text_array& sspostsim, vz::errmes_t& errmes);

// wrssmp for the 8-byte offsets, starts and mappings of the model tables, converted to 4-byte
// integers first (a value outside their range stops the run).
void wrssmpi8(std::int32_t lunit, std::string_view writetype, std::int32_t mmnss, std::int32_t numss,
              std::span<const std::int32_t> ssltsn, std::span<const std::int32_t> ssbgsn,
              std::span<const std::int64_t> ssios, std::span<const std::int64_t> ssmpst, std::int32_t mmnst,
              std::int32_t numst, const vz::text_array& sttp, std::span<const std::int32_t> ssz, std::int64_t dssmp,
              std::int64_t nssmp, std::span<const std::int64_t> ssmp, bool knowpostsimsetssubsets,
              bool ignorepostsimsetssubsets, std::int32_t dimstpostsim, const vz::text_array& stpostsim,
              std::int32_t dimsspostsim, const vz::text_array& sspostsim, vz::errmes_t& errmes);
