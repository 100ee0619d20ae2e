// Program identity, file names and command-line settings of the model program (the fields
// that the Command-file layer reads and sets).
#pragma once

#include <array>
#include <cstdint>

#include "core/ftext.hpp"

namespace kvbas1 {

// Command-file parameters "-pN=value" (N = 0..9) from the command line.
inline std::array<vz::ftext<512>, 10> cmfparam;
inline std::array<bool, 10> cmfparamset{};
inline std::array<std::int32_t, 10> lencmfparam{};
// "-newcmf=" on the command line, and whether a new Command file was written.
inline bool newcmfsetcommandline = false;
inline vz::ftext<512> newcmfnamecommandline;
inline bool newcmffilewritten = false;
// The name of the Command file as first given.
inline vz::ftext<512> origcmfname;
// Assertion handling: 'y' failures are fatal, 'w' warn, 'n' ignore.
inline char doasch = 'y';
// Homogeneity type to check / to simulate: 'r' real, 'n' nominal, blank none.
inline char homotypetocheck = ' ';
inline char autohomosimtodo = ' ';

void reset();

}  // namespace kvbas1
