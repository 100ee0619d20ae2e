// STAND-INS for the records of the condensed system that the record files (the Solution file and
// the records of the condensed system) write, which those replace: the attributes of the
// condensed variables and the condensed equation blocks on the Equations file, and the submatrix
// nonzeros information file. The first two write what the Equations file needs (the variables'
// value/price/quantity types are left out); the information file stops the run when it is asked
// for.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/text_array.hpp"

// action "c": VCNA, VCAR, VCLB and VCST of the variables of status "c"; with ignorepostsimsets the
// argument sets are numbered among the sets that are not post-simulation sets.
void kvwcva(std::string_view action, std::int32_t lunit, std::string_view writetype, std::int32_t numvc,
            const vz::text_array& vcstat, std::span<const std::int32_t> vcnind, std::int32_t dvcstn,
            std::span<const std::int32_t> vcstn, const vz::text_array& vclb, const vz::text_array& vcvpqtype,
            bool ignorepostsimsets, std::int32_t mmnst, std::int32_t numst,
            const vz::farray<vz::ftext<1>>& stpostsim, vz::errmes_t& errmes);
// The equation blocks of status "c" (EQNM, EQSZ, EQNA, EQAR, EQLB) in the Equations file's write
// type, set numbers as for kvwcva.
void kvwcei(std::int32_t lunit, std::int32_t axtun, std::int32_t numeq, const vz::text_array& eqstat,
            const vz::text_array& eqnam, std::span<const std::int32_t> eqsz, std::span<const std::int32_t> eqnind,
            std::int32_t deqstn, std::span<const std::int32_t> eqstn, const vz::text_array& eqlb, std::int32_t mmi,
            std::int32_t mmc, bool ignorepostsimsets, std::int32_t mmnst, std::int32_t numst,
            const vz::farray<vz::ftext<1>>& stpostsim, vz::errmes_t& errmes);
// The submatrix nonzeros information file, when the run asks for it (kvrun1::wrsmz).
void kvwceqinfo(std::string_view caller, vz::errmes_t& errmes);
