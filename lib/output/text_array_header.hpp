// What precedes the values of an array on a text data file or the terminal: the required sizes,
// the explanatory comment lines and the how-much-data line on writing, or the how-much-data line
// read and checked against the caller's sizes on reading; the row-or-column question of arrays
// typed at the terminal; and the heading line of each two-dimensional submatrix.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// acttp "r" or "w"; actun 0 the terminal; rqdtp "r", "i" or "c". orsz, rqsz, rqmap have 15
// entries. dftopt (3 characters) is set from the file on reading.
void txphmd2(std::string_view acttp, std::int32_t actun, char rqdtp, bool knowsz, bool fixdim, vz::text_field dftopt,
             std::string_view datsep, bool solnfl, bool wras, std::span<const std::int32_t> orsz, bool& isrd,
             bool& iswr, bool& isterm, std::span<std::int32_t> rqsz, std::int32_t& rqdim, std::span<std::int32_t> rqmap,
             std::int32_t& lengthstringsonfile, bool usesei, bool& perfm, bool& doneok, bool wrhdln,
             std::string_view wrhead, std::string_view wrlnm, vz::errmes_t& errmes);
// txphmd2 without the string length (real and integer arrays).
void txphmd(std::string_view acttp, std::int32_t actun, char rqdtp, bool knowsz, bool fixdim, vz::text_field dftopt,
            std::string_view datsep, bool solnfl, bool wras, std::span<const std::int32_t> orsz, bool& isrd, bool& iswr,
            bool& isterm, std::span<std::int32_t> rqsz, std::int32_t& rqdim, std::span<std::int32_t> rqmap,
            bool usesei, bool& perfm, bool& doneok, bool wrhdln, std::string_view wrhead, std::string_view wrlnm,
            vz::errmes_t& errmes);
// Asks at the terminal whether an array of more than one dimension comes in row or column order.
void txortr(std::int32_t rqdim, vz::text_field dftopt, vz::errmes_t& errmes);

// The set tables the headings read: set names, element status ("k" names known), position of each
// set's first element name (4-byte, elad[s - 1]) and the element names.
struct heading_sets {
  std::int32_t mmnst = 0;
  vz::text_array stnm;
  vz::text_array stelst;
  std::span<const std::int32_t> elad;
  std::int32_t mmel = 0;
  vz::text_array stel;
};

// The heading line of one submatrix (dowrite) and, with usesei, the coefficient expression
// (name and argument list with the two displayed dimensions as whole sets). stn and meln have
// entries 0..15 (meln is marked -1 for the displayed dimensions rqmap(1), rqmap(2)); rqmap and
// rqsz have 15 entries (rqmap[0], rqmap[1] are the row and column dimensions).
void txsmhd(bool dowrite, std::int32_t actun, std::int32_t csdim, bool usesei, std::string_view csname,
            std::string_view sep, std::span<const std::int32_t> stn, std::span<std::int32_t> meln,
            std::span<const std::int32_t> rqmap, std::span<const std::int32_t> rqsz, const heading_sets& sets,
            vz::text_field csexp, std::int32_t& lcsexp, vz::errmes_t& errmes);
