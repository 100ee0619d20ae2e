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

namespace vz {

// The variables of a closure: how many, their names, the components of each, the columns in all
// and the columns before each variable.
struct closure_variables {
  std::int32_t nvar = 0, ncol = 0;
  std::span<const std::int32_t> ncomp;
  const vz::text_array& vcnam;
  std::span<const std::int32_t> colbf;
};

// A status-character work buffer over the columns: room dsset, the closure's columns from
// position sksset + 1.
struct column_status {
  std::int32_t dsset = 0, sksset = 0;
  std::span<char> subset;
};

// Two work lists of component numbers (room mmcomp, named dname in messages), used from position
// skcomp + 1.
struct component_work {
  std::int32_t mmcomp = 0;
  std::string_view dname;
  std::int32_t skcomp = 0;
  std::span<std::int32_t> comps, comp2;
};

// A closure: per variable the number of exogenous and endogenous components, and the lists of
// exogenous and endogenous component numbers (room mmlist, named mmnam1 in messages).
struct closure_lists {
  std::span<std::int32_t> exog, endog;
  std::int32_t mmlist = 0;
  std::string_view mmnam1;
  std::int32_t& texlst;
  std::span<std::int32_t> exlst;
  std::int32_t& tndlst;
  std::span<std::int32_t> endlst;
};

}  // namespace vz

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
