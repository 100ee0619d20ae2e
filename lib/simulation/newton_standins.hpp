// STAND-IN for subsystem 24 (multi-step solution and servant runs).
// STAND-IN for the Newton error terms of a step, which the multi-step solution replaces: a run
// that asks for them stops, rather than going on without them; a test may install a hook in its
// place that receives the call.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/state.hpp"
#include "core/text_array.hpp"

// What the equation system hands the Newton error terms of a step.
struct newton_terms_call {
  std::int32_t kstep = 0, newtcn = 0, ksint = 0;
  std::string_view newtan;
  std::span<const float> eqcoef;
  std::span<const std::int32_t> colptr, eqrow;
  std::int32_t totcol = 0, numcvc = 0, totrow = 0;
  std::span<float> newterr;
};

namespace newton_standins {
// When set, kvrele calls it instead of stopping.
inline std::function<void(const newton_terms_call&)> hook;
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace newton_standins

void kvrele(std::int32_t kstep, std::int32_t newtcn, std::int32_t ksint, std::string_view newtan, std::int32_t mmnz1,
            std::span<const float> eqcoef, std::int32_t mmncol, std::span<const std::int32_t> colptr,
            std::int32_t totcol, std::int32_t numcvc, const vz::text_array& cvcnam,
            std::span<const std::int32_t> cvcncp, std::span<const std::int32_t> eqrow, std::int32_t mmnz,
            std::int32_t newterr_dim, std::span<float> newterr, std::int32_t totrow, vz::errmes_t& errmes);
