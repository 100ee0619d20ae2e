// The scratch directory of a run driven by a Command file: a directory next to the Command file,
// named after it, that holds the run's scratch files. Its name is formed once per run; the
// directory is made when it is first needed and emptied at the end of the run, where only the
// files the program wrote there are removed (and the directory itself when this run made it and
// nothing else is left in it).
#pragma once

#include <string>
#include <string_view>

#include "core/errmes.hpp"

// kvbas1::progscratchdir = the Command file's name up to its last "." followed by "-xxvzxxx"
// (unchanged when no Command file is in use).
void kvfindscrdir(vz::errmes_t& errmes);

namespace scratch_dir {
// Makes the directory kvbas1::progscratchdir when it does not exist; a failure stops the run.
void make(vz::errmes_t& errmes);
// The path of a file of the directory, recorded as one the program wrote there.
std::string file(std::string_view name);
// Removes the recorded files and, when this run made the directory and it is then empty, the
// directory. Returns false when something could not be removed.
bool empty_out();
void reset();
}  // namespace scratch_dir
