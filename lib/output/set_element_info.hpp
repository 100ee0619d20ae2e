// The set and element information of a coefficient or variable written to a Header Array file:
// its name, the set of each argument, which arguments run over a whole set with known elements and
// which are fixed at one element, and the element names the header's labelling carries. Also the
// consecutive numbers of the ordinary (not post-simulation) sets.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "headerarray/ha_meta.hpp"

// csvctp "cs" or "vc". With usearginfo, argsetno(i) is the set of argument i and argeltno(i) >= 1
// fixes it to that element (its position in the set); otherwise the declared sets, whole.
// Without element_names the checks and the argument statuses are made, but the element names (stel,
// argeltnames, their sizes) and the coefficient-with-arguments text are left unset: for a caller that
// writes no set and element information.
void kvhasecv(std::string_view csvctp, std::int32_t csvcno, bool usearginfo, const std::array<std::int32_t, 15>& argsetno,
              const std::array<std::int32_t, 15>& argeltno, tphasetandeltinfo& hasetandeltinfo, vz::errmes_t& errmes,
              bool element_names = true);

// ordsetno(s): 0 for a post-simulation set ('y'), else the set's number among the ordinary sets.
void kvords(std::int32_t mmnst, std::int32_t numst, const vz::farray<vz::ftext<1>>& stpostsim,
            vz::farray<std::int32_t>& ordsetno, vz::errmes_t& errmes);
