// The hand-over of submatrix entries to the nonzero store: one row computed by a generated
// submatrix routine, and one simple term (a coefficient's values or a constant times a variable)
// described on the Auxiliary Statement file.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"

// Row `row` of a submatrix: the nz entries ent(1..nz) in columns icn(1..nz) of the variable, the
// equation block after nrowbf rows and the variable after ncolbf columns. On return nz is 0.
void kvanz2w(std::int32_t mment, std::int32_t& nz, std::int32_t row, std::span<const float> ent,
             std::span<const std::int32_t> icn, std::int32_t nrowbf, std::int32_t ncolbf, std::int32_t& smnz,
             std::int32_t kstep, std::int32_t& rhsnz, std::int32_t ewkun, bool strhs, std::int32_t& strhnz,
             bool calcnewterrsubmatrix, vz::errmes_t& errmes);

// The next simple term on the Auxiliary Statement file (unit axsun): its head read here, the rest
// of its description by the store, which forms its entries when doeq.
void kvcsm2w(bool doeq, std::int32_t axsun, std::int32_t kstepa, bool echo1, std::int32_t ewkun, bool kzc, bool ndewk,
             bool svef, bool strhs, std::int32_t& strhnz, bool calcnewterr, std::int32_t delnewtvcno,
             vz::errmes_t& errmes);
