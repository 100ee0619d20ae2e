// The arrays of one simulation (module dxinc5): the closure, shock and subtotal component lists,
// the shock values and the per-column shocks of up to three multi-step calculations, the right-
// hand sides of the current step, the multi-step, last, full, cumulative, end and pending
// solutions, the levels values, the maximum and mean changes, the accuracy codes of the
// extrapolation, the work arrays of the LU solve, the left-hand-side column map and the index
// names. Each group has one allocator (store the size, allocate every array of the group) and,
// where the group can be freed, a free routine; the spill and restore routines of the memory work
// files are in memory_work_files.hpp.
#pragma once

#include <array>
#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"

namespace dxinc5 {

// Dimensions and counts (a size of 1 stands for: not used in this run).
inline std::int32_t mmnrow = 0;  // rows of the right-hand-side arrays (rows of the equations matrix + 1)
inline std::int32_t mmncol = 0;  // entries of the column-sized arrays (columns + 1)
inline std::int32_t mbncol = 0;  // entries of the solution arrays (solution length + 1)
inline std::int32_t mmsbt = 0;   // largest number of subtotals; subtotal dimensions run 1 .. mmsbt + 1
inline std::int32_t nsubto = 0;  // subtotals of this run; dimension 1 is the whole shock, 1 + k subtotal k
inline std::int32_t nmstsl = 1;  // multi-step calculations of this run (1, 2 or 3)
inline constexpr std::int32_t dmstsl = 3;                 // calculations provided for (third extent of mstsol)
inline std::array<std::int32_t, dmstsl + 1> mstsl{};      // steps of calculation 1..3 (entry 0 unused)
inline std::int32_t kxcol = 0;   // solution length in use (components of the condensed and backsolved variables)
inline std::int32_t mmlist = 0;  // capacity of each component list
inline std::int32_t texlst = 0, tndlst = 0, tshlst = 0, tsubli = 0, tsxlst = 0, tcnlst = 0;  // counts in use
inline std::int32_t mmshk = 0, tshock = 0;  // capacity and count of shock
inline std::int32_t mmcomp = 0;  // largest number of components of one variable of status "c" or "b" (at least 1)
inline std::int32_t mmlval = 0, tlval = 0;  // capacity and count of the levels arrays
inline std::int32_t dim1_mstsol = 0;  // first extent of mstsol as last allocated (0 when freed)
inline std::int32_t dim1_lstsol = 0;  // first extent of lstsol
inline std::int32_t dlevres = 0;
inline std::int32_t dimmv = 0, tnummv = 0;
inline std::int32_t dvnfga = 0, tvnfga = 0;
inline std::int32_t dimdatnfga = 0, tdatnfga = 0;
inline std::int32_t dscal = 0, dsimrw = 0, dkeep1 = 0, newterr_dim = 0;
inline std::int32_t mmnin = 0, numin = 0;

// Component lists (allmli): the exogenous, endogenous, shocked and subtotal components.
inline vz::farray<std::int32_t> exlst, endlst, shlst, sblist;
// Shock values of the shocked components, in the order of shlst (allsh).
inline vz::farray<float> shock;

// Column-sized group (allmnc): the start of each left-hand-side column in compressed-column form
// (mmncol + 1); per component its left-hand-side column (0 at allocation), the shocks of the
// current step by calculations 1 to 3, its closure code, the set-up flags, the closure and shock
// flags kept for a simulation with complementarities (blank at allocation; one entry each when
// allmnc is told the run keeps none), a kept solution value (0 at allocation); and per component and subtotal
// dimension (mmncol x (mmsbt + 1)) the code the collection reads: "n" on the left-hand side at
// column lhsmap, "s" shocked (its column times the shock goes to the right-hand side), anything
// else nothing.
inline vz::farray<std::int32_t> colptr, lhsmap;
inline vz::farray<float> xshock, xshoc2, xshoc3, cpfsol;
inline vz::farray<char> env, bgset1, sbset1, cpxnap, cpshap;
inline vz::farray<char> shenv;

// Right-hand sides of the current step (allmnr): mmnrow x (mmsbt + 1).
inline vz::farray<float> cumcol;
// Solutions: the multi-step solutions (dim1_mstsol x (mmsbt + 1) x dmstsl; 0 at allocation), the
// solution of the previous step (dim1_lstsol x (mmsbt + 1); -167.123 at allocation, the mark of an
// entry not yet set), the full and cumulative solutions, the solutions at the end of the current
// calculation and pending (0 at allocation), the levels residuals.
inline vz::farray<float> mstsol, lstsol, fulsol, cpmsol, endsol, pndsol, levres;
// Levels values before and after the simulation, with their companions (mmlval).
inline vz::farray<float> prelev, pstlev, prelvi, pstlvi;
// Maximum and mean changes over the subintervals (dimmv).
inline vz::farray<float> mvmaxp, mvmaxc, mvmeap, mvmeac;
inline vz::farray<std::int32_t> mvsint;
inline vz::farray<char> mvxtpc;
// Accuracy codes of the extrapolation: per solution component, per updated data value.
inline vz::farray<vz::ftext<6>> vnfga;
inline vz::farray<vz::ftext<4>> datnfga;
// Work arrays of the LU solve (all_sim1, all_scal, allsrw).
inline vz::farray<float> rhs, itrefy, itrefr, itrfar, itrefaccwarnvalues;
inline vz::farray<double> itrfdr;
inline vz::farray<std::int32_t> iww, ikeep1;
inline vz::farray<float> rscal, cscal, simrw;
// Newton error terms per equation row (all_newterr).
inline vz::farray<float> newterr;
// Names of the model's index variables (allin).
inline vz::farray<vz::ftext<12>> innam;

// Allocators: each stores n in the group's dimension variable and allocates every array of the
// group with n (below 1: zero extent), with the start contents said above. A group still
// allocated (for those that do not free first), or storage that cannot be had, stops with code
// 24200 (status 5014 for an allocated group) under the allocator's name.
void allmli(std::int32_t n, vz::errmes_t& errmes);
void allsh(std::int32_t n, vz::errmes_t& errmes);
// complementarity_flags false: cpxnap and cpshap get min(n, 1) entries (a run without
// complementarities whose column arrays do not go to the simulation work file never uses them).
void allmnc(std::int32_t n, vz::errmes_t& errmes, bool complementarity_flags = true);
void allmnr(std::int32_t n, vz::errmes_t& errmes);
void allbnc(std::int32_t n, vz::errmes_t& errmes);
void all_sol1(std::int32_t n, vz::errmes_t& errmes);
void all_lstsol(std::int32_t n, vz::errmes_t& errmes);
void all_mstsol(std::int32_t n, vz::errmes_t& errmes);
void all_levres(std::int32_t n, vz::errmes_t& errmes);
void alllva(std::int32_t n, bool initialise, vz::errmes_t& errmes);  // frees the group first
void allmv(std::int32_t n, vz::errmes_t& errmes);
void allfga(std::int32_t n, vz::errmes_t& errmes);
void alldatnfga(std::int32_t n, vz::errmes_t& errmes);
void all_sim1(std::int32_t n, vz::errmes_t& errmes);  // frees the group first; dkeep1 = 10 n + 7
void all_scal(std::int32_t n, vz::errmes_t& errmes);  // frees the group first
void allsrw(std::int32_t n, vz::errmes_t& errmes);    // frees simrw first
void all_newterr(std::int32_t n, vz::errmes_t& errmes);
void allin(std::int32_t n, vz::errmes_t& errmes);

// The LU arrays of the default step solve, made in the pass that needs them when the simulation
// arrays were allocated with solve_arrays_in_pass (each at the size all_sim1 and allsrw would
// give, sim1_rows and srw_entries below): the analysis record ikeep1 (dkeep1 set) before the
// analysis; simrw before the scaling or the factorisation; the factorisation's and the solve's
// work arrays (iww, rhs, itrefy, itrefr, itrfar, itrefaccwarnvalues, itrfdr) before the
// factorisation or the solve. An array already at that size is kept as it is (with its
// contents). solve_arrays_release gives all of them back (to be made again by a later pass).
// Without solve_arrays_in_pass they are the ones all_sim1 and allsrw made, and these do nothing.
inline bool solve_arrays_in_pass = false;
inline std::int32_t sim1_rows = 0, srw_entries = 0;
void solve_keep_for_pass(vz::errmes_t& errmes);
void solve_srw_for_pass(vz::errmes_t& errmes);
void solve_work_for_pass(vz::errmes_t& errmes);
void solve_arrays_release(vz::errmes_t& errmes);

// Free routines: each frees only what is allocated; a keyed group whose later member is missing
// stops with code 24300.
void dall_mstsol(vz::errmes_t& errmes);  // dim1_mstsol becomes 0
void dall_lstsol(vz::errmes_t& errmes);
void dall_sol1(vz::errmes_t& errmes);    // fulsol, then cpmsol
void dallbnc(vz::errmes_t& errmes);      // endsol, then pndsol
void dallmv(vz::errmes_t& errmes);       // the six maximum/mean change arrays
void dall_levres(vz::errmes_t& errmes);
void dall_newterr(vz::errmes_t& errmes);
void daldatnfga(vz::errmes_t& errmes);
void dalfga(vz::errmes_t& errmes);
// Shrinks datnfga to max(tdatnfga, 1) codes (their contents are not kept).
void kvardatnfga(vz::errmes_t& errmes);

// The sizes the main program allocates the groups with after the preliminary pass, from the
// model report and the coefficient storage accounting.
struct simulation_sizes {
  std::int32_t xmnrow = 0, xmncol = 0, xmcomp = 0;  // rows, columns, largest variable (model report)
  std::int32_t xbncol = 0;   // components of the condensed and backsolved variables
  std::int32_t xsmres = 0;   // components of the simulation variables
  std::int32_t xrcow = 0;    // values of the largest updated coefficient
  std::int32_t updated_values = 0;  // number of updated data values (accuracy codes of the data)
  bool uses_equations = false;      // the run uses the equations, sets up a closure or writes the SVI file
  bool simulation = false;          // the run solves the model
  bool shocks = false;              // the run needs shocks
  bool closure = false;             // the run needs a closure
  bool newton_terms = false;        // Newton error terms are available
  bool gragg_or_midpoint = false;   // the method (or the saved method of the approximate run)
  bool several_subintervals_or_automatic = false;  // more than one subinterval, or automatic accuracy
  bool shared_nonzero_memory = false;              // the share_memory statements are in force
  bool complementarities = false;                  // the run does complementarities
  bool sol1_work_file = false, mstsol_work_file = false, fga_work_file = false;
  bool scaled = false;  // the equations are scaled
  // The default step solve makes its LU arrays in the pass (solve_keep_for_pass ...): all_sim1
  // and allsrw then allocate size 1 here, and the sizes are kept in sim1_rows and srw_entries.
  bool solve_arrays_in_pass = false;
};
// Allocates the groups at these sizes, in the main program's order (sizes below 1 raised to 1);
// the row, column and list groups are left unallocated in a run that needs neither equations,
// closure nor shocks.
void allocate_simulation_arrays(const simulation_sizes& s, vz::errmes_t& errmes);

void reset();

}  // namespace dxinc5
