// Solve with the MA48 factors: A.x = b or A'.x = b, once (JOB 1), with backward errors (JOB 2),
// with iterative refinement (JOB 3) and a forward error estimate (JOB 4).
#pragma once

#include <cstdint>

#include "core/farray.hpp"

// Arguments in order: M, N, TRANS, JOB, LA, A(LA), IRN(LA), KEEP, CNTL(5), ICNTL(9), RHS, X,
// ERROR(3), W (4 max(M,N); 2 max(M,N) for JOB 1), IW (max(M,N)), INFO (INFO(1) is set).
// backward_errors false (JOB 2 with ICNTL(9) > 0 only): the solution of JOB 2, the same to the bit,
// without the residual and the backward errors, ERROR(1) and ERROR(2) left 0.
void ma48c(std::int32_t m, std::int32_t n, bool trans, std::int32_t job, std::int32_t la,
           vz::fview<float> a, vz::fview<std::int32_t> irn, vz::fview<std::int32_t> keep,
           vz::fview<float> cntl, vz::fview<std::int32_t> icntl, vz::fview<float> rhs,
           vz::fview<float> x, vz::fview<float> error, vz::fview<float> w,
           vz::fview<std::int32_t> iw, vz::fview<std::int32_t> info, bool backward_errors = true);
