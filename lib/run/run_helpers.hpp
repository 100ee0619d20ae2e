// Small helpers of the run library: block copies between arrays of up to seven dimensions, a
// real written with a given number of decimals, the last occurrence of a text, suffix
// replacement, character replacement and the LOG file's name in the report file.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// Copies the block s(k) .. s(k)+n(k)-1 (each dimension k) of arr1 into arr2; both arrays have the
// shape d(1) x ... x d(7), first index fastest.
void vzeqar(const std::array<std::int32_t, 7>& d, const float* arr1, float* arr2,
            const std::array<std::int32_t, 7>& s, const std::array<std::int32_t, 7>& n,
            vz::errmes_t& errmes);
void vzeqardbl(const std::array<std::int32_t, 7>& d, const double* arr1, double* arr2,
               const std::array<std::int32_t, 7>& s, const std::array<std::int32_t, 7>& n,
               vz::errmes_t& errmes);
// real written right-justified in the first size()-1 characters of chr with ndec decimals;
// 0 is written as "0.00..." followed by "*" in the last character.
void rtoch(float real, std::int32_t ndec, vz::text_field chr, vz::errmes_t& errmes);
// Last occurrence of desch in chstr: found, and pos its 1-based start (0 when absent).
void vzfplc(std::string_view chstr, std::string_view desch, bool& found, std::int32_t& pos,
            vz::errmes_t& errmes);
// newfn = origfn with its suffix (from its last ".") replaced by newsuf.
void vzcfe(std::string_view origfn, std::string_view newsuf, vz::text_field newfn,
           vz::errmes_t& errmes);
// Every inchar in chstring (up to its last non-blank character) becomes outchar.
void vzrcst(vz::text_field chstring, std::string_view inchar, std::string_view outchar,
            vz::errmes_t& errmes);
// Writes the LOG file's name into the report file when both are in use.
void vzlfrp(vz::errmes_t& errmes);
