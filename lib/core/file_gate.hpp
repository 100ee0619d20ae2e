// The gate of every file and folder the process makes. Before the I/O run time creates or
// replaces a file (io_runtime: a new, replaced or missing file opened for writing, a file claimed
// in place, the first write to a file the process did not make, an output reserved for another
// process, a copy or a whole file written at once) and before a file is copied over or a folder
// made (os_files: copy_file, and make_directory, which every routine that makes a folder of a
// given name calls: vzmkdir of lib/files, the servants' and the scratch folders), the name is put
// to the gate. (Temporaries and folders of names made at random and exclusively, mkostemp and
// mkdtemp, cannot be a file that exists, and are not asked about.) The layer that keeps the run's record of its files (lib/command,
// run_file_names) installs it: it refuses a name that is a file the run reads, and records the
// others as files the run writes, so that no writer can make a file without it being asked. With
// no gate installed every name passes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vz::file_gate {

enum class kind { file, folder };

// Answers whether the name may be made (true), or refuses it with the reason in why (false). A
// gate may also stop the run itself, as an error stop does, and not return.
using gate_fn = bool (*)(std::string_view name, kind what, std::string& why);

// Installs the gate (nullptr: none).
void install(gate_fn gate);
// Puts the name to the gate: true when it may be made; false with the reason in why.
bool allows(std::string_view name, kind what, std::string& why);

// A name put to the gate, as it was asked.
struct asked {
  std::string name;
  kind what = kind::file;
};
// Keeps every name put to the gate from now on at the end of into, whatever the gate answers
// (nullptr: no longer). The list of the files a run writes is held complete by what this sees.
void record(std::vector<asked>* into);

}  // namespace vz::file_gate
