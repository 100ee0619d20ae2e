// Program start-up: the one routine a model program calls to begin a run. It puts the run
// control into its start state, starts the clocks and the unit pool, opens the temporary log,
// reads the command line, runs the options stage when asked, and prints the banner and the
// start-up report lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

void vzstrt(std::string_view prognv, bool optionsforced, std::string_view prname, std::int32_t version,
            vz::errmes_t& errmes);
// Stores the program name (first 8 characters, upper case).
void vzsprn(std::string_view name);
// The stored program name into name (blank-padded or cut).
void vzprn(vz::text_field name);

namespace vz {
// The start of a model program: hands the process arguments over, prepares the
// call-information stack and runs vzstrt with the model programs' settings (15 extra words,
// program name "KVPROG", version 41000, no forced options stage).
void start_model_program(std::string_view prognv, const std::vector<std::string>& args, errmes_t& errmes);
}  // namespace vz
