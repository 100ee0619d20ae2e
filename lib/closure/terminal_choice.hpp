// The terminal dialogue that chooses which components of which variables get a new status (the
// exogenous components of a closure typed in, the shocked components, the results to keep): a
// menu of choices (all, the macros, none, one, a few or some variables, lists, which), and the
// choice of whole variables by name.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "closure/closure_tables.hpp"
#include "core/errmes.hpp"
#include "core/text_array.hpp"

// Offers the choices of globan (letters of "amn1fsLw"; one letter: that choice without a menu)
// over the old list (oldcom, totold, oldlis: the components that may be chosen, described by
// olddes) and returns the new list (newcom, totnew, newlis; newlis is also work space and must
// hold at least nvar entries) and totalc, the number of components chosen. bset and sset are
// status-character work arrays; t gives the set tables of the lists dialogue.
void chss(std::string_view olddes, std::string_view newdes, std::string_view globan, std::int32_t nvar,
          const vz::text_array& var, std::span<const std::int32_t> vectle, std::int32_t mmlist,
          std::string_view name1, std::span<const std::int32_t> oldcom, std::int32_t totold,
          std::span<const std::int32_t> oldlis, std::span<std::int32_t> newcom, std::int32_t& totnew,
          std::span<std::int32_t> newlis, std::int32_t& totalc, std::int32_t llinew, std::int32_t dbset,
          std::span<char> bset, std::int32_t dsset, std::span<char> sset, const vz::closure_tables& t, bool remord,
          std::int32_t dvord, std::span<std::int32_t> vord, std::int32_t& nvch, vz::errmes_t& errmes);
// Whole variables by name: numcho of them (0: the user says how many), each of whose old
// components ('y' in bset) become 'y' in sset, counted in newcom.
void chfew(std::int32_t nvar, const vz::text_array& var, std::span<const std::int32_t> vectle,
           std::span<const std::int32_t> colbf, std::span<const std::int32_t> oldcom, std::span<std::int32_t> newcom,
           std::int32_t dbset, std::span<const char> bset, std::int32_t dsset, std::span<char> sset,
           std::string_view olddes, std::string_view newdes, std::int32_t numcho, bool remord, std::int32_t dvord,
           std::span<std::int32_t> vord, std::int32_t& nvch, std::int32_t llinew, bool& doneok,
           vz::errmes_t& errmes);
