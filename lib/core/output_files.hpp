// The files the I/O run time writes, whole or not at all (see io_runtime.hpp): each is written
// under a temporary name beside its final name, made exclusively, and put in place (published) by
// a rename when its close, the end of the run or the LOG's rules say so, or removed. Every name
// that is about to be created or replaced passes one question to the gate (ask_gate): a new or
// replaced file opened on a unit (open_output, a claimed work file among them), the first write to
// a file the process did not make (take_over), an output reserved for another process and a file
// written whole (reserve_output, copy_file, write_file).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/io_units.hpp"

namespace vz::io::outputs {

// A file of this process's own: a new file, a replaced one or a copy of another's that it
// writes, kept under a temporary name until it is published.
struct pending_file {
  std::string key;   // the final path (see unit_file)
  std::string name;  // the name as given (messages)
  // Where its bytes are. "" when the process removed the file: the name then stands for no file
  // in the run's view, while an earlier file of that name stays on disk untouched.
  std::string temp;
  publish_t publish = publish_t::at_close;
  std::int32_t unit = -1;  // the unit it is open on; -1 when closed
  bool away = false;       // the temporary is in the system's temporary folder (see make_temp)
  // Kept at any end, but not before the run knows every file it reads (file_gate): a failure
  // before then removes it, as it does a result.
  bool held = false;
};

inline std::vector<pending_file> g_pending;  // in the order they were made
inline bool g_run = false;
inline std::string g_log_key;
// The LOG replaces an earlier file and waits under its temporary name until release_log().
inline bool g_log_waits = false;
inline std::vector<std::string> g_handover;  // folder keys, each ending with '/'
// The files this process made and put in place, as they were then: a removal of one of them (and
// of no other file) is real while it is still the file the process made.
struct made_file {
  std::string key;
  dev_t dev;
  ino_t ino;
};
inline std::vector<made_file> g_made;

// Six characters of a temporary name, from the letters and digits (as mkostemp takes them).
std::string six_characters();
// Makes a new file of a name that begins with lead (a path whose folder is held, or any path)
// and ends in six characters of its own, exclusively; its path in made. Returns the descriptor,
// or -1 with errno set.
int make_exclusive(const std::string& lead, std::string& made);
pending_file* pending_of(const std::string& key);
// Creates the temporary file of an output beside its final path, exclusively, with the mode a new
// file of the name would get (or in the system's temporary folder where its folder refuses it:
// away). Returns the descriptor, or -1 with err set.
int make_temp(const std::string& key, std::string& temp, bool& away, int& err);
// Copies the whole of in to out from the start; false with err set on failure.
bool copy_bytes(int in, int out, int& err, bool& writing);
// Records a new temporary of this process's for key, replacing (and removing) an earlier one.
pending_file& record(const std::string& key, const std::string& name, const std::string& temp, bool away,
                     std::int32_t unit);
// The refusals of a name that is to be written: a name that names a folder, an existing name that
// is not a regular file or a link, a name too long for its folder, the LOG's name.
std::int32_t check_output(const std::string& name, const std::string& key, bool is_log_unit);
// Puts a name that is about to be created or replaced to the gate (file_gate), which may also stop
// the run itself.
std::int32_t ask_gate(const std::string& name);
// Opens a file that the open creates or replaces (new, replace, or unknown where no file stands)
// on the unit: asked of the gate, then claimed at its name (how.claim) or made under a temporary.
// removed: the run's entry of a name the run removed, null when none.
std::int32_t open_output(std::int32_t unit, const open_spec& how, const std::string& name, const std::string& key,
                         pending_file* removed, bool can_read, bool writes);
// Another's file open for writing becomes this process's own copy before its first change.
std::int32_t take_over(units::unit_file& u);
// Puts the file of an entry under its name (ios_ok, or the failure's status with why its message).
std::int32_t publish(pending_file& p, std::string& why);
// Removes an entry's temporary; its unit, when still open, stays connected to the removed file.
void discard(pending_file& p);
void forget(const pending_file& p);

// Removes every temporary still waiting and forgets the run's settings.
void reset_outputs();

}  // namespace vz::io::outputs
