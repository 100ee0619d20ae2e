// A look through the Command file's statements before the closure and the shocks are set up:
// does it set a closure, does it give shocks, and do some shocks need the values of the first
// pass's reads and formulas. The use marks of the store are left as they were.
#pragma once

#include "core/errmes.hpp"

void kvclos(bool& doclos, bool& doshck, bool& isfnlv, vz::errmes_t& errmes);
