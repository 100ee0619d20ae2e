// The settings of a model's complementarities that the start of a run fixes: the accuracy
// tolerances of each complementarity from the Command file's tolerance statements, the limits
// that a run checks before it starts, and the closure of the variables that the model compiler
// introduced for the complementarities.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

namespace dxcomp {
// The tolerances a complementarity takes when no statement sets them.
inline constexpr float default_tolerance = 2.0E-5F;
// Positions in a complementarity's description (cpchar), from 1.
inline constexpr std::size_t cptp = 1, cplbtp = 2, cpubtp = 3, cpnmst = 4, llcpnm = 20, cplrst = 24, cpurst = 44,
                             mmllrc = 20;
// Rows of its integer data (cpint).
inline constexpr std::int32_t cpvcsn = 1, cpecsn = 2, cpvlvn = 3, cpelvn = 4, cplbcn = 5, cpubcn = 6, cpdmvn = 7,
                              cpldcn = 8, cpldvn = 9, cpudcn = 10, cpudvn = 11;
// The most complementarities a run takes (the SLC file names them with three digits) and the most
// arguments of one (the SLC file adds a dimension for its values).
inline constexpr std::int32_t max_complementarities = 999, max_arguments = 6;
// The trimmed name of complementarity k.
std::string_view name_of(std::int32_t k);
}  // namespace dxcomp

namespace kvprog {

// Reads the complementarity tolerance statements ("complementarity tolerance|expression_tolerance|
// variable_tolerance = value [name] ;") for complementarities 1..numcp into dxcomp::cpeactol and
// dxcomp::cpbactol; without a Command file every tolerance is the default. Refuses first a model
// whose complementarities the run cannot record (more than 999, or one with more than 6 arguments).
void kvcpbt(bool iscmdf, vz::errmes_t& errmes);

}  // namespace kvprog

// Resets the closure (subset(sksset + 1 ..) to 'u', excmp and endcmp to 0) and makes the variables
// introduced for the complementarities exogenous ("$del_Comp" and each dummy variable) or
// endogenous (each expression's levels variable and bound-difference variables).
void kvcpbc(std::int32_t numvc, const vz::text_array& vcnam, const vz::text_array& vcstat, std::int32_t numcvc,
            const vz::text_array& cvcnam, std::span<const std::int32_t> cvcncp, std::span<std::int32_t> excmp,
            std::span<std::int32_t> endcmp, std::int32_t dsset, std::int32_t sksset, std::span<char> subset,
            bool iscmdf, vz::errmes_t& errmes);
