// Whether one set is a subset of another, directly or through a chain of declared subset
// relations (left on the caller's stack), and the lookup of a name among the coefficients and
// the variables.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/text_field.hpp"

// answer: setno1 is setno2 (level 0), or a subset of it through relations 1..numss (small set
// ssltsn, big set ssbgsn); level is then the length of the chain, whose relation numbers are
// ssdecn(ssdcsk + 1 .. ssdcsk + level), from setno1 upward. A direct relation wins; otherwise the
// first chain in depth-first order (relations tried in increasing number). With
// ignorepostsimss, relations of the post-simulation part are not followed. The stack has dssdc
// usable entries; a longer chain stops the run, naming dname.
void kxsmis(std::int32_t setno1, std::int32_t setno2, bool ignorepostsimss, std::int32_t mmnss, std::int32_t numss,
            const vz::farray<std::int32_t>& ssltsn, const vz::farray<std::int32_t>& ssbgsn, bool& answer,
            std::int32_t& level, std::int32_t dssdc, std::string_view dname, std::int32_t ssdcsk,
            vz::farray<std::int32_t>& ssdecn, vz::errmes_t& errmes);

// One step of the depth-first search from set setno: extends the chain of curlev relations by one,
// or else replaces its last relation by the next candidate, backtracking as far as needed; found
// false when no chain is left.
void kxsmns(std::int32_t setno, std::int32_t& curlev, bool ignorepostsimss, std::int32_t mmnss, std::int32_t numss,
            const vz::farray<std::int32_t>& ssltsn, const vz::farray<std::int32_t>& ssbgsn, std::int32_t dssdc,
            std::string_view dname, std::int32_t ssdcsk, vz::farray<std::int32_t>& ssdecn, bool& found,
            vz::errmes_t& errmes);

// Looks name up (letter case and trailing blanks ignored) among the coefficients csnam(1..numcs),
// then the variables vcnam(1..numvc): which "c" or "v" (blank when not found), pos the number (0),
// postsimch the coefficient's post-simulation flag (blank otherwise).
void kxsmcv(std::string_view name, bool& found, vz::text_field which, std::int32_t& pos, std::int32_t mmncs,
            std::int32_t numcs, const vz::farray<vz::ftext<12>>& csnam, std::int32_t mmnvc, std::int32_t numvc,
            const vz::farray<vz::ftext<15>>& vcnam, vz::text_field postsimch, vz::errmes_t& errmes);
