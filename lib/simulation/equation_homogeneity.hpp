// The equation homogeneity check of the first step. In a real check every value and quantity
// variable moves by one per cent while prices stay; in a nominal check every value and price
// variable moves while quantities stay. A homogeneous equation is satisfied by such a movement, so
// every row of the condensed left-hand side summed over this test solution must be zero. The check
// reports the largest row errors on the terminal and LOG and leaves the row sums, laid out over
// each equation block's argument sets, in the Homogeneity Report file (a Header Array file named
// after the Solution file: "<root>-rhomo-check.har" or "<root>-nhomo-check.har").
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "headerarray/ha_meta.hpp"

// The real ('r') or nominal ('n') check (kvbas1::homotypetocheck) of the column-ordered matrix of
// eqnz entries (values eqcoef, rows eqrow, column starts in dxinc5::colptr); prognv goes to the
// report file's creation information.
void kvhomot(std::int32_t mmnz, std::int32_t eqnz, std::span<const float> eqcoef, std::span<const std::int32_t> eqrow,
             std::string_view prognv, vz::errmes_t& errmes);

// The relative error of a row: rowsum / rowsumabsterms rounded to single (the smaller of that and
// rowsumabsterms when rowsumabsterms <= 1e-6), and 0 for a row without terms. A row whose terms'
// absolute values sum to zero while the terms do not (or not to a number) stops the run as a user
// error; `row` (when not empty) names the row in the line printed before the stop.
float calcratio(double rowsum, float rowsumabsterms, vz::errmes_t& errmes, std::string_view row = {});

// The value of component compnumber (first argument fastest) of coefficient ("cs", "uc") or
// variable ("vc") csvcno: a real value in rvalue (double values rounded to single), an integer one
// in ivalue; the other output stays 0.
void kvcuv1v(std::string_view csvctp, std::int32_t csvcno, std::int32_t compnumber, float& rvalue, std::int32_t& ivalue,
             vz::errmes_t& errmes);

// Fills a set-and-element record from the older form of the information: acdim arguments in
// dimarrays places (set names, element status letters, element numbers and start positions in the
// flat list stel of numstringsinstel names of lenstringsinstel characters, argument element names);
// with convertstel the list is copied into the record's flat element text.
void convoldbitstohaseteltinfo(bool acdmkn, std::int32_t acdim, std::string_view csname, std::int32_t dimarrays,
                               const vz::text_array& eltnam, bool stknow, const vz::text_array& stname,
                               std::string_view rdelst, std::span<const std::int32_t> elno,
                               std::span<const std::int32_t> rdelad, bool convertstel, std::int32_t lenstringsinstel,
                               std::int32_t numstringsinstel, const vz::text_array& stel,
                               tphasetandeltinfo& thishasetandeltinfo, vz::errmes_t& errmes);

namespace homogeneity_report {

// The report file's name: the Solution file's name (while simulating) or else the Command file's,
// without its suffix, followed by "-rhomo-check.har" (kind 'r') or "-nhomo-check.har".
std::string file_name(bool simulating, std::string_view slnfil, std::string_view cmdfil, char kind);

// A block name in 12 characters: a trimmed name of at most 12 characters as it stands, a longer one
// as its first 6 characters, the joiner and its last 4 trimmed characters.
std::string short_name(std::string_view name, std::string_view joiner);

}  // namespace homogeneity_report
