// The solve of every right-hand side of a pass with the factors of its left-hand side: the
// cumulative column and one column per subtotal, and on the first step of the first multi-step
// calculation also the first-step columns of the second and third calculations. Each column is
// row-scaled, negated, solved with refinement, checked for residuals and unscaled in place.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"

// What every column's solve needs: the factors and the left-hand side copy, the solve's work
// arrays, the settings and the scale factors (the arrays of module kvmnz and dxinc5 in a run).
struct rhs_solve_arrays {
  std::int32_t mmnrow = 0;  // row dimension of the cumulative block (handed to the unscaled check)
  std::int32_t totrow = 0;  // number of equations N
  vz::fview<float> rhs;     // copy of the column being solved (N)
  std::int32_t mmnz1 = 0, mmnz = 0, mmnz2 = 0, mmnz48 = 0;
  vz::fview<float> eqcoef;         // values and factors
  vz::fview<std::int32_t> eqcol;   // MA28 factor data, columns of the copy
  vz::fview<std::int32_t> eqrow;   // MA48 row indices, or rows of the copy (from lhsrst)
  std::int32_t dkeep1 = 0;
  vz::fview<std::int32_t> ikeep1;  // MA48 KEEP or MA28 IKEEP
  std::int32_t dsimrw = 0;
  vz::fview<float> simrw;  // work array of the solves
  bool itref = true, wrnens = true;
  std::int32_t ksint = 0, kstepa = 0;
  std::int32_t lhscst = 1, lhsrst = 1, lhsnz = 0;  // the left-hand side copy
  vz::fview<float> itrefr, itrefy;
  vz::fview<double> itrfrd;
  vz::fview<float> itrfar;
  bool uwfref = false;    // the copy is on the LHS work file ...
  std::int32_t swkun = 0;  // ... on this unit
  bool rcpu = false;
  std::int32_t mmdebg = 400;
  vz::fview<std::int32_t> debg;
  bool use48 = true;
  vz::fview<float> cntl;
  vz::fview<std::int32_t> icntl;
  vz::fview<float> error;
  vz::fview<std::int32_t> info;
  std::int32_t diww = 0;
  vz::fview<std::int32_t> iww;
  bool ludecomposetranspose = false;
  bool scaleq = false;
  std::int32_t dscal = 0;
  vz::fview<float> rscal, cscal;
};

// cumcol: mmnrow x (mmsbt+1), mstsol: mbncol x (mmsbt+1) x (at least nmstsl). The residual
// checks of all blocks share one record (their copy of the left-hand side by equations); a
// caller whose passes follow one another hands in kept, which keeps that copy from one pass's
// factors to the next (refreshed with the new values, taken afresh when the pattern changed).
void kvs3c(rhs_solve_arrays& s, vz::fview<float> cumcol, std::int32_t kmstsl, std::int32_t nmstsl, std::int32_t mbncol,
           vz::fview<float> mstsol, std::int32_t mmsbt, std::int32_t nsubto, vz::errmes_t& errmes,
           struct pzrsid_work* kept = nullptr);

// The nsubto+1 columns of one block (leading dimension mmnrw2), solved in place. sums, when
// given, is the residual checks' record (its equation_sums cleared) that the caller keeps over the
// blocks it solves with the same factors; without it each call has its own.
void kvs1c(rhs_solve_arrays& s, vz::fview<float> cumcol, std::int32_t mmsbt, std::int32_t nsubto, std::int32_t mmnrw2,
           vz::errmes_t& errmes, struct pzrsid_work* sums = nullptr);
