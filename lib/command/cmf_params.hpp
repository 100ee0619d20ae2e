// The Command file in memory: its lines read into the line store, with the parameter markers
// <p0> .. <p9> replaced by the values given on the command line, and optionally written out as
// a new Command file ("-newcmf="). A servant takes its Command file as it stands: the master
// wrote it with its own parameters in place, and a value that holds a marker is text.
#pragma once

#include "core/errmes.hpp"
#include "core/ftext.hpp"

#include <string>
#include <string_view>

void kvrwcmf(std::string_view thiscmfname, vz::ftext<512>& newcmfname, vz::errmes_t& errmes);

namespace kvrwcmf_state {
// A parameter marker was found somewhere in the file / before the comment of its line.
inline bool foundparamorigfile = false;
inline bool foundparamnoncommentpart = false;
// The Command file's lines as the run reads them (its parameters put in place), each ended by a
// line end: what a master gives its servants as their Command file.
inline std::string translated;
void reset();
}  // namespace kvrwcmf_state
