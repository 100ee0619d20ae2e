// The how-much-data line of text data files: the statement, ended by ";", that precedes every
// array of a text data file and says how many values follow and how to read them:
//
//   <sizes> [real|integer] [row_order|col_order|spreadsheet] [header "HHHH"] [longname "..."]
//           [coefficient NAME[(args)]] ;
//   <n> strings length <m> [header "HHHH"] [longname "..."] ;
//
// Words are separated by blanks, tabs and commas; keywords ignore case; "!" starts a comment
// ("!!" is one "!"); the statement may run over several lines; only the first 512 characters of
// a line are read and only the first 500 may hold text. Faulty statements are explained on the
// terminal with the offending line; in recovery mode the reader returns isok false, otherwise the
// run stops.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

inline constexpr std::int32_t maxdimtextfile = 12;

// The full reader. Reads from the unit's current position up to and including the line that
// holds the ";". dimsz (15 entries) the sizes, the rest 1; arg (15), arge (15) the argument
// analysis of the coefficient check (cfchk), against the mdstnm/ndstnm known sets dsstnm with
// sizes dssetsize. With knowtp, dattp holds the expected type and each type found is checked.
void txhmdf2(std::int32_t actun, std::span<std::int32_t> dimsz, std::int32_t& numdim, bool knowtp, char& dattp,
             vz::text_field dftopt, bool& imeof, bool& isok, std::int32_t& lengthstrings, bool& hdfnd,
             vz::text_field header, bool& lnfnd, vz::text_field lname, bool cfchk, bool& cffnd, std::int32_t mdstnm,
             std::int32_t ndstnm, const vz::text_array& dsstnm, std::span<const std::int64_t> dssetsize,
             vz::text_field csname, bool& argfound, bool& argok, std::int32_t& narg, std::span<std::int32_t> arg,
             std::span<vz::ftext<12>> arge, vz::text_field argstring, vz::errmes_t& errmes);

// The entry of the program's callers: no coefficient check (cfchk true stops the run).
void txhmdf(std::int32_t actun, std::span<std::int32_t> dimsz, std::int32_t& numdim, bool knowtp, char& dattp,
            vz::text_field dftopt, bool& imeof, bool& isok, std::int32_t& lengthstrings, bool& hdfnd,
            vz::text_field header, bool& lnfnd, vz::text_field lname, bool cfchk, bool& cffnd, std::int32_t mdstnm,
            std::int32_t ndstnm, const vz::text_array& dsstnm, vz::text_field csname, std::span<std::int32_t> arg,
            std::span<vz::ftext<12>> arge, vz::errmes_t& errmes);

// The sizes and the type only; a missing or faulty statement stops the run.
void txhmd2(std::int32_t flun, bool knowtp, char& dattp, std::int32_t& numdim, std::span<std::int32_t> dimsz,
            vz::errmes_t& errmes);
