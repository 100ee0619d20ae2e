// Argument lists of a variable, as in "x(COM,"usa")", and component-number lists, as in
// "x 1-3, 7": parsing them and turning them into the variable's component numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// The model tables that the argument-list routines read (sets, elements, variables, subsets),
// passed by their callers. All positions and numbers are 1-based, as in the model tables.
struct model_tables_view {
  vz::text_array stnam;                  // set names
  std::span<const std::int32_t> ssz;     // set sizes
  std::span<const std::int32_t> elad;    // position in stel of each set's first element
  vz::text_array stel;                   // element names
  vz::text_array vcnam;                  // variable names
  vz::text_array cvclvn;                 // names of the levels variables
  std::span<const std::int32_t> vcnind;  // number of arguments of each variable
  std::span<const std::int32_t> vcstn;   // argument sets, variable after variable
  // Declared subsets: small set, big set, and where the map of each starts in ssmp (the position
  // in the big set of each element of the small set).
  std::span<const std::int32_t> ssltsn;
  std::span<const std::int32_t> ssbgsn;
  std::span<const std::int32_t> ssmpst;
  std::span<const std::int32_t> ssmp;
};

// The model's own tables as such a view: its sets (kxkvcom1) with their elements (dxinc3), all
// its variables with the names of their levels variables (the name of each variable's levels
// coefficient, blank where it has none), and its subsets with the 4-byte copies of their maps
// (dxinc6::setupssi4 must have run). The view is valid until the tables change.
model_tables_view model_view();

// Parses (a piece of) an argument list. action 's' starts a list, 'c' continues it, 'w' is a
// whole list in one text. arg(k) is the set number, 0 for an element (name in arge(k)), or minus
// the set number for an element given with its set (cfchk).
void clas(char action, std::string_view line, std::int32_t numst, const vz::text_array& stnam, bool argeok,
          std::int32_t mmarg, bool cfchk, std::int32_t& narg, std::span<std::int32_t> arg,
          std::span<vz::ftext<12>> arge, bool& syntok, bool& argok, bool& fndend, std::int32_t& endpos,
          vz::errmes_t& errmes);

// The argument list of a stored statement, from the word at statement position beginp.
void cmgas(std::int32_t cmdnum, std::int32_t beginp, std::int32_t numst, const vz::text_array& stnam, bool argeok,
           std::int32_t mmarg, std::int32_t& nextp, std::int32_t& narg, std::span<std::int32_t> arg,
           std::span<vz::ftext<12>> arge, vz::errmes_t& errmes);

// The component numbers of variable vname selected by the parsed arguments, written to
// comps(skcomp+1 ...) (capacity mmcomp, named dname). The variable, its argument sets, the
// elements and the subset relations with their maps are those of the tables t the caller passes.
void clcmpa(std::string_view vname, std::int32_t mmarg, std::int32_t narg, std::span<const std::int32_t> arg,
            std::span<const vz::ftext<12>> arge, const model_tables_view& t, std::int32_t mmcomp,
            std::string_view dname, std::int32_t skcomp, bool levok, std::span<std::int32_t> comps, std::int32_t& ncmp,
            bool& argok, bool& isinc, vz::errmes_t& errmes);

// Parses (a piece of) a list of component numbers and ranges into comp(skip+1 ...).
void clcmp2(char action, std::string_view line, bool knvcsz, std::string_view vcname, std::int32_t vcsize,
            std::int32_t dcomp, std::string_view dname, std::span<std::int32_t> comp, std::int32_t skip,
            std::int32_t ntot, std::int32_t& nsofar, bool& ok, bool& isinc, bool& fndend, std::int32_t& endpos,
            bool endni, bool endsco, bool dupok, vz::errmes_t& errmes);
// Append one number k / the range m..n; code 0 none, 1 duplicate, 2 m above n, 3 no room.
void pone(std::int32_t dcomp, std::int32_t skip, std::int32_t k, std::span<std::int32_t> comp, std::int32_t& nsofar,
          bool& isinc, std::int32_t& code, std::int32_t& value);
void prange(std::int32_t dcomp, std::int32_t skip, std::int32_t m, std::int32_t n, std::span<std::int32_t> comp,
            std::int32_t& nsofar, bool& isinc, std::int32_t& code, std::int32_t& value);

// A name that a closure, shock, swap or subtotal statement of statement cmdnum gives as a variable
// and that is none of the condensed system's: when it is a variable of the model that the
// condensation took out (backsolved, substituted or omitted), the line that says so and why the
// statement cannot take it (shocked, swapped, summed over, made exogenous); "" otherwise.
std::string outside_condensed_system(std::int32_t cmdnum, std::string_view name);

// A variable name and the component list that may follow it in a stored statement. which is
// 'a' (all components) or 's' (those listed).
void cmgvcl(std::int32_t cmdnum, std::int32_t beginp, const vz::text_array& var, std::span<const std::int32_t> vectle,
            bool levok, const vz::text_array& cvclvn, std::int32_t mmcomp, std::string_view dname, std::int32_t& nextp,
            vz::text_field vnam, char& which, std::span<std::int32_t> comps, std::int32_t& ncmp, bool& isinc,
            vz::errmes_t& errmes);

namespace arg_list_state {
void reset();
}
