// Paged display of a rectangular part of a two-dimensional array (single or double reals, 4-byte
// integers) on a Display file or the terminal: rows with their labels, columns in blocks as wide
// as the page allows, optional row, column and matrix totals, runs of repeated rows replaced by a
// note, and page headings, footings and matrix headings from template lines. On a file each page
// starts with a form-feed line; on the terminal a pause at each new page lets the user finish the
// display or switch the pauses off.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"
#include "output/text_array_header.hpp"

// The format arrays, normalised on entry and handed back (cntfmt[0] as the caller passed it).
//   pgefmt: page length, page width, page number, page mode (1 start on a new page, 2 close the
//           last page, 3 both), current line, least lines for rows at a page end;
//   cntfmt: content code (1 values and all totals, 2 values, 3 row and matrix totals, 4 values
//           and column totals, 5 values and row totals), numbers shown for the first row and
//           column, unused;
//   valfmt: field width, decimals, unused, identical-row threshold (0 never), unused.
struct display_formats {
  std::array<std::int32_t, 1> outfmt{1};
  std::array<std::int32_t, 6> pgefmt{};
  std::array<std::int32_t, 4> cntfmt{};
  std::array<std::int32_t, 5> valfmt{};
};

// Template lines of the page heading, page footing and matrix heading, with their capacities and
// the numbers of lines in use (npfoot can be set to 0 by the pause).
struct display_templates {
  std::int32_t mphead = 0, mpfoot = 0, mmhead = 0;
  std::int32_t nphead = 0, npfoot = 0, nmhead = 0;
  vz::text_array phead, pfoot;
  vz::text_array_ref mhead;  // the submatrix display writes its headings into reserved lines
};

// Rows s1 .. s1 + n1 - 1 and columns s2 .. s2 + n2 - 1 of the array that dtype selects ("r"
// rarray d1 x d2, "i" iarray id1 x id2, "d" doublearray doubledim1 x doubledim2, all column by
// column). result receives "E-..." when the page is too short.
void wr2dmt(char dtype, const float* rarray, const std::int32_t* iarray, std::int32_t d1, std::int32_t d2,
            std::int32_t id1, std::int32_t id2, std::int32_t doubledim1, std::int32_t doubledim2,
            const double* doublearray, std::int32_t n1, std::int32_t n2, std::int32_t s1, std::int32_t s2,
            display_formats& fmts, display_templates& tmpl, std::int32_t lout, vz::text_field result, bool& intflg,
            char& intres, bool fpfm, std::int32_t nemhst, bool usesei, std::int32_t stn1, std::int32_t stn2,
            std::int32_t eln1, std::int32_t eln2, const heading_sets& sets, vz::errmes_t& errmes);

// The row label: the number right-justified in characters 6 to 10, or, with the names of the row
// set, the number and the element's name.
void wr2drs(vz::text_field rowst, std::int32_t rowint, std::int32_t stn1, std::int32_t eln1, bool usesei,
            const heading_sets& sets, vz::errmes_t& errmes);
// One line: the label, then each value in a field of valwid characters and a blank (exact zeros
// of real types marked with "*").
void wr2d1r(char dtype, std::int32_t lout, std::int32_t ndec, std::int32_t valwid, std::string_view rowst,
            std::int32_t mmval, std::span<const float> rval, std::span<const std::int32_t> ival,
            std::span<const double> dval, std::int32_t nval, vz::errmes_t& errmes);
// One answer from the terminal (or the Stored-input file), without a prompt.
void vzpaus(vz::text_field ans, vz::errmes_t& errmes);
