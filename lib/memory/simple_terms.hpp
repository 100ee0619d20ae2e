// Simple terms of the equations (a coefficient or a real constant times a variable, possibly
// summed over extra indices): their descriptions read from the Auxiliary Statement file and their
// nonzeros formed exactly as a generated submatrix forms its own; and the small position helpers
// of column-major arrays and the record count of a coefficient on the data work file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/errmes.hpp"

// The values of the coefficient of a term: exactly one of the three arrays is used for a term
// "cf" (none for "rc"), in column-major order with the extents dimarray (1 beyond the arguments).
struct term_values {
  std::array<std::int32_t, 15> dimarray{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  bool usesingle = false, usedouble = false, useint = false;
  std::int64_t sizesinglearray = 1, sizedoublearray = 1, sizeintarray = 1;
  const float* singlearr = nullptr;
  const double* doublearr = nullptr;
  const std::int32_t* intarr = nullptr;
};

// Reads the description of the next simple term from unit axsun (its record, and for "cf" the
// record of the coefficient's argument positions) and, when doeq and needsm is not 'n', forms
// its entries into the nonzero arrays (kvmnz, capacity minmmnz, count eqnz), the Equations work
// file, the right-hand sides and the shock-entry file, as the collection does: the whole matrix
// with svef, else with the closure applied. rbf and cbf are the rows before the equation block
// and the columns before the variable. The term's count goes to kxkvcom1::ceqrinfo; with echo1 the
// term and its counts are printed. The records are read whatever doeq says, so that the file
// stays in step.
// The head record of a simple term's statement gives its block, variable, kind and coefficient
// again; when head is given, a description that names others is a damaged file.
struct simple_term_head {
  std::int32_t eqno = 0, vnum = 0, csno = 0;
  bool cf = false;
};
void kvcsm2(bool doeq, std::int32_t axsun, std::int32_t kstep, char needsm, bool echo1, std::int32_t rbf,
            std::int32_t cbf, std::int32_t ewkun, const term_values& values, bool kzc, bool ndewk, bool svef,
            bool strhs, std::int32_t& strhnz, bool calcnewterr, std::int32_t delnewtvcno, vz::errmes_t& errmes,
            const simple_term_head* head = nullptr);

// A simple term that the Auxiliary Statement file on unit axsun cannot hold: the damaged file is
// named and the run stops as the user's error with message.
void simple_term_damaged(vz::errmes_t& errmes, std::int32_t axsun, const std::string& message);

// Position (1-based) of element (i1, .., in) of a column-major array with extents (m1, .., mn):
// i1 + m1 * ((i2 - 1) + m2 * (...)); 1 for n = 0. n outside 0..10 stops ("E-NOT YET IMPLEMENTED").
std::int64_t kxdfor(std::int32_t n, const std::array<std::int32_t, 10>& i, const std::array<std::int32_t, 10>& m,
                    vz::errmes_t& errmes);
// The component number of a variable with nind arguments at element i (extents m): kxdfor.
void kxvccl(std::int32_t modvn, std::int32_t nind, const std::array<std::int32_t, 10>& i,
            const std::array<std::int32_t, 10>& m, std::int32_t& colnum, vz::errmes_t& errmes);

// Records of 180 values that coefficient csno takes on the data work file, plus one:
// (values - 1) / (mmrdr - 20) + 2.
std::int64_t kvcsmr(std::int32_t csno, vz::errmes_t& errmes);
