// The Environment file: a saved closure (the model identity, the variable list and the
// exogenous and endogenous component lists) that a later run can take over; the same headers
// begin every LU file. Also the reading of the closure at the top of a Header Array Solution
// file, and the complement of a component list.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// Writes MODL, VARS, VNCP, OREX, OREL, ORND, ORNL to the open unit in the layout that
// vzbas1_variables::programenvfilewritetype names; the caller has written XXWT (and XXVN).
void wren4(std::int32_t unit, std::string_view model, std::int32_t versn, std::string_view modid, std::int32_t nvar,
           const vz::text_array& vnam, std::span<const std::int32_t> ncomp, std::span<const std::int32_t> excmp,
           std::span<const std::int32_t> endcmp, std::int32_t mmlist, std::int32_t texlst,
           std::span<const std::int32_t> exlst, std::int32_t tndlst, std::span<const std::int32_t> endlst,
           vz::errmes_t& errmes);
// Reads a closure as wren4 writes it, in either layout, from the open unit; echmod shows the
// model identity found. The caller makes sure that the file's variables fit mmnvar (name1) and
// the lists mmlist (name3). A damaged file stops the run as a user error.
void rden4(std::int32_t unit, vz::text_field model, std::int32_t& versn, vz::text_field modid, std::int32_t mmnvar,
           std::string_view name1, std::int32_t& nvar, vz::text_array_ref vnam, std::span<std::int32_t> ncomp,
           std::int32_t& maxncomp, std::span<std::int32_t> excmp, std::span<std::int32_t> endcmp,
           std::int32_t mmlist, std::string_view name3, std::int32_t& texlst, std::span<std::int32_t> exlst,
           std::int32_t& tndlst, std::span<std::int32_t> endlst, bool echmod, vz::errmes_t& errmes);
// The closure of the condensed variables of a Header Array Solution file, whose variable list
// also holds backsolved (and VCNM omitted and substituted) variables. With justnumcvcfile only
// numcvcfile, the number of condensed variables on the file, is found. The per-variable outputs
// must hold numcvcfile entries (checked); mmcomp is the largest size allowed and the size of
// cmplst. A damaged file stops the run as a user error.
void rdensl(std::int32_t rdunit, bool justnumcvcfile, std::int32_t& numcvcfile, std::int32_t rqnumcvcfile,
            std::int32_t mmcomp, std::span<std::int32_t> cmplst, vz::text_field model, std::int32_t& versn,
            vz::text_field modid, vz::text_array_ref cvcnamfile, std::span<std::int32_t> cvcncpfile,
            std::span<std::int32_t> excmp, std::span<std::int32_t> endcmp, std::int32_t mmlist,
            std::string_view name3, std::int32_t& texlst, std::span<std::int32_t> exlst, std::int32_t& tndlst,
            std::span<std::int32_t> endlst, bool echmod, vz::errmes_t& errmes);
namespace vz::header_records {
// The layout ("ha" or "4b") of a closure file that the user gives; a Header Array file whose
// marker holds no layout this system writes is refused as damaged. False after a stop that
// returned.
bool file_layout(std::int32_t unit, vz::ftext<2>& rt, const char* routine, vz::errmes_t& errmes);
}  // namespace vz::header_records

// The complement (finaln, totinf, finall) of the list (orignu, totino, origli) over number
// variables of sizes maxnum; workin holds dmwork entries, at least the largest size.
void opptr(std::int32_t number, std::span<const std::int32_t> maxnum, std::span<const std::int32_t> orignu,
           std::int32_t totino, std::span<const std::int32_t> origli, std::int32_t mmlist, std::int32_t dmwork,
           std::span<std::int32_t> finaln, std::int32_t& totinf, std::span<std::int32_t> finall,
           std::span<std::int32_t> workin, vz::errmes_t& errmes);
