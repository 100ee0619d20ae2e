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
//
// Before the run knows every file it reads (the options stage, the Command file, until the last
// checks before the first pass: await_inputs to inputs_known), a file that a writer makes is put in
// place at no end but a good one (one kept at any end waits for the inputs to be known), and the
// names of that stage are put to the gate with who names them (naming): a file named for deletion
// at the end too (kind::removal), and a file it reads (reads), so that a later reader or writer of
// the same file is refused naming the option that named it. A name that an option lets go of
// (deselected) is let go of here too (let_go).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vz::file_gate {

// removal: a file the run deletes at its end (one the user named for it), not made but a name the
// run takes as one it writes.
enum class kind { file, folder, removal };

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

// The gate of a file the process reads: refuses (false, the reason in why, or stops the run) a name
// that a writer took before the run knew its inputs; records the name as a file the run reads when
// a naming stands. With no reader installed every name passes.
using read_fn = bool (*)(std::string_view name, std::string& why);
void install_reader(read_fn reader);
bool reads(std::string_view name, std::string& why);
// A name that its writer no longer takes (a deselected option's file): the gate forgets it.
using let_go_fn = void (*)(std::string_view name);
void install_let_go(let_go_fn let_go);
void let_go(std::string_view name);

// Who names the files put to the gate while it stands: what the file is ("report file") and who
// names it ("option rpt at line 2 of the Stored-input file 's.sti'", "-sti s.sti"). Scopes nest;
// the innermost names.
struct name_giver {
  std::string what;
  std::string by;
};
class naming {
 public:
  naming(std::string_view what, std::string_view by);
  ~naming();
  naming(const naming&) = delete;
  naming& operator=(const naming&) = delete;

 private:
  const name_giver* outer_;
  name_giver mine_;
};
// The naming that stands (null when none, and from the start of the end of the run on: the files
// the end makes are none of the namings').
const name_giver* current_naming();
void run_ends();

// The run does not yet know every file it reads (from the start of a model run) ...
void await_inputs();
// ... and now it does (the last checks before the first pass).
void inputs_known();
bool awaiting_inputs();

}  // namespace vz::file_gate
