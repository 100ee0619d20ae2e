// Statements that name a list of components: the "subtotal" statements of the Command file (the
// components summed over, then "=", a description and ";") and others of the same form whose
// keyword names the list ("cumulatively-retained endogenous" and the like); and the count of the
// subtotal statements made early in the start-up.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "closure/closure_tables.hpp"
#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// nsubto: the subtotal statements not yet used, when a Command file is in use and the run
// simulates (debug switch 81 prints the count). The statements stay unused.
void kvcsbt(bool iscmdf, bool pgdsim, std::int32_t& nsubto, vz::errmes_t& errmes);

// Reads the first unused statement beginning with the keyword newdes (for other keywords than
// "subtotal": every such statement, all adding to one list) into the list newcom, nnewls, newlis
// (capacity mmlist, named name1) of components of the nvar variables var (vectle components),
// chosen among the candidates oldcom, noldls, oldlis (described as olddes). Without a statement:
// deflt 'a' the candidates, 'd' the default list defcom, ndefls, deflis, 'n' none, '?' a stop.
// totalc: the components chosen. bset and sset (dbset, dsset long) hold one letter per component;
// comps (mmcomp entries, named dname) is work space. Set, subset, argument and levels tables come
// from t. A subtotal statement's description goes to sbtdes.
void cmchss(std::string_view olddes, std::string_view newdes, char deflt, std::int32_t nvar, const vz::text_array& var,
            std::span<const std::int32_t> vectle, std::int32_t mmlist, std::string_view name1,
            std::span<const std::int32_t> oldcom, std::int32_t noldls, std::span<const std::int32_t> oldlis,
            std::span<const std::int32_t> defcom, std::int32_t ndefls, std::span<const std::int32_t> deflis,
            std::span<std::int32_t> newcom, std::int32_t& nnewls, std::span<std::int32_t> newlis, std::int32_t& totalc,
            std::int32_t llinew, std::int32_t dbset, std::span<char> bset, std::int32_t dsset, std::span<char> sset,
            std::int32_t mmcomp, std::string_view dname, std::span<std::int32_t> comps, const vz::closure_tables& t,
            vz::text_field sbtdes, vz::errmes_t& errmes);
