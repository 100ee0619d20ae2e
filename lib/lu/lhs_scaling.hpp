// Row and column scaling of a pass's left-hand side in place before its factorisation, with the
// factors kept for the scaling of the right-hand sides and the unscaling of the solutions.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"

// The lhsnz entries (eqcoef, eqrow, eqcol) of the square matrix of order totrow become
// rscal(i).a.cscal(j); the factors come from mc29a (from mc19ax under debug switch 74). simrw is
// the scaling's work array (2M+3N entries for mc29a, 5N for mc19ax).
void kvsim2(std::int32_t mmdebg, vz::fview<std::int32_t> debg, std::int32_t mmnrow, std::int32_t totrow,
            std::int32_t lhsnz, std::int32_t dsimrw, std::int32_t mmnz, std::int32_t mmnz1, std::int32_t mmnz2,
            std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta, std::int32_t dscal, vz::fview<float> rscal,
            vz::fview<float> cscal, vz::fview<float> eqcoef, vz::fview<std::int32_t> eqrow,
            vz::fview<std::int32_t> eqcol, vz::fview<float> simrw, vz::errmes_t& errmes);
