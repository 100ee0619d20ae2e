// The choice of the data actions of a pass: which instruction groups are carried out (doig) and
// which coefficients are calculated (cscalc), worked out backwards from what the pass needs; the
// record length of text data files read in spreadsheet order; the last WRITE to a new file.
// The groups, coefficients, variables, writes and formulas are those of the model tables
// (kxkvcom1).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

// What the main program tells the choice about the pass and the run.
struct pass_selection {
  bool doalli = false;   // every read and formula (debug switch 14)
  std::int32_t axtun = 0;  // the Auxiliary Table file
  char inrtst = 'n';     // initial range test ('n' none)
  std::int32_t kstep = 1, kmstsl = 1, ksint = 1;
  bool dowr = false, dods = false, doas = false;  // writes, displays, assertions wanted in this run
  bool wtalls = false, dsalls = false;             // ... at all steps, not only on the first pass
  bool pgdsim = false;   // the run carries out a simulation
  bool doeq = false;     // the equations are built in this pass
  std::int32_t numigo = 0;  // groups of the model description (above: extra statements)
  bool dodso = false, dowro = false, doaso = false;  // displays, writes, assertions of the model
  bool alluc1 = false;   // every pre-simulation coefficient value wanted now
  bool alluc2 = false;   // every coefficient value wanted now
  std::int32_t numucs = 0;  // coefficients counted for those files by default
  bool slcasc = false;   // all coefficients count for those files
  bool dolev = false;    // the levels switch
};

// Fills kxkvcom1::doig and kxkvcom1::cscalc for this pass.
void kvrftd(const pass_selection& p, vz::errmes_t& errmes);

// First pass: the record length of each text data file read in spreadsheet order (16 characters a
// value plus one).
void kvrlut(vz::errmes_t& errmes);

// The last non-post WRITE to a new file: shactp "wr" and its group in shacno, else "1" and 0; with
// none among the extra statements noxssw, and with isfnlv "eu" and numig + 1.
void kvlssw(std::int32_t numigo, bool isfnlv, vz::ftext<2>& shactp, std::int32_t& shacno, bool& noxssw,
            vz::errmes_t& errmes);
