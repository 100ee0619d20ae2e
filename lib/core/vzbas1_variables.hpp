// Module-level settings shared by the library: paths, arithmetic-problem state, the sparse LU's
// growth settings, clocks, the Header Array writers' settings, the unit-number pool and the
// command line. Each field is reset to its start value by reset(); add new fields together with
// their line in reset().
#pragma once

#include <array>
#include <cstdint>

#include "core/ftext.hpp"
#include "core/state.hpp"

namespace vzbas1_variables {

// Current directory and the running program's full path, recorded at start-up.
inline vz::ftext<512> currentdirectory;
inline bool currentdirectoryknown = false;
inline vz::ftext<512> programfullpathname;
inline bool programfullpathnameknown = false;
// The suite directory, looked up once per run.
inline vz::ftext<512> envvaluevzdirasstring;
inline bool envvaluevzdirknown = false;

// Arithmetic-problem state.
inline bool arithmeticproblemfatal = true;
inline std::int32_t numberarithmeticproblemsfound = 0;
// Integer-overflow indicator (0 or 1); once 1 it stays 1 for the run.
inline std::int32_t intarithproblem = 0;

// Set by the internal-error banner; makes the run's exit code 4.
inline bool vzinternalerroroccurred = false;

// CPU seconds spent enlarging the nonzero arrays for the sparse LU, over the whole run.
inline float totalcpuforreallocatesma48 = 0.0f;
// Growth rate of the nonzero arrays of the sparse LU: "slow", "medium", "fast", "veryfast".
inline vz::ftext<8> increasemmnzratema48{"veryfast"};
// CPU seconds spent in compressions of the sparse LU analysis, over the whole run.
inline float totalcpuforcompressionsma48a = 0.0f;
// Compressions in the MA48 analysis: "yes", "few" or "no " (the growth of the nonzero arrays
// switches them on when it cannot or should not enlarge the arrays).
inline vz::ftext<3> compressma48a{"no "};
// The name of the MMNZ work file through which the nonzero arrays grow (a free name of this form
// is claimed when the first is taken).
inline vz::ftext<512> kvmnzworkfile{"vzxxx.w5k"};
// Nonzeros are collected in several threads (never set in these programs).
inline bool inmultithreadmode = false;

// Clocks: a CPU time has been read.
inline bool pgknowscputimes = false;

// Run-start time (year, day number within the year, second of the day).
inline std::int32_t runstartyear = 0;
inline std::int32_t runstartdayno = 0;
inline std::int32_t runstartsecondsno = 0;

// The run time's message of the last failed open of a sequential file.
inline vz::ftext<1024> iomsgstring;

// Header Array writers, set by the start-up options and the creation information: Header Array
// files may be written in sparse form; their reads and writes are echoed.
inline bool writesparseha = true;
// The share of zeros above which a Header Array is stored sparse.
inline float sparsehamaxfraction = 0.4f;
inline bool echosparseheaderreadswrites = false;
// When version-2 and version-3 header arrays are written: 'y' when needed, 'a' always, 'n' never.
inline char writehav2char = 'n';
inline char writehav3char = 'y';
// Whether character-vector header writes are reported.
inline bool putcv_write_log_report = true;
// The 4 leading characters of the second creation record of an unformatted file.
inline vz::ftext<4> tfilpb;
// How the Environment and LU files, the Solution file and the Equations file are written: "ha"
// as Header Array files, "4b" as the older sequential records.
inline vz::ftext<2> programenvfilewritetype{"ha"};
inline vz::ftext<2> programslfilewritetype{"ha"};
inline vz::ftext<2> programeqfilewritetype{"ha"};

// The unit-number pool: slot i (1..mmaxun) stands for unit 50 + i;
// tables 1-based (element 0 unused).
inline constexpr std::int32_t mmaxun = 1024;
inline constexpr std::int32_t unitwide = 132;
inline constexpr std::int32_t unitnwide = 999;
inline constexpr std::int32_t unitterwid = 80;
inline constexpr std::int32_t llundesc = 6;
inline std::array<std::int32_t, mmaxun + 1> vzunitnumber{};
inline std::array<bool, mmaxun + 1> unitalloc{};
inline std::array<std::int32_t, mmaxun + 1> unitwidth{};
inline std::array<vz::ftext<llundesc>, mmaxun + 1> undsc{};
inline std::array<char, mmaxun + 1> istempcopyopen{};
inline std::array<bool, mmaxun + 1> vzishafile{};

// The command line: the joined line (first 1024 characters) and what the keys gave.
inline vz::ftext<2048> vzcommandline;
inline bool cmfcml = false;
inline vz::ftext<512> cmdfil;
inline bool sticml = false;
inline vz::ftext<512> stifil;
inline bool logcml = false;
inline bool loncml = false;
inline vz::ftext<512> logfil;
// The LOG file that the command line named, once it is open (logfil may later take the name of a
// Command-file statement).
inline vz::ftext<512> cmdlinelogfil;
inline std::int32_t pgnuminfiles = 0;
inline std::array<vz::ftext<512>, 5> pginfiles{};  // 1..4
inline std::int32_t pgnumoutfiles = 0;
inline std::array<vz::ftext<512>, 4> pgoutfiles{};  // 1..3
inline std::int32_t pgnumotherwordscommandline = 0;
inline std::array<vz::ftext<512>, 21> pgotherwordscommandline{};  // 1..20
inline std::array<std::int32_t, 21> lenpgotherwordscmdline{};     // 1..20
// Limits set by the main program before start-up.
inline std::int32_t pgmaxotherwordscommandline = 0;  // at most 20
inline std::int32_t pgmaxallowedinfiles = 0;
inline std::int32_t pgmaxallowedoutfiles = 0;

void reset();
// Registered from every user of this header, so that the reset is linked in with them.
inline const bool reset_registered = vz::state::register_reset(&reset);

}  // namespace vzbas1_variables
