// Run settings of the model program that the option statements and the options screens set and
// the rest of the run reads, the run's data units, its counters and its result files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ftext.hpp"
#include "core/state.hpp"

namespace kvrun1 {

// Report the CPU time of each action ("CPU = each-action ;").
inline bool rcpueachact = false;
// Order of terminal writes: "col" or "row".
inline vz::ftext<3> wtmo{"row"};
// Number of subintervals.
inline std::int32_t nsint = 1;
// No element labels on ROW_ORDER and COL_ORDER text files.
inline bool neltx = false;
// Closure-information, SVI, condensation-information and submatrix-nonzeros files: whether
// to write each, and its name.
inline bool wrcli = false;
inline bool wrsvi = false;
inline bool wrcdi = false;
inline bool wrsmz = false;
inline vz::ftext<512> clifil;
inline vz::ftext<512> svifil;
inline vz::ftext<512> cdifil;
inline vz::ftext<512> smzfil;
// The file the submatrix nonzeros information goes to: its statement's name followed by this.
inline constexpr std::string_view smzsuffix = "-CEQNZ.har";
inline std::string submatrix_nonzeros_file() { return std::string(smzfil.trimmed()) + std::string(smzsuffix); }
// Thread counts for formulas, submatrices, updates and backsolves.
inline std::int32_t numthreadsforfm = 1;
inline std::int32_t numthreadsforsm = 1;
inline std::int32_t numthreadsforud = 1;
inline std::int32_t numthreadsforbs = 1;

// The run's data units and the files open on them, the subinterval counters and the result-file
// settings of the simulation.
inline std::int32_t rdun = 0;    // unit on which old data files are read
inline std::int32_t wrun = 0;    // unit on which data files are written
inline std::int32_t lfnord = 0;  // logical file open on rdun (0 none)
inline std::int32_t lfnowr = 0;  // logical file open on wrun (0 none)
inline char lffowr = ' ';        // 'h' when the file open on wrun is a Header Array file being written
inline std::int32_t rdfsno = 1;  // slot of the file open on rdun
inline std::int32_t wrfsno = 2;  // slot of the file open on wrun
inline std::int32_t ksint = 1;   // current subinterval
inline std::int32_t kmstsl = 1;  // current multi-step calculation
inline bool fstpas = true;       // the first pass of the simulation is running
inline std::int32_t ksinta = 1;  // subinterval counter of the pass loop (1 in the first subinterval)
inline std::int32_t kstep = 1;   // current step
inline std::int32_t kstepa = 1;  // pass counter of the pass loop
inline bool calc1 = true;        // the data actions write files (with ksinta 1)
inline bool dowr = true;         // WRITE statements are carried out in this run
inline bool pgdowr = true;       // the run carries out WRITE statements and transfers to new files
inline std::int32_t dspun = 0;   // Display file
inline bool dumpcuvallsteps = false;
inline std::int32_t dumpcuvallstepsunit = 0;
inline vz::ftext<512> dumpcuvallstepsfile;
inline bool usoebc = false;  // the simulation starts from an existing Equations file
inline bool wrslc = false;   // an SLC file is written
inline vz::ftext<512> slcfil;
inline bool wrcvl = false;  // a CVL file is written
inline vz::ftext<512> cvlfil;
inline bool wrudc = false;  // a UDC file is written
inline std::int32_t udcun = 0;
inline vz::ftext<512> udcfil;
inline bool wravc = false;  // an AVC file is written
inline std::int32_t avcun = 0;
inline vz::ftext<512> avcfil;
inline bool slcasc = false;

void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);

}  // namespace kvrun1
