// Command line of a model program: the start-up keys "-cmf", "-sti", "-log", "-lon" and "-los"
// with their file names, "-in=" and "-out=" file words, and the program's own extra words.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/text_field.hpp"
#include "core/vzbas1_variables.hpp"

namespace vz {
// The process arguments (without the program name) as the program received them; also hands
// them to the call-information stack, which reads "--trace=" from them.
void set_process_arguments(std::vector<std::string> args);
const std::vector<std::string>& process_arguments();
}  // namespace vz

// The process arguments joined into one line (words with a blank in double quotes; "--trace"
// arguments left out), cut to the length of cmdlin.
void vzcml(vz::text_field cmdlin, vz::errmes_t& errmes);
// Reads and checks the command line and stores its results; any error stops the run.
void vzpcml(std::string_view prname, vz::errmes_t& errmes);
