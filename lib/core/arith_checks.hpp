// Arithmetic-problem checks: whether a floating-point problem (overflow, division by zero,
// invalid operation) or an integer overflow has happened, counted, reported in fixed wording,
// and either fatal or turned into a warning.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// Reads the floating-point flags; when one is set, describes the problems (and clears the
// flags if reset).
void vzaprb(bool reset, bool& isprob, vz::text_field prbdsc, vz::errmes_t& errmes);
// The check and report.
void vzapw3(bool callkvier, std::int32_t axtun, bool whilecompletingupdate,
            std::int32_t updatecsno, std::string_view prbln1, std::string_view prbln2,
            bool stopiffindandfatal, bool& foundonehereandfatal, vz::errmes_t& errmes);
// The check before a formula is calculated.
void vzaprw(std::string_view prbln1, std::string_view prbln2, vz::errmes_t& errmes);
// The check after a formula, backsolve or update statement.
void vzaprw2(bool callkvier, std::int32_t axtun, bool whilecompletingupdate,
             std::int32_t updatecsno, std::string_view prbln1, std::string_view prbln2,
             vz::errmes_t& errmes);
// The check of library routines, which decide themselves whether to stop.
void vzapw2(std::string_view prbln1, std::string_view prbln2, bool stopiffindandfatal,
            bool& foundonehereandfatal, vz::errmes_t& errmes);
// Copies the whole single-precision array arr1 (d1 x ... x d7) into arr2 of the same shape.
void vzeqr7(std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t d4, std::int32_t d5,
            std::int32_t d6, std::int32_t d7, const float* arr1, float* arr2,
            vz::errmes_t& errmes);
