// The closure statements of the Command file ("exogenous", "endogenous", "swap" and "rest"),
// carried out in the order in which they stand, and the check that refuses them beside a
// statement that takes a whole closure from a file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "closure/closure_tables.hpp"
#include "core/errmes.hpp"
#include "core/text_array.hpp"

// Builds the closure (or, with hvclos, changes the one given by exog/exlst) from the unused
// closure statements of the statement store: status characters subset(sksset + colbf(v) + j),
// counts exog and endog, and at the end both component lists (capacity mmlist named mmnam1).
// comps and comp2 are work arrays of mmcomp entries (named dname); skcomp must be 0. The set,
// subset, argument and levels tables come from t (t.ssinav, t.levok).
void enincf(std::int32_t nvar, std::int32_t ncol, std::span<const std::int32_t> ncomp, const vz::text_array& vcnam,
            std::span<const std::int32_t> colbf, std::int32_t dsset, std::int32_t sksset, std::span<char> subset,
            std::int32_t mmcomp, std::string_view dname, std::int32_t skcomp, std::span<std::int32_t> comps,
            std::span<std::int32_t> comp2, std::span<std::int32_t> exog, std::span<std::int32_t> endog,
            std::int32_t mmlist, std::string_view mmnam1, std::int32_t& texlst, std::span<std::int32_t> exlst,
            std::int32_t& tndlst, std::span<std::int32_t> endlst, std::int32_t llinew, bool hvclos,
            const vz::closure_tables& t, vz::errmes_t& errmes);
// found is true, after a report naming inkey, when an "exogenous", "endogenous" or "swap"
// statement not yet used is in the store (it stays marked used).
void cmusck(bool& found, std::string_view inkey, vz::errmes_t& errmes);
