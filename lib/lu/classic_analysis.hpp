// The analysis step of the classic solve path: the MA48 analysis of this step's left-hand side
// (the suite's resumable one, or the plain one when the original routines are in use), or, when
// the pivot information of an earlier step can be reused, its read-back from the pivot work file;
// with the high-water marks of the nonzero arrays, the memory report when they grew, and the
// reports of the analysis.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/state.hpp"

// The second pivot group of the pivot work file and its left-hand side are valid.
namespace kvpiv2lh2 {
inline bool piv2lh2valid = false;
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace kvpiv2lh2

// What kvsim5 reads and sets (the classic driver's own variables).
struct classic_analysis_step {
  bool nd48a = true;  // run the analysis (else read the stored pivot information back)
  bool rcpu = false, rupiv = true;
  std::int32_t totrow = 0, mmnrow = 0, lhsnz = 0;
  std::int32_t job = 1;           // MA48 JOB, in and out
  std::string_view caller = "kv";  // "kv" (model programs) or "dx"
  bool nzshm = false;
  std::int32_t nsint = 1;
  bool autacc = false;
  std::int32_t pwkun = 0, kstepa = 1, mmi = 8000;
  bool realnz = false;  // out: the analysis asks for larger nonzero arrays (nwmnz, nwmnz1)
  bool us48a = false;   // out: an analysis was done
  std::int32_t nwmnz1 = 0, nwmnz = 0;
  std::int32_t iflag = 0, minicn = 0, minirn = 0;
  float xxx1 = 0.0F, xxx2 = 0.0F;  // CPU time before the call, and after the analysis
  std::int32_t startyearno1 = 0, startdayno1 = 0, startsecondsno1 = 0;
  std::int32_t luno = 0;  // out: row indices of the pivot group written under debug switch 53
  std::int32_t numdiagblocks = 0, nkeep1 = 0, dkeep1 = 0;
  vz::ftext<4> pivath = "PIV1";
  vz::fview<std::int32_t> ikeep1;
  vz::fview<float> cntl;
  float rinfo = 0.0F;
  vz::fview<std::int32_t> icntl, info, iww;
  std::int32_t minnz = 0, minnz1 = 0, minnz2 = 0;  // smallest sizes that would have done
  std::int32_t info3 = 0;
  bool modifypivotinfo = false;  // the modified pivot information is already in memory
  bool use48ajob2 = false;       // analyse with JOB 2 from the stored keep array
  bool ikeep1read = false;
};

void kvsim5(classic_analysis_step& s, vz::errmes_t& errmes);

// Reads the pivot group after the record pivath on unit pwkun: the row indices (EQROW), the column
// indices (EQCOL, lhsnz of them) and the keep array (IKEEP1), or (justikeep1) the keep array
// alone. nkeep1 and numdiagblocks come from the keep array; sizeeqrowread is the number of row
// indices read (-1 when not read).
void kvsim5a(std::int32_t pwkun, std::int32_t totrow, std::int32_t lhsnz, bool rcpu, std::string_view pivath,
             bool justikeep1, std::int32_t& nkeep1, std::int32_t& numdiagblocks, std::int32_t& sizeeqrowread,
             vz::errmes_t& errmes);
