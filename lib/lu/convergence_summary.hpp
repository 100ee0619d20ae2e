// The convergence summary of extrapolated results: how many components fell under each of the 18
// result codes with the fewest figures agreeing among them, and how many results are judged
// accurate to each number of figures (also for levels values); optionally the table of the codes'
// meanings, and the summary's lines kept as the accuracy-summary strings of vzaccsum that the
// Solution file carries.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"

// actch 't' or 'b' with unit actun; sum and minf over the 18 result codes, npfig and lnpfig over
// the figures 0 .. mmfig; code receives the 18 three-character codes. wrcm: the table of meanings
// (written to actun); wrsum: the summary table; writelevelsvaraccsum: the levels part. With
// formaccsumstrings the lines are kept under formaccsumtype: "v" or "ov" the variables' summary
// ("ov" also drops the data's), "d" or "od" the data's.
void kvwexs(char actch, std::int32_t actun, std::int32_t machf, bool wrcm, bool wrsum, std::int32_t mmres,
            std::span<const std::int32_t> sum, std::span<const std::int32_t> minf, std::array<std::string_view, 18>& code,
            std::int32_t mmfig, std::span<const std::int32_t> npfig, bool writelevelsvaraccsum,
            std::span<const std::int32_t> lnpfig, bool formaccsumstrings, std::string_view formaccsumtype,
            vz::errmes_t& errmes);
