// The closure of the Command file shown grouped by argument type (the ordered list of sets over
// which variables and condensed equation blocks are defined), with the counts that show where
// equations and endogenous components cannot balance, in the form of closure statements.
#pragma once

#include <cstdint>
#include <span>

#include "closure/closure_tables.hpp"
#include "core/errmes.hpp"
#include "core/text_array.hpp"

// The condensed variables (names cvcnam, components cvcncp; argument sets t.vcnind/t.vcstn), the
// equation blocks and sets of t, and the closure as component lists.
void enecl(std::int32_t numcvc, const vz::text_array& cvcnam, std::span<const std::int32_t> cvcncp,
           const vz::closure_tables& t, std::span<const std::int32_t> excmp, std::span<const std::int32_t> endcmp,
           std::int32_t mmlist, std::span<const std::int32_t> exlst, std::span<const std::int32_t> endlst,
           vz::errmes_t& errmes);
