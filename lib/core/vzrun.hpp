// Run-control flags: a 128-letter switch text and 50 unit/number slots that almost every part
// of the library consults, each switch behind a small getter and setter.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/text_field.hpp"

namespace vzrun {

// The switch text: position p is vzrcon.at(p). "?" everywhere means "not set".
inline vz::ftext<128> vzrcon;
// Units and numbers that go with the switches, indices 1..50; -1 means "not set".
inline std::array<std::int32_t, 51> vzrcni{};
inline std::int32_t& rcni(int i) { return vzrcni[static_cast<std::size_t>(i)]; }

// Names of the file to delete at a successful end (DRO) and after an error (DRE).
inline vz::ftext<512> drofl;
inline vz::ftext<512> drefl;

// Fills both areas with "not set" ("?" and -1) and blanks the delete-at-end names.
void clear_areas();
// The values the program start-up gives the switches (recovery on, full prompts, no Command,
// Stored-input, SIF, LOG or report file, echoes on, not stopping, no files to delete).
void set_startup_defaults();
// Process start state: the areas as after start-up with the silent flag off.
void reset();

}  // namespace vzrun

// Getters. Those that check their letter repair a bad one to "off" and report it.
void vzrec(bool& isrec, vz::errmes_t& errmes);
void vzsil(bool& issil, vz::errmes_t& errmes);
void vzsti(char& issti, std::int32_t& stiun, vz::errmes_t& errmes);
void vzsif(bool& sif, std::int32_t& sifun, vz::errmes_t& errmes);
void vzlog(char& logch, std::int32_t& logun, vz::errmes_t& errmes);
void vzistp(bool& isstop);
void vzrpt(bool& isrpt, std::int32_t& rptun, vz::errmes_t& errmes);
void vzfprt(bool& fullp, vz::errmes_t& errmes);
void vzcmdf(bool& iscmdf, vz::errmes_t& errmes);
void vztlf(bool& testlf, vz::errmes_t& errmes);
void vzefo(bool& efo, vz::errmes_t& errmes);
void vzeci(bool& eci, vz::errmes_t& errmes);
// The Header Array echo as "on", "off" or "local", blank-padded; the field must hold 5 characters.
void vzeha(vz::text_field eha, vz::errmes_t& errmes);
// The program version number, 1 when none was set.
void vzpvi(std::int32_t& prveri, vz::errmes_t& errmes);

// Setters.
void vzsrec(bool isrec, vz::errmes_t& errmes);
void vzsapn(std::string_view abbrev);
void vzssil(bool issil, vz::errmes_t& errmes);
void vzssti(char issti, std::int32_t stiun, vz::errmes_t& errmes);
void vzssif(bool sif, std::int32_t sifun, vz::errmes_t& errmes);
void vzslog(bool islog, std::int32_t logun, char outch, vz::errmes_t& errmes);
void vzsstp(bool isstop);
void vzsrpt(bool isrpt, std::int32_t rptun, vz::errmes_t& errmes);
void vzswer(bool iswerr, vz::errmes_t& errmes);
void vzsscc(bool iscon, vz::errmes_t& errmes);
void vzsfpr(bool isfpr, vz::errmes_t& errmes);
void vzscmf(bool iscmdf, vz::errmes_t& errmes);
void vzstlf(bool testlf, vz::errmes_t& errmes);
void vzsclf(bool convlf, bool echcon, vz::errmes_t& errmes);
// eha: "on", "off" or "local" (trailing blanks ignored), at most 5 characters.
void vzseha(std::string_view eha, vz::errmes_t& errmes);
void vzsefo(bool efo, vz::errmes_t& errmes);
void vzseci(bool eci, vz::errmes_t& errmes);
void vzspvi(std::int32_t prveri);

// The two files to delete at the end of the run. action "so"/"se" sets the file for a
// successful/failed end (dfro false clears it); "?o"/"?e" asks.
void vzdfro(std::string_view action, bool& dfro, std::int32_t& dfroun, vz::ftext<512>& drofil,
            vz::errmes_t& errmes);
