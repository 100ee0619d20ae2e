// The solve of one right-hand side with the factors of the left-hand side (MA48 or MA28), improved
// by iterative refinement on the residual ratios, and the warnings about results that moved by
// several orders of magnitude during the refinement.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"

// Whether the ratio q of a component's largest iterate during the refinement to its result can
// have a base-10 logarithm (in single precision) of 3 or more, which is where the warnings about
// lost figures begin: never for a q below 999 (its logarithm is below 2.9996, far more than any
// rounding of the logarithm from 3), nor for a NaN. The logarithm is then worked out only for the
// few ratios that pass this test, with the same decisions.
inline bool may_lose_three_figures(float q) { return q >= 999.0f; }

// caller "kvdx" from the solve of all right-hand sides; "pz" switches the accuracy warnings off.
// The left-hand side copy: values and columns at a(lhsst ..), icn(lhsst ..), nz entries, rows at
// irn(1 ..) (for MA28; with MA48 the factor arrays hold the matrix). x receives the solution of
// A.x = rhs; r, w, y, rd, abrd are work arrays (rd, abrd and w serve the residual check, abrd also
// as the right-hand side of the MA48 solve). itref: refine; ICNTL(9) limits the MA48 iterations,
// ma28h::maxit the MA28 ones; ma28h::noiter returns the accepted iterations. sums, when given,
// is the residual checks' record (its equation_sums cleared) of a caller that checks the solution
// with the same factors afterwards, and keeps them unchanged meanwhile.
void m4828i(std::string_view caller, std::int32_t n, std::int32_t lhsst, std::int32_t& nz, std::int32_t licn,
            std::int32_t dima, vz::fview<float> a, vz::fview<std::int32_t> icn, std::int32_t lirn,
            vz::fview<std::int32_t> irn, vz::fview<std::int32_t> ikeep1, vz::fview<float> rhs, vz::fview<float> x,
            vz::fview<float> r, vz::fview<float> w, vz::fview<float> y, vz::fview<double> rd,
            vz::fview<float> abrd, bool uwfref, std::int32_t lhsun, bool lhblnk, std::string_view lhhead,
            std::string_view cldesc, bool wrnens, bool itref, bool use48, std::int32_t mmnz48,
            vz::fview<std::int32_t> iww, vz::fview<float> cntl, vz::fview<std::int32_t> icntl,
            vz::fview<float> error, vz::fview<std::int32_t> info, bool ludecomposetranspose,
            vz::errmes_t& errmes, struct pzrsid_work* sums = nullptr);
