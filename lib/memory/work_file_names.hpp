// The work files of the memory planning (the MMNZ work file and the memory work files of the
// simulation arrays): each name is claimed by an exclusive create, so that a stale file or a
// second run in the same folder is never written over, and every such file the run still holds
// is removed when the run ends, whichever way it ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errmes.hpp"

namespace vz::mem {

// Opens unit on a new unformatted sequential file: the name `preferred` when no file of that name
// exists, else a free temporary name ending in `suffix` (the form "vzxx1.w5k"). The name taken is
// returned in `taken`. False when no name could be claimed. The file is owned (see below).
bool claim_work_file(std::int32_t unit, std::string_view preferred, std::string_view suffix, std::string& taken);

// Files removed at the end of the run unless released first: own() records one, release()
// forgets it (after the run closed it with keep or delete itself).
void own(std::int32_t unit, std::string_view name);
void release(std::int32_t unit);
// Closes and removes every owned file now.
void remove_owned();

}  // namespace vz::mem
