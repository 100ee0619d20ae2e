// The solution of a simulation and the run's new files: the statements that say how the
// simulation is solved (equation scaling, automatic accuracy, range tests, the method, Newton's
// settings, the step counts of the multi-step calculations and the subintervals), with the
// command-line words that replace them; then the result files (Equations, Solution, SLC, UDC,
// AVC, CVL) with their identification headers, and the report and work files.
//
// kvondf works on the shared areas of the run directly where the main program keeps a result
// there: dxinc1 (pgdsim, method, model, vers, modid, rdtun, rdtop), dxinc5 (nmstsl, mstsl,
// nsubto), kvrun1 (usoebc, nsint, wrsvi, wrslc, slcfil, wrcvl, cvlfil, wrudc, udcun, udcfil,
// wravc, avcun, avcfil, slcasc), kvpf1 (mmi, mmr, mmc), kvrcw1 (autacc), kvrcw2 (inrtst, udrtst),
// the Command-file store vzcm and the main-file table; the rest travels in kvondf_settings.
#pragma once

#include <cstdint>
#include <string>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

// What the program's own command-line words say in place of solution statements: each value with
// whether the command line set it. The main program's words fill it, and the solution statements
// take it as it stands.
struct command_line_settings {
  bool numsubintsetcommandline = false;
  std::int32_t numsubintcommandline = 0;
  bool solutionmethodsetcommandline = false;
  vz::ftext<6> solutionmethodcommandline;
  bool automaticaccuracysetcommandline = false;
  bool autaccpercentsetcommandline = false;
  float autaccpercentcommandline = 0.0F;
  bool autaccfiguressetcommandline = false;
  std::int32_t autaccfigurescommandline = 0;
  bool autacccriterionsetcommandline = false;
  vz::ftext<10> autacccriterioncommandline;
  bool stepssetcommandline = false;
  vz::ftext<40> stepscommandline;
  bool multistepcalcssetcommandline = false;
  vz::ftext<6> multistepcalcscommandline;
  bool udcsetcommandline = false;
};

// What the solution statements take when a statement is absent.
namespace solution_defaults {
inline constexpr std::int32_t accuracy_figures = 4;
inline constexpr float accuracy_percent = 80.0F;
inline constexpr char accuracy_criterion = 'd';  // 'd' data, 's' solution, 'b' both
inline constexpr float minimum_subinterval_length = 1.0e-6F;
inline constexpr char minimum_subinterval_fails = 's';  // 's' stop, 'c' continue
// Under automatic accuracy: the step counts without a "steps" statement, and the subintervals
// without a "subintervals" statement.
inline constexpr std::int32_t automatic_steps[3] = {2, 4, 6};
inline constexpr std::int32_t automatic_subintervals = 2;
}  // namespace solution_defaults

struct kvondf_settings {
  // In.
  bool pgdoeq = false;  // in/out: the model has equations to do (cleared when nothing needs them)
  bool pgdods = false;  // the run writes displays
  bool pgdms = false;   // the program can do multi-step simulations
  bool pgdocp = false;  // the run does current-step subtotals
  bool ndewk = false;   // the EWK work file is needed
  std::int32_t dsppw = 132;
  std::string prognv;  // program name and version written into new files (70 characters)
  // Command-line words that replace statements (applied only in a run with a Command file).
  command_line_settings words;
  // Out.
  bool svef = false;    // a new Equations file is saved
  bool usenwt = false;  // Newton's method
  std::int32_t mmrdr = 0;
  std::int32_t leqsf = 1, lsmdf = 1, ldspf = 1, lstpf = 1, lbcvf = 1, lslnf = 1;
  bool extrap = false;
  std::int32_t accfig = solution_defaults::accuracy_figures;
  float accpc = solution_defaults::accuracy_percent;
  char acctst = solution_defaults::accuracy_criterion;
  float minsil = solution_defaults::minimum_subinterval_length;
  char minsfl = solution_defaults::minimum_subinterval_fails;
  bool scaleq = false;
  std::int32_t cstsun = 0;
  bool cstsop = false;
};

// Takes the units of the main-file table, reads the solution statements and opens the run's new
// files. Every refusal stops the run (routine "KVONDF").
void kvondf(kvondf_settings& s, vz::errmes_t& errmes);
