// The driver of the extra statements of the Command file: every statement whose first word is one
// of xfile, xset, xsubset, xwrite, xdisplay, xtransfer or xpostsim (as stored, in lower case) is
// handed to its processor, which adds its results to the model tables; the run stops after the
// last one when any of them had an error. Two work files serve the statements: the EXS file
// (unformatted sequential, the records of the statements, read back during the run) and the INF
// file (the one-line reasons of the error reports, deleted at the end).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// The first word of statement cmdnum when it is an extra statement's keyword ("" otherwise).
std::string_view extra_keyword(std::int32_t cmdnum, vz::errmes_t& errmes);

// Runs every extra statement of the statement store. exsun and exsop: the EXS file's unit and
// whether it is open; exsuse: whether a processor wrote records to it (then the file ends with the
// record of 4 blanks, "dn" and 0, and is rewound for the run). allexs: the model accepts extra
// statements. el2un: the unit of the element file of the sets.
void kvpeac(std::int32_t& exsun, bool& exsop, bool& exsuse, bool allexs, std::int32_t el2un, vz::errmes_t& errmes);

// Opens the EXS file and the INF file (names from the Command file's root, suffixes ".exs" and
// ".inx"; each name is claimed by an exclusive create, a temporary name when the first is taken).
void kvpebg(std::int32_t& exsun, bool& exsop, std::int32_t& infun, bool& infop, vz::errmes_t& errmes);
// Deletes the INF file; stops the run when an extra statement had an error; else ends and rewinds
// the EXS file when it was used.
void kvpend(std::int32_t exsun, bool exsuse, std::int32_t& ginfun, bool& ginfop, vz::errmes_t& errmes);
