// STAND-IN for the reading of the extra statements of the Command file (xfile, xset, xsubset,
// xwrite, xdisplay, xtransfer), until the statement parser is part of the library. It reports
// that no extra statements were added; a Command file that holds any stops the run, since their
// files, sets and writes could not be honoured.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

namespace kvprog {

// Parses the extra statements and adds them to the tables. exsop: the extra-statements work file
// is open; exsuse: extra statements were added.
void kvpeac(std::int32_t exsun, bool& exsop, bool& exsuse, bool allexs, bool extras, std::int32_t el2un,
            vz::errmes_t& errmes);

}  // namespace kvprog
