// Sets at run time: every SET statement of the model forms its set once, in the pass where its
// turn comes: its size (fixed, from an integer coefficient, from the names read, or from the sets
// it is formed from), its place in the element-name store (dxinc3, assigned at run time when the
// run says so, moving the names of later sets up), its element names (read from a data file,
// intertemporal stem names, a copy of an equal set, the selected elements of a bigger set, a
// product, a ranked set or a set expression), its report lines and the check of the store's
// layout.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// Forms the set of the SET statement of instruction group igno (when its pass has come). caller
// "kv"; sertab: element names read from data files must keep the model compiler's rules.
void kvst(std::string_view caller, std::int32_t igno, bool sertab, vz::errmes_t& errmes);
