// The variable list of the Equations, Solution, Environment and LU files (headers "VARS", the
// names, and "VNCP", their numbers of components), and the lookup of a header's presence and
// size on a file of either layout.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"

// Writes nvar names (15 characters in the Header Array layout) and their component counts.
// whichvar "c" (condensed only), "b" (condensed+backsolved) or "?" (all) chooses the long name.
void wrvars(std::int32_t unit, std::string_view writetype, std::string_view whichvar, std::int32_t mmnvar,
            std::int32_t nvar, const vz::text_array& var, std::span<const std::int32_t> vectle,
            vz::errmes_t& errmes);
// Reads the variable list into var and vectle (capacity mmvnme, named name1): nvar and the largest
// count mmaxle. Problems of the file's contents stop with `fault`.
void rdvars(std::int32_t unit, bool knowreadtype, std::string_view readtype, std::int32_t mmvnme,
            std::string_view name1, std::int32_t& mmaxle, std::int32_t& nvar, vz::text_array_ref var,
            std::span<std::int32_t> vectle, vz::errmes_t& errmes, std::int32_t fault = termination::prog_err_id);
// Whether header is on the file and its number of values (strings for a character header; -1
// when absent). A header that must exist and is absent stops with "E-Header not found".
void rhmdv2(std::int32_t thisunit, std::string_view readstyle, std::string_view header, bool headermustexist,
            bool& found, std::int32_t& ndata, vz::errmes_t& errmes,
            std::int32_t fault = termination::prog_err_id);
// The number of data items of header on a data file of either write style: the style from the
// file's "XXWT" marker, then the header, which must be there (else "E-Header not found", a
// user's error: the data files read this way are the user's).
void rhmd1h(std::int32_t unit, std::string_view header, std::int32_t& ndata, vz::errmes_t& errmes);
