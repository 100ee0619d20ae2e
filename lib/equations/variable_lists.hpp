// The two variable lists of the condensed model: the condensed variables (status "c"), which own
// the columns of the left-hand side, and the condensed and backsolved ones (status "c" or "b"),
// which the backsolves need; both in the model's order.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// action "c": the variables of status "c"; "b": those of status "c" or "b". Their names and
// component counts go to outnam and outncp; their number must be `expected` (the run's count of
// them), else the run stops.
void kvcvc(std::string_view action, std::int32_t numvc, const vz::text_array& vcnam, std::span<const std::int32_t> ncp,
           const vz::text_array& vcstat, std::int32_t expected, vz::text_array_ref outnam,
           std::span<std::int32_t> outncp, vz::errmes_t& errmes);
