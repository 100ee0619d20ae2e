// Set mappings: the READ of a mapping's values as element names of its codomain (from a Header
// Array file, a text file, the terminal, or the work file that keeps what was typed at the
// terminal in the preliminary pass), and the check of a complete mapping (every value within the
// codomain; every codomain element hit when the mapping is onto).
#pragma once

#include <array>
#include <cstdint>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// One READ of a set mapping of instruction group igno from the open unit actun. Only the first
// argument position is used: the declared set, the READ's set and its fixed element (0: a set).
// numsstouse and ignorepostsimss steer the subset search; dftopt (out) the data order of a text
// file.
void kvrmpe(std::int32_t igno, std::int32_t actun, const std::array<std::int32_t, 15>& fullargsetno,
            const std::array<std::int32_t, 15>& argsetno, const std::array<std::int32_t, 15>& argeltno,
            std::int32_t numsstouse, bool ignorepostsimss, vz::text_field dftopt, vz::errmes_t& errmes);

// Checks mapping csno once per run (nothing when dothis is false): the range of every value, and
// that an onto mapping hits every element of its codomain.
void kvchmr(bool dothis, std::int32_t csno, vz::errmes_t& errmes);
