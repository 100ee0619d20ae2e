// STAND-IN for subsystem 16 (memory planning).
// STAND-INS for what the submatrix hand-over needs of memory planning, with their final names and
// signatures, until memory planning provides them: the fill count and usable capacity of the main
// nonzero store, the switches of zero entries and right-hand-side shock columns, kvanz2 (one row of
// a submatrix into the store) and kvcsm2 (the rest of a simple term's description read and its
// entries formed).
//
// What is not here: shock columns on the right-hand side (fmrhsc), the stored right-hand side
// (strhs), the Newton-error array and the Equations work file: kvanz2 stops when asked for them,
// and entries beyond the store's capacity are counted only.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "equations/kvmnz.hpp"
#include "model/dxinc1.hpp"

void kvanz2(std::int32_t mment, std::int32_t& nz, std::int32_t row, std::span<const float> ent,
            std::span<const std::int32_t> icn, std::int32_t mmnz, vz::farray<float>& eqcoef,
            vz::farray<std::int32_t>& eqrow, vz::farray<std::int32_t>& eqcol, std::int32_t nrowbf,
            std::int32_t ncolbf, std::int32_t& totnz, std::int32_t& smnz, std::int32_t dim2,
            vz::farray<float>& cumcol, std::int32_t kstep, std::int32_t& rhsnz, std::int32_t ewkun, bool strhs,
            std::int32_t& strhnz, bool calcnewterrsubmatrix, vz::errmes_t& errmes);

// Values of the coefficient of a term: exactly one of the three views is used (none for a
// constant term); dimarray its extents.
struct term_values {
  std::array<std::int32_t, 15> dimarray{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  bool usesingle = false, usedouble = false, useint = false;
  std::int64_t sizesinglearray = 1, sizedoublearray = 1, sizeintarray = 1;
  const float* singlearr = nullptr;
  const double* doublearr = nullptr;
  const std::int32_t* intarr = nullptr;
};

void kvcsm2(bool doeq, std::int32_t axsun, std::int32_t kstep, char needsm, bool echo1, std::int32_t rbf,
            std::int32_t cbf, std::int32_t ewkun, const term_values& values, bool kzc, bool ndewk, bool svef,
            bool strhs, std::int32_t& strhnz, bool calcnewterr, std::int32_t delnewtvcno, vz::errmes_t& errmes);
