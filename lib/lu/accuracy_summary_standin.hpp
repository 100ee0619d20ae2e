// STAND-IN for subsystem 24 (multi-step solution and servant runs).
// STAND-IN for the convergence summary of the multi-step solution (subsystem 24, the multi-step
// solution and servant runs), until it exists: kvwexs fills the result codes, writes the table of
// their meanings and the summary table with its "judged accurate" lines, but does not yet keep the
// lines as the accuracy-summary strings that go to the Solution file.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"

// actch 't' or 'b' with unit actun; sum and minf over the 18 result codes, npfig and lnpfig over
// the figures 0 .. mmfig; code receives the 18 three-character codes.
void kvwexs(char actch, std::int32_t actun, std::int32_t machf, bool wrcm, bool wrsum, std::int32_t mmres,
            std::span<const std::int32_t> sum, std::span<const std::int32_t> minf, std::array<std::string_view, 18>& code,
            std::int32_t mmfig, std::span<const std::int32_t> npfig, bool writelevelsvaraccsum,
            std::span<const std::int32_t> lnpfig, bool formaccsumstrings, std::string_view formaccsumtype,
            vz::errmes_t& errmes);
