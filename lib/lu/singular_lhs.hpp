// A structurally singular left-hand side solved with modified equations: each equation the rank
// analysis could not use is replaced by one that fixes the change in a chosen variable at a given
// value, and the altered equations and variables are recorded on the Solution file.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/text_array.hpp"

// The lhsnz entries (eqcoef, eqrow; eqcol rebuilt from the column starts colptr(1..totrow)) lose
// every entry of the rows rowno(1..nprob), in order, and gain one entry 1.0 in row r and column
// colno(r) for each such row; rhs(r) becomes newval. stsnge and stsngv go to the Solution file on
// unit slnun as headers "STSE" and "STSV". On return the entries are no longer in column order.
void kvsing(std::int32_t mmnz, vz::fview<float> eqcoef, vz::fview<std::int32_t> eqrow, vz::fview<std::int32_t> eqcol,
            std::int32_t slnun, std::int32_t totrow, vz::fview<float> rhs, float newval, std::int32_t& lhsnz,
            const vz::text_array& stsnge, const vz::text_array& stsngv, vz::fview<const std::int32_t> colptr,
            std::int32_t nprob, vz::fview<const std::int32_t> rowno, vz::fview<const std::int32_t> colno,
            vz::errmes_t& errmes);
