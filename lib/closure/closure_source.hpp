// The choice of the closure's source: from the Command file (its closure statements, or a
// closure taken from an Environment, Solution or LU file, used as it is or modified by the
// statements) or at the terminal (a menu: an existing closure from a file, prompts about the
// variables, all exogenous, all endogenous, or giving up; then use, modify in the editor, start
// again or give up). Whatever its source, a closure is used only when it is valid by count.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "closure/closure_tables.hpp"
#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// The closure of the nvar condensed variables (names vname, components ncomp; nequat equations)
// in lists (exog/texlst/exlst and endog/tndlst/endlst). unit1 serves an old file (kept open
// with luopen when an LU file's factors are to be used; olupos tells whether they could be);
// ensuf, lusuf and slnsuf are the file suffixes. oncomp/omodel/ovar/ofile receive what an old
// file held; modenv tells that the closure came from an Environment file named in a "modify
// closure from" statement. env, subset and bigset are status-character work arrays (mmncol),
// work holds the component work arrays (work.skcomp 0), colbf receives the columns before each
// variable. giveup is true when the user gave up.
void enini(std::string_view caller, std::int32_t nvar, const vz::text_array& vname, std::span<const std::int32_t> ncomp,
           std::int32_t nequat, std::string_view modid, std::string_view model, std::int32_t versn, std::int32_t unit1,
           std::string_view ensuf, std::string_view lusuf, std::string_view slnsuf, bool olupos,
           const vz::closure_lists& lists, std::int32_t mmvar, std::string_view mmnam2, const vz::component_work& work,
           std::int32_t llinew, bool initcm, bool& giveup, bool& luopen, std::span<std::int32_t> oncomp,
           vz::text_field omodel, vz::text_array_ref ovar, vz::text_field ofile, bool& modenv, std::int32_t mmncol,
           std::span<char> env, std::span<std::int32_t> colbf, std::span<char> bigset, std::span<char> subset,
           const vz::closure_tables& t, vz::errmes_t& errmes);
