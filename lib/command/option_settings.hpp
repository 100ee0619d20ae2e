// The run's option settings that the main program keeps and hands to the options screen and to
// the option statements, and the shared areas of settings that other parts of the run read.
#pragma once

#include <cstdint>

#include "core/ftext.hpp"
#include "core/state.hpp"
#include "model/kvincf.hpp"

// The main program's own option settings (its start values; the options screen gives most of
// them their values for the run, the option statements may change them afterwards).
struct run_options {
  std::int32_t reqf = 0;  // figures of accuracy required; 0 the default
  bool ascpv = true;
  bool scpvoc = false;
  bool kzc1 = false;  // keep zero coefficients on step 1 / on steps 2, 3 ...
  bool kzc2 = false;
  bool iscmdf = false;  // input comes from a Command file, open on cmdfun
  std::int32_t cmdfun = 0;
  bool rcpu = true;    // report CPU times
  bool svslx = false;  // select variables for the extrapolation accuracy file
  bool rupiv = true;   // reuse pivots
  bool itref = true;   // iterative refinement
  std::int32_t dsppw = 132;  // display page width, length, decimals
  std::int32_t dsppl = 58;
  std::int32_t dspdec = 6;
  bool dsalls = false;  // displays / terminal writes at all steps
  bool wtalls = false;
  bool wrnens = true;  // warn how well the equations are solved
  bool dspanp = false;  // new display page for each coefficient
  bool dspoim = false;  // omit "identical" row messages
  bool d1drow = true;   // 1-dimensional arrays as rows
  bool scshm = false;
  bool svef = false;
  bool tneq = false;  // do no equations / displays / writes / final updates / simulation
  bool tnds = false;
  bool tnwr = false;
  bool tnud = false;
  bool tnsm = false;
  char ceaa = ' ';  // echo all activity: 'y', 'n', blank untouched
  bool use48 = true;
  bool tlogop = true;  // a temporary log is open
  bool kptlog = false;
  bool tnas = false;  // do no assertions
  bool usenwt = false;
  bool suvfi = false;
  char tssl = 'n';  // SSL and SUP: 'a' all, 'l' last, 'n' none
  char tsup = 'n';
  bool sh0xok = false;
  bool dolev = true;
  bool randst = true;
  bool sertab = true;
  // Complementarity runs.
  bool cpalsc = true;
  bool cprpsc = false;
  std::int32_t cpstar = 1;
  bool cprsar = false;
  float cpslmf = 0.0f;
  bool cpsbef = true;
  bool cpskac = false;
  bool cpsubtotonapprox = false;
  char cpapproxassubtotset = ' ';
  bool autshk = true;
  bool stsgse = false;  // solve modified equations when the LHS is structurally singular
  bool offer_csshm = true;
  bool ludecomposetranspose = false;
  bool nopostsimprocessing = false;
  bool ismastersetcommandline = false;
  std::int32_t numberslavessetcommandline = 0;
  vz::ftext<3> keepaddingrupivcmffile;
  vz::ftext<5> modifypivotinfocmffile;
};

// Check-on-read letters: sets, elements, coefficients ('f' fatal, 'w' warn, 'n' none; the
// options screen writes 'y' for fatal) and exact checking ('y' or 'n').
namespace kvchel {
inline vz::ftext<4> chstel{"wynn"};
}
// Initialisation of coefficients when they are allocated, and the value used: kvincf, kept with
// the model's storage that reads it (model/kvincf.hpp).
// Newton's method: ask the questions on each pass; chosen on the options screen; chosen by
// statement.
namespace newtl {
inline bool nwtask = false;
inline bool nwtopt = false;
inline bool nwtyes = false;
inline bool nwmeth = false;
}
// Answers used without asking: 'u' usual shocks or 'c' a Newton correction; corrections after
// each step and extra corrections after the last.
namespace newtc {
inline char nwtucd = 'c';
}
namespace newti {
inline std::int32_t nwtcad = 2;
inline std::int32_t nwtext = 4;
}
// Only equations whose Newton residual exceeds this are reported.
namespace newtr {
inline float nwtres = 0.0f;
}
// When Newton errors are reported.
namespace newtrptlog {
inline bool rnwterrinit = true;
inline bool rnwterrsubint = false;
inline bool rnwterrend = false;
inline bool rnwterrall = false;
inline bool rnwtpasend = false;
}
// The Newton variable "$del_Newton": available, its Newton errors to be calculated, its number.
namespace delnewtl {
inline bool delnewtavailable = false;
inline bool calcnewterr = false;
}  // namespace delnewtl
namespace delnewti {
inline std::int32_t delnewtnumber = -1;
}
// Closure-analysis and policy-closure-analysis runs.
namespace kvclospluszeros {
inline bool solnisclosurepluszeros = false;
}
namespace kvanalpolclosure {
inline bool analysepolclosure = false;
// The Solution file of either analysis is written: the run ends there, its files closed as at
// the end of a run.
inline bool analysis_written = false;
}
// MA48: Markowitz pivots; the original routines.
namespace kvmkow {
inline bool markowitzpivots = false;
}
namespace kv48or {
inline bool use48orig = false;
}
// Open and keep flags of the run's files.
namespace kvlg1 {
inline bool axsop = false, axtop = false, bcvop = false, cwkop = false, dspop = false, dwkop = false,
            eqsop = false, ewkop = false, iwkop = false, slnop = false, slxop = false, smdop = false,
            stpop = false, swkop = false, uwkop = false, luop = false, savelu = false, kpbcv = false,
            kpdsp = false, kpeqs = false, kpsln = false, kpslx = false, kpsmd = false, kpstp = false,
            pwkop = false, exsop = false, sbtop = false, pnsop = false, ensop = false;
// Sets all 29 flags false.
void clear();
}

namespace option_areas {
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace option_areas
