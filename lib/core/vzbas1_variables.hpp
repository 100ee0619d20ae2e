// Module-level settings shared by the library. Each group of fields is reset to its start
// value by reset(); add new fields together with their line in reset().
#pragma once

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

void reset();
// Registered from every user of this header, so that the reset is linked in with them.
inline const bool reset_registered = vz::state::register_reset(&reset);

}  // namespace vzbas1_variables
