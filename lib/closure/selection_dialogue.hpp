// The command dialogue that builds a list of variables and components at the terminal: commands
// a and s (with a list of variables, argument sets or variables with arguments), m (the macro
// variables), w (the old list), c (the selection so far), ? (help), f (finish) and q (quit).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "closure/closure_tables.hpp"
#include "core/errmes.hpp"
#include "core/text_array.hpp"

// The old list (bcomp, blist: the components that may be chosen, described by bname) becomes
// status characters bset from stbset; the components chosen are 'y' in sset from stsset, counted
// in scomp, and form the new list (scomp, tslist, slist; capacity dslist named dslnam) at the
// end. quit tells whether the user quit; nchosn is the number chosen. slist holds the
// components-before table in its first nvar entries while the dialogue runs.
void chssl(std::int32_t nvar, std::span<const std::int32_t> ncomp, const vz::text_array& vname,
           std::span<const std::int32_t> bcomp, std::int32_t dblist, std::span<const std::int32_t> blist,
           std::int32_t dbset, std::int32_t stbset, std::span<char> bset, std::string_view bname,
           std::string_view sname, bool& quit, std::int32_t& nchosn, std::span<std::int32_t> scomp,
           std::int32_t dslist, std::string_view dslnam, std::span<std::int32_t> slist, std::int32_t& tslist,
           std::int32_t dsset, std::int32_t stsset, std::span<char> sset, std::int32_t mmline,
           const vz::closure_tables& t, bool remord, std::int32_t dvord, std::span<std::int32_t> vord,
           std::int32_t& nvch, vz::errmes_t& errmes);
// Lists on unit (0: the terminal) the components whose status character in sset (after sksset
// positions) is setch, with their counts scomp, under the description setdes.
void chwch(std::int32_t unit, std::int32_t nvar, const vz::text_array& vnam, std::span<const std::int32_t> ncomp,
           std::span<const std::int32_t> scomp, std::int32_t dsset, std::int32_t sksset, std::span<const char> sset,
           std::string_view setdes, char setch, std::int32_t linwid, vz::errmes_t& errmes);
