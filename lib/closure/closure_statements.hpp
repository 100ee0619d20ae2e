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

// Builds the closure (or, with hvclos, changes the one given by the exogenous list) from the
// unused closure statements of the statement store: status characters
// cols.subset(cols.sksset + colbf(v) + j), and at the end both counts and component lists.
// work.skcomp must be 0. The set, subset, argument and levels tables come from t (t.ssinav, t.levok).
void enincf(const vz::closure_variables& vars, const vz::column_status& cols, const vz::component_work& work,
            const vz::closure_lists& lists, std::int32_t llinew, bool hvclos, const vz::closure_tables& t,
            vz::errmes_t& errmes);
// found is true, after a report naming inkey, when an "exogenous", "endogenous" or "swap"
// statement not yet used is in the store (it stays marked used).
void cmusck(bool& found, std::string_view inkey, vz::errmes_t& errmes);
