// Closing the run's files: the data files at the end of each phase and of the run (kept, or deleted
// by the state recorded in the data-file table), and the main files at the very end (kept or
// deleted by their keep flags, the kept result files named on the terminal and in the report
// file, with a summary of the simulation in the report file).
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

// Closes whatever data file is open on the read or write unit (kvrun1) and records its state.
// phase 'c' after the reads and formulas of a pass, 'u' after the updates of a step, 'e' at the
// end of a subinterval, where under automatic accuracy the final updated files of a last
// subinterval that failed its accuracy test are marked incomplete (Header Array files) or deleted.
void kvcdf(char phase, bool extif, bool ucshm, bool autacc, bool accok, vz::errmes_t& errmes);

// At the end of the run: deletes the temporary copies of original data files; after a fatal error
// (errmes beginning with "E") also closes the data units and keeps or deletes every updated and
// intermediate file of the run. No original data file is ever deleted. errmes comes back as it
// came, unless a temporary copy could not be deleted in a run without a fatal error.
void kvcdfe(bool extif, bool isextp, vz::errmes_t& errmes);

// Closes every main file still open, keeping or deleting it by its flags, empties the scratch
// directory, and ends with the Command-file note. A fatal end is one whose errmes begins with "E"
// on entry. A close that fails, and a keep flag that contradicts the end of the run, are reported
// after every file has been dealt with, and end the run non-zero.
void kvcmf(bool pgdsim, bool pgdoud, bool dolev, vz::errmes_t& errmes);
