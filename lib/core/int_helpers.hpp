// Integer arithmetic with overflow detection (vzbas1_variables::intarithproblem), size-parameter reports, sums and products of
// integer vectors, precision-converting copies, character classes and component ranges.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include <span>
#include "core/text_field.hpp"

std::int64_t vzinti8(std::int32_t inti4);
// int1 op int2 for op "+", "-", "*", "^"; leaving the 4-byte range sets the flag and gives 1.
std::int32_t vzintop(std::string_view optype, std::int32_t int1, std::int32_t int2);
// real1 op int2 in single precision, truncated; outside "min int".."max int" the flag is set.
std::int32_t vzrintop(std::string_view optype, float real1, std::int32_t int2, vz::errmes_t& errmes);
// Fatal report of a size parameter parval below the needed testva.
void incpar(std::int32_t testva, std::int32_t parval, std::string_view parnam, vz::errmes_t& errmes);
void inttot(std::int32_t dimarr, std::int32_t n, std::span<const std::int32_t> intarr, std::int32_t& total,
            vz::errmes_t& errmes);
void intprod(std::int32_t numint, std::span<const std::int32_t> intarray, std::int32_t& intproduct,
             vz::errmes_t& errmes);
// The product of sizes read from a file, held at the largest 8-byte value where it would leave the
// 8-byte range (no array holds that many values, so every room check refuses it); 0 when one
// size is 0.
std::int64_t saturated_product(std::span<const std::int32_t> sizes);
std::int64_t saturated_product(std::span<const std::int64_t> sizes);
void initch(vz::text_field chr, std::string_view ch, vz::errmes_t& errmes);
void vzisdg(char ch, bool& answer, vz::errmes_t& errmes);
void vzislt(char ch, bool& answer, vz::errmes_t& errmes);
// "+" or "-" followed by the digits of |value|.
void vzistc(std::int32_t value, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes);
// Position of each component of a variable within its listed components.
void cntpos(std::int32_t lenvar, std::int32_t numcom, std::int32_t mmlist, std::int32_t totinl,
            std::span<const std::int32_t> list, std::int32_t& nlistu, std::span<std::int32_t> positi);
// Copies between single- and double-precision vectors (1 .. totalsize).
void vzcrtr(std::int64_t totalsize, const float* copyfrom, float* copyto, vz::errmes_t& errmes);
void vzcrtd(std::int64_t totalsize, const float* copyfrom, double* copyto, vz::errmes_t& errmes);
void vzcdtr(std::int64_t totalsize, const double* copyfrom, float* copyto, vz::errmes_t& errmes);
void vzcdtd(std::int64_t totalsize, const double* copyfrom, double* copyto, vz::errmes_t& errmes);
// Gathers an increasing stream of numbers into "n-m" ranges written on unit lunit.
void vzlstc(std::int32_t lunit, std::int32_t llwid, vz::text_field line, bool isnew, std::int32_t newval,
            bool& islast, std::int32_t& last, std::int32_t& rngst, std::int32_t& curend, vz::errmes_t& errmes);
