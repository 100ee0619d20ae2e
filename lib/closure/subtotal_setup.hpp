// The subtotals of a simulation: each a set of shocked exogenous components, from the "subtotal"
// statements of the Command file (and, in a complementarity simulation, the automatic subtotal
// "Cumulative solution from approximate run"), kept on the subtotal work file. For each subtotal
// the file holds five parts: a record with its number, a record with its description, a record
// with the length of its component list, its counts per condensed variable and its component list
// (integer arrays in blocks of records); each record begins with four blanks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "closure/closure_tables.hpp"
#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

namespace vz {

inline constexpr std::size_t subtotal_description_length = 77;

// Writes one subtotal (number, description, counts sbcomp(1..nvar), list sblist(1..tsubli)) at
// the current position of the subtotal work file on unit.
void write_subtotal(std::int32_t unit, std::int32_t number, std::string_view description, std::int32_t nvar,
                    std::span<const std::int32_t> sbcomp, std::int32_t tsubli, std::span<const std::int32_t> sblist,
                    vz::errmes_t& errmes);
// Reads the next subtotal: its number must be `number` (number_code, "E 2 310" unless another is
// given), its counts nvar ("E 2 460"), its list as long as its record says ("E 2 470"; capacity
// mmlist). Failures are reported in the name of routine.
void read_subtotal(std::int32_t unit, std::int32_t number, std::int32_t nvar, std::span<std::int32_t> sbcomp,
                   std::int32_t mmlist, std::span<std::int32_t> sblist, std::int32_t& tsubli, vz::text_field sbtdes,
                   vz::errmes_t& errmes, std::string_view number_code = "E 2 310", const char* routine = "KVPRS");

}  // namespace vz

// Sets up the subtotals of the Command file (iscmdf) and the automatic one (cpapproxassubtot 'f'
// first, 'l' last, blank none) on the subtotal work file, opened on sbtuni (sbtope) under the
// Solution file's name basfil (kind basftp) with the suffix ".sbt". nsubto counts the subtotals
// written. The condensed variables (nvar, var, vectle), the shocked and the exogenous list are the
// closure's; the subtotal list (capacity mmaxli) and sbtdes are work space; bigset and subset hold one letter
// per component (mmtcol long). With reexamineall the subtotal statements already read are read
// again.
void pzuist(std::string_view caller, bool iscmdf, bool& sbtope, std::int32_t sbtuni, std::string_view basfil,
            std::string_view basftp, std::int32_t& nsubto, std::int32_t nvar, const vz::text_array& var,
            std::span<const std::int32_t> vectle, std::int32_t mmaxli, const vz::component_list_view& shocked,
            const vz::component_list& subtotal, const vz::component_list_view& exogenous, std::int32_t llinew,
            std::int32_t mmtcol, std::span<char> bigset, std::span<char> subset, std::int32_t mmaxle,
            const vz::closure_tables& t, vz::text_field sbtdes, char cpapproxassubtot, bool reexamineall,
            vz::errmes_t& errmes);
