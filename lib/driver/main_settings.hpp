// The main program's own settings: the values that live for the whole run in the main program,
// named after the parameters of the library routines that fill or read them. The start-up sets
// them, the set-up of the model tables and run files completes them, and the loops read them.
// They are kept in one record of the run (kvprog::run) so that every step of the driver, and a
// test after a run has ended, sees the same values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command/aux_files.hpp"
#include "command/data_files.hpp"
#include "command/option_settings.hpp"
#include "command/solution_statements.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/state.hpp"

// The run's check of data-item ranges follows the simulator's rule (set at start-up).
namespace cinril {
inline bool cinri = false;
}

namespace kvprog {

// What the program's own command-line words set (all off, zero or blank until a word sets them): those
// that stand in place of solution statements, and the others.
struct program_words : command_line_settings {
  bool autaccfailsisetcommandline = false;
  std::int32_t autaccfailsiintegercommandline = 0;
  bool autaccfailsiasetcommandline = false;
  std::int32_t autaccfailsiaintegercommandline = 0;
  bool autaccfaillastsisetcommandline = false;
  bool autaccfailsidone = false;
  bool autaccfaillastsidone = false;
  bool ludectransposesetcommandline = false;
  bool nrp = false;    // no pivot reuse
  bool m28 = false;    // MA28 instead of MA48
  bool nosim = false;  // no simulation
  bool nps = false;    // no post-simulation processing
  bool likeserv1 = false;
  bool likeserv2 = false;
  // Forced accuracy failures (test aids of automatic accuracy): after calculation csifludkmstsl of
  // subinterval csifludksint, and after the extrapolation of subinterval csifludexsiksint.
  bool csiflud = false;
  std::int32_t csifludksint = 0, csifludkmstsl = 0;
  bool csifludexsi = false;
  std::int32_t csifludexsiksint = 0;
  // The words of the master's command line that its servants are started with too, as given: those
  // that decide how a calculation is done (its method, steps, subintervals, solver, accuracy, debug
  // switches), so that a servant does its calculation as the master would.
  std::vector<std::string> servant_words;
};

// The extra statements of the Command file, counted before the tables are sized.
struct extra_counts {
  std::int32_t nexfl = 0, nexst = 0, nexss = 0, nexwr = 0, nexds = 0, nexig = 0, nextr = 0;
};

struct main_settings {
  vz::ftext<2> caller{"kv"};
  // The switches of the options screen and of the option statements, with the main program's
  // start values for those it sets itself.
  run_options o;
  program_words words;
  bool extrap = false;
  bool cstsop = false;
  std::int32_t cstsun = 0;
  bool isfnlv = false;  // a final-level shock statement is present
  std::int32_t newtcn = 0;
  bool contsi = true;
  bool isrpt = false;  // a report file is open, on rptun
  std::int32_t rptun = 0;
  vz::ftext<70> prognv;  // the informative program name and version line
  vz::ftext<7> caption;  // "master ", "servant" or blank
  extra_counts extra;
  axs_sizes sizes;                  // what the Auxiliary Statement file's leading sections give
  bool model_can_simulate = false;  // the Auxiliary Statement file's pgdsim
  bool pgdocp = false;              // complementarities are done in this process
  bool pgdocpsim = false;           // complementarity simulation
  bool pgdms = false;               // the run can do multi-step simulations
  vz::ftext<40> datext;             // the Auxiliary Table file's creation stamp
  std::int32_t numucs = 0;          // updated coefficients
  bool all_values_in_range = true;
  bool exsuse = false;     // the extra statements are used
  std::int32_t el2un = 0;  // unit of the element work file
  bool doclos = false, doshck = false;
  bool doud = false, echall = false;
  std::int32_t nmstps = 1;
  std::int32_t dmstsl = 0;  // the number of multi-step calculations, kept at start-up
  bool mastermuststop = false;
  vz::ftext<70> stopreason;
  vz::ftext<10> masterjumpsto;
  bool ensop = false, pnsop = false;  // copies of the open flags of the ENS and PNS work files
  double sidone = 0.0, silen = 1.0, sitot = 1.0;
  float cpu_at_start = 0.0F;
  kvondf_settings solution;  // the solution statements, with the file-name lengths
  kvoadf_settings data;      // the data files
};

inline main_settings run;

// The steps of the run's start-up and set-up in the order they were carried out (one name each),
// for whoever needs to know how far a run came.
inline std::vector<std::string> steps;
void step(std::string_view name);

// The counters of the loops that no run module holds, kept here so that a test that ran the loops
// in its own process sees how far they came.
struct loop_counters {
  std::int32_t npass = 1, npassa = 1, nstep = 1;  // passes planned and announced, steps
  bool udcpas = false;                            // the extra pass for updated coefficient values
  std::int32_t nmstps = 1;                        // stages of the multi-step loop
  std::int32_t passes_run = 0;                    // every pass started in the run (the preliminary one too)
  std::int32_t attempts_redone = 0;               // subinterval attempts abandoned and redone
  // CPU seconds of the phases of the passes of the run.
  double cpu_reads = 0.0, cpu_equations = 0.0, cpu_solve = 0.0, cpu_backsolve = 0.0, cpu_updates = 0.0;
  bool strhs = false, rustp1 = false, rhonew = false;
  std::int32_t strhnz = 0;
  // The entries of the left-hand side of the first pass of the first calculation, whose pivots the
  // classic driver keeps as "PIV1" (a servant takes its master's).
  std::int32_t lhsnz1 = 0;
  float prevas = 0.0F;  // the sum of the absolute values of the previous pass's endogenous results
  std::int32_t nwens_at_attempt = 0, nwensalloksubint = 0;
  // The final status of the run, kept apart from the error buffer so that a failure reported late
  // (for example by the summary of the equations not well satisfied) still decides the exit code.
  vz::errmes_t final_status;
};

inline loop_counters loops;

void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
void reset_loops();
inline const bool loops_reset_registered = vz::state::register_reset(&reset_loops);

}  // namespace kvprog
