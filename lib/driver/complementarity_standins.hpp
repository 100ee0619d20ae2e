// STAND-IN for subsystem 30 (complementarity).
// STAND-IN for the complementarity routines that the set-up calls: the reading of the tolerance
// statements of the Command file. It goes when the complementarities have their own module. Until
// then a model with complementarities cannot be set up: the stand-in stops the run.
#pragma once

#include "core/errmes.hpp"

namespace kvprog {

// Reads the complementarity tolerance statements for complementarities 1..numcp.
void kvcpbt(bool iscmdf, vz::errmes_t& errmes);

}  // namespace kvprog
