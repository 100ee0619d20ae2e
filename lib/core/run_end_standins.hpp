// STAND-INS for routines and module data of other subsystems that the run end and the fatal
// error path call (duplicate-header policy, status texts,
// servant files, extra-statement unit, opening by full name). Each owner replaces its part
// (remove it here once the real one is on main).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

// Real now: servant names, duplicate-header policy, status texts, opening by full name.
#include "run/creation_info.hpp"
#include "run/mslave.hpp"
#include "run/open_files.hpp"
#include "core/vzjobs.hpp"

namespace kxunits {
inline std::int32_t infun = 0;
}  // namespace kxunits

void kvcmsf(std::string_view stop_reason, std::string_view message);

namespace vz::run_end_standin {
void reset();
}
