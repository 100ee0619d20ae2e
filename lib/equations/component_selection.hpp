// One flag per component from two component lists (counts per variable, and the component
// numbers of the variables that have some but not all of their components listed): which
// components of a big list are also in a sub list.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"

// For the number variables of maxnum(k) components each: one flag in fun per component of the
// big list (counts bignum, numbers biglis of length lenbig), 1 when the sub list (counts subnum,
// numbers sublis of length tsubli) has it too and 0 otherwise. nflags: the number of flags
// (capacity maxfun); tsubse: the number of ones. workin: a work vector of capacity dmwork. A
// variable whose big count is 0 is skipped and uses no entries of either list.
void sbset(std::int32_t number, std::span<const std::int32_t> maxnum, std::span<const std::int32_t> bignum,
           std::int32_t mmlist, std::int32_t lenbig, std::span<const std::int32_t> biglis,
           std::span<const std::int32_t> subnum, std::int32_t tsubli, std::span<const std::int32_t> sublis,
           std::int32_t maxfun, std::int32_t dmwork, std::span<std::int32_t> fun, std::int32_t& nflags,
           std::int32_t& tsubse, std::span<std::int32_t> workin, vz::errmes_t& errmes);

// Marks with value the components of one variable of ntot components that its part of a list
// selects: all of them when nset is ntot; when 1 <= nset < ntot the nset components numbered by
// the list after position nlistu, which moves past them; none when nset < 1 (nlistu moves by nset)
// or nset > ntot. List entries beyond totinl and component numbers outside 1..ntot mark nothing.
void vlset(std::int32_t ntot, std::int32_t nset, std::int32_t value, std::int32_t mmlist, std::int32_t totinl,
           std::span<const std::int32_t> list, std::int32_t& nlistu, std::span<std::int32_t> setval,
           vz::errmes_t& errmes);
