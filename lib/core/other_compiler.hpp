// Binary files written by builds of other compilers. Two record framings occur:
//   fu: 4-byte little-endian length, the bytes, the length again (this build's own framing);
//   la: a first byte 0xFD, then per record a leading marker, the bytes and a trailing marker,
//       each marker a value V in 1..4 bytes: k extra bytes (0 if V <= 63, 1 if V <= 16383,
//       2 if V <= 4194303, else 3) and V * 4 + k stored in its low k + 1 bytes, least
//       significant first; the leading marker holds the length L, the trailing one holds
//       L + 1 + k(leading) with its bytes in reverse order.
// Old files are tested for the foreign framing when opened and converted into a temporary
// file in this build's framing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

// The test on opening: omess becomes 22 when the file has the foreign framing.
void vzlahtbf(std::string_view filnam, std::int32_t& omess, vz::errmes_t& errmes);

// The conversion on opening: isconv true when convnm (a temporary file) is to be opened in
// place of filnam. convnm must be at least as long as filnam.
void vzcvbf_field(std::string_view filnam, bool& isconv, char* convnm, std::size_t len,
                  vz::errmes_t& errmes);
template <std::size_t N>
void vzcvbf(std::string_view filnam, bool& isconv, vz::ftext<N>& convnm, vz::errmes_t& errmes) {
  vzcvbf_field(filnam, isconv, convnm.data(), N, errmes);
}

// Whether files written by other compilers are converted (and the conversion reported).
void vzclf(bool& convlf, bool& echcon, vz::errmes_t& errmes);

// Converts a foreign file; on success isconv is true and convnm the temporary file.
void vzlahcvb_field(std::string_view filnam, bool echcon, bool& isconv, char* convnm,
                    std::size_t len, vz::errmes_t& errmes);
template <std::size_t N>
void vzlahcvb(std::string_view filnam, bool echcon, bool& isconv, vz::ftext<N>& convnm,
              vz::errmes_t& errmes) {
  vzlahcvb_field(filnam, echcon, isconv, convnm.data(), N, errmes);
}

// A new temporary file: the directory of TEMP (else the system's temporary directory), "vz", 19
// random digits and the suffix. The file is claimed by creating it (exclusively: never an existing
// file, nor one another process makes at the same time) and left connected to unit (stream
// access, read and write); false after the stop when no such file can be made. Whatever this
// process claimed and has not removed itself goes when the run ends (and when the library's state
// is reset).
bool vzlahtmn_unit(std::string_view suffix, std::int32_t unit, vz::ftext<512>& tmpnam, vz::errmes_t& errmes);
// The same, the new empty file closed again: its name is this run's to open (without truncation).
void vzlahtmn(std::string_view suffix, vz::ftext<512>& tmpnam, vz::errmes_t& errmes);

// Reads rdflnm in the framing rdfltp ("laq", "lah", "fuq", "fuj"; q: only the start is tested)
// and, when wrfltp is "lah" or "fuj", writes every record to wrflnm in that framing.
void vztclf(std::string_view rdfltp, std::string_view rdflnm, std::string_view wrfltp,
            std::string_view wrflnm, bool silent, bool& doneok, bool& result,
            vz::errmes_t& errmes);

// Writes an la marker of value rlen: action "s" leading form, "e" trailing form.
void wr_lse(std::int32_t wrun, std::string_view action, std::int32_t rlen, std::int32_t& nextra,
            vz::errmes_t& errmes);
// Reads an la leading marker: rlen and rl_size (k) are -1 and eof true at the end of the file.
void get_rl(std::int32_t rdun, bool silent, std::int32_t& rlen, std::int32_t& rl_size, bool& eof,
            vz::errmes_t& errmes);
