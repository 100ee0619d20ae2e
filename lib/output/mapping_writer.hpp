// The WRITE of a set mapping: its values as codomain element names ("c") or positions ("i"), to a
// Header Array file or a text file (or the terminal), for the whole domain, a subset of it or one
// element.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// flno: the statement's file (0 or less: none, the text form); csno: the mapping coefficient;
// writearg: the statement's argument (a set, or not positive for one element); per argument the
// declared set, the statement's set and element (positive for one element, its position in the
// declared set); fndlnm: build the long name, else use longname. neltx and wtmo are not used.
// A mapping value outside 1 to the codomain's size is refused before anything is written.
void kvwmap(std::int32_t flno, std::string_view thisheader, char wrmapc, std::int32_t csno, std::int32_t writearg,
            const std::array<std::int32_t, 15>& fullargsetno, const std::array<std::int32_t, 15>& argsetno,
            const std::array<std::int32_t, 15>& argeltno, bool fndlnm, std::string_view longname, std::int32_t actun,
            bool neltx, std::string_view wtmo, std::int32_t numsstouse, bool ignorepostsimss, vz::errmes_t& errmes);
