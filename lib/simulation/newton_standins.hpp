// STAND-IN for the Newton error terms of a step, which the multi-step solution replaces: a run
// that asks for them stops, rather than going on without them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

void kvrele(std::int32_t kstep, std::int32_t newtcn, std::int32_t ksint, std::string_view newtan, std::int32_t mmnz1,
            std::span<const float> eqcoef, std::int32_t mmncol, std::span<const std::int32_t> colptr,
            std::int32_t totcol, std::int32_t numcvc, const vz::text_array& cvcnam,
            std::span<const std::int32_t> cvcncp, std::span<const std::int32_t> eqrow, std::int32_t mmnz,
            std::int32_t newterr_dim, std::span<float> newterr, std::int32_t totrow, vz::errmes_t& errmes);
