// The shared areas of the run's files and of the run's state that the run files set and read:
// the table of the main (non-data) files with their units, open and keep flags (kvlg1 lives with
// the option settings), the coefficient-value file, the AAL file and the count of report-listed
// files; the run's record-length limits; the automatic-accuracy and range-test switches. Every
// area is returned to its start state by the reset of this file.
#pragma once

#include <array>
#include <cstdint>

#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"
#include "memory/dxinc5.hpp"
#include "memory/equations_work_file.hpp"
#include "memory/small_work_arrays.hpp"
#include "model/dxinc1.hpp"
#include "model/kvrun1.hpp"
#include "model/psimmod1.hpp"

// Units of the main files, one per file kind (0 until taken from the unit pool).
namespace kvun1 {
inline std::int32_t eqsun = 0, smdun = 0, stpun = 0, bcvun = 0, axsun = 0, axtun = 0, cwkun = 0, swkun = 0,
                    slnun = 0, ewkun = 0, envun = 0, shun = 0, uwun = 0, dwkun = 0, slxun = 0, uxun1 = 0, uxun2 = 0,
                    uxun3 = 0, uxun4 = 0, iwkun = 0, saveun = 0, pwkun = 0, exsun = 0, sbtun = 0, pnsun = 0,
                    ensun = 0;
}  // namespace kvun1

// The file of coefficient values (the SLC file, or the CVL file of a run that does not simulate).
namespace kvslc1 {
inline std::int32_t slcun = 0;
inline bool slcop = false;
inline bool kpslc = false;
}  // namespace kvslc1
namespace kvslc2 {
inline bool delnewslc = false;  // delete the new SLC file at the end of the run
}


// The AAL file of automatic accuracy.
namespace kvaal1 {
inline vz::ftext<512> aalfil;
}
namespace kvaal2 {
inline bool doaal = false;
}

// Print output files listed in the report file so far.
namespace niouf {
inline std::int32_t nioufl = 0;
}

// Record-length limits of the work files, and whether the simulation was abandoned.
namespace kvpf1 {
inline std::int32_t mmi = 0, mmr = 0, mmc = 0;
inline bool abtsim = false;
inline bool svslx = false;  // choose the XAC-retained components at the terminal
inline float u = 0.1F;      // the pivot threshold U of the sparse factorisation
inline bool rcpu = false;  // report the CPU times of the steps of a pass
// The step solve: reuse the pivots from pass to pass, refine the solutions iteratively, warn how
// well the equations are solved.
inline bool rupiv = true, itref = true, wrnens = true;
}  // namespace kvpf1

// The number of the current allocation of the left-hand side's nonzero arrays: 1 for the first,
// more after the solve enlarged them and the pass was redone; the sizes asked of the enlargement
// and whether the arrays were just enlarged.
namespace nwnz {
inline std::int32_t nmnzal = 1;
inline std::int32_t nwmnz = 0, nwmnz1 = 0;
inline bool nwalnz = false;
}

// The smallest nonzero capacities (MMNZ, MMNZ1, MMNZ2) that would have done in this run so far;
// the step solve drivers raise them.
namespace pznz2 {
inline std::int32_t minnz = 1, minnz1 = 1, minnz2 = 1;
}

// Automatic accuracy; range tests of initial values ('y', 'n', 'w') and of updated values ('b',
// 'u', 'e', 'n', 'w').
// Range-check warnings so far (initial, updated, extrapolated values) and how many of each are
// echoed in full.
namespace kvrcw1 {
inline bool autacc = false;
inline std::int32_t ninrw = 0, nudrw = 0, nexrw = 0;
inline std::int32_t mxinrw = 5, mxudrw = 5, mxexrw = 5;
}
namespace kvrcw2 {
inline char inrtst = 'y';
inline char udrtst = 'b';
}  // namespace kvrcw2

// Complementarity runs: the approximate run, the accurate run is being done; the first pass of
// the accurate run is done; the run's automatic-accuracy setting; during the approximate run the
// data actions write to Header Array files only when cpskac is set.
namespace cplog1 {
inline bool cpdoap = false;
inline bool cpdoac = false;
}
namespace cplog1a {
inline bool cpfstpasdoneaccrun = false;
}
namespace cplog4 {
inline bool autac0 = false;
}
namespace cplog7 {
inline bool cpskac = false;
}
// The step of a complementarity run: redone, taken at a reduced length (cpslen the part now being
// taken, cpsdon the part already taken); the saved settings of the simulation (method), and the
// switches of the accurate run and of subtotals on the approximate run.
namespace cplog2 {
inline bool cprdos = false;
inline bool cpvrsl = false;
}  // namespace cplog2
namespace cplog3 {
inline bool cprds2 = false;
}
namespace cplog5 {
inline bool cprsar = true;
}
namespace cplog6 {
inline bool cpsbef = true;
}
namespace cplog8 {
inline bool cpsubtotonapprox = true;
}
namespace cpdbl2 {
inline double cpslen = 0.0;
inline double cpsdon = 0.0;
inline double cpstot = 0.0;  // the part taken at the end of the current step
}  // namespace cpdbl2
// The fraction of the current step of the approximate run before the first state change.
namespace cpdbl1 {
inline double cpslfr = 1.0;
}
// Structurally singular left-hand sides: the equations were modified once; the Command file asks
// to solve modified equations.
namespace orsng {
inline bool orsing = false;
inline bool stsgse = false;
}  // namespace orsng
// The length of the previous step of a complementarity run.
namespace cpdbl3 {
inline double cpslenpreviousstep = 0.0;
}
namespace cpch1 {
inline vz::ftext<6> meth0;
}
// The step counts of the simulation as the Command file gives them (kept for complementarity runs
// and the verbal description), and the number of subtotals accumulated in this run.
namespace cpin1 {
inline std::int32_t nmsts0 = 0;
inline std::array<std::int32_t, 4> mstsl0{};  // 1..3
}  // namespace cpin1
namespace kvsubt1 {
inline std::int32_t nsubtoac = 0;
}
// Levels results are produced.
namespace dolevl {
inline bool dolev = true;
}
// The subtotal that carries the approximate solution of a complementarity run.
namespace cpch2 {
inline char cpapproxassubtot = ' ';
}



namespace run_areas {
// Every area of this file to its start state.
void reset();
}  // namespace run_areas
