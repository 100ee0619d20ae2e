// The reuse of an earlier step's MA48 pivots on the classic solve path. Once per pass, before any
// analysis, this step's left-hand side (LHS) is compared with the LHS of the pivot step kept on the
// pivot work file. Entries in positions the pivot LHS has take its slots, so that MA48B can
// refactorise with the stored analysis; entries in new positions are classified against the
// permuted pivot matrix (below, in or above its diagonal blocks) and, as the settings allow, the
// stored pivot information is rewritten to include them, or they are added to the pivot LHS for
// the next analysis, or the reuse is given up.
//
// The nonzero arrays are those of module kvmnz, the column starts dxinc5::colptr, the keep array
// dxinc5::ikeep1 and the work array dxinc5::iww (block tables from blockskipiww on).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"

// The module arrays the reuse routines work on, by the names the routines give them.
namespace pivot_reuse_arrays {
inline vz::farray<std::int32_t>& eqrow = kvmnz::eqrow;
inline vz::farray<std::int32_t>& eqcol = kvmnz::eqcol;
inline vz::farray<float>& eqcoef = kvmnz::eqcoef;
inline vz::farray<std::int32_t>& colptr = dxinc5::colptr;
inline vz::farray<std::int32_t>& ikeep1 = dxinc5::ikeep1;
inline vz::farray<std::int32_t>& iww = dxinc5::iww;
}  // namespace pivot_reuse_arrays

// The state of one reuse decision: the driver's inputs and outputs first, then what the routines
// of the decision share.
struct pivot_reuse {
  // The classic driver's settings and counts.
  bool rupiv = true;    // reuse of pivots is on
  bool canupv = false;  // the driver holds pivot information that can be reused
  bool pvfail = false;  // a reuse already failed in this pass
  bool usedlu = false;  // the first step took its factors from an old LU file
  bool rcpu = false;
  std::int32_t kstepa = 1, ksint = 1, ksinta = 1, kmstsl = 1;
  std::int32_t lhsnz = 0;       // entries of this step's LHS (in and out)
  std::int32_t lhsnzpivot = 0;  // entries of the pivot LHS (in and out)
  std::int32_t lhsnz1 = 0;      // entries of the LHS of the first step of the first calculation
  std::int32_t mmr = 8000, mmi = 8000;
  std::int32_t pwkun = 0;  // the pivot work file
  bool nd48a = true;       // out: a new analysis is needed
  vz::ftext<4> lhsath = "LH1 ", pivath = "PIV1";
  bool keepadding = false;  // KeepAddingToRUPivLHSMA48
  bool ludecomposetranspose = false;
  bool modifypivotinfo = false;          // out: the stored pivot information was rewritten
  bool modifypivotinfoallabove = false;  // out: ... and every new entry lay above the blocks
  bool use48ajob2 = false;               // out: the next analysis runs with JOB 2
  std::string_view modifypivotinfocmffile = "yes";  // "pivots modify MA48": "no", "above" or "yes"
  bool ikeep1read = false;  // the pivot step's keep array is in dxinc5::ikeep1

  // Shared by the routines of one decision.
  bool checknewpermutedpos = false, checkallnewpos = false, storednewentriesok = false;
  bool localcanreusepivots = true, maymodifypivotinfo = false, modifypivotinfoonlyifallabove = false;
  bool nomodifyasblocknolongertriang = false, rupivaddsubmatfornewentry = false, storedsubmatentriesok = true;
  bool islastlhsentry = false, lhsnzorigset = false;
  std::int32_t numbernewentries = 0, numnewabovediag = 0, numnewindiag = 0, numnewbelowdiag = 0;
  std::int32_t numnewsubmat = 0, lhsnzorig = 0, maxposuse = 0;
  std::int32_t copyskippos = 0, newskipeqcoef = 0, newskipeqrow = 0, newskipeqcol = 0, eqcolskipforeqrow = 0;
  std::int32_t numdiagblocks = 0, nkeep1 = 0, iptrl = 0, iptru = 0, iptrd = 0, iptro = 0, nblock = 0, mblock = 0;
  std::int32_t blockskipiww = 0;
  // Per column (totrow entries, index 0 = column 1) and per block.
  std::vector<std::int32_t> numnewincol, numnewindiagpermcol, numnewoffdiagpermcol, wherenewincol, wherenewindiagcol,
      wherenewinoffdiagcol, eqcoladdindiag, eqcoladdoffdiag, newfoundindiagblock;
  // The (variable, equation block) pairs of the submatrices that hold new entries.
  static constexpr std::int32_t maxnewsubmat = 600;
  std::vector<std::int32_t> newsubmatcvcno, newsubmateqno;
  vz::ftext<4> gotostring;  // blank, "6499" (give up) or "6600" (reuse with modified information)
};

// The decision of one pass (the driver then analyses when nd48a, else refactorises).
void kvsim3(pivot_reuse& p, vz::errmes_t& errmes);
// The closing decision once every new entry is known: gotostring "6600" or "6499".
void kvsim3cl(pivot_reuse& p, vz::errmes_t& errmes);
// Lays the current LHS behind room for the pivot LHS, reads the pivot LHS back and, when new
// positions are classified, the pivot step's keep array with the block tables in dxinc5::iww.
// gotostring "6499" when the arrays are too small.
void kvsim3pr(pivot_reuse& p, vz::errmes_t& errmes);
// Rewrites the stored pivot information and this step's LHS to include the new entries, block by
// block. modified is false (and nothing changed) when the factor structure that must be kept does
// not fit the row-index array even after enlarging it.
void kvsim3m(pivot_reuse& p, bool& modified, vz::errmes_t& errmes);
// The same one new entry at a time (under debug switch 108), or only the classification and checks
// (under debug switch 90).
void kvsim3mi(pivot_reuse& p, const std::vector<float>& newcoef, const std::vector<std::int32_t>& newrow,
              const std::vector<std::int32_t>& newcol, const std::vector<std::int32_t>& newpermutedcol,
              vz::errmes_t& errmes);
// Adds the missing entries of the listed submatrices as explicit zeros and sorts the LHS into column
// order again; storedsubmatentriesok false when some entry did not fit.
void kvsim3sm(std::int32_t maxnewsubmat, std::int32_t numnewsubmat, const std::vector<std::int32_t>& newsubmatcvcno,
              const std::vector<std::int32_t>& newsubmateqno, bool ludecomposetranspose, std::int32_t& lhsnz,
              std::int32_t maxeqcoefposuse, std::int32_t maxeqrowposuse, std::int32_t maxeqcolposuse,
              bool& storedsubmatentriesok, vz::errmes_t& errmes);
