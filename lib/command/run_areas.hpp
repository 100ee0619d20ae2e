// The shared areas of the run's files and of the run's state that the run files set and read:
// the table of the main (non-data) files with their units, open and keep flags (kvlg1 lives with
// the option settings), the coefficient-value file, the AAL file and the count
// of report-listed files; the run's record-length limits; the automatic-accuracy and range-test
// switches; and the fields of the run modules kvrun1 and dxinc1 that the
// run files and the sets at run time use. Every area is returned to its start state by the reset
// of this file.
#pragma once

#include <array>
#include <cstdint>

#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/ha_write_settings.hpp"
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
}  // namespace kvpf1

// The number of the current allocation of the left-hand side's nonzero arrays: 1 for the first,
// more after the solve enlarged them and the pass was redone.
namespace nwnz {
inline std::int32_t nmnzal = 1;
}

// Automatic accuracy; range tests of initial values ('y', 'n', 'w') and of updated values ('b',
// 'u', 'e', 'n', 'w').
namespace kvrcw1 {
inline bool autacc = false;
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
}  // namespace cpdbl2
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

// The run's data units and the files open on them, the subinterval counters and the result-file
// settings of the simulation.
namespace kvrun1 {
inline std::int32_t rdun = 0;   // unit on which old data files are read
inline std::int32_t wrun = 0;   // unit on which data files are written
inline std::int32_t lfnord = 0; // logical file open on rdun (0 none)
inline std::int32_t lfnowr = 0; // logical file open on wrun (0 none)
inline char lffowr = ' ';       // 'h' when the file open on wrun is a Header Array file being written
inline std::int32_t rdfsno = 1; // slot of the file open on rdun
inline std::int32_t wrfsno = 2; // slot of the file open on wrun
inline std::int32_t ksint = 1;  // current subinterval
inline std::int32_t kmstsl = 1; // current multi-step calculation
inline bool fstpas = true;      // the first pass of the simulation is running
inline std::int32_t ksinta = 1; // subinterval counter of the pass loop (1 in the first subinterval)
inline std::int32_t kstep = 1;  // current step
inline std::int32_t kstepa = 1; // pass counter of the pass loop
inline bool calc1 = true;       // the data actions write files (with ksinta 1)
inline bool dowr = true;        // WRITE statements are carried out in this run
inline bool pgdowr = true;      // the run carries out WRITE statements and transfers to new files
inline std::int32_t dspun = 0;  // Display file
inline bool dumpcuvallsteps = false;
inline std::int32_t dumpcuvallstepsunit = 0;
inline vz::ftext<512> dumpcuvallstepsfile;
inline bool usoebc = false;     // the simulation starts from an existing Equations file
inline bool wrslc = false;      // an SLC file is written
inline vz::ftext<512> slcfil;
inline vz::ftext<512> cvlfil;
inline bool wrudc = false;      // a UDC file is written
inline std::int32_t udcun = 0;
inline vz::ftext<512> udcfil;
inline bool wravc = false;      // an AVC file is written
inline std::int32_t avcun = 0;
inline vz::ftext<512> avcfil;
inline bool slcasc = false;
void reset_run_files();
}  // namespace kvrun1





namespace run_areas {
// Every area of this file to its start state.
void reset();
}  // namespace run_areas
