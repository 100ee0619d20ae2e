// Sizes and settings of the simulation that the model tables and stores refer to, and the two
// variable lists of the condensed model: the condensed variables (they own the columns of the
// equations matrix) with their closure and shock counts, and the backsolve list (condensed and
// backsolved variables, in model order) with the subtotal counts. The module belongs to the
// memory planning; these are the fields the model tables and the closure use.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"

namespace dxinc1 {

inline std::int32_t dcsstn = 0;  // allocated length of kxkvcom1::csstn
inline std::int32_t tpstel = 0;  // positions of the element-name store written at start-up
inline std::int32_t numcvc = 0;  // condensed variables
// Sizes of the simulator's formula code and work arrays, from the auxiliary files.
inline std::int32_t mxdxrs = 0, mxdxis = 0, mxdxlg = 0, mxdxop = 0, mxdxin = 0, mxdxrc = 0, mxdxic = 0, mxdxns = 0;

// The condensed variables (allcvc, capacity mmncvc): components, number of arguments, the
// exogenous, endogenous and shocked components of each, the components of a variable of an old
// file, the columns before the variable's first; names, names on an old file, name of the
// levels variable, change type and value/price/quantity letter.
inline std::int32_t mmncvc = 0;
inline vz::farray<std::int32_t> cvcncp, cvcnin, excmp, endcmp, shcomp, oncomp, colbfc;
inline vz::farray<vz::ftext<15>> cvcnam, ovname;
inline vz::farray<vz::ftext<12>> cvclvn;
inline vz::farray<vz::ftext<1>> cvctp, cvcvpqtype;
// The backsolve list (allbvc, capacity mmnbvc; numbvc in use): components, arguments and
// subtotal components, names, levels names, change types.
inline std::int32_t mmnbvc = 0, numbvc = 0;
inline vz::farray<std::int32_t> bvcncp, bvcnin, sbcomp;
inline vz::farray<vz::ftext<15>> bvcnam;
inline vz::farray<vz::ftext<12>> bvclvn;
inline vz::farray<vz::ftext<1>> bvctp, vclvc1;
// Argument set numbers of the condensed variables, a run of cvcnin entries per variable
// (allcvs, capacity dcvcsn; ncvcsn in use).
inline std::int32_t dcvcsn = 0, ncvcsn = 0;
inline vz::farray<std::int32_t> cvcstn;
// The same for the backsolve list (allbvs, capacity dbvcsn; nbvcsn in use).
inline std::int32_t dbvcsn = 0, nbvcsn = 0;
inline vz::farray<std::int32_t> bvcstn;

// Run settings.
inline vz::ftext<8> model;     // model name
inline vz::ftext<60> modid;    // model identifier
inline std::int32_t vers = 0;  // version number of the model description
inline vz::ftext<6> method;    // solution method: "gragg", "euler", "midpt", "path"
inline bool pgdsim = false;    // the run is a simulation
inline std::int32_t totrow = 0, totcol = 0;  // rows and columns of the condensed system
// The run's passes.
inline bool prelim = false;   // the preliminary pass is running
inline bool dopre = false;    // the run has a preliminary pass
inline bool didpre = false;   // a preliminary pass has been done
inline bool runtsz = false;   // set sizes may exceed their declared maximum
inline bool runtel = false;   // element positions are assigned at run time
inline bool runtss = false;   // subset maps are sized at run time
inline bool isextp = false;   // the run is in its extrapolation stage
inline std::int32_t rdtun = 0;  // the RDT file
inline bool rdtop = false;
inline bool echo1 = false;   // the statements are echoed as they run
inline bool kzc = false;     // zero entries of the submatrices are kept as nonzeros
inline bool fmrhsc = false;  // the closure is applied while collecting: shocks form the right-hand sides
inline bool docbc = true;    // the pass organises its equations (false for the passes that do not)
inline bool scshm = false;   // the coefficients share memory with the left-hand side in this pass
// Values of the real and integer pre-simulation coefficients (the coefficient storage accounting).
inline std::int64_t tprcm = 0;
inline std::int32_t tpicm = 0;

inline std::int32_t tcndr = 0;  // endogenous components of the reported variables

void reset();

// (The allocators of the lists are with the memory planning: memory/condensation_lists.hpp.)

}  // namespace dxinc1
