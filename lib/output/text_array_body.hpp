// The body of a written text array (after its how-much-data line): the series of two-dimensional
// matrices in the column, row or spreadsheet forms, shared by the text-array writers of up to ten
// and of up to seven dimensions. Internal to the value writers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "output/text_arrays.hpp"

struct text_body {
  std::int32_t actun = 0;
  std::string_view dftopt;
  bool fixdim = false;
  // The values, in the block's memory order from position skip + 1 of the chosen vector.
  bool usesingle = false, usedouble = false, useint = false, usechar = false;
  const float* single = nullptr;
  const double* dbl = nullptr;
  const std::int32_t* ints = nullptr;
  const char* chars = nullptr;
  std::int64_t nsingle = 1, ndouble = 1, nint = 1, nchar = 1;
  std::int32_t lenstrings = 0, lenstringsinmemory = 0, charstpos = 1;
  std::int64_t skip = 0;
  // The required shape.
  std::int32_t rqdim = 1;
  std::array<std::int32_t, 15> rqsz{}, rqmap{};
  // Per dimension 0..15 (entry 0 serves the map value 0): start of the block, set number,
  // element number (0 a whole set).
  std::array<std::int32_t, 16> orst{}, stn{}, meln{};
  std::int32_t csdim = 0;
  bool addlab = false, usesei = false, ssel = false, ssnel = false;
  char setsep = ',', datsep = ',';
  std::int32_t mcprow = 0;
  std::string_view csname;
  std::array<std::int32_t, 15> setnoarray{};  // the sets of the string labels
  text_sets sets;
  // The layout of the text arrays of up to seven dimensions: the shape line with a leading
  // blank, spreadsheet cells of fixed width (values of 15 columns, row labels of 12, column
  // names at their full length).
  bool seven = false;
};

// Writes the body; "E-..." stops go through the routine named.
void write_text_body(std::string_view routine, text_body& b, vz::errmes_t& errmes);

// Spreadsheet cell texts of one value.
std::string sheet_cell_single(float v, bool seven);
std::string sheet_cell_double(double v, bool rowlabels);
std::string sheet_cell_int(std::int32_t v, bool rowlabels);
