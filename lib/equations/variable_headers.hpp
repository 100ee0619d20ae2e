// The variables of the condensed model (and the backsolved ones) on the Equations and Solution
// files: the number of arguments of each (VCNA), their sets (VCAR), labels (VCLB), status letters
// (VCST) and change types (VCTP). The callers pass the variables already selected; whichvar "c"
// (condensed only), "b" (condensed and backsolved) or "?" (all) chooses the long names of the
// Header Array form. Write types as for the set headers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// VCNA, VCAR (the sum of the numbers of arguments, from vcstn of capacity dvcstn) and VCLB.
void wrvcal(std::int32_t lunit, std::string_view writetype, std::string_view whichvar, std::int32_t numvc,
            std::span<const std::int32_t> vcnind, std::int32_t dvcstn, std::span<const std::int32_t> vcstn,
            const vz::text_array& vclb, vz::errmes_t& errmes);
// VCST: the status letters of numbvc variables.
void wrvcst(std::int32_t wrunit, std::string_view writetype, std::int32_t numbvc, const vz::text_array& vcstat,
            vz::errmes_t& errmes);
// VCTP: the change types ("p" percentage change, "c" change); the Header Array echo stays as it
// was.
void wrvctp(std::int32_t wrunit, std::string_view writetype, std::string_view whichvar, std::int32_t numbvc,
            const vz::text_array& bvctp, vz::errmes_t& errmes);
