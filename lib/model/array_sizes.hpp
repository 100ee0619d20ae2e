// Sizes of the arrays of coefficients and variables, and the checks that refuse an array too
// large for the program. They belong to the memory planning but live with the model tables,
// because the storage of a program's arrays (here) checks each array with them before it
// allocates it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"

// Number of values of coefficient ("cs") or variable ("vc") csvcno: the product of the sizes of
// its argument sets in 8-byte arithmetic (1 without arguments), times the text length for a
// coefficient of strings (the count is then one of characters). A number out of range, another
// kind or a negative set size stops the run.
void kvcvsizi8(std::string_view csvctp, std::int32_t csvcno, std::int64_t& size, vz::errmes_t& errmes);

// The same in default-integer arithmetic. A coefficient, or a variable of status "b", "c" or "B",
// is first checked by kvtarsz (an array larger than the largest default integer stops the run).
void kvcvsiz(std::string_view csvctp, std::int32_t csvcno, std::int32_t& size, vz::errmes_t& errmes);

// Bytes of the values: 4 per value of a variable or an integer coefficient, 4 (8 with
// kvbas1::usedoublec) per value of a real coefficient, 1 per character of a coefficient of strings
// (whose number of values already counts characters). Another coefficient type leaves sizebytes
// as it was.
void kvcvsizbytes(std::string_view csvctp, std::int32_t csvcno, std::int64_t& sizebytes, vz::errmes_t& errmes);

// The product of the dimension sizes; an array larger than the largest default integer (with a
// margin of 1%) is refused: totalsize 0, a note naming the array (arraydescstring), and the stop
// "E-One array too large".
void kvtarsz(std::int32_t ndim, std::span<const std::int32_t> dimsizes, std::string_view arraydescstring,
             std::int32_t& totalsize, vz::errmes_t& errmes);

// The check made before the array of coefficient ("cs") or variable ("vc") csvcno is allocated:
// returns when the platform allows an array of its size in bytes, and stops the run otherwise
// ("E-One array too large"); also stops for a number out of range, another kind, or an unknown
// coefficient type ("E-Unexpected CSTP: ").
void kvtarsz2(std::string_view csvctp, std::int32_t csvcno, vz::errmes_t& errmes);
