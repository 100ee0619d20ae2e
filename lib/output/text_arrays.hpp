// Arrays of up to ten walked dimensions (described with up to 15) moved between memory and a text
// data file or the terminal: single- and double-precision reals, 4-byte integers or fixed-length
// strings, a block of a larger array given by start positions and sizes. Writing lays the array
// out as a series of two-dimensional matrices in one of four forms ("row", "col", "sse"
// spreadsheet lines with element labels, "sso" spreadsheet lines of values only) after its
// how-much-data line; reading reads that line and then the values.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// The set tables of labelled text arrays: set names, element status ("k" names known), the
// position of each set's first element name (elad[s - 1], 8-byte), the length of one element
// name and the element names.
struct text_sets {
  std::int32_t mmnst = 0;
  vz::text_array stnm;
  vz::text_array stelst;
  std::span<const std::int64_t> elad;
  std::int32_t lenstringsinstel = 12;
  std::int64_t mmel = 0;
  vz::text_array stel;
};

// The caller's array (dimensions 1..csdim; entries beyond are 1) and the block moved: its start
// and its size per dimension. hmto receives the sizes found on the file after a read with knosz
// false.
struct text_array_shape {
  std::int32_t csdim = 0;
  std::array<std::int64_t, 15> dimarray{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::int64_t, 15> stposarray{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::int64_t, 15> hmto{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

// Exactly one of the four sources (or read targets) is chosen. Strings: string k of the character
// vector begins at character (k - 1) x lenstringsinmemory + charstpos, and lenstrings characters
// of it are moved (charstpos + lenstrings - 1 <= lenstringsinmemory).
struct text_array_values {
  bool usesingle = false;
  std::int64_t sizesingle = 0;
  float* single = nullptr;
  bool usedouble = false;
  std::int64_t sizedouble = 0;
  double* dbl = nullptr;
  bool useint = false;
  std::int64_t sizeint = 0;
  std::int32_t* ints = nullptr;
  bool usechar = false;
  std::int64_t sizechar = 0;
  char* chars = nullptr;
  std::int32_t lenstringsinmemory = 0;
  std::int32_t charstpos = 1;
  std::int32_t lenstrings = 0;
};

// The labels: without neltx the rows and columns of listings carry element labels; with usesei
// the set numbers and element numbers (below 1: the whole set) describe the block.
struct text_array_labels {
  bool neltx = false;
  bool usesei = false;
  std::string_view csname;
  std::array<std::int32_t, 15> setnoarray{};
  std::array<std::int64_t, 15> eltnoarray{};
  text_sets sets;
};

// acttp "w" or "r"; actun 0 the terminal. readwritedirectly: the block is one run of the caller's
// array (the whole array, or full leading dimensions followed by single elements). On a read,
// dftopt is set from the file (or by the row-or-column question at the terminal). doneok false
// after a failure that is explained on the terminal.
void rwrictx(std::string_view acttp, std::int32_t actun, bool knosz, bool fixdim, bool readwritedirectly,
             text_array_shape& shape, const text_array_values& values, vz::text_field dftopt, char datsep,
             bool solnfl, std::int32_t mcprow, const text_array_labels& labels, bool report, bool& doneok,
             bool wrhdln, std::string_view wrhead, std::string_view wrlnm, vz::errmes_t& errmes);

// One string of a character vector as one line: the string (each "!" doubled, so that the comment
// reader gives it back), two blanks, "! " and the label of its element tuple thisargposarray
// (names separated by ":"); nothing after the string's own characters when csdim is 0 ("1").
void wronestring(std::int32_t actun, std::int64_t thisstringnumber, std::int64_t sizestringchararray,
                 const char* stringchararray, std::int32_t charstpos, std::int32_t lenstringsinmemory,
                 std::int32_t lenstringstoreadorwrite, std::int32_t csdim,
                 const std::array<std::int64_t, 15>& thisargposarray, const std::array<std::int32_t, 15>& setnoarray,
                 const text_sets& sets, vz::errmes_t& errmes);

// The longest string (in characters) that a text data file can hold on one line.
inline constexpr std::int32_t max_text_string = 500;
