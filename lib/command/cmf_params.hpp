// The Command file in memory: its lines read into the line store, with the parameter markers
// <p0> .. <p9> replaced by the values given on the command line, and optionally written out as
// a new Command file ("-newcmf=").
#pragma once

#include "core/errmes.hpp"
#include "core/ftext.hpp"

void kvrwcmf(std::string_view thiscmfname, vz::ftext<512>& newcmfname, vz::errmes_t& errmes);

namespace kvrwcmf_state {
// A parameter marker was found somewhere in the file / before the comment of its line.
inline bool foundparamorigfile = false;
inline bool foundparamnoncommentpart = false;
void reset();
}  // namespace kvrwcmf_state
