// Readers of the values of one array from a text data file or the terminal, in the order of the
// data-format option: "row" (each row of each matrix), "col" (each column), "sso" (spreadsheet
// lines, one record read per row); and the reader of strings, one line each.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"

// All elements of an array of rank at most 10 (rdsz: 15 sizes, 1 beyond the rank) into the first
// chosen target (single, double, integer, character) from its first element. Strings of
// lenstringsinmemory characters; characters charstpos .. charstpos + lenstringstoread - 1 of each
// are filled.
void rdricvtx(std::int32_t actun, std::string_view dftopt, std::span<const std::int32_t> rdsz, std::int32_t rddim,
              bool readintosinglearray, std::int64_t sizesinglearray, float* singlearray, bool readintodoublearray,
              std::int64_t sizedoublearray, double* doublearray, bool readintointarray, std::int64_t sizeintarray,
              std::int32_t* intarray, bool readintochararray, std::int64_t sizechararray,
              std::int32_t lenstringsinmemory, std::int32_t charstpos, std::int32_t lenstringstoread, bool& doneok,
              vz::errmes_t& errmes, char* chararray);

// Single precision, rank at most 7 (rdsz: 7 sizes), into work(workst ...).
void r7rvtx(std::int32_t actun, std::string_view dftopt, std::span<const std::int32_t> rdsz, std::int32_t rddim,
            float* work, std::int32_t dwork, std::int32_t workst, bool& doneok, vz::errmes_t& errmes);

// number strings, one input line each, into strings st, st + jump, ... of the store (maxnumstrings
// strings of lenstringsinmemory characters).
void vzinca(std::int32_t readun, std::string_view style, std::int64_t maxnumstrings, std::int64_t st,
            std::int64_t number, std::int64_t jump, std::int32_t lenstringsinmemory, std::int32_t charstpos,
            std::int32_t lenstringstoread, bool& doneok, vz::errmes_t& errmes, char* stringarray);
