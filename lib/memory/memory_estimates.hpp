// The memory estimates of a run after the preliminary pass: the coefficient and simulation arrays
// (kvmem1) and the arrays sized by the model tables and the condensation (kvmem2). Their figures
// are stored in kvmemwf every time and printed only under debug switch 96. Neither covers the
// nonzero arrays.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"

// What the main program hands to kvmem1: the sizes of the model report and of the coefficient
// storage accounting, and the run's settings.
struct kvmem1_inputs {
  std::string_view caller = "kv";  // "kv" or "dx"
  bool doshck = false;             // the run applies shocks
  bool doeq = false;               // the program carries out the equations
  bool doeqmd = false;             // doeq, or a closure is set up, or the SVI file is written
  bool scaleq = false;             // the equations are scaled
  std::int32_t tlval = 0;          // levels values in use
  std::int32_t xmncol = 0, xmnrow = 0, xmcomp = 0;
  std::int32_t newterr_dim = 0;
  double xmnrowdouble = 0.0, xmncoldouble = 0.0, xmcompdouble = 0.0;
  std::int32_t tpucm = 0;   // updated coefficient values
  std::int32_t xsmres = 0;  // components of the simulation variables
  std::int32_t xbncol = 0;  // components of the condensed and backsolved variables
  std::int32_t xrcow = 0;   // values of the largest updated coefficient
  std::int32_t xmcndr = 0;  // not used
  std::int32_t mmsbt = 0, nsint = 1, nmstsl = 1;
  bool autacc = false;
};
void kvmem1(const kvmem1_inputs& in, vz::errmes_t& errmes);

// What the main program hands to kvmem2: the sizes of the model tables.
struct kvmem2_inputs {
  std::string_view caller = "kv";
  bool doeq = false, pgdsim = false;
  std::int32_t tcsmvc = 0, xnumig = 0, xcsrig = 0, xnumst = 0, xnumss = 0, numcs = 0, ncsstn = 0, xnumwr = 0,
               numrd = 0, xnumfl = 0, numvc = 0, nvcstn = 0, numeq = 0, neqstn = 0, numcvc = 0, numbvc = 0,
               xcvcsn = 0, xbvcsn = 0, dmmtog = 0;
  std::int32_t mxdxrs = 0, mxdxis = 0, mxdxlg = 0, mxdxop = 0, mxdxin = 0, mxdxrc = 0, mxdxic = 0;
  std::span<const std::int32_t> debg;
};
void kvmem2(const kvmem2_inputs& in, vz::errmes_t& errmes);
