// Runs of the model program of the kit's tiny model inside the target's own process, for readers
// that only a whole run reaches as it reaches them (the run set-up, the closure, the data files, a
// run from an Equations file, the jobs of the homogeneity check). Once per process the target's
// folder gets a folder "prog" with the program's auxiliary files (written by the kit) and a folder
// "base" with the kit's instance (data.har and its Command files); the program is taken to be
// prog/tiny. Before each input the folder "run" is made afresh from "base" and becomes the working
// folder; the input is then written there under the name the run reads.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "aux_files.hpp"
#include "core/os_seam.hpp"
#include "driver/model_program.hpp"
#include "driver/setup_steps.hpp"
#include "fuzz_support.hpp"
#include "instance_files.hpp"
#include "tests/tiny_program/tiny_program.hpp"
#include "tiny/model_description.hpp"

namespace vz::fuzz {

namespace detail {
inline std::filesystem::path& home() {
  static std::filesystem::path h;
  return h;
}
}  // namespace detail

// The folder of the target (the working folder of start()), with prog and base made.
inline const std::filesystem::path& tiny_home() {
  static const bool made = [] {
    start();
    namespace fs = std::filesystem;
    detail::home() = fs::current_path();
    fs::create_directories(detail::home() / "prog");
    fs::create_directories(detail::home() / "base");
    if (!modelkit::write_aux_files(tiny_model::description, (detail::home() / "prog" / "tiny").string()).empty())
      std::abort();
    if (!modelkit::write_instance(tiny_model::description, tiny_model::example, (detail::home() / "base").string(), 1)
             .empty())
      std::abort();
    const std::string program = (detail::home() / "prog" / "tiny").string();
    vz::os::current().running_program = [program] { return program; };
    return true;
  }();
  (void)made;
  return detail::home();
}

// Before each input of a whole-run target: the start state, the folder "run" made afresh from
// "base" (and from the extra folder `more`, when given), as the working folder.
inline void begin_run_input(const std::filesystem::path& more = {}) {
  namespace fs = std::filesystem;
  const fs::path home = tiny_home();
  fs::current_path(home);
  begin_input();
  std::error_code ec;
  fs::remove_all(home / "run", ec);
  fs::create_directories(home / "run");
  for (const fs::path& from : {home / "base", more})
    if (!from.empty())
      for (const auto& e : fs::directory_iterator(from))
        fs::copy_file(e.path(), home / "run" / e.path().filename(), fs::copy_options::overwrite_existing);
  fs::current_path(home / "run");
}

// Writes a text file of the run folder.
inline void write_text(const std::string& name, const std::string& text) {
  write_input(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The tiny program run on args, to its end. A run may end normally (exit 0) or with a user's error;
// an internal-error stop is a finding.
inline void run_tiny(const std::vector<std::string>& args) {
  run_program([&] { vz::run_model_program(tiny_program::description, args); });
}

// The tiny program run on args through its set-up only (the start, the Command file and its
// options, the model tables, the run's files, closure counts and data files), not its simulation.
inline void set_up_tiny(const std::vector<std::string>& args) {
  run_program([&] {
    vz::errmes_t errmes;
    const vz::model_program& p = tiny_program::description;
    kvprog::start_of_run(p, args, errmes);
    kvprog::command_file_and_options(p, errmes);
    kvprog::model_tables(p, errmes);
    kvprog::run_set_up(p, errmes);
    kvprog::last_checks(errmes);
  });
}

// A Johansen run's Command file of the tiny model on its data file DATA, without closure and shock
// statements unless given.
inline std::string tiny_command_file(const std::string& more, const std::string& data = "data.har") {
  return "verbal description = fuzz ;\nfile DATA = " + data +
         " ;\nupdated file DATA = <cmf>-data.upd ;\nmethod = johansen ;\nsteps = 1 ;\n" + more;
}

}  // namespace vz::fuzz
