// Manual references: turns a topic identifier into the section number and title of the manual,
// laid out as one or two lines after a message.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

namespace vzmanref {

inline constexpr std::int32_t mmnmanref = 2000;
inline constexpr std::int32_t manref_id_length = 20;
inline constexpr std::int32_t manref_sectionno_length = 12;
inline constexpr std::int32_t manref_text_length = 70;
inline constexpr std::int32_t mm_mr_cd_pstring = 17;
inline constexpr std::int32_t mmextramess = 10;
inline constexpr std::int32_t defaultmaxll = 79;
inline constexpr std::int32_t defaultminll = 48;
inline constexpr std::int32_t lentidm = 30;
inline constexpr std::string_view vzmanwebaddress = "https://orvante.example/manual/";
inline constexpr std::int32_t lenvzmanwebaddress = static_cast<std::int32_t>(vzmanwebaddress.size());
// The local copy of the manual and the installation directory searched after VZDIR.
inline constexpr std::string_view vzhtmmanfile = "vzmanual.htm";
inline constexpr std::string_view default_install_dir = "/opt/vz";

using id_entry = std::array<char, manref_id_length>;
using secno_entry = std::array<char, manref_sectionno_length>;
using text_entry = std::array<char, manref_text_length>;

// Switches.
inline bool use_vzmanref = true;
inline bool vzmanref_writetopicid = true;
inline bool vzrefinitialised = false;

// Built-in table. Every entry holds NUL bytes until it is filled.
inline std::int32_t nmanref = 0;
inline std::array<id_entry, mmnmanref> manref_id{};
inline std::array<secno_entry, mmnmanref> manref_sectionno{};
inline std::array<text_entry, mmnmanref> manref_text{};
inline std::int32_t manref_creation_date = 0;
inline vz::ftext<mm_mr_cd_pstring> mr_cd_pstring;
inline std::int32_t len_mr_cd_pstring = 0;

// Local table, read from the local copy of the manual.
inline bool havehtmmanrefs = false;
inline std::int32_t htm_nmanref = 0;
inline std::int32_t htm_manref_creation_date = 0;
inline std::array<id_entry, mmnmanref> htm_manref_id{};
inline std::array<secno_entry, mmnmanref> htm_manref_sectionno{};
inline std::array<text_entry, mmnmanref> htm_manref_text{};
inline std::int32_t htm_manref_id_fwidth = 0;
inline std::int32_t htm_manref_sectionno_fwidth = 0;
inline std::int32_t htm_manref_text_fwidth = 0;
inline vz::ftext<mm_mr_cd_pstring> htm_mr_cd_pstring;
inline std::int32_t len_htm_mr_cd_pstring = 0;
inline vz::ftext<512> fullnamevzhtmmanfile = "???";
inline std::int32_t lenfullnamevzhtm = 0;

void reset();

// The page of docs/ that covers the ground of the reference manrefid ("docs/statements.md"), or ""
// when none does.
std::string_view docs_page(std::string_view manrefid);

// Prints the reference for manrefid after a message (old-style text when references are off),
// then "(See docs/<page>.)" where a page of docs/ covers the same ground.
void manreftt(std::string_view manrefid, std::string_view oldmess, vz::errmes_t& errmes);

// Lays the reference out as two lines in the caller's buffers (line length reqmaxll, 0 = 79).
void manrefr2l(std::string_view manrefid, std::string_view oldmess, std::int32_t reqmaxll,
               std::int32_t lhmargin1, std::span<char> manrefmess1, std::int32_t& lenmanrefmess1,
               std::int32_t lhmargin2, std::span<char> manrefmess2, std::int32_t& lenmanrefmess2,
               vz::errmes_t& errmes);

// Loads the built-in table with its checks, then the local table.
void vzimanrefs(vz::errmes_t& errmes);
// Date text "27 September 2018" of a yyyymmdd integer.
void vzmrcdps(std::int32_t dateint, vz::ftext<mm_mr_cd_pstring>& pstring, std::int32_t& lenpstring,
              vz::errmes_t& errmes);
// Reads the local manual file; readok only when its whole block was read.
void vzreadhtmmanrefs(bool& readok, vz::errmes_t& errmes);
void vzfindmanrefid(std::string_view id, std::int32_t& idaddress, vz::errmes_t& errmes);
void vzfindhtmmanrefid(std::string_view id, bool& foundid, std::int32_t& idaddress, vz::errmes_t& errmes);
void vzwhichmanref(std::string_view manrefid, vz::ftext<manref_sectionno_length>& secno,
                   vz::ftext<manref_text_length>& longtext, bool& haveextramess,
                   std::int32_t nextramess, std::span<vz::ftext<80>> extramess, vz::errmes_t& errmes);
// The layout of one reference in one or two lines.
void vzfmtmrtts(std::string_view manrefid, std::string_view secno, std::string_view longtext,
                bool writetopicid, std::int32_t reqmaxll, std::int32_t lhmargin1,
                std::span<char> manrefmess1, std::int32_t& lenmanrefmess1, std::int32_t lhmargin2,
                std::span<char> manrefmess2, std::int32_t& lenmanrefmess2, bool& writetwolines,
                vz::errmes_t& errmes);

}  // namespace vzmanref
