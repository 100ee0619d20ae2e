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

namespace vzbas1_variables {

// The joined line (first 1024 characters) and what the keys gave.
inline vz::ftext<2048> vzcommandline;
inline bool cmfcml = false;
inline vz::ftext<512> cmdfil;
inline bool sticml = false;
inline vz::ftext<512> stifil;
inline bool logcml = false;
inline bool loncml = false;
inline vz::ftext<512> logfil;
inline std::int32_t pgnuminfiles = 0;
inline std::array<vz::ftext<512>, 5> pginfiles{};  // 1..4
inline std::int32_t pgnumoutfiles = 0;
inline std::array<vz::ftext<512>, 4> pgoutfiles{};  // 1..3
inline std::int32_t pgnumotherwordscommandline = 0;
inline std::array<vz::ftext<512>, 21> pgotherwordscommandline{};  // 1..20
inline std::array<std::int32_t, 21> lenpgotherwordscmdline{};     // 1..20
// Limits set by the main program before start-up.
inline std::int32_t pgmaxotherwordscommandline = 0;  // at most 20
inline std::int32_t pgmaxallowedinfiles = 0;
inline std::int32_t pgmaxallowedoutfiles = 0;

void reset_command_line();

}  // namespace vzbas1_variables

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
