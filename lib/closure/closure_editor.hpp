// The interactive closure editor: commands that set all or some components of variables
// exogenous or endogenous, swap two variables, show the exogenous or endogenous components, save
// the closure to an Environment file, finish, abort and help; the closure summary before each
// prompt.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "closure/closure_tables.hpp"
#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// Edits the closure given by lists.exog/exlst (endog consistent with it) in the status characters
// env (room mmncol). On finishing (enok true) both lists are rebuilt; on aborting enok is false. A
// save writes an Environment file named by the user (enfil, suffix ensuf) on unit1. work.comps is
// a component work list.
void enmod(const vz::closure_variables& vars, std::int32_t nequat, std::string_view modid, std::string_view model,
           std::int32_t versn, std::int32_t unit1, vz::text_field enfil, std::string_view ensuf, bool& enok,
           std::int32_t mmncol, std::span<char> env, const vz::closure_lists& lists, const vz::component_work& work,
           const vz::closure_tables& t, std::int32_t llinew, vz::errmes_t& errmes);
// The command sw: swaps the closure of the two variables named after startp.
void enswp(std::string_view line, std::int32_t startp, std::int32_t nvar, std::span<const std::int32_t> ncomp,
           std::span<const std::int32_t> colbf, const vz::text_array& vname, std::int32_t mmncol, std::span<char> env,
           std::span<std::int32_t> exog, std::span<std::int32_t> endog, vz::errmes_t& errmes);
// Sets every component of one variable to comp ('x' or 'n'), with the counts exog and endog.
void enchv(char comp, bool report, std::string_view vname, std::int32_t ncomp, std::int32_t colbf, std::int32_t mmncol,
           std::span<char> env, std::int32_t& exog, std::int32_t& endog, vz::errmes_t& errmes);
// The commands wx and wn.
void enwxn(char comp, std::string_view line, std::int32_t startp, std::int32_t nvar, const vz::text_array& vname,
           std::int32_t mmncol, std::span<const char> env, std::span<const std::int32_t> exog,
           std::span<const std::int32_t> endog, std::span<const std::int32_t> ncomp,
           std::span<const std::int32_t> colbf, std::span<std::int32_t> cmplst, std::int32_t mmcomp,
           vz::errmes_t& errmes);
// Shows the components of one variable that have the status comp (type names it).
void endec(char comp, std::string_view type, std::string_view vname, std::int32_t mmncol, std::span<const char> env,
           std::int32_t exog, std::int32_t endog, std::int32_t ncomp, std::int32_t colbf,
           std::span<std::int32_t> cmplst, vz::errmes_t& errmes);
// The command ?: the command list, or the details of the commands named after startp.
void enhlp(std::string_view line, std::int32_t startp, std::int32_t mmcomm, const vz::text_array& legcom,
           vz::errmes_t& errmes);
