// The model's two auxiliary files: the Auxiliary Statement file (".axs", sections of sizes,
// switches and compiled statements) and the Auxiliary Table file (".axt", a Header Array file of
// the model tables). Opening both at start-up, splitting the loop sections off the statement
// file, and reading the statement file's leading sections (version, sizes, switches, counts and
// creation stamp).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

// Chooses the stems of the two files (a servant's from its master, else the program's own path
// without ".exe", else the statement "Auxiliary files = ... ;", else the given stems), opens both
// files on new units (the statement file after its loop sections have been split off) and reports
// the Auxiliary Table file's creation stamp. Any failure stops the run.
void kvoaxf(std::string_view caller, vz::ftext<512>& axsfil, vz::ftext<512>& axtfil, std::int32_t& axsun,
            std::int32_t& axtun, bool& axsop, bool& axtop, bool iscmdf, vz::errmes_t& errmes);

// The leading sections of the Auxiliary Statement file, field by field as the file gives them,
// and the copies the main program keeps.
struct axs_sizes {
  // "XSVN"
  std::int32_t vnofl = 0;
  // "BENF"
  std::int32_t numcvc = 0, xcvcsn = 0, numbvc = 0, xbvcsn = 0;
  std::int32_t numig = 0, tcsrig = 0, tcsmvc = 0;
  std::int32_t numin = 0;
  std::int32_t numfm = 0;
  std::int32_t topeqoccinfo = 0, topvcoccinfo = 0;
  // "GSEN"
  std::int32_t mxdxrs = 0, mxdxis = 0, mxdxlg = 0, mxdxop = 0, mxdxin = 0, mxdxrc = 0, mxdxic = 0, mxdxns = 0,
               mxdxstr = 0;
  // "BPNF"
  bool pgdods = false, pgdoeq = false, pgdoud = false, skpsmd = false, pgdsim = false, pgdost = false,
       lowmem = false, pgdowr = false, ndewk = false, extuf = false, extif = false, anyinu = false, ucshm = false,
       pcshm = false, oldtx = false, pgdoas = false, allexs = false;
  std::int32_t numcs = 0, numvc = 0, numeq = 0, numfl = 0, numst = 0, numss = 0, numrd = 0, numwr = 0, numds = 0,
               nvcstn = 0, neqstn = 0, ncsstn = 0, numas = 0, numtr = 0, numcp = 0;
  std::int32_t neqpg = 0, ndspg = 0, nwrpg = 0, tnumce = 0, neqstp = 0;
  vz::ftext<512> inffil;
  vz::ftext<40> datexs;
  // The copies.
  std::int32_t numdso = 0, numwro = 0, numtro = 0, numaso = 0, naspg = 0, numigo = 0, numflo = 0;
  bool dodso = false, dowro = false, doaso = false;
};

// Reads "XSVN" (the version must be rqvno), "BENF", "GSEN" and "BPNF" from the file on axsun into
// s; clears pgdocp when the model has no complementarities. A wrong or missing version, a short
// file or a bad record stops the run.
void kvraxs(std::int32_t axsun, std::int32_t rqvno, axs_sizes& s, bool& pgdocp, vz::errmes_t& errmes);

// Keeps the sizes where the run reads them: the simulation sizes in dxinc1, the table counts in
// kxkvcom1, the index names' count in dxinc5 and the complementarities' in dxcomp.
void keep_axs_sizes(const axs_sizes& s);
