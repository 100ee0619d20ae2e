// STAND-INS for routines and module data of other subsystems that the run end and the fatal
// error path call (duplicate-header policy, status texts,
// servant files, extra-statement unit, opening by full name). Each owner replaces its part
// (remove it here once the real one is on main).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

namespace mslave {
inline bool isslave = false;
inline vz::ftext<512> thisslavefinishedfile;
inline vz::ftext<512> thisslavemasterstopfile;
}  // namespace mslave

namespace kxunits {
inline std::int32_t infun = 0;
}  // namespace kxunits

void vzdphs(char action, char& dupfat, char& dupocc, std::int32_t& dupun, vz::errmes_t& errmes);
void vztios(std::int32_t ios);
void kvcmsf(std::string_view stop_reason, std::string_view message);
void opflpn(std::int32_t unit, std::string_view fname, std::string_view status,
            std::string_view ftype, bool& openok);

namespace vz::run_end_standin {
void reset();
}
