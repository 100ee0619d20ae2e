// The Environment and LU files a Command file asks the run to save ("save environment file
// <name> ;", "save LU file <name> ;"), by the names they are written under: the name given less
// its suffix (.en4, .lu4, any case) followed by that suffix, and "<cmf>" in an LU file's name put
// in place as the Command file's root. One reading for the run's record of its files, taken before
// the first pass, and for the closure step that saves them on the first pass.
#pragma once

#include <string>

#include "core/errmes.hpp"

namespace saved_closure_files {

// The file named, "" when the Command file asks for none. The statement is taken (and marked used)
// at the first call; later calls give what it gave.
std::string environment_file(vz::errmes_t& errmes);
std::string lu_file(vz::errmes_t& errmes);
// Records both (when asked for) among the files the run writes (run_file_names::note). False
// after a stop.
bool note(vz::errmes_t& errmes);

}  // namespace saved_closure_files
