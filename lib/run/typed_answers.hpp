// Typed answers: counts of integers or reals read from the terminal (or a text file) into every
// JUMP-th element of an array, with the repeat form N*value, lists over several lines, the
// offending item marked with "?" and, at the terminal in recovery mode, the list asked again.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// Reads number values into positions st, st+jump, ... of the one array whose use flag is true.
void vzinrdia(std::int32_t readun, std::string_view style, bool usesinglearray,
              std::int64_t dimsinglearray, float* singlearray, bool usedoublearray,
              std::int64_t dimdoublearray, double* doublearray, bool useintarray,
              std::int64_t dimintarray, std::int32_t* intarray, std::int64_t st,
              std::int64_t number, std::int64_t jump, bool& doneok, vz::errmes_t& errmes);
void vzinrda(std::int32_t readun, std::string_view style, bool usesinglearray,
             std::int64_t dimsinglearray, float* singlearray, bool usedoublearray,
             std::int64_t dimdoublearray, double* doublearray, std::int64_t st, std::int64_t number,
             std::int64_t jump, bool& doneok, vz::errmes_t& errmes);
void vzinra(std::int32_t readun, std::string_view style, std::int32_t dim, float* arr,
            std::int32_t st, std::int32_t number, std::int32_t jump, bool& doneok,
            vz::errmes_t& errmes);
void vzinrl(float& real0, vz::errmes_t& errmes);
void vzini3(std::int32_t readun, std::string_view style, std::int64_t dim, std::int32_t* arr,
            std::int64_t st, std::int64_t number, std::int64_t jump, bool& doneok,
            vz::errmes_t& errmes);
void vzini2(std::int32_t readun, std::string_view style, std::int32_t dim, std::int32_t* arr,
            std::int32_t st, std::int32_t number, std::int32_t jump, bool& doneok,
            vz::errmes_t& errmes);
void vzinia(std::int32_t dim, std::int32_t* arr, std::int32_t st, std::int32_t number,
            std::int32_t jump, vz::errmes_t& errmes);
void vzinnt(std::int32_t& value, vz::errmes_t& errmes);
// One integer at least minval.
void vzinim(std::int32_t& value, std::int32_t minval, vz::errmes_t& errmes);
// One integer from low to high.
void vzbet(std::int32_t low, std::int32_t high, std::int32_t& value, vz::errmes_t& errmes);
