// Records of the condensed system that the equation-system step writes: the argument information,
// labels, statuses and value/price/quantity types of the condensed variables (Equations file) or of
// all reported variables (Solution file); the condensed equation blocks on the Equations file; and
// the submatrix nonzeros information file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/text_array.hpp"

// action "c" (condensed variables, long names "(condensed only)") or "b" (condensed and
// backsolved, "(condensed+backsolved)", also VCST and VPQT): VCNA, VCAR and VCLB of the variables
// of that status, from the model's variable tables (argument sets from vcstn, each variable's run
// after those of every earlier variable). With ignorepostsimsets the set numbers become the
// ordinals of the sets that are not post-simulation sets.
void kvwcva(std::string_view action, std::int32_t lunit, std::string_view writetype, std::int32_t numvc,
            const vz::text_array& vcstat, std::span<const std::int32_t> vcnind, std::int32_t dvcstn,
            std::span<const std::int32_t> vcstn, const vz::text_array& vclb, const vz::text_array& vcvpqtype,
            bool ignorepostsimsets, std::int32_t mmnst, std::int32_t numst,
            const vz::farray<vz::ftext<1>>& stpostsim, vz::errmes_t& errmes);

// The equation blocks of status "c" to the Equations file on lunit (EQNM, EQSZ, EQNA, EQAR, EQLB),
// in the run's write type of the Equations file. A block neither "c" nor "b" must have no rows.
void kvwcei(std::int32_t lunit, std::int32_t axtun, std::int32_t numeq, const vz::text_array& eqstat,
            const vz::text_array& eqnam, std::span<const std::int32_t> eqsz, std::span<const std::int32_t> eqnind,
            std::int32_t deqstn, std::span<const std::int32_t> eqstn, const vz::text_array& eqlb, std::int32_t mmi,
            std::int32_t mmc, bool ignorepostsimsets, std::int32_t mmnst, std::int32_t numst,
            const vz::farray<vz::ftext<1>>& stpostsim, vz::errmes_t& errmes);

// The submatrix nonzeros information file ("-CEQNZ.har" after the name the Command file gives),
// when one is asked for: the nonzeros of each pair of condensed equation block and condensed
// variable (kxkvcom1::ceqrinfo, numceq rows by dxinc1::numcvc columns, first index fastest; -1
// written as 0) with the names of both, the block sizes and the variables' components. caller:
// "kv".
void kvwceqinfo(std::string_view caller, vz::errmes_t& errmes);
