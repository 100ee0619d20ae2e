// The row and column layout of the condensed system: the columns are the components of the
// variables of status "c" in variable order, the rows the equations of the blocks of status "c"
// in block order.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

// Components of each object 1..numob: the product of the sizes of its argument sets (obnind of
// them, one run after another in obstn) for flag "y", 0 for "n".
void kvobsz(std::int32_t numob, std::span<const std::int32_t> obnind, std::span<const std::int32_t> obstn,
            std::span<const vz::ftext<1>> obinch, std::span<const std::int32_t> stsz, std::span<std::int32_t> obsz,
            vz::errmes_t& errmes);

// Columns before each variable and rows before each block, counting only those of status "c",
// and the totals. With no variables (or no blocks) the total is 0 and nothing is written.
void kvrcbf(std::int32_t numvc, std::span<const std::int32_t> ncp, std::span<const vz::ftext<1>> vcstat,
            std::int32_t numeq, std::span<const std::int32_t> neq, std::span<const vz::ftext<1>> eqstat,
            std::span<std::int32_t> colbf, std::span<std::int32_t> rowbf, std::int32_t& totcol, std::int32_t& totrow,
            vz::errmes_t& errmes);

// kvobsz for the variables and the blocks of the model tables (kxkvcom1::ncp, neq), kvrcbf
// (colbf, rowbf, dxinc1::totcol, totrow), and the check that the totals fit the simulation's
// column and row arrays (mmncol, mmnrow).
void kvpreq(std::int32_t mmncol, std::int32_t mmnrow, vz::errmes_t& errmes);
