// Component numbers typed at the terminal (or read from the Stored-input file): a given count of
// numbers over one or more lines, the count-and-numbers question for one variable, the
// all/some/none/which walk over the variables of a list, and the listing of the components of
// one variable that are in a list.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// Reads exactly ntot component numbers into comp(skip + 1 ..) (capacity dcomp, named dname),
// over as many lines of llinew characters (at most 200) as needed; reply "ok" or "no".
void rdcmp(std::int32_t dcomp, std::string_view dname, std::span<std::int32_t> comp, std::int32_t ntot,
           std::int32_t skip, std::int32_t llinew, vz::text_field reply, vz::errmes_t& errmes);
// The component-list parser without a known variable (its size is not tested).
void clcmp(char action, std::string_view line, std::int32_t dcomp, std::string_view dname,
           std::span<std::int32_t> comp, std::int32_t skip, std::int32_t ntot, std::int32_t& nsofar, bool& ok,
           bool& isinc, bool& fndend, std::int32_t& endpos, bool endni, bool endsco, bool dupok,
           vz::errmes_t& errmes);
// Asks how many components of vname (1 .. ncomp0) are to be set desc, then which; doneok false
// when the numbers were refused.
void chgcn(std::string_view vname, std::int32_t ncomp0, std::string_view desc, std::int32_t mmcomp,
           std::string_view dname, std::int32_t skcomp, std::span<std::int32_t> comps, std::int32_t llinew,
           std::int32_t& ncmp, bool& doneok, vz::errmes_t& errmes);
// For each variable of the old list (orignu, totino, origli; bset 'y' for its components): all,
// some, none or which of its old components are to get the status 'y' in sset; finaln counts
// them per variable.
void chsome(std::string_view olddes, std::string_view newdes, std::int32_t nvar, const vz::text_array& var,
            std::span<const std::int32_t> vectle, std::span<const std::int32_t> colbf,
            std::span<const std::int32_t> orignu, std::int32_t mmlist, std::int32_t totino,
            std::span<const std::int32_t> origli, std::int32_t dbset, std::span<const char> bset, std::int32_t dsset,
            std::span<char> sset, std::int32_t llinew, std::span<std::int32_t> finaln, std::int32_t mmcomp,
            std::string_view dname, std::int32_t skcomp, std::span<std::int32_t> comps, bool& doneok,
            vz::errmes_t& errmes);
// Lists the components of variable wanted that are in the list (comp, totlis, list); nlistu is
// the number of list entries of the variables before it.
void avlc(std::string_view desc, std::int32_t nvar, std::int32_t wanted, const vz::text_array& var,
          std::span<const std::int32_t> vectle, std::span<const std::int32_t> comp, std::int32_t mmlist,
          std::int32_t totlis, std::span<const std::int32_t> list, std::int32_t nlistu, std::int32_t llinew,
          vz::errmes_t& errmes);
