// The right-hand sides of a pass: the shocks of the subinterval read from the shock work file,
// turned into this pass's shocks (and the Newton-correction shock), and multiplied into the
// shocked columns of the left-hand side arrays, one column for the cumulative solution and one per
// subtotal; on the first pass of the first multi-step calculation also the first-pass columns of
// the second and third calculations.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/text_array.hpp"

// What kvsim1 reads and writes (the arrays of kvmnz, dxinc1 and dxinc5 in a run). The columns of
// the LHS arrays are all components of the condensed variables, endogenous and exogenous,
// variable after variable; colptr(j) .. colptr(j+1)-1 are the entries of column j.
struct step_rhs_inputs {
  bool lhrhdn = false;  // the right-hand sides of this pass were made already ...
  bool rustp1 = false;  // ... but the first-pass ones are made again
  std::int32_t kstep = 1, kstepa = 1, kmstsl = 1, nmstsl = 1, dmstsl = 1;
  std::span<const std::int32_t> mstsl;  // passes of each multi-step calculation
  std::int32_t nstep = 1, ksint = 1, nsint = 1;
  std::int32_t numcvc = 0;
  vz::text_array cvctp, cvcnam;
  std::string_view method;
  std::span<const std::int32_t> cvcncp;
  std::int32_t swkun = 0, axtun = 0, mmshk = 0, mmcomp = 1;
  std::string_view newtan = "u";  // "u" usual shocks, "c" with a Newton correction, "n" the correction only
  bool autacc = false;
  double sidone = 0.0, silen = 1.0;
  std::int32_t mmnz = 0, mmnz1 = 0, mmncol = 0, mbncol = 0, totcol = 0, mmnrow = 0, totrow = 0;
  vz::fview<float> eqcoef;
  vz::fview<std::int32_t> eqrow, colptr;
  std::int32_t mmlist = 0;
  std::int32_t tshock = 0;  // out: shocks read
  vz::fview<float> shock;
  std::span<const std::int32_t> shcomp;
  std::int32_t tshlst = 0;
  vz::fview<const std::int32_t> shlst;
  vz::fview<float> cumcol;  // mmnrow x (mmsbt+1)
  vz::fview<float> mstsol;  // mbncol x (mmsbt+1) x dmstsl
  std::int32_t mmsbt = 0, nsubto = 0;
  vz::fview<const char> shenv;  // mmncol x (mmsbt+1)
};

void kvsim1(step_rhs_inputs& a, vz::errmes_t& errmes);

// Right-hand side column ksubto (1 cumulative, c >= 2 subtotal c-1) from the environment codes:
// cumcol(., ksubto) for kmstsl 1, else mstsol(., ksubto, kmstsl).
void kvstrh(std::int32_t mmshk, vz::fview<const float> shock, std::int32_t mmnrow, std::int32_t totrow,
            std::int32_t mmncol, std::int32_t totcol, std::int32_t mbncol, std::int32_t mmsbt, std::int32_t nsubto,
            std::int32_t ksubto, vz::fview<const char> shenv, std::int32_t dmstsl, std::int32_t nmstsl,
            std::int32_t kmstsl, std::int32_t mmnz, vz::fview<const std::int32_t> eqrow, std::int32_t mmnz1,
            vz::fview<const float> eqcoef, vz::fview<const std::int32_t> colptr, vz::fview<float> cumcol,
            vz::fview<float> mstsol);

// The cumulative column variable by variable from the shock lists (sbtcol(1..nequat), when
// anytot), and, for the components listed in iexlis (anyivc), each shocked column written to unit
// rhsuni; shinic multiplies the entries by their shock in place. nshuse: shocks used; numrhs:
// columns written; nshcol and nindiv: work arrays of mmaxle entries.
void pzcirh(std::int32_t nvar, std::int32_t mmtvec, std::span<const std::int32_t> vectle, std::int32_t nequat,
            std::span<const std::int32_t> shockc, std::int32_t tshlis, std::int32_t mmaxli,
            vz::fview<const std::int32_t> shockl, std::int32_t mmaxsh, vz::fview<const float> shock, bool anytot,
            bool anyivc, bool shinic, std::span<const std::int32_t> iexcom, std::int32_t tiexli,
            vz::fview<const std::int32_t> iexlis, std::int32_t llicn, vz::fview<float> a, std::int32_t llirn,
            vz::fview<const std::int32_t> irn, std::int32_t dcolp, vz::fview<const std::int32_t> colptr, bool tconrh,
            std::int32_t rhsuni, std::int32_t mmrlr, std::int32_t mmrli, std::int32_t isup16, std::int32_t mmtend,
            vz::fview<float> sbtcol, std::int32_t& nshuse, std::int32_t mmaxle, vz::fview<std::int32_t> nshcol,
            vz::fview<std::int32_t> nindiv, std::int32_t& numrhs, vz::errmes_t& errmes);

