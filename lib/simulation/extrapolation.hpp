// Richardson extrapolation over the two or three multi-step calculations of a subinterval (n1 <
// n2 < n3 steps; errors taken as proportional to 1/n for Euler's method and to 1/n^2 for the
// midpoint and Gragg's), the combination of each slot's subinterval with the earlier ones in
// endsol, the ENS work file that keeps them, and the storing of a vector of values into a
// coefficient, an updated coefficient or a variable.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "lu/extrapolation_codes.hpp"

// The extrapolated value of one component from the results sol1, sol2 (and sol3) of the nmstsl
// (2 or 3) calculations with mstsl(1..3) steps. With three the result code of the component
// decides whether the extrapolation stands or the average or last result is taken (debug
// switches 194 to 196 keep the extrapolation).
void kvrex1(std::int32_t nmstsl, std::span<const std::int32_t> mstsl, double sol1, double sol2, double sol3,
            double& extrapresult, vz::errmes_t& errmes);

// What kvrex1 takes from the number of calculations and their steps alone, worked out once for a
// run of components: the weights of the extrapolation and the steps' part of the result codes.
// regular: weights that divide by no zero (else the unchecked form below declines every component).
struct richardson_weights {
  std::int32_t nmstsl = 0;
  double w1 = 0.0, w2 = 0.0, w3 = 0.0;
  extrapolation_steps codes;
  bool regular = false;
  richardson_weights(std::int32_t nmstsl, std::span<const std::int32_t> mstsl, bool euler);
};

// kvrex1 without kvtds's look at the floating-point flags (see kvtds_unchecked), with the weights
// worked out before, for runs of components whose flags are judged once. With three calculations
// code and nfig receive the component's result code and figures of agreement. False, with x not
// to be used, for a component that kvtds is to judge.
bool kvrex1_unchecked(const richardson_weights& w, double sol1, double sol2, double sol3, double& x,
                      std::int32_t& code, std::int32_t& nfig, vz::errmes_t& errmes);

// extsol(1..kxcol): the extrapolated results of slot ksubto of mstsol.
void kvrext(std::int32_t ksubto, vz::fview<float> extsol, vz::errmes_t& errmes);

// One slot at the end of a subinterval. isextp: the extrapolation stage (false after a single
// calculation, which is taken as it is once complete, kmstsl = 2). cpsubtotapproxspecial: a
// subtotal of a complementarity run's approximate run, taken from mstsol and given back there.
// The slot's previous results come from the PNS work file when it is open; the subinterval is
// combined into endsol (percentage changes compounding with pndsol), reported (kvexsl, which
// fills vsum and vnpfig for slot 1 with three calculations) and appended to the ENS work file.
// kpslx receives whether the XAC file is open. scpvoc: set when a percentage change reaches -100.
void kvpext(bool isextp, std::int32_t kmstsl, std::int32_t ksubto, bool cpsubtotapproxspecial, bool& scpvoc,
            bool& kpslx, std::span<std::int32_t> vsum, std::span<std::int32_t> vnpfig, vz::errmes_t& errmes);

// Values into the storage of coefficient ("cs"), updated coefficient ("uc") or variable ("vc")
// csvcno: from doublevector (copyfromdouble) or singlevector, starting at the given position, in
// the storage's precision.
void kvvtcuv(std::string_view csvctp, std::int32_t csvcno, bool copyfromdouble, std::int64_t dimsinglevector,
             const float* singlevector, std::int64_t singlevectorstartpos, std::int64_t dimdoublevector,
             const double* doublevector, std::int64_t doublevectorstartpos, vz::errmes_t& errmes);
