// STAND-INS for routines and module data of other subsystems that the run end and the fatal
// error path call (the Master Stop file of a servant, which the run end reaches through its
// servant hook; the extra-statement unit, now in core/kxunits.hpp). Each owner replaces its part
// (remove it here once the real one is on main).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/kxunits.hpp"

// Real now: servant names, duplicate-header policy, status texts, opening by full name.
#include "run/creation_info.hpp"
#include "run/mslave.hpp"
#include "run/open_files.hpp"
#include "core/vzjobs.hpp"


void kvcmsf(std::string_view stop_reason, std::string_view message);

namespace vz::run_end_standin {
void reset();
}
