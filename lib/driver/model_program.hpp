// The shared main program of the model programs. Both programs run the same driver: it starts the
// run, reads the program's own command-line words and the Command file, opens and checks the
// auxiliary files, reads the model tables, and sets up the run's files, closure and subtotal
// counts, post-simulation and servant decisions and data files. What differs between the programs
// is given by each program's description of itself (model_program): its name, which is also the
// stem of its auxiliary files, the banner and creation stamp built into it, the labels of its
// messages, its generated sequencers, and the registration of its arrays with the library.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"
#include "manref/vzmanref.hpp"

namespace vz {

// One generated sequencer of a phase of a pass (its argument list comes with the pass loop).
using sequencer = void (*)(vz::errmes_t& errmes);

struct model_program {
  std::string_view name;    // the model name: the program's name and the stem of its auxiliary files
  std::string_view banner;  // the program's name-and-version line (70 characters)
  std::string_view stamp;   // the creation stamp of the program (40 characters), as on its auxiliary files
  // The suite directory recorded when the program was generated (shown with "When KAVRO was run").
  std::string_view kavro_vzdir;
  // The labels of the program's own messages around the completion of the Solution file: within
  // the last subinterval, and after it under automatic accuracy.
  std::string_view label_last_subinterval;
  std::string_view label_end;
  // The generated sequencers of the phases of a pass, in their order.
  std::span<const sequencer> reads_and_formulas;
  std::span<const sequencer> equations;
  std::span<const sequencer> backsolves;
  std::span<const sequencer> updates;
  // Registers the program's arrays with the library's storage hooks.
  void (*register_storage)() = nullptr;
};

// The version number of the model programs, and the version of the Auxiliary Statement file they
// need.
inline constexpr std::int32_t program_version = 41000;
inline constexpr std::int32_t required_axs_version = 62;
// The suite directory that the programs of this installation record: the installation directory
// of the manual references.
inline constexpr std::string_view installation_directory = vzmanref::default_install_dir;

// Runs the program described by p on the process arguments args (without the program's name);
// ends the process.
[[noreturn]] void run_model_program(const model_program& p, const std::vector<std::string>& args);

}  // namespace vz
