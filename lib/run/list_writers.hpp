// Listings of a run of array elements as text lines, a few values per line, to the terminal, a
// text file or both (the output modes of vz_output::vz_to_out_1): plain listings of character,
// integer and real vectors, and the labelled rows and columns of text data files, whose comment
// labels name the row and column elements.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// The set tables a labelled listing reads: per set its element status ("k" names known) and the
// position of its first element name in stel (8-byte, or 4-byte for vzoare/vzoaie); stel holds the
// element names.
struct listing_sets {
  std::int32_t mmnst = 0;
  vz::text_array stelst;
  const std::int64_t* elad = nullptr;  // elad[s - 1] for set s
  std::int64_t mmel = 0;
  vz::text_array stel;
};

// Elements start, start + jump, ... (number of them) of the one chosen array. Without labels 5
// values a line; with addlab 4, a line of column labels where wanted and the row label after the
// first line's values. act: "t", "f", "b" or "u"; any other writes nothing.
void vzoardie(char act, std::int32_t unit, bool usesinglearray, std::int64_t dimsinglearray, const float* singlearray,
              bool usedoublearray, std::int64_t dimdoublearray, const double* doublearray, bool useintarray,
              std::int64_t dimintarray, const std::int32_t* intarray, std::int64_t start, std::int64_t number,
              std::int64_t jump, bool addlab, bool usesei, bool begmat, char chrow, char chcol, std::int32_t setnor,
              std::int32_t elnor, std::int32_t setnoc, const listing_sets& sets, vz::errmes_t& errmes);
// The same for a single-precision (vzoare) or integer (vzoaie) array with 4-byte positions and
// element addresses (elad[s - 1] for set s, mmnst entries).
void vzoare(char act, std::int32_t unit, std::int32_t dim, const float* array, std::int32_t start,
            std::int32_t number, std::int32_t jump, bool addlab, bool usesei, bool begmat, char chrow, char chcol,
            std::int32_t setnor, std::int32_t elnor, std::int32_t setnoc, std::int32_t mmnst,
            const vz::text_array& stelst, const std::int32_t* elad, std::int32_t mmel, const vz::text_array& stel,
            vz::errmes_t& errmes);
void vzoaie(char act, std::int32_t unit, std::int32_t dim, const std::int32_t* array, std::int32_t start,
            std::int32_t number, std::int32_t jump, bool addlab, bool usesei, bool begmat, char chrow, char chcol,
            std::int32_t setnor, std::int32_t elnor, std::int32_t setnoc, std::int32_t mmnst,
            const vz::text_array& stelst, const std::int32_t* elad, std::int32_t mmel, const vz::text_array& stel,
            vz::errmes_t& errmes);

// Plain listings. vztoac: elements start .. start + number - 1 of array, one per line.
void vztoac(char act, std::int32_t unit, std::int32_t dim, const vz::text_array& array, std::int32_t start,
            std::int32_t number, vz::errmes_t& errmes);
// number values from element start in steps of jump, without labels.
void vztoai(char act, std::int32_t unit, std::int32_t dim, const std::int32_t* array, std::int32_t start,
            std::int32_t number, std::int32_t jump, vz::errmes_t& errmes);
void vztoar(char act, std::int32_t unit, std::int32_t dim, const float* array, std::int32_t start,
            std::int32_t number, std::int32_t jump, vz::errmes_t& errmes);
void vztoardi(char act, std::int32_t unit, bool usesinglearray, std::int64_t dimsinglearray, const float* singlearray,
              bool usedoublearray, std::int64_t dimdoublearray, const double* doublearray, bool useintarray,
              std::int64_t dimintarray, const std::int32_t* intarray, std::int64_t start, std::int64_t number,
              std::int64_t jump, vz::errmes_t& errmes);
