// One component list on a file: in the Header Array layout the counts under the header and the
// numbers under the header's first three characters followed by "L"; in the older "4b" layout a
// record holding the header's name followed by the two integer arrays.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/termination.hpp"

// Writes the list (numcom(1..nvar), list(1..totlis)) in the form writetype names: "ha" (which
// needs a unit open for stream access, a Header Array file) or "4b".
void wrptr(std::int32_t unit, std::string_view header, std::string_view writetype, std::string_view complname,
           std::int32_t nvar, std::int32_t mmcomp, std::span<const std::int32_t> numcom, std::int32_t totlis,
           std::int32_t mmlist, std::span<const std::int32_t> list, vz::errmes_t& errmes);
// Reads one list and checks it against the variables' sizes vectle. Components out of order
// only give a warning ("W-Components not in increasing order" left in errmes). Problems of the
// file's contents stop with `fault` (15300 for the run's own files, 15500 for a user's file).
void rptrd(std::int32_t unit, std::string_view header, bool knowreadtype, std::string_view readtype,
           std::int32_t nvar, std::span<const std::int32_t> vectle, std::span<std::int32_t> numcom,
           std::int32_t& totlis, std::int32_t mmlist, std::string_view name2, std::span<std::int32_t> list,
           vz::errmes_t& errmes, std::int32_t fault = termination::prog_err_id);
