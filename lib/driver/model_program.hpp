// The shared main program of the model programs. Both programs run the same driver: it starts the
// run, reads the program's own command-line words and the Command file, opens and checks the
// auxiliary files, reads the model tables, and sets up the run's files, closure and subtotal
// counts, post-simulation and servant decisions and data files. What differs between the programs
// is given by each program's description of itself (model_program): its name, which is also the
// stem of its auxiliary files, the banner and creation stamp built into it, the labels of its
// messages, its generated sequencers, and the registration of its arrays with the library.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"
#include "manref/vzmanref.hpp"

namespace vz {

// What the main program hands to the generated sequencers of a pass: the few of its values that
// they read (everything else they reach through the run modules).
struct pass_arguments {
  std::int32_t axtun = 0;  // the unit on which the Auxiliary Table file is open
  bool sertab = true;      // the element-check flag handed on to the SET statements (kvst)
  bool fstpas = false;     // the first-pass flag (kvrun1::fstpas)
  // The update phase: the step within the calculation (kvrun1::kstep; its extra pass under Gragg's
  // method is nstep + 1), the calculation's number of steps, the unit of the Data Work file.
  std::int32_t kstep = 1, nstep = 1, dwkun = 0;
  // The initial range check of the coefficient values: made at most once a pass (the main program
  // clears the flag at the start of every pass, the last reads-and-formulas sequencer sets it).
  bool range_check_done = false;
  // What the range check (kvcaiv) is handed: the pass and calculation counters, the accuracy and
  // subinterval settings and the range-test switches; ovok and contsi come back from it.
  std::int32_t kstepa = 1, kmstsl = 1, ksinta = 1;
  bool autacc = false;
  double silen = 1.0;
  float minsil = 0.0F;
  char minsfl = 'n', udrtst = 'n', inrtst = 'n';
  bool ovok = true, contsi = true;
  // The equation phase: the run does its equations (pgdoeq); the shocked entries also go to the
  // Equations work file (strhs), with their count (strhnz); that work file is needed (ndewk).
  bool doeq = true;
  bool strhs = false;
  std::int32_t strhnz = 0;
  bool ndewk = false;
  // A division of a generated term failed and its report returned (an error context was active):
  // the term's entries hold the replaced quotient 1, so the left-hand side of this pass must not be
  // solved (the main program clears the flag at the start of every pass).
  bool division_replaced = false;
};

// One generated sequencer of a phase of a pass.
using sequencer = void (*)(pass_arguments& pass, vz::errmes_t& errmes);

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
  // The generated sequencers of the phases of a pass, in their order. The reads and formulas
  // come in two runs: the shocks and subtotals of the first pass are set up between them, and the
  // second run computes the coefficients that the model compiler introduced when it condensed the
  // model.
  std::span<const sequencer> reads_and_formulas;
  std::span<const sequencer> condensation_formulas;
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
